// The supplier screens walked as a user would, in the real application against a running
// backend such as the demonstration's (scripts/demo.sh):
//   suppliers_walk --api=http://127.0.0.1:PORT --shots=DIR [--email=ADDRESS] [--lang=en|fr|ar]
// It signs in, opens the directory from the more tab, opens a supplier, reads its profile,
// adds a catalogue line, logs an offer with two lines, accepts it, converts another to an
// order, then sets a history window and exports it. Each step saves DIR/NN-name.png and
// prints one line. Exits 1 when a step fails.
#include <gtkmm.h>
#include <router/router.h>
#include <ui/find_widget.h>

#include <iostream>
#include <string>

#include "app/support/app_walk.h"
#include "features/suppliers/supplier_360_screen.h"
#include "framework/ui/ui_test_support.h"
#include "shell/root/ruruz_idi_app.h"

namespace {

using namespace std::chrono_literals;

// Adds to the shared walk the few shortcuts these screens need: waiting for a message, filling a
// field and finding the supplier's full view.
class Walk : public demo::AppWalk {
 public:
  using AppWalk::AppWalk;

  // Any message already on screen satisfies this at once. That is why a step's message is
  // dismissed before the next action whose message is awaited.
  bool says() {
    return ui_test::pumpUntil([&] { return !snack().empty(); }, 10s);
  }
  // Replaces the field's whole text. If the entry does not turn up nothing is typed and no failure
  // is counted here; it shows in a later step or picture.
  void type(const std::string& field, const std::string& text) {
    if (auto* entry = wait<Gtk::Entry>(field + "-entry")) entry->set_text(text);
  }
  // Takes the first full view that is mapped, passing over one that is in the tree but not
  // displayed, and returns null when there is none. The pointer is borrowed from the page, so it
  // has to be fetched again after navigating.
  app::suppliers::Supplier360Screen* fullView() {
    app::suppliers::Supplier360Screen* found = nullptr;
    demo::collect(root_, [&](Gtk::Widget& w) {
      if (!found && w.get_mapped()) found = dynamic_cast<app::suppliers::Supplier360Screen*>(&w);
    });
    return found;
  }
  void dismissSnack() { root_.windowHost().snackBars().dismiss(); }
};

}  // namespace

