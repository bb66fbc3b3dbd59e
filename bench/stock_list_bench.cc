// Stock list benchmark: a store of 5,000 items on the stock list, the time from opening the
// screen to its first full frame (the list makes the rows it shows, more as it scrolls),
// and the time to rebuild the list after a search's answer (the answer holds the same
// 5,000 items), each against the floor of building a plain GTK list of the same 5,000 row
// texts, in turn in one run. The search
// applies at once here (its 350 ms wait is left out). Prints one line per figure: the
// medians and their ratio.
// Arguments: --repetitions N (default 7, at least 5), --only FIGURE. Needs a display (Xvfb).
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
#include "features/suppliers/stock_screens.h"
#include "paired_runs.h"

namespace {

constexpr int kItems = 5'000;

void pump() {
  while (Gtk::Main::events_pending()) Gtk::Main::iteration(false);
}

std::string storeBody(std::vector<std::string>& texts) {
  nlohmann::json items = nlohmann::json::array();
  for (int i = 0; i < kItems; ++i) {
    const std::string name = "Article " + std::to_string(i);
    const std::string sku = "REF-" + std::to_string(10000 + i);
    items.push_back({{"id", "i" + std::to_string(i)}, {"name", name}, {"sku", sku},
                     {"location", "Rayon " + std::to_string(i % 40)}, {"quantityOnHand", i % 23},
                     {"minQuantity", 4}, {"unit", "pcs"}});
    texts.push_back(name + " " + sku + " " + std::to_string(i % 23) + " pcs");
  }
  return nlohmann::json{{"items", items}}.dump();
}

// Timers that fire on the next turn of the loop: the search applies without its wait.
app::OneShotTimers atOnce() {
  return [](std::chrono::milliseconds, std::function<void()> fire) {
    auto connection = std::make_shared<sigc::connection>(Glib::signal_idle().connect([fire] {
      fire();
      return false;
    }));
    return fw::Subscription([connection] { connection->disconnect(); });
  };
}

}  // namespace

int main(int argc, char** argv) {
  const auto arguments = bench::BenchArguments::parse(argc, argv, 7);
  auto application = Gtk::Application::create("org.tolbrenn.stockbench", Gio::APPLICATION_NON_UNIQUE);
  application->register_application();
  std::vector<std::string> texts;
  apptest::SupplyBackend backend;
  backend.server.on("GET", apptest::SupplyBackend::api("/stock/items"),
                    testsupport::LoopbackReply::json(200, storeBody(texts)));
  backend.hold({"stock.read"});
  fw::Router router(apptest::labelPages({"/supply/stock", "/supply/stock/:id"}, "/supply/stock"));
  Gtk::Window window;
  fw::ui::WindowHost host;
  window.add(host);
  window.set_default_size(900, 900);
  window.show_all();
  const std::string first = "stock-i0";
  const auto shown = [&](const std::function<bool()>& done) {
    return testsupport::LoopbackServer::waitUntil(
        [&] {
          pump();
          return done();
        },
        std::chrono::seconds(60));
  };
  app::suppliers::StockListScreen* screen = nullptr;
  const auto open = [&] {
    screen = Gtk::make_managed<app::suppliers::StockListScreen>(backend.container(), router, atOnce());
    host.setContent(*screen);
    screen->show();
    if (!shown([&] { return fw::ui::findWidget(host, first) != nullptr; })) std::fprintf(stderr, "no rows\n");
    pump();
  };
  const auto close = [&] {
    if (!screen) return;
    auto* old = screen;
    screen = nullptr;
    delete old;
    pump();
  };
  Gtk::Window floorWindow;
  const auto floor = [&] {
    auto& list = *Gtk::make_managed<Gtk::ListBox>();
    for (const std::string& text : texts) list.append(*Gtk::make_managed<Gtk::Label>(text));
    if (auto* old = floorWindow.get_child()) floorWindow.remove(), delete old;
    floorWindow.add(list);
    floorWindow.show_all();
    pump();
  };
  if (arguments.wants("stock-first-frame"))
    bench::printFigure("stock-first-frame", "stock list of 5,000 items opened to its first full frame",
                       "plain GTK list", bench::runPaired(arguments.repetitions, close, floor, open), 0);
  if (!screen) open();
  int search = 0;
  const auto searched = [&] {
    // Another search each time, answered with the whole store: the list is made again.
    screen->search().setText(search++ % 2 ? "Article" : "Articl");
    const std::string row = "stock-i0";
    Gtk::Widget* before = fw::ui::findWidget(host, row);
    shown([&] {
      Gtk::Widget* now = fw::ui::findWidget(host, row);
      return now != nullptr && now != before;
    });
    pump();
  };
  if (arguments.wants("stock-search"))
    bench::printFigure("stock-search", "stock list rebuilt after a search's answer of 5,000 items", "plain GTK list",
                       bench::runPaired(arguments.repetitions, [] {}, floor, searched), 0);
  close();
  return 0;
}
