#include "components/day_time_dialogs.h"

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
        const int value = spin.get_value_as_int();
        spin.set_text(Glib::ustring::compose("%1%2", value < 10 ? "0" : "", value));
        return true;
      },
      false);
}

}  // namespace

DayDialog::DayDialog(const std::string& language, const std::string& title, const Glib::Date& start,
                     const Glib::Date& first, const Glib::Date& last)
    : fw::ui::ModalLayer(fw::ui::style::alertDialog, Gtk::ALIGN_CENTER, Gtk::ALIGN_CENTER),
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
  selectDay(start);
  grid_.signalPicked().connect([this](Glib::Date picked) { onPressed(picked); });
  cancel_.signal_clicked().connect([this] { close(); });
  ok_.signal_clicked().connect([this] {
    if (const auto chosen = day()) close(std::any(*chosen));
  });
  actions_.set_halign(Gtk::ALIGN_END);
  actions_.pack_start(cancel_, Gtk::PACK_SHRINK);
  actions_.pack_start(ok_, Gtk::PACK_SHRINK);
  body().set_spacing(12);
  body().pack_start(title_, Gtk::PACK_SHRINK);
  body().pack_start(grid_, Gtk::PACK_SHRINK);
  body().pack_start(actions_, Gtk::PACK_SHRINK);
  show_all_children();
  focusPanel();
}

std::optional<Glib::Date> DayDialog::day() const {
  const Glib::Date shown = grid_.selected();
  if (!shown.valid() || shown < first_ || last_ < shown) return std::nullopt;
  return shown;
}

void DayDialog::selectDay(const Glib::Date& day) {
  grid_.setSelected(day);
  ok_.set_sensitive(this->day().has_value());
}

void DayDialog::onPressed(const Glib::Date& picked) {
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
    hour_.update();
    minute_.update();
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

void TimeOfDayDialog::setTime(int hour, int minute) {
  hour_.set_value(hour);
  minute_.set_value(minute);
}

fw::Task<std::optional<Glib::Date>> askDay(Gtk::Widget* context, std::string name, std::string language,
                                           std::string title, Glib::Date start, Glib::Date first, Glib::Date last) {
  auto* host = fw::ui::WindowHost::of(*context);
  if (!host) co_return std::nullopt;
  auto& picker = *Gtk::make_managed<DayDialog>(language, title, start, first, last);
  picker.set_name(name);
  host->openModal(picker);
  fw::Task<std::any> picking = modalClosed(picker);
  const std::any chosen = co_await std::move(picking);
  if (const auto* day = std::any_cast<Glib::Date>(&chosen)) co_return *day;
  co_return std::nullopt;
}

}  // namespace app
