#pragma once

#include <async/task.h>
#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class Messenger;
}

namespace app {

// The channel over which the host's contacts and call history are read. The desktop
// launcher serves nothing on it, so there a pick gives none and the history is empty.
inline constexpr const char* kContactsChannel = "biz.kavribiz.ruruzidi/contacts";

struct PickedContact {
  std::string name;   // may be empty
  std::string phone;  // never empty
};

struct RecentPhoneCall : PickedContact {
  std::int64_t dateMs = 0;      // milliseconds since the epoch; 0 when the host gave none
  std::string type = "other";  // "incoming", "missed", "rejected", else outgoing
};

// The host's answer to "pick": none unless it is a map with a phone that is not blank.
std::optional<PickedContact> contactFromAnswer(const nlohmann::json& answer);
// The host's answer to "callHistory", in its order, without entries that are not maps or
// have no phone.
std::vector<RecentPhoneCall> recentCallsFromAnswer(const nlohmann::json& answer);

// A missing handler or any error answer of the host reads as none / an empty list; any
// other failure reaches the caller.
fw::Task<std::optional<PickedContact>> pickPhoneContact(engine::Messenger& messenger);
fw::Task<std::vector<RecentPhoneCall>> readRecentPhoneCalls(engine::Messenger& messenger);

}  // namespace app
