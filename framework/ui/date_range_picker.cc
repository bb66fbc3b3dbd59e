/*
 * Keeps one span of days and mirrors it in two grids. A press in either grid arrives through
 * signalPicked(), setStart() or setEnd() clamps the day and drags the other end along where
 * needed, and show() writes the span back to both grids and the summary. DayGrid::setSelected()
 * emits nothing, so this does not loop. Confirming or cancelling just emits a signal and leaves
 * span_ as it is.
 */
#include "ui/date_range_picker.h"

#include <gdk/gdkkeysyms.h>
#include <gtkmm/cssprovider.h>
#include <gtkmm/window.h>

#include "ui/date_picker.h"

namespace fw::ui {

// Reversed bounds shrink to the single day first: 10 May to 1 May becomes 10 May alone.
DateRangePicker::DateRangePicker(const std::string& key, const DateRangeTexts& texts, Glib::Date first, Glib::Date last,
                                 DaySpan initial)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 12),
      first_(first),
      last_(last < first ? first : last),
      startLabel_(texts.startLabel),
      endLabel_(texts.endLabel),
      start_(key + "-start", texts, first_, last_),
      end_(key + "-end", texts, first_, last_),
      cancel_(texts.cancel, ActionButton::Kind::text),
      confirm_(texts.confirm, ActionButton::Kind::filled) {
  set_name(key);
  startLabel_.set_name(key + "-start-label");
  endLabel_.set_name(key + "-end-label");
  summary_.set_name(key + "-summary");
  confirm_.set_name(key + "-confirm");
  cancel_.set_name(key + "-cancel");
  for (Gtk::Label* label : {&startLabel_, &endLabel_}) {
    label->set_xalign(0.0f);
    label->get_style_context()->add_class("field-label");
  }
  startColumn_.pack_start(startLabel_, Gtk::PACK_SHRINK);
  startColumn_.pack_start(start_, Gtk::PACK_SHRINK);
  endColumn_.pack_start(endLabel_, Gtk::PACK_SHRINK);
  endColumn_.pack_start(end_, Gtk::PACK_SHRINK);
  calendars_.pack_start(startColumn_, Gtk::PACK_EXPAND_WIDGET);
  calendars_.pack_start(endColumn_, Gtk::PACK_EXPAND_WIDGET);
  summary_.set_xalign(0.0f);
  buttons_.set_halign(Gtk::ALIGN_END);
  buttons_.pack_start(cancel_, Gtk::PACK_SHRINK);
  buttons_.pack_start(confirm_, Gtk::PACK_SHRINK);
  pack_start(calendars_, Gtk::PACK_SHRINK);
  pack_start(summary_, Gtk::PACK_SHRINK);
  pack_start(buttons_, Gtk::PACK_SHRINK);

  span_.start = DatePicker::clampDay(initial.start, first_, last_);
  span_.end = DatePicker::clampDay(initial.end, first_, last_);
  // A reversed initial span collapses onto its start: 8 May to 3 May becomes 8 May alone.
  if (span_.end < span_.start) span_.end = span_.start;
  start_.signalPicked().connect([this](Glib::Date day) { setStart(day); });
  end_.signalPicked().connect([this](Glib::Date day) { setEnd(day); });
  confirm_.signal_clicked().connect([this] { confirm(); });
  cancel_.signal_clicked().connect([this] { cancel(); });
  show_all_children();
  show();
}

void DateRangePicker::setStart(const Glib::Date& day) {
  span_.start = DatePicker::clampDay(day, first_, last_);
  // With 3 to 8 May chosen, a start of 12 May gives 12 to 12 May.
  if (span_.end < span_.start) span_.end = span_.start;
  show();
}

void DateRangePicker::setEnd(const Glib::Date& day) {
  span_.end = DatePicker::clampDay(day, first_, last_);
  // Here the end wins: with 3 to 8 May chosen, an end of 1 May gives 1 to 1 May.
  if (span_.end < span_.start) span_.start = span_.end;
  show();
}

// Hides Gtk::Widget::show() inside this class: a call here refreshes the content and does not make
// the widget visible.
void DateRangePicker::show() {
  start_.setSelected(span_.start);
  end_.setSelected(span_.end);
  // Days keep their order in every writing direction.
  summary_.set_text("\u2066" + DatePicker::isoDay(span_.start) + " \u2192 " + DatePicker::isoDay(span_.end) + "\u2069");
}

void DateRangePicker::confirm() { signalConfirmed_.emit(span_); }

void DateRangePicker::cancel() { signalCancelled_.emit(); }

bool DateRangePicker::on_key_press_event(GdkEventKey* event) {
  if (Gtk::Box::on_key_press_event(event)) return true;
  if (event->keyval == GDK_KEY_Return || event->keyval == GDK_KEY_KP_Enter) {
    // A focused button (a day, Cancel) is pressed by the window's own binding.
    auto* window = dynamic_cast<Gtk::Window*>(get_toplevel());
    // The grids' days are buttons as well, so Enter on a day picks it and leaves the span
    // unconfirmed.
    if (window && dynamic_cast<Gtk::Button*>(window->get_focus())) return false;
    confirm();
    return true;
  }
  // Escape has no such exception and cancels with a button focused too.
  if (event->keyval == GDK_KEY_Escape) {
    cancel();
    return true;
  }
  return false;
}

}  // namespace fw::ui
