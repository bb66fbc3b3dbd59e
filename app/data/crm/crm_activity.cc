#include "data/crm/crm_activity.h"

#include <json/json_members.h>
#include <text/trimmed_text.h>

#include <nlohmann/json.hpp>

#include "data/crm/crm_instant.h"
#include "data/crm/crm_reading.h"

namespace app {

using namespace crm_read;

std::vector<CrmMention> mentionsOf(const fw::Json& value) {
  std::vector<CrmMention> mentions;
  if (!value.is_array()) return mentions;
  for (const fw::Json& element : value) {
    if (!element.is_object()) continue;
    CrmMention mention{text(element, "userId"), text(element, "name")};
    if (!mention.userId.empty()) mentions.push_back(std::move(mention));
  }
  return mentions;
}

CrmActivity CrmActivity::fromJson(const fw::Json& object) {
  CrmActivity a;
  a.id = text(object, "id");
  a.customerId = text(object, "customerId");
  a.kind = text(object, "kind", "note");
  a.occurredAt = text(object, "occurredAt");
  a.summary = text(object, "summary");
  if (a.summary.empty()) a.summary = text(object, "subject");
  a.body = optionalText(object, "body");
  a.direction = optionalText(object, "direction");
  a.outcome = optionalText(object, "outcome");
  a.contactName = optionalText(object, "contactName");
  a.contactPhone = optionalText(object, "contactPhone");
  a.durationSec = optionalInteger(object, "durationSec");
  a.dueAt = optionalText(object, "dueAt");
  a.doneAt = optionalText(object, "doneAt");
  a.priority = optionalText(object, "priority");
  a.loggedByName = optionalText(object, "loggedByName");
  a.customerName = optionalText(object, "customerName");
  a.leadId = optionalText(object, "leadId");
  a.origin = optionalText(object, "origin");
  a.mentions = mentionsOf(fw::json::memberOrNull(object, "mentions"));
  a.callSessionId = optionalText(object, "callSessionId");
  return a;
}

bool CrmActivity::isConversation() const { return origin != "system" && kind != "stage_change"; }

bool CrmActivity::followUpOverdue(std::int64_t nowMs) const {
  if (!dueAt || doneAt) return false;
  return crmBefore(dueAt, nowMs);
}

std::vector<std::string> CrmActivity::mentionedNames() const {
  std::vector<std::string> names;
  for (const CrmMention& mention : mentions) {
    std::string name = fw::trimmedText(mention.name);
    if (!name.empty()) names.push_back(std::move(name));
  }
  return names;
}

bool CrmActivity::namesUser(const std::optional<std::string>& userId) const {
  if (!userId) return false;
  for (const CrmMention& mention : mentions)
    if (mention.userId == *userId) return true;
  return false;
}

}  // namespace app
