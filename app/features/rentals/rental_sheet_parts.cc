/*
 * Holds pieces for the rental sheets: a row-shaped button, the reading of a list's choice, and two
 * questions asked in a modal. Both questions are coroutines that open their dialog in the window
 * host of `context`, wait for it to close and give nullopt when there is no host or no answer, so
 * callers need a single test.
 */
#include "features/rentals/rental_sheet_parts.h"

#include <gtkmm/box.h>
#include <gtkmm/entry.h>
#include <ui/action_button.h>
#include <ui/alert_dialog.h>
#include <ui/icon.h>
#include <ui/window_host.h>

#include <any>
#include <memory>

#include "components/day_time_dialogs.h"
#include "components/modal_closed.h"

namespace app {

// A button takes one child, so this is to be called once for each button. `title` and `value` stay
// the caller's, who sets their texts.
Gtk::Button& rentalRowButton(Gtk::Button& button, const std::string& name, char32_t glyph, Gtk::Label& title,
                             Gtk::Label& value) {
  button.set_name(name);
  button.set_relief(Gtk::RELIEF_NONE);
  auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  row->pack_start(*Gtk::make_managed<fw::ui::Icon>(glyph), Gtk::PACK_SHRINK);
  title.set_xalign(0.0f);
  row->pack_start(title, Gtk::PACK_EXPAND_WIDGET);
  value.set_name(name + "-text");
  row->pack_end(value, Gtk::PACK_SHRINK);
  button.add(*row);
  return button;
}

std::optional<std::string> rentalChoiceId(const Gtk::ComboBoxText& choice) {
  const Glib::ustring id = choice.get_active_id();
  // The empty id is that of a "none" row, and GTK also gives it when no row is active.
  if (id.empty()) return std::nullopt;
  return id.raw();
}

fw::Task<std::optional<Glib::Date>> askRentalDay(Gtk::Widget& context, std::string language, std::string title,
                                                 Glib::Date start, Glib::Date first, Glib::Date last) {
  auto* host = fw::ui::WindowHost::of(context);
  if (!host) co_return std::nullopt;
  auto& dialog = *Gtk::make_managed<DayDialog>(language, title, start, first, last);
  host->openModal(dialog);
  fw::Task<std::any> choosing = modalClosed(dialog);
  const std::any chosen = co_await std::move(choosing);
  // A modal closed with no value, or with anything but a date, fails the cast and counts as no
  // choice.
  if (const auto* day = std::any_cast<Glib::Date>(&chosen)) co_return *day;
  co_return std::nullopt;
}

fw::Task<std::optional<std::string>> askRentalReason(Gtk::Widget& context, RentalReasonTexts dialogText) {
  auto* host = fw::ui::WindowHost::of(context);
  if (!host) co_return std::nullopt;
  fw::ui::AlertDialog& dialog = host->openDialog(dialogText.key, dialogText.title, "");
  auto* reason = Gtk::make_managed<Gtk::Entry>();
  reason->set_name(dialogText.entryKey);
  reason->set_placeholder_text(dialogText.hint);
  // GTK reads a maximum of 0 as no limit, so 0 leaves the entry unlimited.
  if (dialogText.maxLength > 0) reason->set_max_length(dialogText.maxLength);
  reason->show();
  dialog.setContent(*reason);
  dialog.addButton("cancel", dialogText.cancelText);
  dialog.addButton(dialogText.confirmKey, dialogText.confirmText, fw::ui::ActionButton::Kind::filled);
  reason->grab_focus();
  // The entry goes with the dialog once it closed, so the reason is read as it closes.
  auto typed = std::make_shared<std::optional<std::string>>();
  dialog.signalClosed().connect([typed, reason, confirm = dialogText.confirmKey](const std::any& answer) {
    // Only the confirm button's key stores the text: confirming an empty entry gives an empty
    // string, while cancelling gives nullopt.
    const auto* response = std::any_cast<std::string>(&answer);
    if (response && *response == confirm) *typed = std::string(reason->get_text());
  });
  fw::Task<std::any> closing = modalClosed(dialog);
  co_await std::move(closing);
  co_return *typed;
}

}  // namespace app
