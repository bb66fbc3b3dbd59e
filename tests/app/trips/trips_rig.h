#pragma once

#include <gtkmm.h>
#include <state/state.h>
#include <ui/find_widget.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/support/auth_harness.h"
#include "components/map_tiles_provider.h"
#include "base/i18n/locale_provider.h"
#include "data/orgs/org_providers.h"
#include "data/sync/store_providers.h"
#include "framework/ui/page_window.h"
#include "framework/ui/ui_test_support.h"
#include "support/map_test_support.h"
#include "base/time/iso_instant.h"

// A window over a trips widget whose providers read a loopback backend: the member of
// "o1" with the test's rights, the language, the organisation's zone, a fixed clock and
// a map without tile servers.
namespace tripstest {

using testsupport::LoopbackReply;
using testsupport::RecordedRequest;

// 2026-05-01T10:00:00Z.
inline const std::chrono::system_clock::time_point kNow = std::chrono::system_clock::from_time_t(1777629600);

class TripsRig : public ui_test::PageWindow {
 public:
  explicit TripsRig(std::vector<std::string> rights, std::string language = "en", std::string zone = "Africa/Algiers",
                    std::chrono::system_clock::time_point now = kNow) {
    app::OrgMembership m;
    m.orgId = "o1";
    m.organization.id = "o1";
    m.organization.timezone = zone;
    m.permissions = std::move(rights);
    h.storeTokens();
    auto& o = h.extraOverrides;
    o.push_back(app::localeProvider.overrideWithValue(std::move(language)));
    o.push_back(app::orgsProvider.overrideWithValue(fw::AsyncValue<std::vector<app::OrgMembership>>::data({m})));
    o.push_back(app::effectiveOrgIdProvider.overrideWithValue(std::optional<std::string>("o1")));
    o.push_back(app::orgTimezoneProvider.overrideWithValue(zone));
    o.push_back(app::localStoreProvider.overrideWithValue(std::shared_ptr<app::LocalStore>()));
    o.push_back(app::instantClockProvider.overrideWithValue(app::InstantClock([now] { return now; })));
    o.push_back(app::mapTileCacheRootProvider.overrideWithValue(cache.path()));
    o.push_back(app::streetTileHostProvider.overrideWithValue(std::string()));
    o.push_back(app::satelliteTileHostProvider.overrideWithValue(std::string()));
  }
  ~TripsRig() { close(); }

  fw::ProviderContainer& container() { return h.container(); }

  template <class W>
  W& show(W& content) {
    return PageWindow::show(content, 900, 1000);
  }
  std::string textOf(const std::string& name) {
    auto* label = findAs<Gtk::Label>(name);
    return label ? label->get_text().raw() : std::string("<none>");
  }
  std::size_t requestsTo(const std::string& path) const { return h.server.countOf("GET", path); }

  map_test::TempDir cache;
  apptest::AuthHarness h;
};

}  // namespace tripstest
