#include "data/crm/crm_change.h"

#include <nlohmann/json.hpp>

#include "data/crm/crm_reading.h"

namespace app {

using namespace crm_read;

CrmFieldChange CrmFieldChange::fromJson(const fw::Json& object) {
  return {text(object, "field"), optionalText(object, "before"), optionalText(object, "after")};
}

CrmChange CrmChange::fromJson(const fw::Json& object) {
  return {text(object, "id"), text(object, "action"), text(object, "at"), optionalText(object, "byName"),
          listOf(object, "fields", &CrmFieldChange::fromJson)};
}

}  // namespace app
