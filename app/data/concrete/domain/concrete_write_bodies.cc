/*
 * Builds the JSON bodies of the concrete write actions as free functions that share no state. Each
 * starts from an empty object, so a body whose optional parts are all absent is {} and not null.
 * Mandatory reasons are trimmed and written in place, optional texts pass through
 * putTrimmedWhenGiven, and the truck and driver ids through idOrNull.
 */
#include "data/concrete/domain/concrete_write_bodies.h"

#include <text/trimmed_text.h>

#include <nlohmann/json.hpp>

#include "data/concrete/domain/iso_instant.h"
#include "data/dispatch/draft_members.h"

namespace app {

namespace {

// An absent text leaves the body untouched; only a present one reaches putTrimmed.
void putTrimmedWhenGiven(fw::Json& body, const char* key, const std::optional<std::string>& text) {
  if (text) putTrimmed(body, key, *text);
}

// Null is sent as a value because it clears the truck or driver, which a missing key would not
// express. Both branches are wrapped in fw::Json to give the conditional a single type.
fw::Json idOrNull(const std::optional<std::string>& id) { return id ? fw::Json(*id) : fw::Json(nullptr); }

}  // namespace

fw::Json cancelOrderBody(const std::optional<std::string>& reason) {
  fw::Json body = fw::Json::object();
  putTrimmedWhenGiven(body, "reason", reason);
  return body;
}

fw::Json duplicateOrderBody(const std::string& deliveryDate) {
  fw::Json body = fw::Json::object();
  body["deliveryDate"] = deliveryDate;
  return body;
}

fw::Json approveOrderBody(const OrderApproval& approval) {
  fw::Json body = fw::Json::object();
  // The date is copied as text, while the two window bounds are converted to instants; each bound
  // is tested alone, so one can be sent without the other.
  if (approval.confirmedDate) body["confirmedDate"] = *approval.confirmedDate;
  if (approval.confirmedWindowStart) body["confirmedWindowStart"] = isoUtcInstant(*approval.confirmedWindowStart);
  if (approval.confirmedWindowEnd) body["confirmedWindowEnd"] = isoUtcInstant(*approval.confirmedWindowEnd);
  putTrimmedWhenGiven(body, "note", approval.note);
  return body;
}

fw::Json assignTripBody(const std::optional<std::string>& vehicleId, const std::optional<std::string>& driverId,
                        const std::string& reason, const std::optional<std::string>& dispatchOverrideReason) {
  fw::Json body = fw::Json::object();
  body["vehicleId"] = idOrNull(vehicleId);
  body["driverId"] = idOrNull(driverId);
  body["reason"] = fw::trimmedText(reason);
  putDispatchOverride(body, dispatchOverrideReason);
  return body;
}

fw::Json moveTripBody(const std::string& to, const std::optional<std::string>& notes,
                      const std::optional<std::string>& deliveryNoteNumber) {
  fw::Json body = fw::Json::object();
  body["to"] = to;
  putTrimmedWhenGiven(body, "notes", notes);
  // Unlike the notes, the number is neither trimmed nor tested for blankness: an empty string,
  // when given, is sent.
  if (deliveryNoteNumber) body["deliveryNoteNumber"] = *deliveryNoteNumber;
  return body;
}

fw::Json confirmTripBody(const std::optional<double>& deliveredVolumeM3, const std::optional<std::string>& notes,
                         const std::optional<std::string>& timeLimitOverrideReason) {
  fw::Json body = fw::Json::object();
  // The test is for presence and not for the value, so a given volume of 0 is sent.
  if (deliveredVolumeM3) body["deliveredVolumeM3"] = *deliveredVolumeM3;
  putTrimmedWhenGiven(body, "notes", notes);
  putTrimmedWhenGiven(body, "timeLimitOverrideReason", timeLimitOverrideReason);
  return body;
}

fw::Json cancelTripBody(const std::string& reason) {
  fw::Json body = fw::Json::object();
  body["reason"] = fw::trimmedText(reason);
  return body;
}

fw::Json correctTripBody(const std::string& reason, double deliveredVolumeM3) {
  fw::Json body = fw::Json::object();
  body["deliveredVolumeM3"] = deliveredVolumeM3;
  body["reason"] = fw::trimmedText(reason);
  return body;
}

fw::Json cancelDeliveredTripBody(const std::string& reason, const std::vector<std::string>& mediaIds) {
  fw::Json body = fw::Json::object();
  body["reason"] = fw::trimmedText(reason);
  // The array is created before the loop so that an empty list is sent as [] and the key is never
  // missing.
  body["mediaIds"] = fw::Json::array();
  for (const std::string& id : mediaIds) body["mediaIds"].push_back(id);
  return body;
}

fw::Json reactivateMixBody() {
  fw::Json body = fw::Json::object();
  body["isActive"] = true;
  return body;
}

}  // namespace app
