#pragma once

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/label.h>
#include <ui/icon.h>

#include <functional>
#include <optional>
#include <string>

namespace app {

// The driver's truck on the driver profile: a 40 by 40 rounded orange tile with a truck,
// the label in bold ("—" when it is empty) and, only with a tap action, a chevron at the
// end; the row reacts to a click only with the action.
// Widget names: driver-profile-vehicle, driver-profile-vehicle-label,
// driver-profile-vehicle-chevron.
class AssignedVehicleRow : public Gtk::Button {
 public:
  AssignedVehicleRow(const std::string& label, std::function<void()> tap);

  std::string label() const { return label_.get_text(); }
  bool reacts() const { return static_cast<bool>(tap_); }

 protected:
  void on_clicked() override;

 private:
  Gtk::Box row_{Gtk::ORIENTATION_HORIZONTAL, 12};
  fw::ui::Icon tile_;
  Gtk::Label label_;
  std::optional<fw::ui::Icon> chevron_;
  std::function<void()> tap_;
};

}  // namespace app
