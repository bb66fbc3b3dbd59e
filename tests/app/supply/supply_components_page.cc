// A page of the shared supply widgets to look at, not part of the application: pills of
// each prefix, a stepper, a big button, busy and idle, an error view and an empty view,
// in the language given, saved as a PNG.
//   supply_components_page --lang=fr|ar|en --shots=DIR
#include <gtkmm.h>
#include <http/http_exception.h>
#include <ui/window_host.h>

#include <iostream>
#include <string>

#include "app/support/demo_start.h"
#include "components/locale_direction.h"
#include "components/supply/big_button.h"
#include "components/supply/qty_stepper.h"
#include "components/supply/status_pill.h"
#include "components/supply/supply_views.h"
#include "framework/ui/ui_test_support.h"

// Builds one window from widgets with fixed sample values, waits until it is shown and writes its
// picture. The language option picks the texts, the layout direction and the file name, so runs in
// different languages do not overwrite each other. No server is involved: the error view gets an
// exception made here and the callbacks do nothing. The result is 1 if the window does not appear
// and 0 once the picture step has run.
int main(int argc, char** argv) {
  const demo::Options options = demo::parseOptions(argc, argv);
  const std::string language = options.language;
  const std::string out =
      (options.shots.empty() ? std::string(".") : options.shots) + "/supply-components-" + language + ".png";
  demo::Start start("org.tolbrenn.SupplyComponentsPage", TOLBRENN_TEST_BUNDLE_DATA);
  // Set before the widgets are built, so that they all start out with the direction of the
  // language.
  Gtk::Widget::set_default_direction(app::LocaleDirection::of(language));
  Gtk::Window window;
  window.set_default_size(760, 900);
  fw::ui::WindowHost host;
  Gtk::Box page(Gtk::ORIENTATION_VERTICAL, 14);
  page.set_margin_start(20);
  page.set_margin_end(20);
  page.set_margin_top(20);
  // A status has to be shown with its prefix because the same word occurs in several groups, such
  // as draft under supSt_ and supPo_.
  const std::vector<std::pair<const char*, std::vector<std::string>>> pills{
      {"supSt_", {"draft", "submitted", "approved", "rejected", "returned", "ordered", "stock_check"}},
      {"supRc_", {"pending_check", "accepted", "partially_accepted", "rejected"}},
      {"supPo_", {"draft", "sent", "partially_received", "closed"}},
      {"supCt_", {"open", "closed", "cancelled"}},
      {"offInv_", {"received", "matched", "disputed", "paid"}},
  };
  for (const auto& [prefix, statuses] : pills) {
    // A flow box wraps, so seven pills still fit the window's width.
    auto& row = *Gtk::make_managed<Gtk::FlowBox>();
    row.set_selection_mode(Gtk::SELECTION_NONE);
    for (const std::string& status : statuses)
      row.add(*Gtk::make_managed<app::supply::StatusPill>(language, prefix, status));
    page.pack_start(row, Gtk::PACK_SHRINK);
  }
  // A value with thousands and a fraction, inside its bounds of 0 and 2000, shows the number
  // format and the unit together.
  page.pack_start(*Gtk::make_managed<app::supply::QtyStepper>(
                      1234.5, [](double) {}, 0, 2000.0, "m³"),
                  Gtk::PACK_SHRINK);
  page.pack_start(*Gtk::make_managed<app::supply::BigButton>("save", "Enregistrer / حفظ", [] {}), Gtk::PACK_SHRINK);
  page.pack_start(*Gtk::make_managed<app::supply::BigButton>(
                      "busy", "…", [] {}, std::nullopt, true, 0x16A34A),
                  Gtk::PACK_SHRINK);
  const auto offline = std::make_exception_ptr(
      fw::HttpException(fw::HttpErrorKind::connectionError, "down", fw::HttpRequest::get("/x")));
  page.pack_start(*Gtk::make_managed<app::supply::SupplyErrorView>(language, offline, [] {}), Gtk::PACK_SHRINK);
  auto& empty = *Gtk::make_managed<app::supply::SupplyEmpty>(language, "supDashNoLowStock");
  empty.set_size_request(-1, 180);
  page.pack_start(empty, Gtk::PACK_SHRINK);
  host.setContent(page);
  window.add(host);
  window.show_all();
  if (!ui_test::showAndWait(window)) return 1;
  // The condition never holds, so this simply runs the main loop for 400 ms before the picture is
  // taken.
  ui_test::pumpUntil([] { return false; }, std::chrono::milliseconds(400));
  ui_test::savePng(window, out);
  std::cout << "saved " << out << "\n";
  return 0;
}
