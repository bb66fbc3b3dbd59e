/*
 * Fetches the chat list, sorts it by latest activity and writes it to the offline store under the
 * organisation's key, reading that copy back when the request failed without an answer.
 */
#include "data/chat/saved_conversation_list.h"

#include <nlohmann/json.hpp>

#include <exception>

#include "base/api/api_failure.h"
#include "data/office/saved_copies.h"

namespace app {

namespace {

constexpr const char* kLogPrefix = "chat list: ";

fw::Json listJson(const std::vector<Conversation>& conversations) {
  fw::Json out = fw::Json::array();
  for (const Conversation& conversation : conversations) out.push_back(conversation.toJson());
  return out;
}

// Elements that are not objects are skipped, so one bad entry does not cost the rest of the list.
std::vector<Conversation> listOf(const fw::Json& kept) {
  std::vector<Conversation> conversations;
  if (!kept.is_array()) return conversations;
  for (const fw::Json& element : kept)
    if (element.is_object()) conversations.push_back(Conversation::fromJson(element));
  return conversations;
}

}  // namespace

std::string savedConversationListKey(const std::string& orgId) { return "chat.conversations." + orgId; }

fw::Task<std::vector<Conversation>> conversationsKeptOffline(fw::ProviderContainer* container,
                                                             std::shared_ptr<const ConversationRepository> repository,
                                                             std::string orgId) {
  const std::string key = savedConversationListKey(orgId);
  std::exception_ptr failure;
  try {
    std::vector<Conversation> listed = byLatestActivity(co_await repository->list(orgId));
    co_await office::rememberCopy(container, key, listJson(listed), kLogPrefix);
    co_return listed;
  } catch (...) {
    // A handler cannot contain co_await, so the exception is carried out of it and the store is
    // read below.
    failure = std::current_exception();
  }
  if (!isUnanswered(failure)) std::rethrow_exception(failure);
  auto kept = co_await office::recallCopy(container, key, kLogPrefix);
  // A kept empty array still counts as a copy and gives an empty list; otherwise the caller sees
  // the request's own failure.
  if (!kept || !kept->first.is_array()) std::rethrow_exception(failure);
  co_return byLatestActivity(listOf(kept->first));
}

}  // namespace app
