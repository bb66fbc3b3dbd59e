#include "data/orgs/org_info.h"

#include "data/text_form.h"

namespace app {

OrgInfo OrgInfo::fromJson(const fw::Json& object) {
  OrgInfo info;
  info.id = textFormOr(object, "id");
  info.name = textFormOr(object, "name");
  info.timezone = textFormOr(object, "timezone", kDefaultTimezone);
  return info;
}

}  // namespace app
