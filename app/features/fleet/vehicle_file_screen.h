#pragma once

#include <gtkmm/box.h>
#include <router/route.h>
#include <state/widget_ref.h>
#include <ui/app_bar.h>

#include <optional>
#include <string>
#include <vector>

#include "components/file_section.h"
#include "features/fleet/file_body.h"

namespace fw {
class Router;
}

namespace app {

// One vehicle's administrative file, at "/vehicles/<id>/file": the title (the vehicle's
// name once the fleet list holds it, else "Vehicle file") over its specifications,
// inspections, odometer readings and status history. Without "vehicles.read" and
// "vehicles.read_assigned" the lock and nothing else, at any width. On a window 600
// pixels wide or more the four are tabs under the title; below that, cards that open each
// on a page of its own. Each is built when it is first shown.
// Widget names: vehicle-file-screen, vehicle-file-bar (-title, -back), vehicle-file-locked,
// vehicle-file-tabs (its tabs vehicle-file-tab-<title key>), vehicle-file-sections, and
// those of the section list and the tabs.
class VehicleFileScreen : public Gtk::Box {
 public:
  // The container and the router must outlive the screen.
  VehicleFileScreen(fw::ProviderContainer& container, fw::Router& router, std::string vehicleId);
  ~VehicleFileScreen() override;

  // The four sections in their order, titles in `language`.
  std::vector<FileSection> sections(const std::string& language);
  bool showsTabs() const { return body_.tabs() != nullptr; }
  fw::ui::Tabs* tabs() const { return body_.tabs(); }

 private:
  struct Layout {
    bool readable = false;
    bool wide = true;
    std::string language;
    std::optional<std::string> orgId;  // what the status section falls back on
    bool operator==(const Layout&) const = default;
  };

  void build();
  void layOut(const Layout& layout);

  fw::ProviderContainer& container_;
  fw::Router& router_;
  std::string vehicleId_;
  Gtk::Box barBottom_{Gtk::ORIENTATION_VERTICAL, 0};  // before the bar, which holds it
  fw::ui::AppBar& bar_;
  FileBody body_;
  std::optional<Layout> shown_;
  fw::WidgetRef ref_;
};

}  // namespace app
