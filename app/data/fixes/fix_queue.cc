#include "data/fixes/fix_queue.h"

#include <db/connection.h>
#include <db/row.h>

#include <chrono>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <utility>

#include "data/local/app_database.h"

namespace app {

namespace {

std::int64_t systemNowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

fw::Json decodedPayload(const std::string& text) {
  fw::Json payload = fw::Json::parse(text);
  if (!payload.is_object()) throw std::runtime_error("a queued fix's payload is not a JSON object");
  return payload;
}

}  // namespace

DriftFixQueue::DriftFixQueue(std::shared_ptr<AppDatabase> db, Clock now)
    : db_(std::move(db)), now_(now ? std::move(now) : Clock(systemNowMs)) {}

fw::Task<int> DriftFixQueue::add(std::vector<PendingFix> fixes) {
  if (fixes.empty()) co_return 0;
  const std::int64_t createdAt = now_();
  auto db = db_;
  auto writing = db->transaction([fixes = std::move(fixes), createdAt](fw::Connection& c) {
    int added = 0;
    for (const auto& fix : fixes)
      added +=
          c.execute("INSERT OR IGNORE INTO gps_fix_queue (fix_at, payload, attempts, created_at) VALUES (?, ?, 0, ?)",
                    {fix.fixAt, fix.payload.dump(), createdAt});
    return added;
  });
  co_return co_await writing;
}

fw::Task<std::vector<PendingFix>> DriftFixQueue::oldest(int n) {
  auto db = db_;
  auto reading = db->run([n](fw::Connection& c) {
    std::vector<PendingFix> fixes;
    for (const auto& row : c.query("SELECT fix_at, payload FROM gps_fix_queue ORDER BY fix_at ASC LIMIT ?",
                                   {static_cast<std::int64_t>(n)}))
      fixes.push_back(PendingFix{row.getInt("fix_at"), decodedPayload(row.getText("payload"))});
    return fixes;
  });
  co_return co_await reading;
}

fw::Task<void> DriftFixQueue::remove(std::vector<std::int64_t> fixTimes) {
  if (fixTimes.empty()) co_return;
  auto db = db_;
  auto deleting = db->run([fixTimes = std::move(fixTimes)](fw::Connection& c) {
    std::string sql = "DELETE FROM gps_fix_queue WHERE fix_at IN (";
    fw::Params params;
    for (std::size_t i = 0; i < fixTimes.size(); ++i) {
      sql += i == 0 ? "?" : ", ?";
      params.add(fixTimes[i]);
    }
    sql += ")";
    c.execute(sql, params);
  });
  co_await deleting;
}

fw::Task<int> DriftFixQueue::count() {
  auto db = db_;
  auto counting = db->run([](fw::Connection& c) {
    return static_cast<int>(c.queryOne("SELECT COUNT(*) AS n FROM gps_fix_queue")->getInt("n"));
  });
  co_return co_await counting;
}

fw::Task<int> DriftFixQueue::trimTo(int max) {
  auto counting = count();
  const int queued = co_await counting;
  if (queued <= max) co_return 0;
  auto db = db_;
  const std::int64_t excess = queued - max;
  auto deleting = db->run([excess](fw::Connection& c) {
    return c.execute("DELETE FROM gps_fix_queue WHERE id IN (SELECT id FROM gps_fix_queue ORDER BY fix_at ASC LIMIT ?)",
                     {excess});
  });
  co_return co_await deleting;
}

fw::Task<int> DriftFixQueue::dropOlderThan(std::int64_t epochMs) {
  auto db = db_;
  auto deleting = db->run(
      [epochMs](fw::Connection& c) { return c.execute("DELETE FROM gps_fix_queue WHERE fix_at < ?", {epochMs}); });
  co_return co_await deleting;
}

fw::Task<int> MemoryFixQueue::add(std::vector<PendingFix> fixes) {
  int added = 0;
  for (auto& fix : fixes)
    if (fixes_.emplace(fix.fixAt, std::move(fix.payload)).second) ++added;
  co_return added;
}

fw::Task<std::vector<PendingFix>> MemoryFixQueue::oldest(int n) {
  std::vector<PendingFix> fixes;
  for (auto it = fixes_.begin(); it != fixes_.end() && static_cast<int>(fixes.size()) < n; ++it)
    fixes.push_back(PendingFix{it->first, it->second});
  co_return fixes;
}

fw::Task<void> MemoryFixQueue::remove(std::vector<std::int64_t> fixTimes) {
  for (auto time : fixTimes) fixes_.erase(time);
  co_return;
}

fw::Task<int> MemoryFixQueue::count() { co_return static_cast<int>(fixes_.size()); }

fw::Task<int> MemoryFixQueue::trimTo(int max) {
  const int excess = static_cast<int>(fixes_.size()) - max;
  if (excess <= 0) co_return 0;
  fixes_.erase(fixes_.begin(), std::next(fixes_.begin(), excess));
  co_return excess;
}

fw::Task<int> MemoryFixQueue::dropOlderThan(std::int64_t epochMs) {
  const auto end = fixes_.lower_bound(epochMs);
  const int dropped = static_cast<int>(std::distance(fixes_.begin(), end));
  fixes_.erase(fixes_.begin(), end);
  co_return dropped;
}

}  // namespace app
