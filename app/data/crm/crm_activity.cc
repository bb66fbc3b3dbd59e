/*
 * Turns the JSON of a CRM activity into a typed record and answers questions about it, such as
 * whether it is overdue or whom it mentions. Optional texts that are empty are stored as absent,
 * and the later checks rely on that by testing only whether a value is set. Mentions are read by
 * mentionsOf and then used in two ways: by name for display and by id to recognise a user.
 */
#include "data/crm/crm_activity.h"

#include <json/json_members.h>
#include <json/json_numbers.h>
#include <text/trimmed_text.h>

#include <nlohmann/json.hpp>

#include "data/crm/crm_instant.h"

namespace app {

std::vector<CrmMention> mentionsOf(const fw::Json& value) {
  std::vector<CrmMention> mentions;
  if (!value.is_array()) return mentions;
  for (const fw::Json& element : value) {
    if (!element.is_object()) continue;
    CrmMention mention{fw::json::text(element, "userId"), fw::json::text(element, "name")};
    // A mention without a user id is dropped, but one without a name is kept, since namesUser
    // needs only the id.
    if (!mention.userId.empty()) mentions.push_back(std::move(mention));
  }
  return mentions;
}

CrmActivity CrmActivity::fromJson(const fw::Json& object) {
  CrmActivity a;
  a.id = fw::json::text(object, "id");
  a.customerId = fw::json::text(object, "customerId");
  a.kind = fw::json::text(object, "kind", "note");
  a.occurredAt = fw::json::text(object, "occurredAt");
  a.summary = fw::json::text(object, "summary");
  // "subject" stands in only when "summary" is missing or empty; if both are, the summary stays
  // "".
  if (a.summary.empty()) a.summary = fw::json::text(object, "subject");
  a.body = fw::json::optionalNonEmptyText(object, "body");
  a.direction = fw::json::optionalNonEmptyText(object, "direction");
  a.outcome = fw::json::optionalNonEmptyText(object, "outcome");
  a.contactName = fw::json::optionalNonEmptyText(object, "contactName");
  a.contactPhone = fw::json::optionalNonEmptyText(object, "contactPhone");
  a.durationSec = fw::json::optionalTruncatedNumber(object, "durationSec");
  a.dueAt = fw::json::optionalNonEmptyText(object, "dueAt");
  a.doneAt = fw::json::optionalNonEmptyText(object, "doneAt");
  a.priority = fw::json::optionalNonEmptyText(object, "priority");
  a.loggedByName = fw::json::optionalNonEmptyText(object, "loggedByName");
  a.customerName = fw::json::optionalNonEmptyText(object, "customerName");
  a.leadId = fw::json::optionalNonEmptyText(object, "leadId");
  a.origin = fw::json::optionalNonEmptyText(object, "origin");
  // Anything but an array, a missing member included, ends as an empty list here.
  a.mentions = mentionsOf(fw::json::memberOrNull(object, "mentions"));
  a.callSessionId = fw::json::optionalNonEmptyText(object, "callSessionId");
  return a;
}

// An activity with no origin counts as a conversation, because an unset optional never equals
// "system".
bool CrmActivity::isConversation() const { return origin != "system" && kind != "stage_change"; }

bool CrmActivity::followUpOverdue(std::int64_t nowMs) const {
  // An empty "doneAt" was read as unset, so such a follow-up is still open and can be overdue.
  if (!dueAt || doneAt) return false;
  return crmBefore(dueAt, nowMs);
}

// Blank names are skipped and repeated ones kept, so the result can be shorter than the mentions
// and does not line up with them by index.
std::vector<std::string> CrmActivity::mentionedNames() const {
  std::vector<std::string> names;
  for (const CrmMention& mention : mentions) {
    std::string name = fw::trimmedText(mention.name);
    if (!name.empty()) names.push_back(std::move(name));
  }
  return names;
}

// Compares ids, not names, so two people with the same name are not confused; without a user the
// answer is false.
bool CrmActivity::namesUser(const std::optional<std::string>& userId) const {
  if (!userId) return false;
  for (const CrmMention& mention : mentions)
    if (mention.userId == *userId) return true;
  return false;
}

}  // namespace app
