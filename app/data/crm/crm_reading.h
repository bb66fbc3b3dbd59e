#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "json/json.h"

// The reading rules of the CRM records: every member of a CRM record is read by exactly
// one of them, and none fails on a missing key or a value of another kind. They are the
// framework's member readers under the names the records use; a "none" is std::nullopt.
namespace app::crm_read {

// Text: absent or null gives `fallback`; any other value its text form (42 gives "42",
// true gives "true"); blanks are kept.
std::string text(const fw::Json& object, std::string_view key, std::string fallback = {});
// Optional text: none when absent, null or of an empty text form; else the text, untrimmed.
std::optional<std::string> optionalText(const fw::Json& object, std::string_view key);
// The optional-text rule applied to a value itself.
std::optional<std::string> text(const fw::Json& value);
// Integer: a JSON number's integer part (3.7 gives 3); anything else, numeric texts
// included, gives 0. Optional integer: none instead of 0.
std::int64_t integer(const fw::Json& object, std::string_view key);
std::optional<std::int64_t> optionalInteger(const fw::Json& object, std::string_view key);
// Number: a JSON number as a real; anything else 0 (none for the optional form).
double number(const fw::Json& object, std::string_view key);
std::optional<double> optionalNumber(const fw::Json& object, std::string_view key);
// Flag: only the JSON value true. Optional flag: a JSON truth value, else none.
bool flag(const fw::Json& object, std::string_view key);
std::optional<bool> optionalFlag(const fw::Json& object, std::string_view key);
// List of R: the objects of a JSON array, each read by `parse`, in order; other elements
// are skipped and a member that is no array gives none.
template <class R>
std::vector<R> listOf(const fw::Json& object, std::string_view key, R (*parse)(const fw::Json&));
// The objects of the member when it is a list (the part of listOf that reads JSON).
std::vector<fw::Json> objectsIn(const fw::Json& object, std::string_view key);
// Custom fields: the member handed to crmFieldsValues.
fw::Json customFields(const fw::Json& object, std::string_view key);

template <class R>
std::vector<R> listOf(const fw::Json& object, std::string_view key, R (*parse)(const fw::Json&)) {
  std::vector<R> out;
  for (const fw::Json& element : objectsIn(object, key)) out.push_back(parse(element));
  return out;
}

}  // namespace app::crm_read
