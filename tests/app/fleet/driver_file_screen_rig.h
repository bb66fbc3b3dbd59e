#pragma once

#include <async/spawn.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/fleet/fleet_screen_rig.h"
#include "components/url_opener_provider.h"
#include "features/fleet/driver_file_screen.h"

// A window over a driver's file ("d1" of "o1"): the fleet rig's sources and rights, the
// organisation's drivers fixed by the test (or failing), the URL opener recording what it
// is asked to open, and the record itself, its lists and every write answered by the
// loopback backend.
namespace drivertest {

using Drivers = std::vector<app::Driver>;

inline fw::Task<Drivers> fixedDrivers(Drivers drivers, bool fail) {
  if (fail) throw std::runtime_error("the drivers list is down");
  co_return drivers;
}
inline fw::Task<bool> opened(std::vector<std::string>* log, std::string url) {
  log->push_back(std::move(url));
  co_return true;
}

class DriverScreenRig : public fleettest::FleetRig {
 public:
  explicit DriverScreenRig(std::vector<std::string> rights, std::string language = "en")
      : FleetRig(std::move(rights), std::move(language)) {
    h.extraOverrides.push_back(app::driversProvider.overrideWith(
        [this](fw::Ref&, const std::optional<std::string>&) { return fixedDrivers(drivers, driversFail); }));
    h.extraOverrides.push_back(app::urlOpenerProvider.overrideWithValue(
        app::UrlOpener([this](std::string url) { return opened(&openedUrls, std::move(url)); })));
  }
  // Whatever the test left open is closed, and the work it started has ended.
  ~DriverScreenRig() {
    while (auto* layer = host.topModal()) layer->close();
    ui_test::pumpUntil([] { return fw::detachedTasksRunning() == 0; });
  }

  // The backend's answers for the driver's record and his lists (JSON texts).
  void answer(const std::string& tail, int status, const std::string& body) {
    h.server.on("GET", "/api/v1/drivers/d1" + tail, testsupport::LoopbackReply::json(status, body));
  }

  app::DriverFileScreen& open(int width = 1000) {
    // The page a window holds when it first shows keeps a reference beyond its removal:
    // a blank one goes first, so that the screen goes when the test closes it.
    if (!find("driver-rig-blank")) {
      auto* blank = Gtk::make_managed<Gtk::Label>();
      blank->set_name("driver-rig-blank");
      PageWindow::show(*blank, width, 800);
    }
    auto* screen = Gtk::make_managed<app::DriverFileScreen>(container(), *router, "d1");
    return PageWindow::show(*screen, width, 800);
  }

  // Closes the page shown as the router does: destroyed where it stands, which deletes it.
  void leave() {
    for (Gtk::Widget* shown : page.get_children()) gtk_widget_destroy(shown->gobj());
    ui_test::pumpPending();
  }

  std::vector<testsupport::RecordedRequest> sent(const std::string& method, const std::string& path) const {
    std::vector<testsupport::RecordedRequest> found;
    for (const auto& r : h.server.requests())
      if (r.method == method && r.path == path) found.push_back(r);
    return found;
  }
  std::size_t sentUnder(const std::string& prefix) const {
    std::size_t count = 0;
    for (const auto& r : h.server.requests())
      if (r.path.rfind(prefix, 0) == 0) ++count;
    return count;
  }
  std::string text(const std::string& name) {
    auto* label = findAs<Gtk::Label>(name);
    return label ? std::string(label->get_text()) : std::string("<none>");
  }

  Drivers drivers;
  bool driversFail = false;
  std::vector<std::string> openedUrls;
};

}  // namespace drivertest
