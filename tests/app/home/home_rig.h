#pragma once

#include <gtkmm.h>
#include <router/router.h>
#include <state/state.h>
#include <ui/find_widget.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/support/auth_harness.h"
#include "app/support/label_pages.h"
#include "base/i18n/locale_provider.h"
#include "components/map_tiles_provider.h"
#include "data/fixes/driver_tracker.h"
#include "data/orgs/org_providers.h"
#include "data/sync/store_providers.h"
#include "framework/ui/page_window.h"
#include "framework/ui/ui_test_support.h"
#include "navigation/router/route_access_provider.h"
#include "support/map_test_support.h"

// The home screens' sources fixed by the test: the memberships (a value, or loading), the
// chosen organisation and the language in a container whose route access follows the
// active membership's permissions, over a loopback backend; a map without tile servers
// and a router with a bare page for every place the home screens open.
namespace hometest {

using testsupport::LoopbackReply;
using testsupport::RecordedRequest;
using Memberships = std::vector<app::OrgMembership>;

inline app::OrgMembership member(std::string orgId, std::vector<std::string> permissions, std::string role = "") {
  app::OrgMembership m;
  m.orgId = orgId;
  m.organization.id = std::move(orgId);
  m.organization.timezone = "Africa/Algiers";
  m.permissions = std::move(permissions);
  m.role = std::move(role);
  return m;
}

// The route access of a signed-in member: what the active membership holds.
inline app::RouteAccess accessOfActiveMember(fw::Ref& ref) {
  app::RouteAccess access{app::AuthStatus::authenticated, true, true, true, {}};
  if (auto active = app::activeMembership(ref)) access.heldKeys = active->permissions;
  return access;
}

// The overrides of a container whose memberships and choice the test sets.
inline std::vector<fw::Override> membershipOverrides(std::optional<Memberships> memberships,
                                                     std::optional<std::string> chosen) {
  using Orgs = fw::AsyncValue<Memberships>;
  std::vector<fw::Override> o;
  o.push_back(app::orgsProvider.overrideWithValue(memberships ? Orgs::data(*memberships) : Orgs::loading()));
  o.push_back(app::selectedOrgProvider.overrideWithValue(std::move(chosen)));
  o.push_back(app::startupOrgSettledProvider.overrideWithValue(true));
  o.push_back(app::routeAccessProvider.overrideWith([](fw::Ref& ref) { return accessOfActiveMember(ref); }));
  return o;
}

// The middle of every name under `root` that begins with `prefix` and ends with `suffix`,
// in the order laid out.
inline std::vector<std::string> namesUnder(Gtk::Widget& root, const std::string& prefix, const std::string& suffix) {
  std::vector<std::string> names;
  std::function<void(Gtk::Widget&)> walk = [&](Gtk::Widget& w) {
    const std::string name = w.get_name();
    if (name.size() > prefix.size() + suffix.size() && name.rfind(prefix, 0) == 0 &&
        name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
      names.push_back(name.substr(prefix.size(), name.size() - prefix.size() - suffix.size()));
    if (auto* c = dynamic_cast<Gtk::Container*>(&w))
      for (auto* child : c->get_children()) walk(*child);
  };
  walk(root);
  return names;
}

class HomeRig : public ui_test::PageWindow {
 public:
  explicit HomeRig(Memberships given, std::string language = "en", std::string chosen = "o1") {
    h.storeTokens();
    auto& o = h.extraOverrides;
    o.push_back(app::localeProvider.overrideWithValue(std::move(language)));
    o.push_back(app::orgsProvider.overrideWith([this](fw::Ref&) { return fixed(this->memberships); }));
    o.push_back(app::selectedOrgProvider.overrideWithValue(std::optional<std::string>(std::move(chosen))));
    o.push_back(app::startupOrgSettledProvider.overrideWithValue(true));
    o.push_back(app::routeAccessProvider.overrideWith([](fw::Ref& ref) { return accessOfActiveMember(ref); }));
    o.push_back(app::localStoreProvider.overrideWithValue(std::shared_ptr<app::LocalStore>()));
    o.push_back(app::canReportOwnPositionProvider.overrideWithValue(false));
    o.push_back(app::mapTileCacheRootProvider.overrideWithValue(cache.path()));
    o.push_back(app::streetTileHostProvider.overrideWithValue(std::string()));
    o.push_back(app::satelliteTileHostProvider.overrideWithValue(std::string()));
    memberships = std::move(given);

    router = std::make_unique<fw::Router>(apptest::labelPages(
        {"/home", "/vehicles", "/vehicles/:id", "/map", "/more/installations/new", "/more/plan", "/more/driver"},
        "/home"));
  }
  ~HomeRig() { close(); }

  fw::ProviderContainer& container() { return h.container(); }

  template <class W>
  W& show(W& content) {
    return PageWindow::show(content, 900, 1400);
  }
  std::string textOf(const std::string& name) {
    auto* label = findAs<Gtk::Label>(name);
    return label ? label->get_text().raw() : std::string("<none>");
  }
  std::string path() const { return router->location().path(); }
  // The query of the first request to `to`, or "<none>".
  std::string queryOf(const std::string& to) const {
    for (const auto& request : h.server.requests())
      if (request.path == to) return request.rawQuery;
    return "<none>";
  }
  void choose(std::string orgId) { container().read(app::selectedOrgProvider.notifier())->set(std::move(orgId)); }

  map_test::TempDir cache;
  apptest::AuthHarness h;
  Memberships memberships;
  std::unique_ptr<fw::Router> router;

 private:
  static fw::Task<Memberships> fixed(Memberships m) { co_return m; }
};

}  // namespace hometest
