// The supplier invoices walked in the real application against a running backend, a
// picture per step: from the supply hub the register, the overdue ones only, stepping
// through them with Alt+↓, an invoice recorded and found selected, then a narrow window
// where an invoice opens as a page of its own.
#include <gdk/gdkkeysyms.h>
#include <gtkmm.h>
#include <router/router.h>
#include <ui/find_widget.h>

#include <iostream>
#include <string>

#include "app/support/app_walk.h"
#include "components/office/office_shortcuts.h"
#include "features/supplier_invoices/invoice_form_dialog.h"
#include "features/supplier_invoices/invoices_screen.h"
#include "framework/ui/ui_test_support.h"
#include "shell/root/ruruz_idi_app.h"

using namespace std::chrono_literals;

// Signs in, then drives the running application step by step, with pictures in between. Most
// failed steps let the walk go on, so one run reports as much as it can; a failed sign-in or a
// missing register ends it, since the rest needs them. The exit code is 2 for bad arguments, 1 for
// a failure and 0 otherwise.
int main(int argc, char** argv) {
  demo::Options options = demo::parseOptions(argc, argv);
  std::string api;
  // "--api=" is six characters long, so substr(6) leaves the URL alone.
  for (const auto& arg : options.rest)
    if (arg.starts_with("--api=")) api = arg.substr(6);
  if (api.empty() || options.shots.empty()) {
    std::cerr << "usage: invoices_walk --api=URL --shots=DIR [--lang=en|fr|ar]\n";
    return 2;
  }
  demo::WalkSession session("org.tolbrenn.InvoicesWalk", TOLBRENN_TEST_BUNDLE_DATA,
                            api, options.language, options.shots, 1200, 860);
  app::RuruzIdiApp& root = session.root;
  demo::AppWalk walk(session, options.shots);
  // Flushes after each write, so the steps already done can be read even if the application
  // crashes.
  std::cout << std::unitbuf;
  const auto step = [&](bool ok, const std::string& what) { return walk.step(ok, what); };
  // The condition is never true, so this runs the main loop for the full 700 ms and lets the
  // screen come to rest before a picture.
  const auto settle = [] { ui_test::pumpUntil([] { return false; }, 700ms); };

  if (!walk.signIn("admin@demo.test")) return 1;
  ui_test::pumpUntil([] { return false; }, 1500ms);
  root.router().go("/supply");
  step(walk.waitPath("/supply"), "the supply hub");
  step(walk.press("supply-tile-/supply/invoices") && walk.waitPath("/supply/invoices"), "the invoices tile");
  step(ui_test::pumpUntil([&] { return walk.shown<Gtk::Widget>("office-invoices-rows") != nullptr; }, 8s), "the rows");
  settle();
  walk.shot("invoices");
  auto* screen = walk.shown<app::office::OfficeInvoicesScreen>("office-invoices");
  if (!step(screen != nullptr, "the register")) return 1;
  if (auto* chip = walk.shown<Gtk::ToggleButton>("office-invoices-overdue")) chip->set_active(true);
  step(!screen->shownIds().empty(), "overdue invoices only");
  settle();
  walk.shot("overdue");
  // The first press takes the first row and the second moves on, or stays if there is just one.
  screen->shortcuts().press(GDK_KEY_Down, Gdk::MOD1_MASK);
  screen->shortcuts().press(GDK_KEY_Down, Gdk::MOD1_MASK);
  step(screen->selected().has_value(), "Alt+Down selects");
  step(ui_test::pumpUntil([&] { return walk.shown<Gtk::Widget>("invoice-heading") != nullptr; }, 8s), "its pane");
  settle();
  walk.shot("stepped");
  // Left on, the filter would hide a new invoice that is not overdue.
  if (auto* chip = walk.shown<Gtk::ToggleButton>("office-invoices-overdue")) chip->set_active(false);
  step(walk.press("office-appbar-action-button"), "record an invoice");
  step(ui_test::pumpUntil([&] {
         auto* form = walk.shown<app::office::InvoiceFormDialog>("invoice-form");
         return form && form->listsLoaded();
       }, 8s),
       "the form");
  if (auto* form = walk.shown<app::office::InvoiceFormDialog>("invoice-form")) {
    // sup-4 here, and inv-new- and inv-2 below, are ids the running backend has to supply.
    form->chooseSupplier("sup-4");
    form->number().entry().set_text("LS-2025-131");
    form->amountHt().entry().set_text("42 000");
    settle();
    walk.shot("invoice-form");
    form->save();
  }
  step(ui_test::pumpUntil([&] { return walk.shown<Gtk::Widget>("invoice-form") == nullptr; }, 8s), "saved");
  // The optional is tested before it is read; rfind(..., 0) == 0 asks whether the id starts with
  // the prefix.
  step(ui_test::pumpUntil([&] { return screen->selected() && screen->selected()->rfind("inv-new-", 0) == 0; }, 8s),
       "the new invoice selected");
  settle();
  walk.shot("recorded");

  // 800 is under the 900 from which an invoice opens beside the list.
  session.window.resize(800, 860);
  settle();
  walk.shot("narrow");
  step(walk.press("office-invoices-row-inv-2"), "an invoice tapped on a narrow window");
  step(ui_test::pumpUntil([&] { return walk.shown<Gtk::Widget>("office-detail-bar") != nullptr; }, 8s),
       "its own page");
  settle();
  walk.shot("invoice-page");
  std::cout << (walk.failures() ? "walk failed\n" : "walk done\n");
  return walk.failures() ? 1 : 0;
}
