#pragma once

#include <async/task.h>

#include <memory>
#include <string>

#include "data/local/app_database.h"

// The store that the kill test and its child share: one organisation, one user, one key.
namespace sync_kill {

inline const std::string kOrg = "org-1";
// The office's queue of creates kept on this computer, in the store's meta table.
inline const std::string kDraftsKey = "office.drafts";

inline fw::Task<std::string> storeKey() {
  co_return std::string("0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef");
}

inline std::unique_ptr<app::AppDatabase> openStore(const std::string& dir) {
  return app::AppDatabase::open(kOrg, dir, "user-1", [] { return storeKey(); });
}

}  // namespace sync_kill
