#include "features/sync/sync_status_line.h"

#include <vector>

#include "base/i18n/tr.h"
#include "features/sync/sync_time_text.h"

namespace app {

namespace {

constexpr std::string_view kJoin = " · ";

std::string counted(std::int64_t n, std::string_view key, std::string_view language) {
  return std::to_string(n) + " " + tr(key, language);
}

}  // namespace

std::optional<std::string> syncStatusLine(const SyncStatus& status, std::string_view language) {
  std::vector<std::string> parts;
  if (status.offline) parts.push_back(tr("syncOffline", language));
  // A run that got an answer and failed all the same (a refusal, an answer that is not the
  // page it should be, the store): offline already says why nothing was brought.
  if (status.lastError && !status.offline) parts.push_back(tr("syncFailed", language));
  if (status.pending > 0) parts.push_back(counted(status.pending, "syncPending", language));
  if (status.held > 0) parts.push_back(counted(status.held, "syncHeld", language));
  if (status.conflicts > 0) parts.push_back(counted(status.conflicts, "syncConflicts", language));
  if (parts.empty()) return std::nullopt;
  // "Synced" only when nothing waits to be sent; otherwise the time of the last run is
  // only that, so that a write left behind does not read as done.
  const bool waiting = status.pending > 0 || status.held > 0;
  if (status.lastSyncedAt)
    parts.push_back(tr(waiting ? "syncLastSynced" : "syncSynced", language) + " " +
                    hourMinuteText(*status.lastSyncedAt));
  std::string line;
  for (const auto& part : parts) {
    if (!line.empty()) line += kJoin;
    line += part;
  }
  return line;
}

}  // namespace app
