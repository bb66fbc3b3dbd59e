#pragma once

#include <glib/gstdio.h>
#include <unistd.h>

#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/fleet/driver_file_screen_rig.h"
#include "app/support/label_pages.h"
#include "components/phone_contacts.h"
#include "features/fleet/driver_dialog.h"
#include "components/driver_document_picker.h"
#include "features/fleet/drivers_screen.h"

// The drivers screen over the driver rig: the organisation's drivers fixed by the test
// and counted as they are asked, a router that opens drivers' files, a picked contact
// set by the test, a gallery that hands over a photo file and a camera that fails.
namespace driverstest {

inline fw::Task<std::optional<app::PickedContact>> contactGiven(std::optional<app::PickedContact> contact) {
  co_return contact;
}
inline fw::Task<std::optional<std::string>> photoGiven(std::string path) {
  std::ofstream(path) << "jpeg bytes";
  co_return path;
}
inline fw::Task<std::optional<std::string>> cameraRefused() {
  throw std::runtime_error("no camera on this desktop");
  co_return std::nullopt;
}

class DriversRig : public drivertest::DriverScreenRig {
 public:
  explicit DriversRig(std::vector<std::string> rights, std::string language = "en")
      : DriverScreenRig(std::move(rights), std::move(language)) {
    router = std::make_unique<fw::Router>(apptest::labelPages({"/more/drivers", "/more/drivers/:id"}, "/more/drivers"));
    replaceOverride(app::driversProvider.overrideWith([this](fw::Ref&, const std::optional<std::string>&) {
      ++listLoads;
      return drivertest::fixedDrivers(drivers, false);
    }));
    h.extraOverrides.push_back(
        app::driverDocumentPickerProvider.overrideWithValue(app::DriverDocumentPicker([this](fw::ImageSource source) {
          return source == fw::ImageSource::camera ? cameraRefused() : photoGiven(photoPath);
        })));
    h.extraOverrides.push_back(app::contactPickProvider.overrideWith(
        [this](fw::Ref&) -> app::ContactPick { return [this] { return contactGiven(contact); }; }));
  }
  ~DriversRig() { g_remove(photoPath.c_str()); }

  // Puts the effective organisation away; the rights stay as given.
  void withoutOrganisation() {
    replaceOverride(app::effectiveOrgIdProvider.overrideWithValue(std::optional<std::string>()));
    for (const char* right : {"drivers.create", "drivers.update", "drivers.delete"})
      h.extraOverrides.push_back(app::driverPermissionProvider(right).overrideWithValue(true));
  }

  // In place of the rig's own override of the same provider.
  void replaceOverride(fw::Override given) {
    for (auto& o : h.extraOverrides)
      if (o.key() == given.key()) o = given;
  }

  app::DriversScreen& openList() {
    auto* screen = Gtk::make_managed<app::DriversScreen>(container(), *router);
    return PageWindow::show(*screen, 1000, 800);
  }
  app::DriverDialog* dialog() {
    if (!waitShown("driver-dialog")) return nullptr;
    return findAs<app::DriverDialog>("driver-dialog");
  }
  void type(const std::string& field, const std::string& text) {
    findAs<Gtk::Entry>(field + "-entry")->set_text(text);
    ui_test::pumpPending();
  }
  std::string fieldError(const std::string& field) { return text(field + "-error"); }
  // Presses save and waits until the dialog has closed or stopped being busy.
  void saveAndSettle() {
    findAs<Gtk::Button>("driver-dialog-save")->clicked();
    waitFor([&] {
      auto* d = findAs<app::DriverDialog>("driver-dialog");
      return !d || d->closed() || !d->busy();
    });
    ui_test::pumpPending();
  }
  std::vector<std::string> writes() const {
    std::vector<std::string> lines;
    for (const auto& r : h.server.requests())
      if (r.method != "GET") lines.push_back(r.method + " " + r.path + " " + r.body);
    return lines;
  }

  int listLoads = 0;
  std::optional<app::PickedContact> contact;
  std::string photoPath = std::string(g_get_tmp_dir()) + "/drivers-test-licence-" + std::to_string(getpid()) + ".jpg";
};

}  // namespace driverstest
