/*
 * Sets up a synchronisation engine and a GTK window for interface tests, with a loopback server as
 * the backend. Provider overrides point the container at that server, a local directory and a
 * fixed organisation, so the code under test reads them through its usual providers. Tests
 * register replies, seed or read rows through the engine's database, and show widgets in the host.
 * Database and engine calls block until done, while interface work needs the main loop to be
 * pumped, which settle() does.
 */
#include "app/sync_ui/sync_ui_rig.h"

#include "app/sync_ui/bare_router.h"

#include <db/connection.h>
#include <gtkmm/label.h>

#include "base/api/api_provider.h"
#include "base/api/kavri_api.h"
#include "base/i18n/initial_language_provider.h"
#include "base/i18n/locale_provider.h"
#include "base/platform/messenger_provider.h"
#include "data/local/app_database.h"
#include "data/local/row_tables.h"
#include "data/orgs/org_providers.h"
#include "data/sync/local_store.h"
#include "data/sync/outbox_table.h"
#include "data/sync/store_providers.h"
#include "data/sync/sync_engine.h"

namespace syncui {

// The replies are registered before the container exists, so a request sent as soon as a provider
// is read already finds its answer.
SyncUiRig::SyncUiRig(SignIn signIn, std::string language) : router_(bareRouter()) {
  on("GET", "/sync/snapshot", LoopbackReply::json(200, R"({"cursor":"1","scopes":[],"data":{}})"));
  // Sends back the cursor it was asked with, or "1" when there is none, and an empty list. A run
  // against it therefore brings nothing new and leaves the cursor where it was: since=7 is
  // answered with 7.
  on("GET", "/sync/changes", [](const RecordedRequest& r) {
    return LoopbackReply::json(
        200, Json{{"cursor", r.queryValue("since").value_or("1")}, {"changes", Json::array()}}.dump());
  });
  on("POST", "/security/devices", LoopbackReply::json(403, "{}"));
  fw::BaseOptions options = app::KavriApi::defaultOptions(server.baseUrl());
  // Short, for the sends that stall on a stopped server, but not so short that a loaded
  // machine's slow answer reads as a stall and is sent twice.
  options.receiveTimeout = 2s;
  std::vector<fw::Override> overrides;
  overrides.push_back(app::messengerProvider.overrideWithValue(&messenger));
  overrides.push_back(app::localStoreRootProvider.overrideWithValue(std::optional<std::string>(dir.path())));
  overrides.push_back(app::localFirstInitialProvider.overrideWithValue(std::optional<bool>(true)));
  overrides.push_back(app::effectiveOrgIdProvider.overrideWithValue(std::optional<std::string>("org-1")));
  overrides.push_back(app::apiAddressesProvider.overrideWithValue(app::ApiAddresses(server.baseUrl())));
  overrides.push_back(app::apiOptionsProvider.overrideWithValue(options));
  overrides.push_back(routerOverride(router_));
  overrides.push_back(app::initialLanguageProvider.overrideWithValue(std::optional<std::string>(language)));
  // Without the fixed sign-in the user id is left to its own provider. The id is the one
  // meAnswer() gives, so both ways of signing in can name the same user.
  if (signIn == SignIn::fixed)
    overrides.push_back(app::signedInUserIdProvider.overrideWithValue(std::optional<std::string>("u-7")));
  // The list is moved into the container, so each override has to be added before this line.
  container_ = std::make_unique<fw::ProviderContainer>(std::move(overrides));
  container_->read(app::localeProvider.notifier())->set(language);
  window_.set_default_size(480, 800);
  window_.add(host_);
}

// The order matters. The widget leaves the host first, and pending events run while the providers
// still exist. The database handle is taken before the engine is disposed, since the container can
// no longer supply it after the reset, and it is closed last, once engine and container are gone.
// With no engine there is only the container to release.
SyncUiRig::~SyncUiRig() {
  host_.remove();
  settle();
  if (auto current = container_->read(app::syncEngineProvider)) {
    auto db = current->database();
    fw::runSync(current->dispose());
    container_.reset();
    fw::runSync(db->close());
  } else {
    container_.reset();
  }
  settle();
}

std::shared_ptr<app::SyncEngine> SyncUiRig::engine() {
  // Throws instead of returning null, so the helpers that dereference the result fail with a clear
  // message when the store is closed.
  auto current = container_->read(app::syncEngineProvider);
  if (!current) throw std::runtime_error("no engine: the store is closed");
  return current;
}

std::shared_ptr<app::LocalStore> SyncUiRig::store() { return container_->read(app::localStoreProvider); }

std::string SyncUiRig::location() const { return pathOf(*router_); }

void SyncUiRig::setLanguage(const std::string& code) {
  container_->read(app::localeProvider.notifier())->set(code);
  settle();
}

// down_ is read at each request, not at registration, so a test can stop and restart the server
// for handlers already in place. The returned handler keeps a pointer to the rig and must not be
// called after the rig is gone.
testsupport::LoopbackHandler SyncUiRig::gated(testsupport::LoopbackHandler handler) {
  return [this, handler = std::move(handler)](const RecordedRequest& request) {
    return down_ ? LoopbackReply::stalled() : handler(request);
  };
}

void SyncUiRig::on(const std::string& method, const std::string& path, testsupport::LoopbackHandler handler) {
  // Paths are given without the API prefix: "/sync/changes" is served at "/api/v1/sync/changes".
  server.on(method, "/api/v1" + path, gated(std::move(handler)));
}

void SyncUiRig::on(const std::string& method, const std::string& path, LoopbackReply reply) {
  on(method, path, [reply](const RecordedRequest&) { return reply; });
}

// Writes into the local database as a row from the server would be, without a request to the
// loopback server. The id and version arguments replace any such fields already in data, which is
// a copy, so the caller's object is untouched.
void SyncUiRig::putServerRow(const std::string& scope, const std::string& id, Json data, std::int64_t version) {
  data["id"] = id;
  data["version"] = version;
  fw::runSync(
      engine()->db().run([scope, data](fw::Connection& c) { app::RowTables::applyServerRow(c, scope, data, 1); }));
}

std::optional<app::LocalRow> SyncUiRig::row(const std::string& scope, const std::string& id) {
  return fw::runSync(
      engine()->db().run([scope, id](fw::Connection& c) { return app::RowTables::localRow(c, scope, id); }));
}

std::vector<app::OutboxEntry> SyncUiRig::outbox() { return fw::runSync(engine()->db().run(app::OutboxTable::all)); }

std::vector<app::SyncConflict> SyncUiRig::conflicts() {
  return fw::runSync(engine()->db().run([](fw::Connection& c) {
    std::vector<app::SyncConflict> all;
    // Ordered by id so that tests can rely on positions in the list.
    for (const auto& r : c.query("SELECT * FROM conflicts ORDER BY id")) all.push_back(app::SyncConflict::fromRow(r));
    return all;
  }));
}

void SyncUiRig::syncNow() { fw::runSync(engine()->sync(true)); }

void SyncUiRig::show(Gtk::Widget& widget) {
  host_.setContent(widget);
  widget.show();
  host_.show();
  window_.show();
  // Waits until the widget is really mapped, because showing it only asks for that and the window
  // answers through the main loop.
  until([&widget] { return widget.get_mapped(); });
  settle();
}

void SyncUiRig::settle() {
  // Does not block: it stops at the first pass that dispatches nothing. The limit of 50 passes
  // ends the loop when a source, such as a running animation, is always ready.
  for (int i = 0; i < 50 && g_main_context_iteration(nullptr, FALSE); ++i) {
  }
}

std::string meAnswer() {
  return R"({"user":{"id":"u-7","email":"sam@tolbrenn.dz"},"memberships":[{"orgId":"org-1","role":"manager",)"
         R"("organization":{"id":"org-1","name":"Tolbrenn","timezone":"Africa/Algiers"},"permissions":["vehicles.read"]}]})";
}

}  // namespace syncui
