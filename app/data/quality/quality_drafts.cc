/*
 * Builds the JSON bodies of the three creates and the identity that goes with them. The record id
 * comes in as an argument instead of being made here, so repeating a submit with the same identity
 * and draft gives the same body.
 */
#include "data/quality/quality_drafts.h"

#include <text/trimmed_text.h>

#include "data/sync/ids.h"

namespace app {

namespace {

// Leaves the member out for a blank note instead of sending an empty text: " 120 " is sent as
// "120", "   " not at all.
void putNote(fw::Json& body, const std::string& note) {
  std::string trimmed = fw::trimmedText(note);
  if (!trimmed.empty()) body["deliveryNoteNumber"] = std::move(trimmed);
}

}  // namespace

SubmitIdentity SubmitIdentity::fresh() { return {newUuidV4(), newUuidV4()}; }

fw::Json NcDraft::toJson(const std::string& id, const std::string& orgId) const {
  fw::Json body = fw::Json::object();
  body["id"] = id;
  body["orgId"] = orgId;
  body["source"] = source;
  body["severity"] = severity;
  body["description"] = fw::trimmedText(description);
  putNote(body, deliveryNoteNumber);
  return body;
}

fw::Json StaffComplaintDraft::toJson(const std::string& id, const std::string& orgId) const {
  fw::Json body = fw::Json::object();
  body["id"] = id;
  body["orgId"] = orgId;
  body["customerName"] = fw::trimmedText(customerName);
  body["category"] = category;
  body["channel"] = channel;
  body["description"] = fw::trimmedText(description);
  putNote(body, deliveryNoteNumber);
  return body;
}

fw::Json ClientComplaintDraft::toJson(const std::string& id) const {
  fw::Json body = fw::Json::object();
  body["id"] = id;
  body["category"] = category;
  body["description"] = fw::trimmedText(description);
  if (deliveryNoteNumber) putNote(body, *deliveryNoteNumber);
  // The picked ids go out exactly as held, without trimming, and a present but empty one is still
  // sent.
  if (requestId) body["requestId"] = *requestId;
  if (tripId) body["tripId"] = *tripId;
  return body;
}

}  // namespace app
