#include "components/phone_contacts.h"

#include <channels/method_channel.h>
#include <engine/channel_error.h>
#include <log/debug_log.h>

#include <nlohmann/json.hpp>

#include "text/trimmed_text.h"

namespace app {

namespace {

// A host value as trimmed text: none is empty, a number or a flag is written out.
std::string textOf(const nlohmann::json& object, const char* key) {
  const auto it = object.find(key);
  if (it == object.end() || it->is_null()) return {};
  return fw::trimmedText(it->is_string() ? it->get<std::string>() : it->dump());
}

std::int64_t millisOf(const nlohmann::json& object) {
  const auto it = object.find("date");
  if (it == object.end()) return 0;
  if (it->is_number_integer()) return it->get<std::int64_t>();
  if (!it->is_string()) return 0;
  const std::string text = it->get<std::string>();
  if (text.empty() || text.size() > 18 || text.find_first_not_of("0123456789") != std::string::npos) return 0;
  return std::stoll(text);
}

// The host's answer, or null when nobody serves the channel or the host answered with an
// error: both read as nothing to import.
fw::Task<nlohmann::json> answerOrNull(engine::Messenger* messenger, std::string method) {
  const fw::MethodChannel channel(*messenger, kContactsChannel);
  nlohmann::json answer;
  try {
    fw::Task<nlohmann::json> call = channel.invoke(std::move(method));
    answer = co_await std::move(call);
  } catch (const engine::ChannelError& e) {
    // A desktop without the contacts plugin has nothing to import: no failure.
    if (!e.isMissingPlugin()) fw::debugLog("phone contacts: ", std::string("the host refused: ") + e.what());
    answer = nullptr;
  }
  co_return answer;
}

}  // namespace

std::optional<PickedContact> contactFromAnswer(const nlohmann::json& answer) {
  if (!answer.is_object()) return std::nullopt;
  PickedContact contact{textOf(answer, "name"), textOf(answer, "phone")};
  if (contact.phone.empty()) return std::nullopt;
  return contact;
}

std::vector<RecentPhoneCall> recentCallsFromAnswer(const nlohmann::json& answer) {
  std::vector<RecentPhoneCall> calls;
  if (!answer.is_array()) return calls;
  for (const auto& entry : answer) {
    if (!entry.is_object()) continue;
    RecentPhoneCall call;
    call.name = textOf(entry, "name");
    call.phone = textOf(entry, "phone");
    if (call.phone.empty()) continue;
    call.dateMs = millisOf(entry);
    if (const auto type = entry.find("type"); type != entry.end() && !type->is_null())
      call.type = type->is_string() ? type->get<std::string>() : type->dump();
    calls.push_back(std::move(call));
  }
  return calls;
}

fw::Task<std::optional<PickedContact>> pickPhoneContact(engine::Messenger& messenger) {
  fw::Task<nlohmann::json> asking = answerOrNull(&messenger, "pick");
  const nlohmann::json answer = co_await std::move(asking);
  co_return contactFromAnswer(answer);
}

fw::Task<std::vector<RecentPhoneCall>> readRecentPhoneCalls(engine::Messenger& messenger) {
  fw::Task<nlohmann::json> asking = answerOrNull(&messenger, "callHistory");
  const nlohmann::json answer = co_await std::move(asking);
  co_return recentCallsFromAnswer(answer);
}

}  // namespace app
