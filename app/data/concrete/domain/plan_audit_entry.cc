/*
 * Reads planning-history records from JSON. An entry reads its own members leniently and hands
 * each object in "fieldChanges" to PlanFieldChange, which may refuse it; the accepted ones keep
 * their order.
 */
#include "data/concrete/domain/plan_audit_entry.h"

#include <json/json_lists.h>
#include <json/json_members.h>

namespace app {

namespace {

// Copies the value whatever its type, so false, 0 and "" remain real values, distinct from none.
std::optional<fw::Json> presentValue(const fw::Json& object, std::string_view key) {
  const fw::Json* value = fw::json::member(object, key);
  if (!value) return std::nullopt;
  return *value;
}

}  // namespace

std::optional<PlanFieldChange> PlanFieldChange::fromJson(const fw::Json& value) {
  // Tested first, so that a change is never built without the field it is about.
  if (!fw::json::member(value, "field")) return std::nullopt;
  PlanFieldChange change;
  change.field = fw::json::text(value, "field");
  change.before = presentValue(value, "before");
  change.after = presentValue(value, "after");
  return change;
}

PlanAuditEntry PlanAuditEntry::fromJson(const fw::Json& value) {
  PlanAuditEntry entry;
  entry.id = fw::json::text(value, "id");
  entry.action = fw::json::text(value, "action");
  entry.createdAt = fw::json::text(value, "createdAt");
  entry.reason = fw::json::optionalNonEmptyString(value, "reason");
  entry.actorName = fw::json::optionalNonEmptyString(value, "actorName");
  for (const fw::Json& element : fw::json::listOfObjects(value, "fieldChanges"))
    if (std::optional<PlanFieldChange> change = PlanFieldChange::fromJson(element))
      entry.fieldChanges.push_back(std::move(*change));
  return entry;
}

}  // namespace app
