#pragma once

#include <optional>
#include <string>

#include "json/json.h"

// What the quality forms send. A draft is built from the form's values when it submits
// and checks nothing itself: the forms validate first. Bodies keep their member order.
namespace app {

// The pair that makes a create safe to repeat: the record id the client chose and the
// "Idempotency-Key", each a separate fresh version-4 UUID.
struct SubmitIdentity {
  std::string recordId;
  std::string key;

  static SubmitIdentity fresh();
};

struct NcDraft {
  std::string source;
  std::string severity;
  std::string description;
  std::string deliveryNoteNumber;

  // "id", "orgId", "source", "severity", "description" trimmed, "deliveryNoteNumber"
  // trimmed when not empty.
  fw::Json toJson(const std::string& id, const std::string& orgId) const;
};

struct StaffComplaintDraft {
  std::string customerName;
  std::string category;
  std::string channel;
  std::string description;
  std::string deliveryNoteNumber;

  // "id", "orgId", "customerName" trimmed, "category", "channel", "description" trimmed,
  // "deliveryNoteNumber" trimmed when not empty.
  fw::Json toJson(const std::string& id, const std::string& orgId) const;
};

// A customer's complaint: either the typed delivery note or a picked delivery's order and
// trip ids.
struct ClientComplaintDraft {
  std::string category;
  std::string description;
  std::optional<std::string> deliveryNoteNumber;
  std::optional<std::string> requestId;
  std::optional<std::string> tripId;

  // "id", "category", "description" trimmed, then "deliveryNoteNumber" trimmed when
  // present and not empty, "requestId" and "tripId" when present; no organisation.
  fw::Json toJson(const std::string& id) const;
};

}  // namespace app
