// The framework's JSON reader set over any text: the parser, the in-place scanner (which
// must refuse exactly what the parser refuses and give the same values), and the member,
// list and number readers over every member of what parses.
#include <json/format_error.h>
#include <json/json.h>
#include <json/json_lists.h>
#include <json/json_members.h>
#include <json/json_numbers.h>
#include <json/json_scanner.h>
#include <json/json_text.h>

#include <nlohmann/json.hpp>

#include "fuzz_input.h"

namespace {

void readMembers(const fw::Json& object) {
  for (const auto& [key, value] : object.items()) {
    (void)fw::json::text(object, key);
    (void)fw::json::optionalTrimmedText(object, key);
    (void)fw::json::optionalStringOrNumber(object, key);
    try {
      (void)fw::json::nullableString(object, key);
      fuzzing::require(value.is_null() || value.is_string(), "a nullable text is null or a string");
    } catch (const fw::FormatError&) {
      fuzzing::require(!value.is_null() && !value.is_string(), "only a member that is no text is refused");
    }
    (void)fw::json::flag(object, key);
    (void)fw::json::flagNotFalse(object, key);
    (void)fw::json::objectOrEmpty(object, key);
    (void)fw::json::listOfObjects(object, key);
    (void)fw::json::listOfTexts(object, key);
    (void)fw::json::listOfNonEmptyStrings(object, key);
    (void)fw::json::optionalReal(object, key);
    (void)fw::json::optionalInteger(object, key);
    (void)fw::json::optionalTruncatedInteger(object, key);
    (void)fw::json::roundedIntegerOf(&value);
    (void)fw::json::truncatedNumber(object, key);
    (void)fw::textOf(value);
    (void)fw::idText(value);
  }
}

// The scanner's walk of the whole text, each top-level value built as the parser builds it.
std::optional<fw::Json> scanned(std::string_view text) {
  const fw::JsonScanner scan(text);
  try {
    const std::size_t at = scan.start();
    const std::size_t end = scan.skip(at);
    scan.finish(end);
    return scan.value(at, end);
  } catch (const fw::JsonScanner::Invalid&) {
    return std::nullopt;
  } catch (const nlohmann::json::exception&) {
    return std::nullopt;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text = fuzzing::textOf(data, size);
  const fw::Json parsed = fw::Json::parse(text, nullptr, false);
  const std::optional<fw::Json> walked = scanned(text);
  // The parser stops at a NUL byte as at the end of the text; the scanner refuses it, as
  // the sync pull refuses every answer that holds one.
  if (text.find('\0') != std::string_view::npos)
    fuzzing::require(!walked.has_value(), "the scanner refuses a text with a NUL byte");
  else
    fuzzing::require(walked.has_value() == !parsed.is_discarded(), "the scanner refuses what the parser refuses");
  if (parsed.is_discarded() || !walked) return 0;
  fuzzing::require(walked->dump() == parsed.dump(), "the scanner gives the parser's value");
  if (parsed.is_object()) readMembers(parsed);
  (void)fw::json::replyRows(parsed, "rows");
  (void)fw::json::objectsOf(&parsed);
  return 0;
}
