// Stock count benchmark: a count of 3,000 lines on its screen, the time to rebuild its list
// after one search keystroke, to show one saved line, and to take a saved line out of the
// list of uncounted lines, each against the floor of building a plain GTK list of the same
// 3,000 row texts, in turn in one run. Prints one line per figure: the medians and their
// ratio.
// Arguments: --repetitions N (default 7, at least 5). Needs a display (Xvfb).
#include <gtkmm.h>
#include <nlohmann/json.hpp>
#include <router/router.h>
#include <support/loopback_reply.h>
#include <ui/find_widget.h>
#include <ui/window_host.h>

#include <string>
#include <vector>

#include "app/support/label_pages.h"
#include "app/support/supply_backend.h"
#include "features/purchasing/count_screens.h"
#include "paired_runs.h"

namespace {

constexpr int kLines = 3'000;

void pump() {
  while (Gtk::Main::events_pending()) Gtk::Main::iteration(false);
}

std::string countBody(std::vector<std::string>& texts) {
  nlohmann::json lines = nlohmann::json::array();
  for (int i = 0; i < kLines; ++i) {
    const std::string name = "Article " + std::to_string(i);
    const std::string location = "Rayon " + std::to_string(i % 40);
    lines.push_back({{"id", "l" + std::to_string(i)}, {"name", name}, {"unit", "pcs"}, {"expected", i % 17},
                     {"location", location}});
    texts.push_back(name + " " + location);
  }
  return nlohmann::json{{"count", {{"id", "c1"}, {"status", "open"}, {"lines", lines}}}}.dump();
}

}  // namespace

int main(int argc, char** argv) {
  const auto arguments = bench::BenchArguments::parse(argc, argv, 7);
  auto application = Gtk::Application::create("org.tolbrenn.countbench", Gio::APPLICATION_NON_UNIQUE);
  application->register_application();
  std::vector<std::string> texts;
  apptest::SupplyBackend backend;
  backend.server.on("GET", apptest::SupplyBackend::api("/stock/counts/c1"),
                    testsupport::LoopbackReply::json(200, countBody(texts)));
  backend.script();
  fw::Router router(apptest::labelPages({"/supply/counts/:id"}, "/supply/counts/c1"));
  Gtk::Window window;
  fw::ui::WindowHost host;
  auto& screen = *Gtk::make_managed<app::supply::CountScreen>(backend.container(), router, "c1");
  host.setContent(screen);
  window.add(host);
  window.set_default_size(900, 900);
  window.show_all();
  if (!testsupport::LoopbackServer::waitUntil(
          [&] {
            pump();
            return fw::ui::findWidget(host, "supply-count-line-l0") != nullptr;
          },
          std::chrono::seconds(60))) {
    std::fprintf(stderr, "the count did not load\n");
    return 1;
  }
  auto* search = fw::ui::findWidgetAs<Gtk::Entry>(host, "supply-count-search");
  Gtk::Window floorWindow;
  const auto floor = [&] {
    auto& list = *Gtk::make_managed<Gtk::ListBox>();
    for (const std::string& text : texts) list.append(*Gtk::make_managed<Gtk::Label>(text));
    if (auto* old = floorWindow.get_child()) floorWindow.remove(), delete old;
    floorWindow.add(list);
    floorWindow.show_all();
    pump();
  };
  int keystroke = 0;
  const auto keystrokeRun = [&] {
    // One letter typed, then taken back: both rebuild the whole list.
    search->set_text(keystroke++ % 2 ? "" : "r");
    pump();
  };
  int saved = 0;
  const auto savedRun = [&] {
    screen.recordCounted("l" + std::to_string(saved % kLines), saved % 9);
    ++saved;
    pump();
  };
  const auto nothing = [] {};
  search->set_text("");
  pump();
  if (arguments.only.empty() || std::string("count-search").find(arguments.only) != std::string::npos)
    bench::printFigure("count-search", "rebuild after one keystroke", "plain GTK list",
                       bench::runPaired(arguments.repetitions, nothing, floor, keystrokeRun), 0);
  if (arguments.only.empty() || std::string("count-saved").find(arguments.only) != std::string::npos)
    bench::printFigure("count-saved", "one saved line shown", "plain GTK list",
                       bench::runPaired(arguments.repetitions, nothing, floor, savedRun), 0);
  if (arguments.only.empty() || std::string("count-saved-uncounted").find(arguments.only) != std::string::npos) {
    // With only the uncounted lines shown, a saved line leaves the list.
    fw::ui::findWidgetAs<Gtk::ToggleButton>(host, "supply-count-uncounted")->set_active(true);
    pump();
    bench::printFigure("count-saved-uncounted", "one saved line taken out", "plain GTK list",
                       bench::runPaired(arguments.repetitions, nothing, floor, savedRun), 0);
  }
  return 0;
}
