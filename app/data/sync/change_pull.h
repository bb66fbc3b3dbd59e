#pragma once

#include <async/task.h>
#include <http/http_request.h>
#include <json/json.h>

#include <cstdint>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "data/local/server_row.h"
#include "data/sync/snapshot_answer.h"

namespace fw {
class Connection;
}

namespace app {

class SyncEngine;

// One pull of the server's rows into the local tables: a snapshot of every pulled scope
// when the store has no change cursor yet, else the pages of changes since the cursor
// (500 rows a page, at most 50 pages a run). A scope that the server starts to name
// while its rows were never stored gets a snapshot of its own; scopes that the server
// denies lose their server rows. Each answer is stored with its cursor in one
// transaction, so a failure keeps what earlier pages brought. A snapshot answer is read on
// the database's worker, in place (SnapshotAnswer), so that the main loop only moves it.
class ChangePull {
 public:
  explicit ChangePull(SyncEngine& engine) : engine_(engine) {}

  // The scopes whose local rows changed; they are announced even when the pull fails.
  fw::Task<std::set<std::string>> run();

  // An answer that is not a JSON object, or whose frame is not the page's: rows that are
  // not a list of objects with ids, a cursor that is neither an integer nor a text of digits.
  class InvalidAnswer : public std::runtime_error {
   public:
    explicit InvalidAnswer(const std::string& path, const std::string& fault = "not a JSON object")
        : std::runtime_error("invalid answer to " + path + ": " + fault) {}
  };
  // The page's "cursor": `absent` when it has none, an integer's decimals, or a text of
  // digits as it is. Raises InvalidAnswer (naming `path`) for any other value.
  static std::string pageCursor(const fw::Json& page, const std::string& absent, const std::string& path);
  // The page's "changes", each an object with a "row" object that has an id; none when
  // absent. Raises InvalidAnswer (naming `path`) for any other frame.
  static std::vector<fw::Json> pageChanges(const fw::Json& page, const std::string& path);

  // The rows of one snapshot answer, by scope in the order the answer names them; their
  // texts point into the answers' bodies.
  using ScopeRows = std::vector<std::pair<std::string, std::vector<ServerRow>>>;
  // Continuation pages of one scope beyond this many are not asked for.
  static constexpr int kMaxContinuationPages = 1000;

  // Stores a snapshot answer (in the caller's transaction): the scopes' rows, the pruning
  // of server rows the answer no longer holds (nothing to prune in a scope that held no
  // server row before), their readiness (not for `incomplete`
  // scopes, whose continuation the server did not finish), the denied scopes and the
  // cursor (a partial snapshot moves a stored cursor only back). The changed scopes.
  static std::set<std::string> storeSnapshot(fw::Connection& c, const ScopeRows& rows,
                                             const std::set<std::string>& incomplete,
                                             const std::vector<std::string>& denied, const std::string& cursor,
                                             bool full, std::int64_t now);
  // Stores one page of changes with its cursor. The changed scopes.
  static std::set<std::string> storeChanges(fw::Connection& c, const std::vector<fw::Json>& changes,
                                            const std::vector<std::string>& denied, const std::string& cursor,
                                            std::int64_t now);
  // Drops the server rows and the readiness of the denied scopes and remembers their names.
  static void forgetDenied(fw::Connection& c, const std::vector<std::string>& names, std::set<std::string>& changed);

 private:
  fw::Task<void> snapshot(std::vector<std::string> names, bool full);
  // The rows of a scope's continuation pages after `afterId`, and whether the server
  // finished them.
  struct Continuation {
    std::vector<ServerRow> rows;
    std::vector<std::shared_ptr<const std::string>> bodies;  // what the rows point into
    bool complete = true;
  };
  fw::Task<Continuation> continuation(std::string scope, std::string afterId);
  fw::Task<void> delta(std::string since);
  fw::Task<std::vector<std::string>> notReady(std::vector<std::string> names);
  fw::Task<fw::Json> fetch(fw::HttpRequest request);
  // A snapshot or continuation answer, read on the database's worker.
  fw::Task<SnapshotAnswer> fetchSnapshot(fw::HttpRequest request);
  std::vector<std::string> pulledNames() const;

  SyncEngine& engine_;
  std::set<std::string> changed_;
};

}  // namespace app
