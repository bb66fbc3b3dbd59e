#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "json/json.h"

namespace app {

// A teammate named in an activity.
struct CrmMention {
  std::string userId;
  std::string name;

  bool operator==(const CrmMention&) const = default;
};

// The mentions of any JSON value: the objects of an array, each with the texts of
// "userId" and "name"; those with an empty user id are dropped, the rest keep their
// order, duplicates included. Anything but an array gives none.
std::vector<CrmMention> mentionsOf(const fw::Json& value);

// One entry of a lead's or client's log: a call, visit, message, note, task or a stage
// change raised by the server; an entry with a due time is a follow-up.
struct CrmActivity {
  std::string id;
  std::string customerId;
  std::string kind = "note";  // an activity-kind word
  std::string occurredAt;
  std::string summary;  // "summary", else "subject" when that is empty
  std::optional<std::string> body;
  std::optional<std::string> direction;
  std::optional<std::string> outcome;
  std::optional<std::string> contactName;
  std::optional<std::string> contactPhone;
  std::optional<std::int64_t> durationSec;
  std::optional<std::string> dueAt;
  std::optional<std::string> doneAt;
  std::optional<std::string> priority;
  std::optional<std::string> loggedByName;
  std::optional<std::string> customerName;
  std::optional<std::string> leadId;
  std::optional<std::string> origin;  // "system" for an entry a rule of the server wrote
  std::vector<CrmMention> mentions;
  std::optional<std::string> callSessionId;

  static CrmActivity fromJson(const fw::Json& object);

  // What a person did with the customer: not an entry of the server's ("origin"
  // "system") and not a stage change.
  bool isConversation() const;
  // A due time and no done time.
  bool isOpenFollowUp() const { return dueAt.has_value() && !doneAt.has_value(); }
  // An open follow-up whose due time parses and lies before `nowMs` (UTC).
  bool followUpOverdue(std::int64_t nowMs) const;
  bool isUrgent() const { return priority == "urgent"; }
  bool raisedByRule() const { return origin == "system"; }
  // The mentions' names, trimmed, the empty ones left out, in order.
  std::vector<std::string> mentionedNames() const;
  // Whether a mention carries that user id; false for none.
  bool namesUser(const std::optional<std::string>& userId) const;

  bool operator==(const CrmActivity&) const = default;
};

}  // namespace app
