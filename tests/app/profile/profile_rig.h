#pragma once

#include <async/spawn.h>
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
#include "data/me/me_provider.h"
#include "data/orgs/org_providers.h"
#include "data/sync/store_providers.h"
#include "framework/ui/page_window.h"
#include "framework/ui/ui_test_support.h"

namespace profiletest {

using testsupport::LoopbackReply;
using testsupport::RecordedRequest;

// The organisation in effect, which a test may change while a screen is open.
inline const fw::StateProvider<std::optional<std::string>> rigOrgProvider([](fw::Ref&) {
  return std::optional<std::string>("o1");
});

// A window over one of the user's own pages, signed in (stored tokens), in English unless
// told, with the backend on a loopback server, the organisation in effect from
// rigOrgProvider, the organisation's clock on UTC, no offline store, and a router of bare
// pages standing at "/more" with "/more/page" above it.
class ProfileRig : public ui_test::PageWindow {
 public:
  explicit ProfileRig(const std::string& language = "en") {
    h.storeTokens();
    h.extraOverrides.push_back(app::localeProvider.overrideWithValue(language));
    h.extraOverrides.push_back(
        app::effectiveOrgIdProvider.overrideWith([](fw::Ref& ref) { return ref.watch(rigOrgProvider); }));
    h.extraOverrides.push_back(app::orgTimezoneProvider.overrideWithValue(std::string("UTC")));
    h.extraOverrides.push_back(app::localStoreProvider.overrideWithValue(std::shared_ptr<app::LocalStore>()));
    router = std::make_shared<fw::Router>(apptest::labelPages({"/more", "/more/page", "/login"}, "/more"));
    router->push("/more/page");
  }
  // Whatever the test left open is closed, and the work it started has ended.
  ~ProfileRig() {
    while (auto* layer = host.topModal()) layer->close();
    ui_test::pumpUntil([] { return fw::detachedTasksRunning() == 0; });
    close();
  }

  fw::ProviderContainer& container() { return h.container(); }
  void on(const std::string& method, const std::string& path, LoopbackReply reply) {
    h.server.on(method, "/api/v1" + path, std::move(reply));
  }
  void on(const std::string& method, const std::string& path, testsupport::LoopbackHandler handler) {
    h.server.on(method, "/api/v1" + path, std::move(handler));
  }

  template <class W>
  W& show(W& content) {
    return PageWindow::show(content, 700, 1400);
  }
  std::vector<RecordedRequest> requests(const std::string& method, const std::string& path) {
    std::vector<RecordedRequest> found;
    for (const auto& r : h.server.requests())
      if (r.method == method && r.path == "/api/v1" + path) found.push_back(r);
    return found;
  }
  std::size_t count(const std::string& method, const std::string& path) { return requests(method, path).size(); }
  bool waitForRequest(const std::string& method, const std::string& path, std::size_t n = 1) {
    return waitFor([&] { return count(method, path) >= n; });
  }
  std::string message() { return host.snackBars().showing() ? host.snackBars().text().raw() : std::string(); }
  bool waitMessage(const std::string& text) {
    return waitFor([&] { return message() == text; });
  }
  std::string text(const std::string& name) {
    auto* label = findAs<Gtk::Label>(name);
    return label ? label->get_text().raw() : std::string("<no label " + name + ">");
  }
  bool sensitive(const std::string& name) {
    auto* widget = find(name);
    return widget && widget->is_sensitive();
  }
  // Lets the loop run for a moment, for what must not happen.
  void settle() {
    ui_test::pumpUntil([] { return false; }, std::chrono::milliseconds(300));
  }

  apptest::AuthHarness h;
  std::shared_ptr<fw::Router> router;
};

}  // namespace profiletest
