/*
 * Gives the portal's widget tests one fixture: a window, a signed-in harness with its loopback
 * server, and a router of label pages. The constructor collects the overrides and builds the
 * router; a test then adds its replies and calls show(). After that it drives widgets by name and
 * reads back labels, snack bars, the route and the recorded requests. The lookups tolerate a
 * missing widget, so a test fails on a comparison and does not crash.
 */
#pragma once

#include <gtkmm.h>
#include <router/router.h>
#include <state/state.h>
#include <ui/find_widget.h>

#include <memory>
#include <string>
#include <vector>

#include "app/support/auth_harness.h"
#include "app/support/label_pages.h"
#include "base/i18n/locale_provider.h"
#include "components/map_tiles_provider.h"
#include "data/sync/store_providers.h"
#include "framework/ui/page_window.h"
#include "framework/ui/ui_test_support.h"
#include "support/map_test_support.h"

// A portal screen in a window over a loopback backend, in a language the test chooses,
// without a store, with a map that has no tile servers and a router whose every place is
// a bare page naming its path.
namespace clienttest {

using testsupport::LoopbackReply;
using testsupport::RecordedRequest;

class ClientRig : public ui_test::PageWindow {
 public:
  explicit ClientRig(std::string language = "en") {
    // The tokens are stored before a screen is shown, so its first requests already find a
    // session.
    h.storeTokens();
    auto& o = h.extraOverrides;
    o.push_back(app::localeProvider.overrideWithValue(std::move(language)));
    // A null pointer stands for having no local store.
    o.push_back(app::localStoreProvider.overrideWithValue(std::shared_ptr<app::LocalStore>()));
    o.push_back(app::mapTileCacheRootProvider.overrideWithValue(cache.path()));
    o.push_back(app::streetTileHostProvider.overrideWithValue(std::string()));
    o.push_back(app::satelliteTileHostProvider.overrideWithValue(std::string()));
    router = std::make_unique<fw::Router>(apptest::labelPages(
        {"/client", "/client/company", "/client/sites/new", "/client/sites/:id/pin", "/client/orders/:id",
         "/client/orders/:id/trips/:tripId", "/client/complaints", "/more/settings", "/more/profile", "/login"},
        "/client"));
  }
  // Closes the window in the destructor's body, while the router, the harness and the cache
  // directory still exist.
  ~ClientRig() { close(); }

  fw::ProviderContainer& container() { return h.container(); }

  // Hides the base's show() to give it a taller default, hence the qualified call, without which
  // it would call itself.
  template <class W>
  W& show(W& content, int width = 900, int height = 1400) {
    return PageWindow::show(content, width, height);
  }
  std::string textOf(const std::string& name) {
    auto* label = findAs<Gtk::Label>(name);
    return label ? label->get_text().raw() : std::string("<none>");
  }
  std::string entryText(const std::string& name) {
    auto* entry = findAs<Gtk::Entry>(name);
    return entry ? entry->get_text().raw() : std::string("<none>");
  }
  // A missing entry is passed over silently; the checks that follow have to notice it.
  void type(const std::string& name, const std::string& text) {
    if (auto* entry = findAs<Gtk::Entry>(name)) entry->set_text(text);
  }
  // Takes the parents' state into account, and is false for a missing widget too.
  bool sensitive(const std::string& name) {
    auto* widget = find(name);
    return widget && widget->is_sensitive();
  }
  // Empty when no snack bar is showing.
  std::string snack() { return host.snackBars().showing() ? host.snackBars().text().raw() : std::string(); }
  bool waitSnack(const std::string& text) {
    return waitFor([&] { return snack() == text; });
  }
  std::string path() const { return router->location().path(); }
  // The requests of `method` to `path`, in order.
  std::vector<RecordedRequest> sent(const std::string& method, const std::string& path) const {
    std::vector<RecordedRequest> found;
    for (const auto& r : h.server.requests())
      if (r.method == method && r.path == path) found.push_back(r);
    return found;
  }

  // Members are destroyed in reverse order, so the directory outlives the harness whose override
  // holds its path.
  map_test::TempDir cache;
  apptest::AuthHarness h;
  std::unique_ptr<fw::Router> router;
};

}  // namespace clienttest
