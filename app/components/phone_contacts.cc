#include "components/phone_contacts.h"

#include <channels/method_channel.h>
#include <engine/channel_error.h>
#include <log/debug_log.h>

#include <nlohmann/json.hpp>

#include "json/json.h"
#include "json/json_lists.h"
#include "json/json_members.h"
#include "text/trimmed_text.h"

namespace app {

namespace {

// A host value as trimmed text: none is empty, a number or a flag is written out.
std::string hostText(const fw::Json& object, std::string_view key) {
  const fw::Json* value = fw::json::member(object, key);
  if (!value) return {};
  return fw::trimmedText(value->is_string() ? value->get<std::string>() : value->dump());
}

std::int64_t millisOf(const fw::Json& object) {
  const fw::Json* date = fw::json::member(object, "date");
  if (!date) return 0;
  if (date->is_number_integer()) return date->get<std::int64_t>();
  if (!date->is_string()) return 0;
  const std::string text = date->get<std::string>();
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

std::optional<PickedContact> contactFromAnswer(const nlohmann::json& hostAnswer) {
  const fw::Json answer(hostAnswer);
  PickedContact contact{hostText(answer, "name"), hostText(answer, "phone")};
  if (contact.phone.empty()) return std::nullopt;
  return contact;
}

std::vector<RecentPhoneCall> recentCallsFromAnswer(const nlohmann::json& answer) {
  std::vector<RecentPhoneCall> calls;
  const fw::Json list(answer);
  for (const fw::Json& entry : fw::json::objectsOf(&list)) {
    RecentPhoneCall call;
    call.name = hostText(entry, "name");
    call.phone = hostText(entry, "phone");
    if (call.phone.empty()) continue;
    call.dateMs = millisOf(entry);
    if (const fw::Json* type = fw::json::member(entry, "type"))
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
