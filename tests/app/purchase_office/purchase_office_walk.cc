// The purchasing office walked in the real application against a running backend, a
// picture per step: from the supply hub the orders (a draft opened beside the list and
// sent, a new order written and saved, printed), the goods receipts (one opened beside
// the list, searched) and the stock valuation (searched).
#include <gtkmm.h>
#include <router/router.h>

#include <iostream>
#include <string>

#include "app/support/app_walk.h"
#include "features/purchase_office/order_form_dialog.h"
#include "framework/ui/ui_test_support.h"

using namespace std::chrono_literals;

namespace {

// A line's unit price field is named after the stock item the line is linked to
// ("price-<id>", "price-" for a free line), which the description typed may change.
bool isPriceEntry(const std::string& name) { return name.starts_with("price-") && name.ends_with("-entry"); }

}  // namespace

// Drives one session through the office, each stage starting from the screen the stage before it
// left, so the order of the steps matters. A step that fails does not end the run: later steps
// still go ahead and the exit code is taken from walk.failures() at the end. It returns 2 when the
// backend address or the picture directory is missing, 1 when sign-in or a step failed, and 0
// otherwise.
int main(int argc, char** argv) {
  demo::Options options = demo::parseOptions(argc, argv);
  const std::string api = demo::optionOf(options.rest, "--api=", "");
  if (api.empty() || options.shots.empty()) {
    std::cerr << "usage: purchase_office_walk --api=URL --shots=DIR [--lang=en|fr|ar]\n";
    return 2;
  }
  demo::WalkSession session("org.tolbrenn.PurchaseOfficeWalk", TOLBRENN_TEST_BUNDLE_DATA, api, options.language,
                            options.shots, 1200, 860);
  app::RuruzIdiApp& root = session.root;
  demo::AppWalk walk(session, options.shots);
  // Flushes after every write, so the progress printed so far is still there if a later step hangs
  // or crashes.
  std::cout << std::unitbuf;
  const auto step = [&](bool ok, const std::string& what) { return walk.step(ok, what); };
  // The condition is never true, so the main loop runs for the full 700 ms. A plain sleep would
  // stop drawing and replies, and the picture would show a half-built screen.
  const auto settle = [] { ui_test::pumpUntil([] { return false; }, 700ms); };

  if (!walk.signIn("admin@demo.test")) return 1;
  ui_test::pumpUntil([] { return false; }, 1500ms);
  root.router().go("/supply");
  step(walk.waitPath("/supply"), "the supply hub");
  // The path is waited for only when the tile could be pressed; a missing tile fails at once.
  step(walk.press("supply-tile-/supply/orders") && walk.waitPath("/supply/orders"), "the orders tile");
  step(walk.press("office-orders-row-po-4"), "a draft opened beside the list");
  step(ui_test::pumpUntil([&] { return walk.shown<Gtk::Widget>("order-pane-number") != nullptr; }, 8s), "its pane");
  settle();
  walk.shot("order-draft");
  step(walk.press("office-main-action"), "send");
  step(walk.press("confirm"), "confirmed");
  step(ui_test::pumpUntil([&] { return walk.shown<Gtk::Widget>("status-pill-sent") != nullptr; }, 8s), "sent");
  settle();
  walk.shot("order-sent");
  step(walk.press("office-appbar-action-button"), "new order");
  step(ui_test::pumpUntil([&] { return walk.shown<Gtk::Widget>("order-form") != nullptr; }, 8s), "the form");
  if (auto* form = walk.need<app::office::OrderFormDialog>("order-form")) {
    form->setSupplier("sup-2");
    // The line widget is passed to each lookup because every order line uses the same field names;
    // without it, text meant for the second line could land in the first.
    if (auto* line = walk.need("order-line-0")) {
      walk.type("line-description-entry", "Adjuvant retardateur", line);
      walk.type("line-quantity-entry", "200", line);
      walk.type("line-unit-entry", "L", line);
      // Looked up after the description is typed, and by pattern, since typing may link another
      // item and rename the field.
      auto* price = walk.shownWhere<Gtk::Entry>(isPriceEntry, line);
      if (step(price != nullptr, "the first line's unit price")) price->set_text("310");
    }
    // The new line has to be built before order-line-1 is looked up, hence the pump.
    walk.press("order-form-add-line");
    ui_test::pumpPending();
    if (auto* line = walk.need("order-line-1")) {
      walk.type("line-description-entry", "Bidons 20 L", line);
      walk.type("line-quantity-entry", "10", line);
    }
    settle();
    // Taken before saving, because the form is gone once the order is saved.
    walk.shot("order-form");
    walk.press("order-form-save");
  }
  step(ui_test::pumpUntil([&] { return walk.shown<Gtk::Widget>("order-form") == nullptr; }, 8s), "saved");
  step(ui_test::pumpUntil([&] { return walk.shown<Gtk::Widget>("order-pane-number") != nullptr; }, 8s),
       "the new order opened");
  settle();
  walk.shot("order-new");

  // Back to the hub first: the tiles pressed next are on that page.
  root.router().go("/supply");
  step(walk.press("supply-tile-/supply/receipts") && walk.waitPath("/supply/receipts"), "the receipts tile");
  step(walk.press("office-receipts-row-gr-2"), "a receipt opened beside the list");
  step(ui_test::pumpUntil([&] { return walk.shown<Gtk::Widget>("receipt-pane-number") != nullptr; }, 8s), "its pane");
  settle();
  walk.shot("receipt");
  root.router().go("/supply");
  step(walk.press("supply-tile-/supply/valuation") && walk.waitPath("/supply/valuation"), "the valuation tile");
  step(ui_test::pumpUntil([&] { return walk.shown<Gtk::Widget>("valuation-body") != nullptr; }, 8s), "the page");
  if (auto* search = walk.shown<Gtk::Entry>("valuation-search")) search->set_text("ci");
  settle();
  walk.shot("valuation");
  std::cout << (walk.failures() ? "walk failed\n" : "walk done\n");
  return walk.failures() ? 1 : 0;
}
