#pragma once

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/label.h>
#include <state/widget_ref.h>
#include <ui/color.h>
#include <ui/icon.h>

#include <functional>
#include <optional>
#include <string>

namespace fw {
class Router;
}

namespace app {

// A line that opens a vehicle from anywhere: the truck glyph, the name (the given label,
// else the listed vehicle's display name, else "Open the truck"), after an optional
// prefix, and a chevron only when the user may open "/vehicles/<id>". Without that right
// it is not tappable. Widget name "truck-link-" + vehicle id.
class TruckLink : public Gtk::Button {
 public:
  // The container and the router must outlive the link.
  TruckLink(fw::ProviderContainer& container, fw::Router& router, std::string vehicleId,
            std::optional<std::string> label = std::nullopt, std::optional<fw::ui::Color> colour = std::nullopt,
            std::optional<std::string> prefix = std::nullopt);

  Glib::ustring text() const { return text_.get_text(); }
  bool tappable() const { return static_cast<bool>(tap_); }
  bool showsChevron() const { return chevron_.get_visible(); }

 protected:
  void on_clicked() override;

 private:
  void build();

  fw::Router& router_;
  std::string vehicleId_;
  std::optional<std::string> label_;
  std::optional<fw::ui::Color> colour_;
  std::optional<std::string> prefix_;
  Gtk::Box row_{Gtk::ORIENTATION_HORIZONTAL, 8};
  fw::ui::Icon icon_;
  Gtk::Label text_;
  fw::ui::Icon chevron_;
  std::function<void()> tap_;
  fw::WidgetRef ref_;
};

}  // namespace app
