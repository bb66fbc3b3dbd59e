#pragma once

#include <json/json.h>

#include <optional>
#include <string>

namespace app {

// A change notice from the realtime socket: the organisation whose data changed (possibly
// empty) and the server's change cursor at that moment, as text.
struct RealtimeChange {
  std::string orgId;
  std::string cursor;

  // A frame {"type": "change"} whose "orgId" is a text and whose "cursor" is not null (a
  // number becomes its decimal text); none for anything else.
  static std::optional<RealtimeChange> fromFrame(const fw::Json& frame);

  bool operator==(const RealtimeChange&) const = default;
};

}  // namespace app
