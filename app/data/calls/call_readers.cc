#include "data/calls/call_readers.h"

#include <array>
#include <nlohmann/json.hpp>
#include <utility>

namespace app {

namespace {

constexpr std::array<std::pair<const char*, CallStatus>, 7> kStatusWords{{
    {"ringing", CallStatus::ringing},
    {"accepted", CallStatus::accepted},
    {"rejected", CallStatus::rejected},
    {"cancelled", CallStatus::cancelled},
    {"missed", CallStatus::missed},
    {"ended", CallStatus::ended},
    {"failed", CallStatus::failed},
}};

}  // namespace

std::string toString(CallStatus status) {
  if (status == CallStatus::unknown) return "CallStatus.unknown";
  for (const auto& [word, member] : kStatusWords)
    if (member == status) return std::string("CallStatus.") + word;
  return "CallStatus.unknown";
}

std::string toString(CallConsent consent) {
  switch (consent) {
    case CallConsent::pending:
      return "CallConsent.pending";
    case CallConsent::granted:
      return "CallConsent.granted";
    case CallConsent::declined:
      return "CallConsent.declined";
    case CallConsent::notRequired:
      break;
  }
  return "CallConsent.notRequired";
}

CallStatus callStatusFrom(const fw::Json& value) {
  if (!value.is_string()) return CallStatus::unknown;
  const std::string& word = value.get_ref<const std::string&>();
  for (const auto& [text, member] : kStatusWords)
    if (word == text) return member;
  return CallStatus::unknown;
}

}  // namespace app
