// Stock count benchmark: a count of 3,000 lines on its screen. One search keystroke: the
// time until the window has painted the list it picks, against the floor of building and
// showing a plain GTK list of the same 3,000 row texts, in turn in one run; and, while
// typing (each keystroke and the rows made after it until the list is idle), the longest
// frame and the longest turn of the main loop, against the 16 ms of one frame. Then the
// time to show one saved line, and to take a saved line out of the list of uncounted
// lines, each against the same floor. Prints one line per figure: the medians and their
// ratio, or the longest times, each with its goal.
// Arguments: --repetitions N (default 7, at least 5). Needs a display (Xvfb).
#include <gtkmm.h>
#include <router/router.h>
#include <support/loopback_reply.h>
#include <ui/find_widget.h>
#include <ui/window_host.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "app/support/label_pages.h"
#include "app/support/supply_backend.h"
#include "features/purchasing/count_screens.h"
#include "paint_cycles.h"
#include "paired_runs.h"

namespace {

constexpr int kLines = 3'000;
constexpr double kFrameMs = 16.0;

void pump() {
  while (Gtk::Main::events_pending()) Gtk::Main::iteration(false);
}

std::string countBody(std::vector<std::string>& texts) {
  nlohmann::json lines = nlohmann::json::array();
  for (int i = 0; i < kLines; ++i) {
    const std::string name = "Article " + std::to_string(i);
    const std::string location = "Rayon " + std::to_string(i % 40);
    lines.push_back({{"id", "l" + std::to_string(i)},
                     {"name", name},
                     {"unit", "pcs"},
                     {"expected", i % 17},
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
  bench::PaintCycles cycles;
  cycles.follow(window);
  int keystroke = 0;
  const auto keystrokeRun = [&] {
    // One letter typed, then taken back: both pick every line ("Rayon" is in each).
    const int before = cycles.count;
    search->set_text(keystroke++ % 2 ? "" : "r");
    bench::untilPainted(cycles, before, std::chrono::seconds(30));
  };
  // The rows made after a keystroke, until the list is idle, count as typing too.
  const auto settle = [&] { bench::untilIdle(std::chrono::milliseconds(100), std::chrono::seconds(30)); };
  int saved = 0;
  const auto savedRun = [&] {
    screen.recordCounted("l" + std::to_string(saved % kLines), saved % 9);
    ++saved;
    pump();
  };
  const auto nothing = [] {};
  search->set_text("");
  pump();
  if (arguments.wants("count-search")) {
    bench::printFigure("count-search", "one keystroke to the list painted", "plain GTK list",
                       bench::runPaired(arguments.repetitions, settle, floor, keystrokeRun), 1.5);
    // Typed alone, the floor's window drawn and gone: every frame and turn counts.
    settle();
    bench::longestTurnMs = 0;
    cycles.frames.clear();
    cycles.recording = true;
    for (int i = 0; i < 2 * arguments.repetitions; ++i) {
      keystrokeRun();
      settle();
    }
    cycles.recording = false;
    std::printf(
        "count-typing: %zu frames while typing: longest frame %.1f ms, longest turn of the main loop %.1f ms "
        "(goal: both <= %.0f ms)\n",
        cycles.frames.size(), bench::longestOf(cycles.frames), bench::longestTurnMs, kFrameMs);
    std::fflush(stdout);
  }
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
