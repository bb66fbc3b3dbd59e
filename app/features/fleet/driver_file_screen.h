#pragma once

#include <gtkmm/label.h>
#include <router/route.h>

#include <optional>
#include <string>
#include <vector>

#include "components/file_section.h"
#include "features/fleet/record_file_screen.h"

namespace app {

// One driver's file, at "/more/drivers/<id>": the title (his name, else "Driver file")
// with his account e-mail on a second line when he has one; without "drivers.read" the
// lock and nothing else (his record is not asked for). Otherwise the header and his
// sections: licences, certifications, emergency contacts, availability, incidents,
// documents and, with the right to read them, his vehicles. On a window 600 pixels wide
// or more they are tabs under the title (built again whenever their number changes);
// below that, cards that open each section on a page of its own. Each section is built
// when it is first shown.
// Widget names: driver-file-screen, driver-file-bar (-title, -back), driver-file-account,
// driver-file-locked, driver-file-tabs (its tabs driver-file-tab-<title key>),
// driver-file-sections, and those of the header, the section list
// and the sections.
class DriverFileScreen : public RecordFileScreen {
 public:
  // The container and the router must outlive the screen.
  DriverFileScreen(fw::ProviderContainer& container, fw::Router& router, std::string id);
  ~DriverFileScreen() override;

  // The page of a driver's file, for the route and for a link opened above the shell.
  static fw::PageBuilder page(fw::ProviderContainer& container, std::string driverId);

  // The sections in their order, titles in `language`.
  std::vector<FileSection> sections(const std::string& language, bool withAssignments);

 private:
  FileView watchFile(fw::Ref& ref, const std::string& language) override;
  std::vector<FileSection> sectionsOf(const std::vector<std::string>& titleKeys, const std::string& language) override;
  Gtk::Widget* header() override;

  std::string id_;
  Gtk::Label account_;
};

}  // namespace app