int main(int argc, char** argv) {
  demo::Options options = demo::parseOptions(argc, argv);
  const std::string api = demo::optionOf(options.rest, "--api=", "");
  const std::string email = demo::optionOf(options.rest, "--email=", "admin@demo.test");
  // The backend's address and the picture folder have no usable default. Exit code 2 keeps a wrong
  // call apart from a failed step, which gives 1.
  if (api.empty() || options.shots.empty()) {
    std::cerr << "usage: suppliers_walk --api=URL --shots=DIR [--email=ADDRESS] [--lang=en|fr|ar]\n";
    return 2;
  }
  demo::WalkSession session("org.tolbrenn.SuppliersWalk", TOLBRENN_TEST_BUNDLE_DATA,
                            api, options.language, options.shots, 1100, 900);
  app::RuruzIdiApp& root = session.root;
  Walk walk(session, options.shots);

  // Nothing further can work without a session, so this ends the walk instead of counting a
  // failure.
  if (!walk.signIn(email)) return 1;
  ui_test::pumpUntil([&] { return walk.path() == "/home"; }, 10s);
  // The condition is never true, so this simply runs the main loop for one second and lets the
  // home page finish loading.
  ui_test::pumpUntil([] { return false; }, 1s);

  // The directory from its tile, then one supplier.
  walk.step(walk.press("tab-more") && walk.waitPath("/more"), "the more tab");
  walk.step(walk.press("more-tile-/supply/directory") && walk.waitPath("/supply/directory"), "the directory tile");
  // The ids used from here on, such as "sup-1", "it-2" and "q-1-1", must exist in the backend's
  // data.
  walk.step(walk.press("supplier-sup-1") && walk.waitPath("/supply/directory/sup-1"), "a supplier's row");
  walk.step(walk.wait("supplier-360-name") != nullptr, "the profile");
  walk.shot("profile");
  auto* screen = walk.fullView();
  // The check cannot merely be counted: the pointer is dereferenced just below.
  if (!walk.step(screen != nullptr, "the full view")) return 1;

  // Tabs go by index: 1 is the catalogue, 2 the offers and 3 the history.
  screen->selectTab(1);
  walk.shot("catalog");
  // The dialog's steps run only if it could be opened, so a missing button costs one failure and
  // not a string of them.
  if (walk.step(walk.press("supDirCatalogAdd"), "the add button")) {
    walk.type("supDirCatalogWhat", "Filtre");
    walk.step(walk.press("supDirCatalogPick-it-2"), "a stock item to pick");
    walk.type("supDirCatalogSku", "HF-2");
    walk.shot("catalog-dialog");
    // The result of the press is not checked here; a save that did not happen shows as the missing
    // message in the next step.
    walk.press("supDirCatalogSave");
    walk.step(walk.says(), "the catalogue line's message");
    walk.step(walk.wait("supDirCatalogRow-cat-new-1") != nullptr, "the new catalogue line");
    walk.shot("catalog-added");
    walk.dismissSnack();
  }

  screen->selectTab(2);
  walk.shot("offers");
  if (walk.step(walk.press("supDirLogOffer"), "the log button")) {
    walk.type("supDirLineWhat0", "Filtre hydraulique HF-35");
    walk.type("supDirLineQty0", "4");
    walk.type("supDirLineUnit0", "pcs");
    // Typed with a decimal comma, as is the "2,5" below, so the walk covers that reading of
    // numbers in the real dialog.
    walk.type("supDirLinePrice0", "3150,50");
    // The fields ending in 1 belong to the second line, so this press has to come before they are
    // filled.
    walk.press("supDirAddLine");
    walk.type("supDirLineWhat1", "Joint torique");
    walk.type("supDirLineQty1", "2,5");
    walk.type("supDirLinePrice1", "1200");
    walk.type("supDirOfferRef", "Devis 77/25");
    walk.type("supDirOfferTerms", "30 jours");
    walk.shot("offer-dialog");
    walk.press("supDirOfferSave");
    walk.step(walk.says(), "the offer's message");
    walk.step(walk.wait("supDirOffer-q-new-2") != nullptr, "the logged offer");
    walk.shot("offer-logged");
    walk.dismissSnack();
    walk.step(walk.press("supDirAccept-q-new-2"), "accept the logged offer");
    walk.step(walk.says(), "the acceptance's message");
    walk.shot("offer-accepted");
    walk.dismissSnack();
  }
  // This is a different offer from the one accepted above, and it stands outside that block, so it
  // runs even if logging failed.
  walk.step(walk.press("supDirToPo-q-1-1"), "convert an offer");
  // Only the start of the path is compared, because the new order's id is not known beforehand.
  walk.step(ui_test::pumpUntil([&] { return walk.path().starts_with("/supply/orders/"); }, 10s), "the new order");
  walk.shot("converted");
  root.router().pop();
  walk.waitPath("/supply/directory/sup-1");
  // The earlier pointer dates from before the order page was opened, so the view is looked up
  // again and may be null.
  screen = walk.fullView();
  if (screen) {
    screen->selectTab(3);
    walk.shot("history");
    Glib::Date from;
    from.set_time_current();
    // The window starts 60 days before the day of the run and has no end set, so the rows in the
    // picture depend on that day.
    from.subtract_days(60);
    screen->setFrom(from);
    walk.shot("history-window");
    walk.step(walk.press("report-export-/suppliers/sup-1/history"), "the export");
    walk.step(walk.says(), "the export's message");
    walk.shot("exported");
  }
  // The stock: a search, the low items, one of them with its suppliers and their offers.
  walk.dismissSnack();
  root.router().go("/supply");
  walk.waitPath("/supply");
  root.router().push("/supply/stock");
  walk.step(walk.waitPath("/supply/stock") && walk.wait("stock-it-1") != nullptr, "the stock list");
  walk.shot("stock");
  walk.type("stock-search", "Filtre");
  // Both halves matter: "it-4" must go and "it-1" must stay. An empty list would satisfy the first
  // alone.
  walk.step(ui_test::pumpUntil([&] { return walk.shown("stock-it-4") == nullptr && walk.shown("stock-it-1"); }, 5s),
            "the search");
  walk.shot("stock-search");
  // The search is cleared first, so that the loss of "it-2" below is owed to the low stock chip
  // alone.
  walk.press("stock-search-clear");
  walk.step(walk.press("stock-low-only"), "the low stock chip");
  walk.step(ui_test::pumpUntil([&] { return walk.shown("stock-it-2") == nullptr && walk.shown("stock-it-1"); }, 5s),
            "the low items");
  walk.shot("stock-low");
  walk.step(walk.press("stock-it-1") && walk.waitPath("/supply/stock/it-1"), "a low item");
  walk.step(walk.wait("item-supplier-sup-10") != nullptr, "the item's suppliers");
  walk.shot("stock-item");
  if (walk.step(walk.press("supDirCompare"), "compare the offers")) {
    walk.step(walk.wait("offer-comparison-summary") != nullptr, "the comparison");
    walk.shot("comparison");
    // A supplier from the comparison, and back to the comparison.
    walk.step(walk.press("offer-comparison-q-10-1") && walk.waitPath("/supply/directory/sup-10"),
              "a supplier from the comparison");
    walk.shot("comparison-supplier");
    root.router().pop();
    walk.step(walk.wait("offer-comparison-summary") != nullptr, "the comparison again");
    // The comparison is a modal over the item's page and has to go before the next press on that
    // page.
    if (auto* top = root.windowHost().topModal()) top->dismiss();
  }
  if (walk.step(walk.press("supDirItemAccept-q-10-1"), "accept an open offer")) {
    walk.step(walk.says(), "the acceptance's message");
    // The row may leave some time after the message appears, hence a wait of its own.
    walk.step(ui_test::pumpUntil([&] { return walk.shown("item-offer-q-10-1") == nullptr; }, 8s),
              "the accepted offer leaves the open ones");
    walk.shot("stock-item-accepted");
    walk.dismissSnack();
  }
  walk.step(walk.press("stock-item-request") && walk.waitPath("/supply/requests/new"), "ask to buy more");
  walk.shot("request-prefilled");
  // Failed steps were only counted along the way, so one run reports them all before the exit code
  // is settled.
  return walk.failures() == 0 ? 0 : 1;
}
