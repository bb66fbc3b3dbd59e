#pragma once

#include <async/task.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "json/json.h"

namespace app {

class AppDatabase;

// A fix waiting to be sent: its own time in milliseconds since the epoch, which is its
// key, and its upload payload (a JSON object).
struct PendingFix {
  std::int64_t fixAt = 0;
  fw::Json payload;

  bool operator==(const PendingFix&) const = default;
};

// Where the driver's fixes wait for the uploader. Two fixes of one time are one fix: the
// first one queued is kept.
class FixQueue {
 public:
  virtual ~FixQueue() = default;

  // The number added.
  virtual fw::Task<int> add(std::vector<PendingFix> fixes) = 0;
  // The `n` fixes with the smallest times, ascending.
  virtual fw::Task<std::vector<PendingFix>> oldest(int n) = 0;
  virtual fw::Task<void> remove(std::vector<std::int64_t> fixTimes) = 0;
  virtual fw::Task<int> count() = 0;
  // Deletes the oldest fixes beyond `max`; gives how many.
  virtual fw::Task<int> trimTo(int max) = 0;
  // Deletes the fixes before `epochMs` (a fix of exactly that time stays); gives how many.
  virtual fw::Task<int> dropOlderThan(std::int64_t epochMs) = 0;
};

// The queue in the encrypted store's table gps_fix_queue, so that it survives a restart.
// A stored payload that is not a JSON object fails the read.
class DriftFixQueue final : public FixQueue {
 public:
  using Clock = std::function<std::int64_t()>;

  explicit DriftFixQueue(std::shared_ptr<AppDatabase> db, Clock now = {});

  fw::Task<int> add(std::vector<PendingFix> fixes) override;
  fw::Task<std::vector<PendingFix>> oldest(int n) override;
  fw::Task<void> remove(std::vector<std::int64_t> fixTimes) override;
  fw::Task<int> count() override;
  fw::Task<int> trimTo(int max) override;
  fw::Task<int> dropOlderThan(std::int64_t epochMs) override;

 private:
  std::shared_ptr<AppDatabase> db_;
  Clock now_;
};

// The queue in memory, for when no store is open; lost when the application ends.
class MemoryFixQueue final : public FixQueue {
 public:
  fw::Task<int> add(std::vector<PendingFix> fixes) override;
  fw::Task<std::vector<PendingFix>> oldest(int n) override;
  fw::Task<void> remove(std::vector<std::int64_t> fixTimes) override;
  fw::Task<int> count() override;
  fw::Task<int> trimTo(int max) override;
  fw::Task<int> dropOlderThan(std::int64_t epochMs) override;

 private:
  std::map<std::int64_t, fw::Json> fixes_;
};

}  // namespace app
