#pragma once

// The installation screens' test window: a signed-in harness whose loopback server plays
// the installation endpoints, two device profiles, two vehicles, the routes around the
// wizard, and a clipboard that the test reads and fills.
#include <gtest/gtest.h>

#include <async/task.h>

#include <gtkmm/comboboxtext.h>
#include <gtkmm/entry.h>
#include <gtkmm/radiobutton.h>
#include <router/router.h>
#include <ui/window_host.h>

#include <nlohmann/json.hpp>

#include "app/support/auth_harness.h"
#include "app/support/label_pages.h"
#include "base/api/api_failure.h"
#include "base/i18n/locale_provider.h"
#include "base/i18n/tr.h"
#include "data/fleet/fleet_providers.h"
#include "data/gps/gps_providers.h"
#include "data/orgs/org_providers.h"
#include "features/devices/installation_wizard_screen.h"
#include "framework/ui/page_window.h"
#include "framework/ui/ui_test_support.h"
#include "navigation/router/router_provider.h"

#include "components/text_clipboard.h"

namespace devicetest {

using fw::Json;
using testsupport::LoopbackHandler;
using testsupport::LoopbackReply;
using testsupport::LoopbackServer;
using testsupport::RecordedRequest;

inline const char* const kInstallations = "/api/v1/gps/installations";

inline fw::Task<std::vector<app::GpsDeviceProfile>> profilesOf(bool forbidden) {
  if (forbidden) throw app::ApiFailure(403);
  std::vector<app::GpsDeviceProfile> list;
  app::GpsDeviceProfile a;
  a.id = "p1";
  a.manufacturer = "Teltonika";
  a.model = "FMB920";
  a.protocol = "teltonika";
  a.traccarPort = 5027;
  a.originalServerHost = "factory.example";
  a.originalServerPort = 21100;
  list.push_back(a);
  app::GpsDeviceProfile b;
  b.id = "p2";
  b.displayName = "Concox GT06N";
  list.push_back(b);
  co_return list;
}

inline fw::Task<std::vector<app::ApiVehicle>> twoVehicles() {
  std::vector<app::ApiVehicle> list;
  for (const char* id : {"v1", "v2"}) {
    app::ApiVehicle v;
    v.id = id;
    v.name = std::string("Pompe ") + id;
    list.push_back(v);
  }
  co_return list;
}

class WizardRig : public ui_test::PageWindow {
 public:
  explicit WizardRig(bool profilesForbidden = false, std::vector<std::string> rights = {"gps.devices.manage"}) {
    h.storeTokens();
    auto& o = h.extraOverrides;
    o.push_back(app::localeProvider.overrideWithValue("en"));
    o.push_back(app::effectiveOrgIdProvider.overrideWithValue(std::optional<std::string>("o1")));
    o.push_back(app::hasOrgPermissionProvider.overrideWith([rights](fw::Ref&, const std::string& key) {
      return std::find(rights.begin(), rights.end(), key) != rights.end();
    }));
    o.push_back(app::deviceProfilesProvider.overrideWith(
        [profilesForbidden](fw::Ref&, const std::string&) { return profilesOf(profilesForbidden); }));
    o.push_back(
        app::vehiclesProvider.overrideWith([](fw::Ref&, const std::optional<std::string>&) { return twoVehicles(); }));
    o.push_back(app::textClipboardProvider.overrideWithValue(
        app::TextClipboard([this](const std::string& text) { copied.push_back(text); })));
    o.push_back(app::textClipboardReaderProvider.overrideWithValue(app::TextClipboardReader(
        [this]() -> fw::Task<std::optional<std::string>> { co_return clipboardText; })));
    router = std::make_shared<fw::Router>(apptest::labelPages(
        {"/more/installations", "/more/installations/new", "/more/installations/:id", "/more/installations/:id/fix"},
        "/more/installations"));
    o.push_back(app::routerProvider.overrideWithValue(router));
  }
  ~WizardRig() {
    while (auto* layer = host.topModal()) layer->close();
    ui_test::pumpPending();
    close();
  }
  app::InstallationWizardScreen& open(std::optional<std::string> id = std::nullopt) {
    wizard = Gtk::make_managed<app::InstallationWizardScreen>(h.container(), *router, std::move(id));
    return show(*wizard, 900, 1100);
  }
  void type(const std::string& field, const std::string& text) {
    auto* entry = findAs<Gtk::Entry>(field + "-entry");
    ASSERT_NE(entry, nullptr) << field;
    entry->set_text(text);
    ui_test::pumpPending();
  }
  std::string text(const std::string& field) {
    auto* entry = findAs<Gtk::Entry>(field + "-entry");
    return entry ? std::string(entry->get_text()) : "<none>";
  }
  bool saysKey(const std::string& key) {
    return waitFor([&] { return host.snackBars().showing() && host.snackBars().text() == app::tr(key, "en"); });
  }
  bool atStage(int n) { return waitFor([&] { return wizard->stage() == n && shows("wizard-stage-bar"); }); }
  std::vector<std::string> writes() {
    std::vector<std::string> lines;
    for (const auto& r : h.server.requests())
      if (r.method != "GET") lines.push_back(r.method + " " + r.path + " " + r.body);
    return lines;
  }
  void choose(const std::string& profile) {
    ASSERT_TRUE(waitShown("wizard-profile-" + profile));
    findAs<Gtk::RadioButton>("wizard-profile-" + profile)->set_active(true);
    ui_test::pumpPending();
  }

  apptest::AuthHarness h;
  std::vector<std::string> copied;
  std::optional<std::string> clipboardText;
  std::shared_ptr<fw::Router> router;
  app::InstallationWizardScreen* wizard = nullptr;
};

inline Json installationOf(const std::string& id, const std::string& status, Json extra = Json::object()) {
  Json item = {{"id", id}, {"status", status}, {"deviceName", "Pompe 1"}, {"serialNumber", "8645"},
               {"profile", {{"id", "p1"}, {"manufacturer", "Teltonika"}, {"model", "FMB920"}}}};
  for (const auto& [key, value] : extra.items()) item[key] = value;
  return item;
}

inline std::string detailOf(const Json& installation) {
  return Json{{"installation", installation}, {"commands", Json::array()}, {"auditLogs", Json::array()}}.dump();
}

}  // namespace devicetest
