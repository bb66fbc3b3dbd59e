#pragma once

#include <gtkmm/box.h>
#include <gtkmm/label.h>
#include <state/widget_ref.h>
#include <ui/color.h>

#include <exception>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "components/ops_sheet.h"
#include "data/alerts/alert_severity.h"
#include "data/alerts/alert_status.h"

namespace fw {
class Ref;
}

namespace app {

// Opens `sheet` (a managed widget) in a modal operations sheet over the window of
// `context` and returns at once; how the sheet closes is not reported. A context outside
// a window opens nothing and leaves a log line.
void showAlertSheet(Gtk::Widget& context, Gtk::Widget& sheet);

// The frame of every alert and rule sheet: the title with a close button, the children
// below it at full width, scrolling when taller than the window.
class AlertSheet : public OpsSheet {
 public:
  // The container must outlive the sheet.
  AlertSheet(fw::ProviderContainer& container, const Glib::ustring& title,
             const std::vector<Gtk::Widget*>& children = {});

  // Whether this sheet is the window's top modal layer still open: what a success that
  // comes after a wait checks before it closes anything.
  bool onTop();
  // Closes the modal layer this sheet is in.
  void closeSheet();
};

// A label and value row: the grey label in a column 140 wide, the value white and
// wrapping beside it. With an empty value it takes no space. Widget names: `key` (the row)
// and `key` + "-value".
class AlertDetailField : public Gtk::Box {
 public:
  AlertDetailField(const std::string& key, const std::string& label, const std::string& value);

  bool shown() const { return shown_; }
  Glib::ustring value() const { return value_.get_text(); }

 private:
  Gtk::Label label_;
  Gtk::Label value_;
  bool shown_ = false;
};

// A value chip: the translated label in white at 12 on the colour at the given opacity,
// edged with the colour. Widget name: "alert-chip-" + the value's wire text.
class AlertValueChip : public Gtk::Label {
 public:
  AlertValueChip(const std::string& wire, const std::string& text, fw::ui::Color colour, int fillPercent);

  fw::ui::Color colour() const { return colour_; }

 private:
  fw::ui::Color colour_;
};

// Info, warning and critical in sky blue, amber and red at 28 %.
fw::ui::Color alertSeverityColour(AlertSeverity severity);

class AlertSeverityChip : public AlertValueChip {
 public:
  AlertSeverityChip(AlertSeverity severity, const std::string& language);
};

// Open, acknowledged and resolved in orange, amber and teal at 24 %.
class AlertStatusChip : public AlertValueChip {
 public:
  AlertStatusChip(AlertStatus status, const std::string& language);
};

// "—" for an absent or empty time; otherwise the time in organisation time between
// left-to-right isolate marks ("yyyy-MM-dd HH:mm"), a text that is no date unchanged.
// Watches the organisation's time zone and the language.
std::string formatAlertTime(fw::Ref& ref, const std::optional<std::string>& value);

// A wrapping text (a managed widget) at the start, in the given style.
Gtk::Label& alertText(const std::string& name, const std::string& text, const std::string& css);

// A choice chip (a managed widget) shown selected or not; a tap runs `onPick`, also on
// the selected chip. The owner builds its chips again after a pick, so that a tap never
// switches the selected one off.
Gtk::Widget& alertChoiceChip(const std::string& name, const std::string& label, bool selected,
                             std::function<void()> onPick);

// The text of a failed alert write: the AlertFailure's message when it has one; else, for
// another failure, the failure text with `failKey` as its fallback when `roleAware`
// ("Not in your role" for a 403), otherwise the fail text itself.
std::string alertWriteFailureText(const std::string& language, const std::exception_ptr& error,
                                  const std::string& failKey, bool roleAware);

// One log line for a failed alert action, with the failure's own text.
void logAlertFailure(const std::string& what, const std::exception_ptr& error);

}  // namespace app
