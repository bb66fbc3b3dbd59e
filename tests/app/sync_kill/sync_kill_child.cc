// The child of the kill test: the real sync engine and the office's draft queue over the
// store in argv[1] against the backend at argv[2] (its address without "/api/v1"), run
// until the outbox is sent, the drafts are sent and the pull is done. With a count in
// argv[3] above 0 it kills itself with SIGKILL after that many statements of the store's
// connection, so that nothing of it runs after that point. It writes the number of
// statements it ran into argv[4] when it finishes.
#include <async/run_sync.h>
#include <db/connection.h>
#include <glibmm/init.h>
#include <http/http_client.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

#include <state/provider_container.h>

#include "base/api/api_provider.h"
#include "base/platform/messenger_provider.h"
#include "base/session/session_storage.h"
#include "data/local/app_database.h"
#include "data/local/row_tables.h"
#include "data/office/office_providers.h"
#include "data/orgs/org_providers.h"
#include "data/sync/outbox_table.h"
#include "data/sync/store_providers.h"
#include "data/sync/sync_engine.h"
#include "support/fake_secret_store.h"
#include "sync_kill_store.h"

namespace {

std::atomic<long> statements{0};

bool settled(app::AppDatabase& db) {
  return fw::runSync(db.run([](fw::Connection& c) {
    return app::OutboxTable::all(c).empty() && !app::RowTables::readMeta(c, sync_kill::kDraftsKey) &&
           app::RowTables::readMeta(c, "cursor") == std::optional<std::string>("8");
  }));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) return 64;
  alarm(60);  // a child that hangs ends all the same
  Glib::init();
  const std::string dir = argv[1];
  const std::string baseUrl = argv[2];
  const long killAfter = std::atol(argv[3]);
  try {
    std::shared_ptr<app::AppDatabase> db = sync_kill::openStore(dir);
    fw::runSync(db->run([killAfter](fw::Connection& c) {
      c.setAfterStatementHookForTesting([killAfter](std::string_view) {
        if (++statements == killAfter) kill(getpid(), SIGKILL);
      });
    }));
    fw::BaseOptions options;
    options.baseUrl = baseUrl + "/api/v1";
    auto client = std::make_shared<fw::HttpClient>(options);
    // The office sends its drafts through the application's own client, signed in.
    engine::Messenger messenger;
    testsupport::FakeSecretStore secrets(messenger);
    secrets.values[app::SessionStorage::kAccessToken] = "access-1";
    fw::ProviderContainer container({
        app::messengerProvider.overrideWithValue(&messenger),
        app::apiAddressesProvider.overrideWithValue(app::ApiAddresses(baseUrl)),
        app::appDatabaseProvider.overrideWithValue(db),
        app::effectiveOrgIdProvider.overrideWithValue(std::optional<std::string>(sync_kill::kOrg)),
    });
    std::shared_ptr<app::office::OfficeApi> office = container.read(app::office::officeApiProvider);
    // A killed run's leases would hold its writes back for a minute and a half; the next
    // child starts at once.
    app::SyncEngineOptions engineOptions;
    engineOptions.leaseDuration = std::chrono::milliseconds(1);
    auto engine = app::SyncEngine::create(db, client, {}, sync_kill::kOrg, nullptr, engineOptions);
    bool done = false;
    for (int pass = 0; pass < 6 && !done; ++pass) {
      fw::runSync(engine->sync(true), std::chrono::seconds(30));
      fw::runSync(office->flushDrafts(), std::chrono::seconds(30));
      done = settled(*db);
    }
    fw::runSync(engine->dispose());
    fw::runSync(db->close());
    std::ofstream(argv[4]) << statements.load();
    return done ? 0 : 1;
  } catch (const std::exception&) {
    return 2;
  }
}
