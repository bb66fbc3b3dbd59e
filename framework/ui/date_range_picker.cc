#include "ui/date_range_picker.h"

#include <gdk/gdkkeysyms.h>

#include "ui/date_picker.h"

namespace fw::ui {

DateRangePicker::DateRangePicker(const std::string& key, const DateRangeTexts& texts, Glib::Date first, Glib::Date last,
                                 DaySpan initial)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 12),
      first_(first),
      last_(last < first ? first : last),
      startLabel_(texts.startLabel),
      endLabel_(texts.endLabel),
      cancel_(texts.cancel, ActionButton::Kind::text),
      confirm_(texts.confirm, ActionButton::Kind::filled) {
  set_name(key);
  startLabel_.set_name(key + "-start-label");
  endLabel_.set_name(key + "-end-label");
  start_.set_name(key + "-start");
  end_.set_name(key + "-end");
  summary_.set_name(key + "-summary");
  confirm_.set_name(key + "-confirm");
  cancel_.set_name(key + "-cancel");
  for (Gtk::Label* label : {&startLabel_, &endLabel_}) {
    label->set_xalign(0.0f);
    label->get_style_context()->add_class("field-label");
  }
  startLabel_.set_mnemonic_widget(start_);
  endLabel_.set_mnemonic_widget(end_);
  startColumn_.pack_start(startLabel_, Gtk::PACK_SHRINK);
  startColumn_.pack_start(start_, Gtk::PACK_SHRINK);
  endColumn_.pack_start(endLabel_, Gtk::PACK_SHRINK);
  endColumn_.pack_start(end_, Gtk::PACK_SHRINK);
  calendars_.pack_start(startColumn_, Gtk::PACK_EXPAND_WIDGET);
  calendars_.pack_start(endColumn_, Gtk::PACK_EXPAND_WIDGET);
  summary_.set_xalign(0.0f);
  // Days are written the same way in every language: the text keeps its order.
  summary_.set_direction(Gtk::TEXT_DIR_LTR);
  buttons_.set_halign(Gtk::ALIGN_END);
  buttons_.pack_start(cancel_, Gtk::PACK_SHRINK);
  buttons_.pack_start(confirm_, Gtk::PACK_SHRINK);
  pack_start(calendars_, Gtk::PACK_SHRINK);
  pack_start(summary_, Gtk::PACK_SHRINK);
  pack_start(buttons_, Gtk::PACK_SHRINK);

  span_.start = DatePicker::clampDay(initial.start, first_, last_);
  span_.end = DatePicker::clampDay(initial.end, first_, last_);
  if (span_.end < span_.start) span_.end = span_.start;
  show();

  for (Gtk::Calendar* calendar : {&start_, &end_}) {
    const bool isStart = calendar == &start_;
    calendar->signal_day_selected().connect([this, calendar, isStart] {
      if (showing_) return;
      const Glib::Date day = dayOf(*calendar);
      if (!day.valid()) return;
      isStart ? setStart(day) : setEnd(day);
    });
    calendar->signal_day_selected_double_click().connect([this] { confirm(); });
  }
  confirm_.signal_clicked().connect([this] { confirm(); });
  cancel_.signal_clicked().connect([this] { cancel(); });
  show_all_children();
}

Glib::Date DateRangePicker::dayOf(const Gtk::Calendar& calendar) {
  Glib::Date day;
  const_cast<Gtk::Calendar&>(calendar).get_date(day);
  return day;
}

void DateRangePicker::place(Gtk::Calendar& calendar, const Glib::Date& day) {
  // The day first, so that a month without it (the 31st in April) is never asked for.
  calendar.select_day(1);
  calendar.select_month(static_cast<guint>(day.get_month()) - 1, static_cast<guint>(day.get_year()));
  calendar.select_day(day.get_day());
}

void DateRangePicker::setStart(const Glib::Date& day) {
  span_.start = DatePicker::clampDay(day, first_, last_);
  if (span_.end < span_.start) span_.end = span_.start;
  show();
}

void DateRangePicker::setEnd(const Glib::Date& day) {
  span_.end = DatePicker::clampDay(day, first_, last_);
  if (span_.end < span_.start) span_.start = span_.end;
  show();
}

void DateRangePicker::show() {
  showing_ = true;
  if (dayOf(start_) != span_.start) place(start_, span_.start);
  if (dayOf(end_) != span_.end) place(end_, span_.end);
  showing_ = false;
  summary_.set_text(DatePicker::isoDay(span_.start) + " \u2192 " + DatePicker::isoDay(span_.end));
}

void DateRangePicker::confirm() { signalConfirmed_.emit(span_); }

void DateRangePicker::cancel() { signalCancelled_.emit(); }

bool DateRangePicker::on_key_press_event(GdkEventKey* event) {
  if (event->keyval == GDK_KEY_Return || event->keyval == GDK_KEY_KP_Enter) {
    // Enter on a button presses that button; anywhere else it confirms.
    if (cancel_.has_focus()) return Gtk::Box::on_key_press_event(event);
    confirm();
    return true;
  }
  if (event->keyval == GDK_KEY_Escape) {
    cancel();
    return true;
  }
  return Gtk::Box::on_key_press_event(event);
}

}  // namespace fw::ui
