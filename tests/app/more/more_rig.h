/*
 * Gives tests of the more tab a window whose language, memberships, profile and route access are
 * fixed through provider overrides, so the constructor arguments choose the signed-in state. The
 * overrides are collected in the harness h, which also holds the loopback server. A test builds
 * the rig, passes a widget to show() and acts on it. It then reads the requests the server
 * recorded, or what the window shows, waiting for either where the result comes later.
 */
#pragma once

#include <async/task.h>
#include <gtkmm.h>
#include <router/router.h>
#include <state/state.h>
#include <support/loopback_server.h>
#include <ui/find_widget.h>
#include <ui/window_host.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "app/support/auth_harness.h"
#include "app/support/label_pages.h"
#include "base/i18n/locale_provider.h"
#include "data/me/me_data.h"
#include "data/me/me_provider.h"
#include "data/orgs/org_membership.h"
#include "data/orgs/org_providers.h"
#include "framework/ui/page_window.h"
#include "framework/ui/ui_test_support.h"
#include "navigation/router/route_access_provider.h"
#include "navigation/router/route_permissions.h"

namespace moretest {

using testsupport::LoopbackReply;
using testsupport::RecordedRequest;

inline app::OrgMembership member(std::vector<std::string> permissions, std::string orgId = "o1",
                                 std::string role = "manager") {
  app::OrgMembership m;
  m.orgId = orgId;
  m.organization.id = orgId;
  m.organization.name = "Tolbrenn " + orgId;
  m.organization.timezone = "Africa/Algiers";
  m.role = std::move(role);
  m.permissions = std::move(permissions);
  return m;
}

// The document is taken by value so that the coroutine frame owns it; a reference could dangle
// once the caller's argument is gone.
inline fw::Task<app::MeData> fixedMe(app::MeData me) { co_return me; }

// A window over the more tab's widgets, signed in with the given memberships (the first
// is in effect) and "me" document, in English unless told, with the backend on a
// loopback server and a router of bare pages.
class MoreRig : public ui_test::PageWindow {
 public:
  explicit MoreRig(std::vector<app::OrgMembership> memberships = {member({"vehicles.read"})},
                   app::MeData me = defaultMe(), const std::string& language = "en") {
    h.storeTokens();
    h.extraOverrides.push_back(app::localeProvider.overrideWithValue(language));
    h.extraOverrides.push_back(
        app::orgsProvider.overrideWithValue(fw::AsyncValue<std::vector<app::OrgMembership>>::data(memberships)));
    // front() is undefined on an empty vector, so without memberships the selection keeps its own
    // provider. The id is copied because the lambda outlives this constructor.
    if (!memberships.empty())
      h.extraOverrides.push_back(app::selectedOrgProvider.overrideWith(
          [id = memberships.front().orgId](fw::Ref&) { return std::optional<std::string>(id); }));
    h.extraOverrides.push_back(app::meProvider.overrideWith([me](fw::Ref&) { return fixedMe(me); }));
    // Signed in, with the route table's keys that the membership in effect holds.
    h.extraOverrides.push_back(app::routeAccessProvider.overrideWith([](fw::Ref& ref) {
      app::RouteAccess access{app::AuthStatus::authenticated, true, true, true, {}};
      // Keys are watched rather than listed by hand, so the access follows the membership in
      // effect: a permission that no route asks for never enters heldKeys.
      for (auto key : app::routePermissionKeys())
        if (ref.watch(app::hasOrgPermissionProvider(std::string(key)))) access.heldKeys.emplace_back(key);
      return access;
    }));
  }
  // Closes the window while h and router still exist; they are members of this class and are
  // destroyed before the base class's own destructor runs.
  ~MoreRig() { close(); }

  static app::MeData defaultMe() {
    app::MeData me;
    me.id = "u-7";
    me.email = "sam@tolbrenn.dz";
    me.firstName = "Sam";
    me.lastName = "Idir";
    return me;
  }

  fw::ProviderContainer& container() { return h.container(); }

  template <class W>
  W& show(W& content) {
    return PageWindow::show(content, 600, 1400);
  }
  std::vector<RecordedRequest> requests(const std::string& method, const std::string& path) {
    std::vector<RecordedRequest> found;
    for (const auto& r : h.server.requests())
      if (r.method == method && r.path == "/api/v1" + path) found.push_back(r);
    return found;
  }
  // Satisfied by count or more requests since the server began recording, so it cannot prove that
  // there was exactly one; compare requests().size() for that.
  bool waitForRequest(const std::string& method, const std::string& path, std::size_t count = 1) {
    return waitFor([&] { return requests(method, path).size() >= count; });
  }
  std::string message() { return host.snackBars().showing() ? host.snackBars().text().raw() : std::string(); }
  bool waitMessage(const std::string& text) {
    return waitFor([&] { return message() == text; });
  }
  // A missing label yields a marker text instead of a null dereference, so a failed comparison
  // names the widget that was not found.
  std::string text(const std::string& name) {
    auto* label = findAs<Gtk::Label>(name);
    return label ? label->get_text().raw() : std::string("<no label " + name + ">");
  }
  // Lets the loop run for a moment, for what must not happen.
  void settle() {
    ui_test::pumpUntil([] { return false; }, std::chrono::milliseconds(300));
  }

  apptest::AuthHarness h;
  std::shared_ptr<fw::Router> router = pagesRouter();

  // A router of bare pages where the more tab leads in these tests.
  static std::shared_ptr<fw::Router> pagesRouter() {
    return std::make_shared<fw::Router>(
        apptest::labelPages({"/home", "/login", "/more", "/more/profile", "/missions", "/vehicles"}, "/more"));
  }
};

}  // namespace moretest
