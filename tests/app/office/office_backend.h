#pragma once

#include <async/run_sync.h>

#include <memory>
#include <optional>
#include <string>

#include "app/data/local_store_fixture.h"
#include "app/support/supply_backend.h"
#include "data/local/app_database.h"
#include "data/local/local_rows.h"
#include "data/office/office_providers.h"
#include "data/sync/store_providers.h"

namespace apptest {

// The scripted backend under a container whose offline store is a real encrypted store in
// a temporary directory (or none at all).
class OfficeBackend : public SupplyBackend {
 public:
  explicit OfficeBackend(bool withStore = true) {
    if (withStore) db = std::shared_ptr<app::AppDatabase>(store_testing::openStore(dir.path()));
    extraOverrides.push_back(app::appDatabaseProvider.overrideWithValue(db));
  }

  app::office::OfficeApi& office() { return *container().read(app::office::officeApiProvider); }

  std::optional<std::string> meta(const std::string& key) {
    return fw::runSync(app::LocalRows(*db).readMeta(key));
  }
  void setMeta(const std::string& key, const std::string& value) {
    fw::runSync(app::LocalRows(*db).writeMeta(key, value));
  }

  store_testing::TempDir dir;
  std::shared_ptr<app::AppDatabase> db;
};

}  // namespace apptest
