/*
 * Applies the text rule to single members and uses it to decide which objects in a reply count as
 * records. An id of 42 counts, since its text form is "42"; an id of "  " does not.
 */
#include "data/quality/quality_text.h"

#include <json/json_members.h>

namespace app::quality_text {

std::optional<std::string> member(const fw::Json& object, std::string_view key) {
  return fw::json::optionalTrimmedText(object, key);
}

std::string member(const fw::Json& object, std::string_view key, std::string fallback) {
  return member(object, key).value_or(std::move(fallback));
}

std::vector<fw::Json> recordsOf(const fw::Json& reply, std::string_view key) {
  std::vector<fw::Json> records;
  if (!reply.is_object()) return records;
  const fw::Json* list = fw::json::member(reply, key);
  if (!list || !list->is_array()) return records;
  // The object test comes first, so the id is looked up in objects only. Entries are copied and do
  // not depend on the reply afterwards.
  for (const fw::Json& entry : *list)
    if (entry.is_object() && member(entry, "id")) records.push_back(entry);
  return records;
}

// Gives a pointer rather than a copy, so use it only while the reply is alive and unchanged.
const fw::Json* recordOf(const fw::Json& reply, std::string_view key) {
  if (!reply.is_object()) return nullptr;
  const fw::Json* record = fw::json::objectMember(reply, key);
  if (!record || !member(*record, "id")) return nullptr;
  return record;
}

}  // namespace app::quality_text
