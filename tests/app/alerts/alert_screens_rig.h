#pragma once

#include <async/spawn.h>
#include <gtkmm.h>
#include <router/router.h>
#include <state/state.h>
#include <ui/find_widget.h>
#include <ui/window_host.h>

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/support/auth_harness.h"
#include "app/support/label_pages.h"
#include "base/i18n/locale_provider.h"
#include "navigation/router/route_access_provider.h"
#include "data/orgs/org_providers.h"
#include "data/sync/store_providers.h"
#include "data/sync/sync_providers.h"
#include "framework/ui/page_window.h"
#include "framework/ui/ui_test_support.h"

// A window over the alert screens and sheets of "o1" in organisation time UTC: the
// user's rights and language fixed by the test, no offline store (so every read and
// write goes to the loopback backend), and a bare page for every place they open.
namespace alertstest {

using testsupport::LoopbackReply;

inline fw::Task<std::vector<app::OrgMembership>> rigMemberships(std::vector<app::OrgMembership> m) { co_return m; }
inline fw::Task<std::set<std::string>> rigPending(std::set<std::string> ids) { co_return ids; }

class AlertRig : public ui_test::PageWindow {
 public:
  explicit AlertRig(std::vector<std::string> rights, std::string language = "en",
                    std::optional<std::string> orgId = std::string("o1"))
      : rights_(std::move(rights)) {
    app::OrgMembership m;
    m.orgId = "o1";
    m.organization.id = "o1";
    m.permissions = rights_;
    h.storeTokens();
    auto& o = h.extraOverrides;
    o.push_back(app::localeProvider.overrideWithValue(std::move(language)));
    o.push_back(app::orgsProvider.overrideWith([m](fw::Ref&) { return rigMemberships({m}); }));
    o.push_back(app::effectiveOrgIdProvider.overrideWithValue(std::move(orgId)));
    o.push_back(app::orgTimezoneProvider.overrideWithValue(std::string("UTC")));
    o.push_back(app::routeAccessProvider.overrideWith([this](fw::Ref&) {
      return app::RouteAccess{app::AuthStatus::authenticated, true, true, true, rights_};
    }));
    o.push_back(app::localStoreProvider.overrideWithValue(std::shared_ptr<app::LocalStore>()));
    o.push_back(app::pendingRowIdsProvider.overrideWith(
        [this](fw::Ref&, const std::string& scope) { return rigPending(pending[scope]); }));
    router = std::make_unique<fw::Router>(
        apptest::labelPages({"/home", "/vehicles/:id", "/more/drivers/:id", "/more/alerts", "/alerts", "/alerts/:id",
                             "/more/notif-settings", "/planning"},
                            "/home"));
  }
  // Whatever the test left open is closed, and the work it started has ended.
  ~AlertRig() {
    while (auto* layer = host.topModal()) layer->close();
    ui_test::pumpUntil([] { return fw::detachedTasksRunning() == 0; });
    close();
  }

  fw::ProviderContainer& container() { return h.container(); }

  // A blank page first, so that the page under test goes when the test closes it.
  template <class W>
  W& show(W& content, int width = 1000, int height = 900) {
    if (!find("alert-rig-blank")) {
      auto* blank = Gtk::make_managed<Gtk::Label>();
      blank->set_name("alert-rig-blank");
      PageWindow::show(*blank, width, height);
    }
    return PageWindow::show(content, width, height);
  }
  // A bare page under the sheets, as the screen that opened them.
  Gtk::Label& base() {
    auto& below = *Gtk::make_managed<Gtk::Label>("below");
    below.set_name("alert-rig-below");
    return show(below);
  }

  void answer(const std::string& method, const std::string& path, int status, const std::string& body) {
    h.server.on(method, "/api/v1" + path, LoopbackReply::json(status, body));
  }
  std::vector<testsupport::RecordedRequest> sent(const std::string& method, const std::string& path) const {
    std::vector<testsupport::RecordedRequest> found;
    for (const auto& r : h.server.requests())
      if (r.method == method && r.path == "/api/v1" + path) found.push_back(r);
    return found;
  }
  std::string text(const std::string& name) {
    auto* label = findAs<Gtk::Label>(name);
    return label ? std::string(label->get_text()) : std::string("<none>");
  }
  std::string snack() { return host.snackBars().showing() ? std::string(host.snackBars().text()) : std::string(); }
  bool waitSnack(const std::string& text) {
    return waitFor([&] { return snack() == text; });
  }
  // Clicks a button the way a quick user does: twice, without the loop running between.
  bool doubleClick(const std::string& name) {
    if (!waitShown(name)) return false;
    auto* button = findAs<Gtk::Button>(name);
    if (!button) return false;
    button->clicked();
    button->clicked();
    ui_test::pumpPending();
    return true;
  }
  // Names beginning with `prefix`, shown, in the order laid out.
  std::vector<std::string> shownUnder(const std::string& prefix) {
    std::vector<std::string> names;
    std::function<void(Gtk::Widget&)> walk = [&](Gtk::Widget& w) {
      const std::string name = w.get_name();
      if (name.rfind(prefix, 0) == 0 && w.get_mapped()) names.push_back(name);
      if (auto* c = dynamic_cast<Gtk::Container*>(&w))
        for (auto* child : c->get_children()) walk(*child);
    };
    walk(host);
    return names;
  }

  // The texts of the shown labels of that name, in the order laid out.
  std::vector<std::string> labels(const std::string& name) {
    std::vector<std::string> texts;
    std::function<void(Gtk::Widget&)> walk = [&](Gtk::Widget& w) {
      if (w.get_name() == name && w.get_mapped())
        if (auto* label = dynamic_cast<Gtk::Label*>(&w)) texts.push_back(label->get_text());
      if (auto* c = dynamic_cast<Gtk::Container*>(&w))
        for (auto* child : c->get_children()) walk(*child);
    };
    walk(host);
    return texts;
  }
  // The text of the label of that name inside the widget named `root`.
  std::string textIn(const std::string& root, const std::string& name) {
    auto* top = find(root);
    auto* label = top ? fw::ui::findWidgetAs<Gtk::Label>(*top, name) : nullptr;
    return label ? std::string(label->get_text()) : std::string("<none>");
  }

  apptest::AuthHarness h;
  std::map<std::string, std::set<std::string>> pending;
  std::unique_ptr<fw::Router> router;

 private:
  std::vector<std::string> rights_;
};

}  // namespace alertstest
