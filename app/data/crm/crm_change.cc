/*
 * Builds change-journal entries from JSON, the entry reader handing the reader of a single field
 * to the list helper.
 */
#include "data/crm/crm_change.h"

#include <json/json_lists.h>
#include <json/json_members.h>

#include <nlohmann/json.hpp>

namespace app {

CrmFieldChange CrmFieldChange::fromJson(const fw::Json& object) {
  // Values fill the members by position, so keep the declaration's order: before and after swapped
  // would still compile.
  return {fw::json::text(object, "field"), fw::json::optionalNonEmptyText(object, "before"),
          fw::json::optionalNonEmptyText(object, "after")};
}

CrmChange CrmChange::fromJson(const fw::Json& object) {
  return {fw::json::text(object, "id"), fw::json::text(object, "action"), fw::json::text(object, "at"),
          fw::json::optionalNonEmptyText(object, "byName"),
          fw::json::listOfRecords(object, "fields", &CrmFieldChange::fromJson)};
}

}  // namespace app
