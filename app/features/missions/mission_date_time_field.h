#pragma once

#include <glibmm/datetime.h>
#include <gtkmm/box.h>
#include <gtkmm/eventbox.h>
#include <gtkmm/label.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "ui/icon.h"
#include "ui/icon_button.h"

namespace app {

// A date and time of a mission form: a rounded tile with a calendar icon, the label and
// the value ("yyyy-MM-dd HH:mm" on the organisation's clock, "—" without one). A press on the tile
// asks to pick; the cross, shown only with a value, asks to clear.
// Widget names: <key>, <key>-value, <key>-clear.
class MissionDateTimeField : public Gtk::EventBox {
 public:
  MissionDateTimeField(const std::string& key, const std::string& label, const std::string& clearTooltip,
                       std::string zone, std::function<void()> onPick, std::function<void()> onClear);

  void setValue(std::optional<Glib::DateTime> value);
  const std::optional<Glib::DateTime>& value() const { return value_; }

  // "yyyy-MM-dd HH:mm" of the value on the clock of `zone`, with ASCII digits, or "—".
  static std::string valueText(const std::optional<Glib::DateTime>& value, std::string_view zone);

 protected:
  bool on_button_release_event(GdkEventButton* event) override;

 private:
  Gtk::Box row_{Gtk::ORIENTATION_HORIZONTAL, 12};
  Gtk::Box texts_{Gtk::ORIENTATION_VERTICAL, 2};
  fw::ui::Icon icon_;
  Gtk::Label title_;
  Gtk::Label value_label_;
  fw::ui::IconButton clear_;
  std::function<void()> onPick_;
  std::string zone_;
  std::optional<Glib::DateTime> value_;
};

}  // namespace app
