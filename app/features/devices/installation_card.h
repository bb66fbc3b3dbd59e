#pragma once

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <state/widget_ref.h>

#include <string>

#include "data/gps/gps_installation.h"

namespace fw {
class ProviderContainer;
class Router;
}  // namespace fw

namespace app {

// The title of an installation: the device name, else the serial number, else the id.
std::string installationTitle(const GpsInstallation& installation);

// One installation of the list: the title with the status chip, the profile, the SIM line,
// the ICCID and IMEI lines when there are any, and "Fix" (when the status needs it) and
// "Resume"; a tap anywhere else resumes too. Both open their route with the id as one
// encoded path segment.
// Widget names: installation-card-<id>, installation-title, installation-profile,
// installation-sim, installation-wiParsedIccid-<id>, installation-wiParsedImei-<id>,
// installation-fix, installation-resume.
class InstallationCard : public Gtk::Button {
 public:
  // The container and the router must outlive the card.
  InstallationCard(fw::ProviderContainer& container, fw::Router& router, GpsInstallation installation);

 private:
  void build();
  void openResume();
  void openFix();

  fw::ProviderContainer& container_;
  fw::Router& router_;
  GpsInstallation installation_;
  Gtk::Box column_{Gtk::ORIENTATION_VERTICAL, 6};
  fw::WidgetRef ref_;
};

}  // namespace app
