// Purchase orders benchmark: an orders list of 5,000 rows on its screen, the time of one
// search keystroke (the rows filtered and the list drawn again), against the floor of
// showing 5,000 plain labels in the same kind of window, in turn in one run. Prints the
// medians and their ratio.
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
#include "features/purchase_office/orders_screen.h"
#include "paired_runs.h"

namespace {

constexpr int kOrders = 5'000;

void pump() {
  while (Gtk::Main::events_pending()) Gtk::Main::iteration(false);
}

std::string ordersBody(std::vector<std::string>& texts) {
  const char* statuses[] = {"draft", "sent", "partially_received", "received", "closed", "cancelled"};
  nlohmann::json orders = nlohmann::json::array();
  for (int i = 0; i < kOrders; ++i) {
    const std::string number = "BC-2026-" + std::to_string(10000 + i);
    const std::string supplier = "Fournisseur " + std::to_string(i % 60);
    orders.push_back({{"id", "o" + std::to_string(i)},
                      {"number", number},
                      {"status", statuses[i % 6]},
                      {"supplierId", "s" + std::to_string(i % 60)},
                      {"supplierName", supplier},
                      {"totalAmount", 1000 + i},
                      {"notes", i % 5 ? "" : "urgent"}});
    texts.push_back(number + " " + supplier);
  }
  return nlohmann::json{{"orders", orders}}.dump();
}

}  // namespace

int main(int argc, char** argv) {
  const auto arguments = bench::BenchArguments::parse(argc, argv, 7);
  auto application = Gtk::Application::create("org.tolbrenn.ordersbench", Gio::APPLICATION_NON_UNIQUE);
  application->register_application();
  std::vector<std::string> texts;
  apptest::SupplyBackend backend;
  backend.server.on("GET", apptest::SupplyBackend::api("/purchasing/orders"),
                    testsupport::LoopbackReply::json(200, ordersBody(texts)));
  backend.script();
  fw::Router router(apptest::labelPages({"/supply/orders"}, "/supply/orders"));
  Gtk::Window window;
  fw::ui::WindowHost host;
  auto& screen = *Gtk::make_managed<app::office::OfficeOrdersScreen>(backend.container(), router);
  host.setContent(screen);
  window.add(host);
  window.set_default_size(1000, 900);
  window.show_all();
  if (!testsupport::LoopbackServer::waitUntil(
          [&] {
            pump();
            return screen.shownIds().size() == static_cast<std::size_t>(kOrders);
          },
          std::chrono::seconds(60))) {
    std::fprintf(stderr, "the orders did not load\n");
    return 1;
  }
  Gtk::Window floorWindow;
  floorWindow.set_default_size(1000, 900);
  const auto floor = [&] {
    auto& column = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
    for (const std::string& text : texts) column.pack_start(*Gtk::make_managed<Gtk::Label>(text), Gtk::PACK_SHRINK);
    auto& scroll = *Gtk::make_managed<Gtk::ScrolledWindow>();
    scroll.add(column);
    if (auto* old = floorWindow.get_child()) floorWindow.remove(), delete old;
    floorWindow.add(scroll);
    floorWindow.show_all();
    pump();
  };
  int keystroke = 0;
  const auto keystrokeRun = [&] {
    // A word that one row in five holds, then taken back: 4,000 rows hidden, then shown again.
    screen.toolbar().searchField().set_text(keystroke++ % 2 ? "" : "urgent");
    pump();
  };
  const auto nothing = [] {};
  bench::printFigure("orders-search", "orders list of 5,000 rows, one search keystroke", "5,000 plain labels",
                     bench::runPaired(arguments.repetitions, nothing, floor, keystrokeRun), 0);
  return 0;
}
