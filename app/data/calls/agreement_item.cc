/*
 * Converts agreed points between the server's JSON and the structs that the review screen edits.
 * Reading drops entries without text and keeps blanks around it; trimming waits until toJson.
 */
#include "data/calls/agreement_item.h"

#include <json/json_members.h>
#include <json/json_text.h>
#include <text/trimmed_text.h>

#include <nlohmann/json.hpp>

namespace app {

std::string AgreementItem::knownType(const std::string& type) {
  for (const char* known : kTypes)
    if (type == known) return type;
  // An unknown type is not kept: "Price" differs from "price" in case, so it reads as "other" and
  // toJson sends "other" back.
  return "other";
}

std::optional<AgreementItem> AgreementItem::fromJson(const fw::Json& value) {
  if (!value.is_object()) return std::nullopt;
  std::optional<std::string> text = fw::json::optionalNonEmptyString(value, "text");
  if (!text) return std::nullopt;
  AgreementItem item;
  item.type = knownType(fw::textOf(fw::json::memberOrNull(value, "type")));
  item.text = std::move(*text);
  item.value = fw::json::optionalNonEmptyString(value, "value");
  return item;
}

std::vector<AgreementItem> AgreementItem::listFromJson(const fw::Json& value) {
  std::vector<AgreementItem> items;
  if (!value.is_array()) return items;
  // Dropped entries leave no gap, so a position in the result may differ from the position in the
  // server's list.
  for (const fw::Json& entry : value)
    if (auto item = fromJson(entry)) items.push_back(std::move(*item));
  return items;
}

fw::Json AgreementItem::toJson() const {
  fw::Json json = fw::Json::object();
  json["type"] = type;
  json["text"] = fw::trimmedText(text);
  if (value) {
    std::string trimmed = fw::trimmedText(*value);
    if (!trimmed.empty()) json["value"] = std::move(trimmed);
  }
  return json;
}

}  // namespace app
