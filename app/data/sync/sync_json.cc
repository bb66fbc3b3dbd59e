/*
 * Digs usable JSON out of stored texts and out of the server's answers to writes. The row finders
 * look at an answer itself first and then one level down, at its members, and return a copy.
 */
#include "data/sync/sync_json.h"

#include <json/json_members.h>
#include <json/json_text.h>

#include <nlohmann/json.hpp>

namespace app {

namespace {

bool hasStringId(const fw::Json& value) {
  const fw::Json* id = fw::json::member(value, "id");
  return id && id->is_string();
}

}  // namespace

fw::Json decodeJsonText(const std::optional<std::string>& text) {
  if (!text) return nullptr;
  // The non-throwing parse marks bad text as discarded; turning that into null leaves callers one
  // case to handle.
  fw::Json value = fw::Json::parse(*text, nullptr, false);
  return value.is_discarded() ? fw::Json(nullptr) : value;
}

std::optional<fw::Json> rowFrom(const fw::Json& reply, std::string_view rowId) {
  if (!reply.is_object()) return std::nullopt;
  const fw::Json* id = fw::json::member(reply, "id");
  if ((id ? fw::idText(*id) : std::string()) == rowId) return reply;
  for (const auto& [name, value] : reply.items()) {
    (void)name;
    if (!value.is_object()) continue;
    const fw::Json* inner = fw::json::member(value, "id");
    if ((inner ? fw::idText(*inner) : std::string()) == rowId) return value;
  }
  return std::nullopt;
}

// Two candidates are ambiguous and give none: {"a": {"id": "x"}, "b": {"id": "y"}} ends with found
// == 2, while the first member alone would be returned.
std::optional<fw::Json> createdRowFrom(const fw::Json& reply) {
  if (!reply.is_object()) return std::nullopt;
  const fw::Json* id = fw::json::member(reply, "id");
  if (id && id->is_string() && !id->get_ref<const std::string&>().empty()) return reply;
  std::optional<fw::Json> only;
  int found = 0;
  for (const auto& [name, value] : reply.items()) {
    (void)name;
    if (!value.is_object() || !hasStringId(value)) continue;
    ++found;
    only = value;
  }
  return found == 1 ? only : std::nullopt;
}

}  // namespace app
