/*
 * Gives the CRM records one fixed set of rules for reading JSON members, by passing the calls on
 * to the framework's readers. Only optional text has logic of its own here, shared by the form
 * that takes a key and the form that takes a value.
 */
#include "data/crm/crm_reading.h"

#include <json/json_lists.h>
#include <json/json_members.h>
#include <json/json_numbers.h>
#include <json/json_text.h>

#include <nlohmann/json.hpp>

#include "data/crm/crm_fields.h"

namespace app::crm_read {

std::string text(const fw::Json& object, std::string_view key, std::string fallback) {
  return fw::json::text(object, key, std::move(fallback));
}

std::optional<std::string> optionalText(const fw::Json& object, std::string_view key) {
  // Goes through memberOrNull so that the rule for null values decides the absent key too.
  return text(fw::json::memberOrNull(object, key));
}

std::optional<std::string> text(const fw::Json& value) {
  if (value.is_null()) return std::nullopt;
  std::string text = fw::textOf(value);
  // The test is for an empty text without trimming, so a text of one blank is kept.
  if (text.empty()) return std::nullopt;
  return text;
}

std::int64_t integer(const fw::Json& object, std::string_view key) { return fw::json::truncatedNumber(object, key); }

std::optional<std::int64_t> optionalInteger(const fw::Json& object, std::string_view key) {
  return fw::json::optionalTruncatedNumber(object, key);
}

double number(const fw::Json& object, std::string_view key) { return fw::json::number(object, key); }

std::optional<double> optionalNumber(const fw::Json& object, std::string_view key) {
  return fw::json::optionalNumber(object, key);
}

bool flag(const fw::Json& object, std::string_view key) { return fw::json::flag(object, key); }

std::optional<bool> optionalFlag(const fw::Json& object, std::string_view key) {
  return fw::json::optionalFlag(object, key);
}

std::vector<fw::Json> objectsIn(const fw::Json& object, std::string_view key) {
  // Gives copies, so the rows that listOf walks through do not depend on the source object.
  return fw::json::objectsOf(fw::json::member(object, key));
}

fw::Json customFields(const fw::Json& object, std::string_view key) {
  return crmFieldsValues(fw::json::memberOrNull(object, key));
}

}  // namespace app::crm_read
