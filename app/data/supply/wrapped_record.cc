#include "data/supply/wrapped_record.h"

#include <json/json_lists.h>
#include <json/json_members.h>

#include <nlohmann/json.hpp>

namespace app {

fw::Json unwrapRecord(const fw::Json& answer, const char* wrapper) {
  const fw::Json body = fw::json::objectOrEmpty(answer);
  fw::Json wrapped = fw::json::objectOrEmpty(body, wrapper);
  if (wrapped.empty()) return body;
  // A "lines" member of the record's own, even a null one, is kept.
  if (fw::json::anyMember(wrapped, "lines")) return wrapped;
  if (const fw::Json* lines = fw::json::listMember(body, "lines")) wrapped["lines"] = *lines;
  return wrapped;
}

}  // namespace app
