#pragma once

#include <gtkmm.h>
#include <state/state.h>
#include <support/loopback_server.h>
#include <ui/find_widget.h>
#include <ui/window_host.h>

#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/support/auth_harness.h"
#include "base/i18n/locale_provider.h"
#include "data/fleet/fleet_providers.h"
#include "data/orgs/org_membership.h"
#include "data/orgs/org_providers.h"
#include "framework/ui/page_window.h"
#include "framework/ui/ui_test_support.h"

namespace admintest {

using testsupport::LoopbackReply;
using testsupport::RecordedRequest;

inline app::OrgMembership member(std::vector<std::string> permissions, std::vector<std::string> roles = {}) {
  app::OrgMembership m;
  m.orgId = "o1";
  m.organization.id = "o1";
  m.organization.name = "Tolbrenn";
  m.organization.timezone = "Africa/Algiers";
  m.permissions = std::move(permissions);
  m.roles = std::move(roles);
  return m;
}

inline fw::Task<std::vector<app::Driver>> fixedDrivers(std::vector<app::Driver> drivers) { co_return drivers; }

// A window over an administration widget, in English unless told, with the caller's
// membership of "o1" given and the backend on a loopback server.
class AdminScreenRig : public ui_test::PageWindow {
 public:
  // No caller: the signed-in user belongs to no organisation.
  explicit AdminScreenRig(std::optional<app::OrgMembership> caller = member({"users.manage", "users.read"}),
                          const std::string& language = "en") {
    std::vector<app::OrgMembership> memberships;
    if (caller) memberships.push_back(*caller);
    h.storeTokens();
    h.extraOverrides.push_back(app::localeProvider.overrideWithValue(language));
    h.extraOverrides.push_back(
        app::orgsProvider.overrideWithValue(fw::AsyncValue<std::vector<app::OrgMembership>>::data(memberships)));
    h.extraOverrides.push_back(app::driversProvider.overrideWith(
        [this](fw::Ref&, const std::optional<std::string>&) { return fixedDrivers(drivers); }));
  }
  ~AdminScreenRig() { close(); }

  fw::ProviderContainer& container() { return h.container(); }

  // Shows `content` (a managed widget) as the window's page, after what it showed before.
  template <class W>
  W& show(W& content) {
    return PageWindow::show(content, width, height);
  }
  // Presses the button of that name once it is shown and can be pressed.
  bool press(const std::string& name) {
    if (!waitFor([&] {
          auto* widget = find(name);
          return widget && widget->get_mapped() && widget->is_sensitive();
        }))
      return false;
    auto* button = findAs<Gtk::Button>(name);
    if (!button) return false;
    button->clicked();
    return true;
  }
  std::vector<RecordedRequest> requests(const std::string& method, const std::string& path) {
    std::vector<RecordedRequest> found;
    for (const auto& r : h.server.requests())
      if (r.method == method && r.path == path) found.push_back(r);
    return found;
  }
  bool waitForRequest(const std::string& method, const std::string& path, std::size_t count = 1) {
    return waitFor([&] { return requests(method, path).size() >= count; });
  }
  std::string message() { return host.snackBars().showing() ? host.snackBars().text().raw() : std::string(); }
  bool waitMessage(const std::string& text) {
    return waitFor([&] { return message() == text; });
  }
  // The text of every label under `name`, joined by "|".
  std::string textsOf(const std::string& name) {
    auto* root = find(name);
    std::string out;
    if (root) collect(*root, out);
    return out;
  }

  apptest::AuthHarness h;
  std::vector<app::Driver> drivers;
  int width = 600;  // the window's size when first shown
  int height = 900;

 private:
  static void collect(Gtk::Widget& widget, std::string& out) {
    if (auto* label = dynamic_cast<Gtk::Label*>(&widget)) {
      if (!out.empty()) out += "|";
      out += label->get_text();
    }
    if (auto* container = dynamic_cast<Gtk::Container*>(&widget)) {
      for (auto* child : container->get_children()) collect(*child, out);
    }
  }
};

}  // namespace admintest
