// The quotes desk walked in the real application against a running backend, a picture per
// step: from the supply hub the approved requests, one already quoted opened beside the
// list (its quotes ranked and marked), a quote recorded for the other one, the comparison
// saved, a quote chosen with a reason, and the draft order made from it, landing on it;
// then the request again on a narrower window.
#include <gtkmm.h>
#include <router/router.h>
#include <ui/find_widget.h>

#include <iostream>
#include <string>

#include "app/support/app_walk.h"
#include "app/support/demo_start.h"
#include "features/supplier_quotes/quote_dialog.h"
#include "framework/ui/ui_test_support.h"
#include "shell/root/ruruz_idi_app.h"

using namespace std::chrono_literals;

int main(int argc, char** argv) {
  demo::Options options = demo::parseOptions(argc, argv);
  const std::string api = demo::optionOf(options.rest, "--api=", "");
  if (api.empty() || options.shots.empty()) {
    std::cerr << "usage: supplier_quotes_walk --api=URL --shots=DIR [--lang=en|fr|ar]\n";
    return 2;
  }
  demo::WalkSession session("org.tolbrenn.SupplierQuotesWalk", TOLBRENN_TEST_BUNDLE_DATA, api, options.language, options.shots,
                            1300, 900);
  app::RuruzIdiApp& root = session.root;
  demo::AppWalk walk(session, options.shots);
  std::cout << std::unitbuf;
  int failures = 0;
  const auto step = [&](bool ok, const std::string& what) {
    std::cout << (ok ? "ok   " : "FAIL ") << what << " (" << walk.path() << ")\n";
    if (!ok) ++failures;
    return ok;
  };
  const auto settle = [] { ui_test::pumpUntil([] { return false; }, 700ms); };
  const auto paneShown = [&] {
    return ui_test::pumpUntil([&] { return walk.shown<Gtk::Widget>("quote-pane-number") != nullptr; }, 8s);
  };

  if (!walk.signIn("admin@demo.test")) return 1;
  root.router().go("/supply");
  step(walk.waitPath("/supply"), "the supply hub");
  step(walk.press("supply-tile-/supply/quotes") && walk.waitPath("/supply/quotes"), "the quotes tile");
  step(ui_test::pumpUntil([&] { return walk.shown<Gtk::Widget>("office-quotes-rows") != nullptr; }, 8s), "the list");
  step(walk.press("office-quotes-row-pr-13"), "a request without quotes");
  step(paneShown(), "its pane");
  settle();
  walk.shot("quotes-none");
  step(walk.press("quote-add"), "add a quote");
  step(ui_test::pumpUntil([&] {
         auto* d = walk.shown<app::office::QuoteDialog>("quote-dialog");
         return d && d->suppliersLoaded();
       }, 8s),
       "the quote dialog");
  if (auto* dialog = walk.shown<app::office::QuoteDialog>("quote-dialog")) {
    dialog->supplier().setSelected("sup-3");
    dialog->deliveryDays().entry().set_text("4");
    if (auto* price = dialog->price("pl-14")) price->entry().set_text("900");
    settle();
    walk.shot("quote-dialog");
    dialog->save();
  }
  step(ui_test::pumpUntil([&] { return walk.shown<Gtk::Widget>("quote-dialog") == nullptr; }, 8s), "recorded");
  step(ui_test::pumpUntil([&] { return walk.shown<Gtk::Widget>("quote-row-quote-new-1") != nullptr; }, 8s),
       "the new quote listed");
  settle();
  walk.shot("quotes-one");

  step(walk.press("office-quotes-row-pr-2"), "a request quoted three times");
  step(paneShown(), "its pane");
  settle();
  walk.shot("quotes-three");
  step(walk.press("quote-compare"), "save the comparison");
  step(ui_test::pumpUntil([&] { return walk.shown<Gtk::Widget>("quote-last-compared") != nullptr; }, 8s),
       "the last comparison noted");
  step(walk.press("quote-qt-202-choose"), "choose the cheapest");
  if (auto* note = walk.shown<Gtk::TextView>("supply-note-field")) note->get_buffer()->set_text("Prix le plus bas, délai acceptable");
  settle();
  walk.shot("quote-choose");
  step(walk.press("confirm"), "the reason given");
  step(ui_test::pumpUntil([&] { return walk.shown<Gtk::Widget>("quote-qt-202-order") != nullptr; }, 8s), "chosen");
  settle();
  walk.shot("quote-chosen");
  step(walk.press("quote-qt-202-order"), "create the order");
  step(ui_test::pumpUntil([&] { return walk.shown<Gtk::Widget>("quote-order-confirm") != nullptr; }, 8s),
       "the confirmation");
  settle();
  walk.shot("quote-order-confirm");
  step(walk.press("confirm"), "confirmed");
  step(ui_test::pumpUntil([&] { return walk.path().starts_with("/supply/orders/po-new-"); }, 8s), "on the new order");
  step(ui_test::pumpUntil([&] { return walk.shown<Gtk::Widget>("order-pane-number") != nullptr; }, 8s), "its pane");
  settle();
  walk.shot("order-from-quote");
  // On a window too narrow for the list beside it, the request opens as a page of its own.
  session.window.resize(700, 900);
  ui_test::pumpUntil([] { return false; }, 700ms);
  root.router().go("/supply/quotes/pr-2");
  step(walk.waitPath("/supply/quotes/pr-2"), "the request's page on a narrower window");
  settle();
  walk.shot("quotes-narrow");
  std::cout << (failures ? "walk failed\n" : "walk done\n");
  return failures ? 1 : 0;
}
