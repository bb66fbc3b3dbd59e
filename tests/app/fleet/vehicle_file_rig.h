#pragma once

#include <async/spawn.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/fleet/fleet_screen_rig.h"
#include "components/fleet_form_input.h"
#include "components/fleet_form_sheet.h"
#include "features/fleet/vehicle_file_screen.h"

// A window over a vehicle's file ("v/1" of "o1"): the fleet rig's sources and rights, and
// the vehicle's lists and every write answered by the loopback backend. Each GET under the
// vehicle answers what `lists` holds for its tail at the moment it is asked, so a test can
// change the stored state between two reads, as a second user would.
namespace vehfiletest {

inline const std::string kVehiclePath = "/api/v1/vehicles/v%2F1";

class VehicleFileRig : public fleettest::FleetRig {
 public:
  explicit VehicleFileRig(std::vector<std::string> rights, std::string language = "en")
      : FleetRig(std::move(rights), std::move(language)),
        backend_(std::make_shared<Backend>()),
        lists(backend_->lists),
        handlers(backend_->handlers),
        writeReply(backend_->writeReply),
        onWrite(backend_->onWrite) {
    h.extraOverrides.push_back(app::orgTimezoneProvider.overrideWithValue(std::string("Africa/Algiers")));
    // The answers are held apart from the rig: the server outlives this part of it.
    h.server.on("GET", kVehiclePath + "/*", [backend = backend_](const testsupport::RecordedRequest& request) {
      const std::string tail = request.path.substr(kVehiclePath.size());
      if (const auto handler = backend->handlers.find(tail); handler != backend->handlers.end())
        return handler->second(request);
      const auto found = backend->lists.find(tail);
      if (found == backend->lists.end()) return testsupport::LoopbackReply::json(404, R"({"error": "no_route"})");
      return found->second;
    });
    lists["/specifications"] = testsupport::LoopbackReply::json(200, R"({"specifications": []})");
    h.server.on("*", kVehiclePath + "/*", [backend = backend_](const testsupport::RecordedRequest& request) {
      return backend->onWrite ? backend->onWrite(request) : backend->writeReply;
    });
  }
  ~VehicleFileRig() {
    while (auto* layer = host.topModal()) layer->close();
    ui_test::pumpUntil([] { return fw::detachedTasksRunning() == 0; });
  }

  app::VehicleFileScreen& open(int width = 1000) {
    // The page a window holds when it first shows keeps a reference beyond its removal:
    // a blank one goes first, so that the screen goes when the test closes it.
    if (!find("vehicle-rig-blank")) {
      auto* blank = Gtk::make_managed<Gtk::Label>();
      blank->set_name("vehicle-rig-blank");
      PageWindow::show(*blank, width, 800);
    }
    auto* screen = Gtk::make_managed<app::VehicleFileScreen>(container(), *router, "v/1");
    return PageWindow::show(*screen, width, 800);
  }

  // Closes the page shown as the router does: destroyed where it stands, which deletes it.
  void leave() {
    for (Gtk::Widget* shown : page.get_children()) gtk_widget_destroy(shown->gobj());
    ui_test::pumpPending();
  }

  // Shows the tab of `titleKey` once the tabs are laid out.
  bool openTab(const std::string& titleKey) {
    const std::string name = "vehicle-file-tab-" + titleKey;
    if (!waitFor([&] { return findAs<Gtk::ToggleButton>(name) != nullptr; })) return false;
    findAs<Gtk::ToggleButton>(name)->set_active(true);
    ui_test::pumpPending();
    return true;
  }

  app::FleetFormSheet* waitForSheet() {
    if (!waitFor([&] { return find("fleet-form-sheet") != nullptr; })) return nullptr;
    return findAs<app::FleetFormSheet>("fleet-form-sheet");
  }
  // Types into the sheet's fields, then submits it.
  void fillAndSubmit(app::FleetFormSheet& sheet, const std::map<std::string, std::string>& texts) {
    for (const auto& [key, text] : texts) sheet.input(key)->setText(text);
    sheet.submit();
  }

  std::vector<testsupport::RecordedRequest> sent(const std::string& method, const std::string& tail) const {
    std::vector<testsupport::RecordedRequest> found;
    for (const auto& r : h.server.requests())
      if (r.method == method && r.path == kVehiclePath + tail) found.push_back(r);
    return found;
  }
  std::string text(const std::string& name) {
    auto* label = findAs<Gtk::Label>(name);
    return label ? std::string(label->get_text()) : std::string("<none>");
  }

 private:
  struct Backend {
    std::map<std::string, testsupport::LoopbackReply> lists;
    std::map<std::string, testsupport::LoopbackHandler> handlers;
    testsupport::LoopbackReply writeReply = testsupport::LoopbackReply::json(200, "{}");
    testsupport::LoopbackHandler onWrite;
  };
  std::shared_ptr<Backend> backend_;

 public:
  // The answer of a GET by the tail after the vehicle's path.
  std::map<std::string, testsupport::LoopbackReply>& lists;
  std::map<std::string, testsupport::LoopbackHandler>& handlers;  // before `lists`
  // The answer of every write.
  testsupport::LoopbackReply& writeReply;
  testsupport::LoopbackHandler& onWrite;  // in place of `writeReply` when set
};

}  // namespace vehfiletest
