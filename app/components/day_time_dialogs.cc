/*
 * Builds two modal dialogs, one for a day and one for a time, and opens the day dialog from a
 * coroutine that waits for its answer. The day dialog has a calendar and a text field, of which
 * one shows at a time; showTyping switches between them and carries the day across. The grid's
 * selection is the state of the calendar side, the entry's text that of the typing side, and
 * confirm reads whichever is in use. A dialog hands out its result as the value it closes with, so
 * the type put into close must match the one the waiting side casts to.
 */
#include "components/day_time_dialogs.h"

#include <glibmm/datetime.h>
#include <ui/date_picker.h>
#include <ui/style_class.h>
#include <ui/window_host.h>

#include <any>

#include "components/day_picker_texts.h"
#include "components/modal_closed.h"
#include "base/i18n/tr.h"

namespace app {

namespace {

void setUpSpin(Gtk::SpinButton& spin, const char* name, int upper) {
  spin.set_name(name);
  spin.set_range(0, upper);
  spin.set_increments(1, 5);
  spin.set_digits(0);
  spin.set_numeric(true);
  spin.set_wrap(true);
  spin.set_width_chars(2);
  // Two digits always, whatever the locale: the value is a plain count.
  spin.signal_output().connect(
      [&spin] {
        // Returning true keeps the spin button from formatting the number itself: 7 stays "07" and
        // 12 stays "12".
        const int value = spin.get_value_as_int();
        spin.set_text(Glib::ustring::compose("%1%2", value < 10 ? "0" : "", value));
        return true;
      },
      false);
}

}  // namespace

DayDialog::DayDialog(const std::string& language, const std::string& title, const Glib::Date& start,
                     const Glib::Date& first, const Glib::Date& last, Entry entry)
    : fw::ui::ModalLayer(fw::ui::style::alertDialog, Gtk::ALIGN_CENTER, Gtk::ALIGN_CENTER),
      language_(language),
      first_(first),
      last_(last),
      title_(title),
      grid_("day-dialog-calendar", dayPickerTexts(language), first, last),
      cancel_(tr("fcCancel", language), fw::ui::ActionButton::Kind::text),
      ok_(tr("ffPickDay", language), fw::ui::ActionButton::Kind::filled) {
  set_name("day-dialog");
  title_.get_style_context()->add_class(fw::ui::style::dialogTitle);
  title_.set_xalign(0.0f);
  cancel_.set_name("day-dialog-cancel");
  ok_.set_name("day-dialog-ok");
  // Sets the state of OK as well: a start day outside the range leaves the button disabled until
  // another day is marked.
  selectDay(start);
  grid_.signalPicked().connect([this](Glib::Date picked) { onPressed(picked); });
  entry_.set_name("day-dialog-entry");
  entry_.set_placeholder_text(tr("dayTypedHint", language));
  // A date in digits reads left to right in every language.
  entry_.set_direction(Gtk::TEXT_DIR_LTR);
  entry_.set_text(fw::ui::DatePicker::isoDay(start).raw());
  entry_.signal_activate().connect([this] { confirm(); });
  // An error speaks of the text as it was confirmed, so the first edit takes it away.
  entry_.signal_changed().connect([this] { entryError_.hide(); });
  entryError_.set_name("day-dialog-entry-error");
  entryError_.set_xalign(0.0f);
  entryError_.set_line_wrap(true);
  entryError_.get_style_context()->add_class(fw::ui::style::fieldError);
  // Keeps the show_all_children below from revealing the still empty error line.
  entryError_.set_no_show_all(true);
  mode_.set_name("day-dialog-mode");
  mode_.set_relief(Gtk::RELIEF_NONE);
  mode_.set_halign(Gtk::ALIGN_START);
  mode_.signal_clicked().connect([this] { showTyping(!typing_); });
  cancel_.signal_clicked().connect([this] { close(); });
  ok_.signal_clicked().connect([this] { confirm(); });
  actions_.set_halign(Gtk::ALIGN_END);
  actions_.pack_start(cancel_, Gtk::PACK_SHRINK);
  actions_.pack_start(ok_, Gtk::PACK_SHRINK);
  body().set_spacing(12);
  body().pack_start(title_, Gtk::PACK_SHRINK);
  body().pack_start(grid_, Gtk::PACK_SHRINK);
  body().pack_start(entry_, Gtk::PACK_SHRINK);
  body().pack_start(entryError_, Gtk::PACK_SHRINK);
  body().pack_start(mode_, Gtk::PACK_SHRINK);
  body().pack_start(actions_, Gtk::PACK_SHRINK);
  show_all_children();
  // Must follow show_all_children, which makes the grid and the entry both visible; this call
  // hides one of them again.
  showTyping(entry == Entry::typing);
  // The switch is offered only in a dialog opened for typing; one opened on the calendar stays
  // there.
  mode_.set_visible(entry == Entry::typing);
  focusPanel();
}

// Accepts only the full ten-character form: "2024-02-09" reads, "2024-2-9" does not.
std::optional<Glib::Date> DayDialog::readTypedDay(const std::string& text) {
  const auto start = text.find_first_not_of(" \t");
  if (start == std::string::npos) return std::nullopt;
  // The last non-blank is included, hence the + 1: with two blanks before the day and one after,
  // start is 2, the end is 11 and the length 10.
  const std::string day = text.substr(start, text.find_last_not_of(" \t") - start + 1);
  if (day.size() != 10 || day[4] != '-' || day[7] != '-') return std::nullopt;
  // The positions left out, 4 and 7, are the dashes. Since the rest are digits, the std::stoi
  // calls below cannot throw.
  for (std::size_t i : {0u, 1u, 2u, 3u, 5u, 6u, 8u, 9u})
    if (day[i] < '0' || day[i] > '9') return std::nullopt;
  const int year = std::stoi(day.substr(0, 4));
  const int month = std::stoi(day.substr(5, 2));
  const int dayOfMonth = std::stoi(day.substr(8, 2));
  // The month has to be known as 1 to 12 before it is cast and used to ask for the month's length.
  if (year < 1 || month < 1 || month > 12 || dayOfMonth < 1) return std::nullopt;
  // Rejects days such as 30 February, and 29 February outside leap years.
  if (dayOfMonth > Glib::Date::get_days_in_month(static_cast<Glib::Date::Month>(month), static_cast<Glib::Date::Year>(year)))
    return std::nullopt;
  return Glib::Date(static_cast<Glib::Date::Day>(dayOfMonth), static_cast<Glib::Date::Month>(month),
                    static_cast<Glib::Date::Year>(year));
}

void DayDialog::showTyping(bool typing) {
  // typing_ still holds the old mode here, so a day is carried over only on a real switch; the
  // constructor's call for the calendar copies nothing.
  if (typing_ && !typing) {
    // The calendar opens on the typed day when it can be taken.
    if (const auto typed = readTypedDay(entry_.get_text().raw()); typed && !(*typed < first_) && !(last_ < *typed))
      selectDay(*typed);
  } else if (!typing_ && typing && grid_.selected().valid()) {
    entry_.set_text(fw::ui::DatePicker::isoDay(grid_.selected()));
  }
  typing_ = typing;
  grid_.set_visible(!typing);
  entry_.set_visible(typing);
  if (!typing) entryError_.hide();
  mode_.set_label(tr(typing ? "dayShowCalendar" : "dayShowTyping", language_));
  // While typing, OK stays enabled so that confirm can explain a bad date. On the way back to the
  // calendar selectDay ran with typing_ still true and enabled OK, so it is decided anew here.
  ok_.set_sensitive(typing || day().has_value());
  if (typing) entry_.grab_focus();
}

// Reached from OK and from Enter in the entry. Without a day that can be taken the dialog stays
// open.
void DayDialog::confirm() {
  if (!typing_) {
    if (const auto chosen = day()) close(std::any(*chosen));
    return;
  }
  const auto typed = readTypedDay(entry_.get_text().raw());
  if (typed && !(*typed < first_) && !(last_ < *typed)) {
    close(std::any(*typed));
    return;
  }
  std::string message = tr("dayTypedInvalid", language_);
  // Puts the limits into the translated message, first occurrence of each mark only; a translation
  // without a mark is left as it is.
  for (const auto& [mark, date] : {std::pair<std::string, Glib::Date>{"{first}", first_}, {"{last}", last_}})
    if (const auto at = message.find(mark); at != std::string::npos)
      message.replace(at, mark.size(), fw::ui::DatePicker::isoDay(date).raw());
  entryError_.set_text(message);
  entryError_.show();
}

std::optional<Glib::Date> DayDialog::day() const {
  const Glib::Date shown = grid_.selected();
  // Validity is tested first because Glib compares only valid dates. Both limits themselves are
  // allowed.
  if (!shown.valid() || shown < first_ || last_ < shown) return std::nullopt;
  return shown;
}

void DayDialog::selectDay(const Glib::Date& day) {
  grid_.setSelected(day);
  // The parameter hides the method of the same name, hence this->day().
  ok_.set_sensitive(typing_ || this->day().has_value());
}

void DayDialog::onPressed(const Glib::Date& picked) {
  // Needs the selection from before the press: if the grid had already moved it, the first press
  // on a day would close the dialog.
  if (picked == grid_.selected()) {
    if (const auto chosen = day()) close(std::any(*chosen));
    return;
  }
  selectDay(picked);
}

TimeOfDayDialog::TimeOfDayDialog(const std::string& language, const std::string& title, int hour, int minute)
    : fw::ui::ModalLayer(fw::ui::style::alertDialog, Gtk::ALIGN_CENTER, Gtk::ALIGN_CENTER),
      title_(title),
      cancel_(tr("fcCancel", language), fw::ui::ActionButton::Kind::text),
      ok_(tr("ffPickDay", language), fw::ui::ActionButton::Kind::filled) {
  set_name("time-dialog");
  title_.get_style_context()->add_class(fw::ui::style::dialogTitle);
  title_.set_xalign(0.0f);
  setUpSpin(hour_, "time-dialog-hour", 23);
  setUpSpin(minute_, "time-dialog-minute", 59);
  // Comes after setUpSpin, since a new spin button has the range 0 to 0 and would clamp the time
  // to zero.
  setTime(hour, minute);
  // Hours and minutes read left to right in every language.
  row_.set_direction(Gtk::TEXT_DIR_LTR);
  row_.set_halign(Gtk::ALIGN_CENTER);
  row_.pack_start(hour_, Gtk::PACK_SHRINK);
  row_.pack_start(colon_, Gtk::PACK_SHRINK);
  row_.pack_start(minute_, Gtk::PACK_SHRINK);
  cancel_.set_name("time-dialog-cancel");
  ok_.set_name("time-dialog-ok");
  cancel_.signal_clicked().connect([this] { close(); });
  ok_.signal_clicked().connect([this] {
    // Takes over digits typed but not yet committed, which get_value_as_int would miss.
    hour_.update();
    minute_.update();
    // 14:05 closes the dialog with 14 * 60 + 5 = 845.
    close(std::any(hour_.get_value_as_int() * 60 + minute_.get_value_as_int()));
  });
  actions_.set_halign(Gtk::ALIGN_END);
  actions_.pack_start(cancel_, Gtk::PACK_SHRINK);
  actions_.pack_start(ok_, Gtk::PACK_SHRINK);
  body().set_spacing(12);
  body().pack_start(title_, Gtk::PACK_SHRINK);
  body().pack_start(row_, Gtk::PACK_SHRINK);
  body().pack_start(actions_, Gtk::PACK_SHRINK);
  show_all_children();
  focusPanel();
}

// The spin buttons clamp to their ranges, so an hour of 24 becomes 23.
void TimeOfDayDialog::setTime(int hour, int minute) {
  hour_.set_value(hour);
  minute_.set_value(minute);
}

// Takes day, month and year from the local time, so around midnight the date is the desktop's and
// not that of UTC.
Glib::Date localCalendarToday() {
  const Glib::DateTime now = Glib::DateTime::create_now_local();
  return Glib::Date(static_cast<Glib::Date::Day>(now.get_day_of_month()), static_cast<Glib::Date::Month>(now.get_month()),
                    static_cast<Glib::Date::Year>(now.get_year()));
}

// The texts and dates are by value because the coroutine goes on after the caller's arguments may
// be gone.
fw::Task<std::optional<Glib::Date>> askDay(Gtk::Widget* context, std::string name, std::string language,
                                           std::string title, Glib::Date start, Glib::Date first, Glib::Date last,
                                           DayDialog::Entry entry) {
  auto* host = fw::ui::WindowHost::of(*context);
  if (!host) co_return std::nullopt;
  auto& picker = *Gtk::make_managed<DayDialog>(language, title, start, first, last, entry);
  // Replaces the name "day-dialog" that the constructor gave.
  picker.set_name(name);
  host->openModal(picker);
  fw::Task<std::any> picking = modalClosed(picker);
  const std::any chosen = co_await std::move(picking);
  // Reads only the answer and no longer the picker, whose lifetime is up to its parent once it
  // closed.
  if (const auto* day = std::any_cast<Glib::Date>(&chosen)) co_return *day;
  co_return std::nullopt;
}

}  // namespace app
