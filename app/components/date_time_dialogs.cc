/*
 * Asks for a day or a clock time in an alert dialog of the window host and gives the answer
 * through a coroutine. Both ways open the dialog with openAsking, put in their own content and
 * hand a read function to answered. That one waits for the close and runs the read function only
 * when the dialog closed with "ok"; every other end gives none.
 */
#include "components/date_time_dialogs.h"

#include <gtkmm/box.h>
#include <gtkmm/calendar.h>
#include <gtkmm/label.h>
#include <gtkmm/spinbutton.h>
#include <state/state.h>
#include <ui/alert_dialog.h>
#include <ui/window_host.h>

#include <any>
#include <functional>
#include <iomanip>
#include <memory>
#include <stdexcept>

#include "components/modal_closed.h"
#include "core/i18n/locale_provider.h"
#include "core/i18n/tr.h"

namespace app {

namespace {

// Serves both as the id of the button and as the answer pressedOk looks for; if the two differed,
// OK would count as a cancel.
constexpr char kOk[] = "ok";

struct Asking {
  fw::ui::AlertDialog* dialog;
  fw::ui::ActionButton* ok;
};

Asking openAsking(Gtk::Widget& context, fw::ProviderContainer& container, const std::string& key) {
  auto* host = fw::ui::WindowHost::of(context);
  if (!host) throw std::logic_error("a date or time dialog needs its opener inside a window host");
  fw::ui::AlertDialog& dialog = host->openDialog(key, "", "");
  const std::string language = container.read(localeProvider);
  dialog.addButton("cancel", tr("fcCancel", language));
  fw::ui::ActionButton& ok = dialog.addButton(kOk, tr("ffPickDay", language), fw::ui::ActionButton::Kind::filled);
  return {&dialog, &ok};
}

// The pointer form of any_cast gives null for an empty answer or one of another type, so a dialog
// closed without a button reads as "not ok" instead of throwing.
bool pressedOk(const std::any& answer) {
  const auto* response = std::any_cast<std::string>(&answer);
  return response && *response == kOk;
}

Glib::Date selectedDay(Gtk::Calendar& calendar) {
  Glib::Date day;
  calendar.get_date(day);
  return day;
}

// `upper` is the largest value itself, 23 or 59, and wrapping makes a step up from 59 land on 0.
// The arrows step by 1, the page keys by 5.
Gtk::SpinButton& clockField(const std::string& name, int upper, int value) {
  auto* field = Gtk::make_managed<Gtk::SpinButton>(Gtk::Adjustment::create(value, 0, upper, 1, 5), 1, 0);
  field->set_name(name);
  field->set_numeric(true);
  field->set_wrap(true);
  field->set_width_chars(2);
  // Two digits, as a clock writes them.
  field->signal_output().connect([field] {
    // Returning true tells GTK that the text is already set; otherwise it would write the number
    // itself and 7 would show as "7", not "07".
    const int shown = static_cast<int>(field->get_value());
    field->set_text(Glib::ustring::format(std::setfill(L'0'), std::setw(2), shown));
    return true;
  });
  return *field;
}

// The widgets go with the dialog once it closed, so the answer is read as it closes.
template <class T>
fw::Task<std::optional<T>> answered(fw::ui::AlertDialog* dialog, std::function<std::optional<T>()> read) {
  // Shared between the close handler and this coroutine, so the slot stays valid for whichever of
  // them lives longer.
  auto value = std::make_shared<std::optional<T>>();
  // Connected before modalClosed is called, so that the value is in place before the wait below
  // ends.
  dialog->signalClosed().connect([value, read](const std::any& answer) {
    if (pressedOk(answer)) *value = read();
  });
  fw::Task<std::any> closing = modalClosed(*dialog);
  co_await std::move(closing);
  co_return *value;
}

// The dates come by value: they are copied into the coroutine frame and stay usable after the
// caller's own variables are gone.
fw::Task<std::optional<Glib::Date>> askDay(Gtk::Widget* context, fw::ProviderContainer* container, Glib::Date initial,
                                           Glib::Date first, Glib::Date last) {
  const Asking asking = openAsking(*context, *container, "date-dialog");
  auto* calendar = Gtk::make_managed<Gtk::Calendar>();
  calendar->set_name("date-dialog-calendar");
  // Gtk::Calendar counts months from 0 and Glib::Date from 1, so June goes in as 6 - 1 = 5.
  calendar->select_month(static_cast<int>(initial.get_month()) - 1, initial.get_year());
  calendar->select_day(initial.get_day());
  asking.dialog->setContent(*calendar);
  // Both ends count: with 10 to 20 March, the 10th and the 20th pass and the 21st does not.
  auto inRange = [calendar, first, last] {
    const Glib::Date day = selectedDay(*calendar);
    return day.compare(first) >= 0 && day.compare(last) <= 0;
  };
  auto* ok = asking.ok;
  auto follow = [ok, inRange] { ok->set_sensitive(inRange()); };
  calendar->signal_day_selected().connect(follow);
  // Turning to another month changes the selected date as well, 15 March becoming 15 April, so the
  // button has to follow this signal too.
  calendar->signal_month_changed().connect(follow);
  // Run once by hand, because `initial` was selected before the signals were connected.
  follow();
  std::function<std::optional<Glib::Date>()> read = [calendar, inRange]() -> std::optional<Glib::Date> {
    // Checked again at the close, so a day outside the range gives none even if the answer was
    // "ok".
    if (!inRange()) return std::nullopt;
    return selectedDay(*calendar);
  };
  fw::Task<std::optional<Glib::Date>> waiting = answered(asking.dialog, std::move(read));
  co_return co_await std::move(waiting);
}

fw::Task<std::optional<TimeOfDay>> askTime(Gtk::Widget* context, fw::ProviderContainer* container, TimeOfDay initial) {
  const Asking asking = openAsking(*context, *container, "time-dialog");
  auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 6);
  // Hours and minutes read left to right in every language.
  row->set_direction(Gtk::TEXT_DIR_LTR);
  row->set_halign(Gtk::ALIGN_CENTER);
  Gtk::SpinButton& hour = clockField("time-dialog-hour", 23, initial.hour);
  Gtk::SpinButton& minute = clockField("time-dialog-minute", 59, initial.minute);
  row->pack_start(hour, Gtk::PACK_SHRINK);
  row->pack_start(*Gtk::make_managed<Gtk::Label>(":"), Gtk::PACK_SHRINK);
  row->pack_start(minute, Gtk::PACK_SHRINK);
  row->show_all();
  asking.dialog->setContent(*row);
  std::function<std::optional<TimeOfDay>()> read = [hourField = &hour, minuteField = &minute] {
    // A number still being typed becomes the field's value only on update; without these two calls
    // the old value would be read.
    hourField->update();
    minuteField->update();
    return std::optional<TimeOfDay>(TimeOfDay{hourField->get_value_as_int(), minuteField->get_value_as_int()});
  };
  fw::Task<std::optional<TimeOfDay>> waiting = answered(asking.dialog, std::move(read));
  co_return co_await std::move(waiting);
}

}  // namespace

// No coroutine itself: it passes addresses on, so the frame of askDay holds plain pointers to the
// context and the container.
fw::Task<std::optional<Glib::Date>> pickDateInDialog(Gtk::Widget& context, fw::ProviderContainer& container,
                                                     Glib::Date initial, Glib::Date first, Glib::Date last) {
  return askDay(&context, &container, initial, first, last);
}

fw::Task<std::optional<TimeOfDay>> pickTimeInDialog(Gtk::Widget& context, fw::ProviderContainer& container,
                                                    TimeOfDay initial) {
  return askTime(&context, &container, initial);
}

}  // namespace app
