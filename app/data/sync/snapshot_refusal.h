#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace app {

// Why the server refused the permission snapshot token of a queued write (a 403 whose
// "error" is "permission_snapshot_" followed by the member's name).
enum class SnapshotRefusal { expired, stale, mismatch, invalid };

// The refusal that an answer's "error" text names, or none.
std::optional<SnapshotRefusal> snapshotRefusalOf(std::string_view error);

// "SnapshotRefusal." followed by the member's name.
std::string toString(SnapshotRefusal refusal);

}  // namespace app
