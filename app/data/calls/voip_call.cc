/*
 * Reads the server's call record into a VoipCall. Only a non-object or an empty id rejects the
 * whole record; other fields fall back to a default or stay empty, so a sparse record still yields
 * a call. Two local helpers handle the consent word and the target list.
 */
#include "data/calls/voip_call.h"

#include <json/json_members.h>
#include <json/json_text.h>

#include <nlohmann/json.hpp>
#include "base/time/json_instant.h"

namespace app {

namespace {

// Compares the exact words, so "Granted" or a missing field reads as notRequired, just as an
// unknown word does.
CallConsent consentFrom(const fw::Json& call) {
  const auto word = fw::json::optionalString(call, "recordingConsent");
  if (word == "pending") return CallConsent::pending;
  if (word == "granted") return CallConsent::granted;
  if (word == "declined") return CallConsent::declined;
  return CallConsent::notRequired;
}

std::vector<std::string> targetsOf(const fw::Json& call) {
  std::vector<std::string> ids;
  const fw::Json* list = fw::json::member(call, "targetUserIds");
  // A single text in place of the list is not accepted and gives no targets.
  if (!list || !list->is_array()) return ids;
  for (const fw::Json& entry : *list) {
    std::string id = fw::textOf(entry);
    // Entries without text are dropped and the order of the rest is kept; duplicates stay.
    if (!id.empty()) ids.push_back(std::move(id));
  }
  return ids;
}

}  // namespace

std::optional<VoipCall> VoipCall::fromJson(const fw::Json& value) {
  if (!value.is_object()) return std::nullopt;
  VoipCall call;
  call.id = fw::json::text(value, "id");
  if (call.id.empty()) return std::nullopt;
  call.callerId = fw::json::text(value, "callerId");
  call.calleeId = fw::json::text(value, "calleeId");
  call.status = callStatusFrom(fw::json::memberOrNull(value, "status"));
  call.recordingConsent = consentFrom(value);
  call.recordingRequested = fw::json::flag(value, "recordingRequested");
  call.endReason = fw::json::optionalText(value, "endReason");
  call.answeredAt = utcInstantOfText(fw::json::member(value, "answeredAt"));
  call.callerName = fw::json::optionalString(value, "callerName");
  // Without a kind the call counts as a staff call, so isCustomerCall() is false.
  call.kind = fw::json::optionalString(value, "kind").value_or("staff");
  call.quickReply = fw::json::optionalString(value, "quickReply");
  call.targetUserIds = targetsOf(value);
  call.orderId = fw::json::optionalNonEmptyString(value, "orderId");
  call.recorderUserId = fw::json::optionalNonEmptyString(value, "recorderUserId");
  call.customerName = fw::json::optionalNonEmptyString(value, "customerName");
  return call;
}

}  // namespace app
