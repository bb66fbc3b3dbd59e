#include "data/sync/sync_json.h"

#include <json/json_text.h>

#include <nlohmann/json.hpp>

namespace app {

namespace {

const fw::Json* member(const fw::Json& object, std::string_view key) {
  if (!object.is_object()) return nullptr;
  auto it = object.find(key);
  return it == object.end() ? nullptr : &*it;
}

bool hasStringId(const fw::Json& value) {
  const fw::Json* id = member(value, "id");
  return id && id->is_string();
}

}  // namespace

fw::Json asMap(const fw::Json& object, std::string_view key) {
  const fw::Json* value = member(object, key);
  return value && value->is_object() ? *value : fw::Json::object();
}

std::vector<fw::Json> rowList(const fw::Json& object, std::string_view key) {
  std::vector<fw::Json> rows;
  const fw::Json* value = member(object, key);
  if (!value || !value->is_array()) return rows;
  for (const auto& item : *value)
    if (item.is_object()) rows.push_back(item);
  return rows;
}

std::vector<fw::Json> takeRowList(fw::Json& object, std::string_view key) {
  std::vector<fw::Json> rows;
  if (!object.is_object()) return rows;
  auto value = object.find(key);
  if (value == object.end() || !value->is_array()) return rows;
  rows.reserve(value->size());
  for (auto& item : *value)
    if (item.is_object()) rows.push_back(std::move(item));
  return rows;
}

std::vector<std::string> stringList(const fw::Json& object, std::string_view key) {
  std::vector<std::string> names;
  const fw::Json* value = member(object, key);
  if (!value || !value->is_array()) return names;
  for (const auto& item : *value) names.push_back(fw::textOf(item));
  return names;
}

std::optional<std::string> memberText(const fw::Json& object, std::string_view key) {
  const fw::Json* value = member(object, key);
  if (!value || value->is_null()) return std::nullopt;
  return fw::textOf(*value);
}

fw::Json decodeJsonText(const std::optional<std::string>& text) {
  if (!text) return nullptr;
  fw::Json value = fw::Json::parse(*text, nullptr, false);
  return value.is_discarded() ? fw::Json(nullptr) : value;
}

std::optional<fw::Json> rowFrom(const fw::Json& reply, std::string_view rowId) {
  if (!reply.is_object()) return std::nullopt;
  const fw::Json* id = member(reply, "id");
  if ((id ? fw::idText(*id) : std::string()) == rowId) return reply;
  for (const auto& [name, value] : reply.items()) {
    (void)name;
    if (!value.is_object()) continue;
    const fw::Json* inner = member(value, "id");
    if ((inner ? fw::idText(*inner) : std::string()) == rowId) return value;
  }
  return std::nullopt;
}

std::optional<fw::Json> createdRowFrom(const fw::Json& reply) {
  if (!reply.is_object()) return std::nullopt;
  const fw::Json* id = member(reply, "id");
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
