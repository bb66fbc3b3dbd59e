// The route pattern and query readers over any text: the first line is a pattern, the
// rest a location's path and query. A pattern builds paths that it matches again with the
// same parameters; a query encoded and read again is the same query.
#include <router/route_pattern.h>
#include <router/route_query.h>

#include <cctype>
#include <optional>
#include <stdexcept>

#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto [patternText, location] = fuzzing::firstLine(fuzzing::textOf(data, size));
  const auto question = location.find('?');
  const std::string_view path = location.substr(0, question);
  const std::string_view queryText =
      question == std::string_view::npos ? std::string_view() : location.substr(question + 1);

  const fw::RouteQuery query = fw::RouteQuery::parse(queryText);
  fuzzing::require(fw::RouteQuery::parse(query.encode()) == query, "an encoded query reads back the same");
  for (const auto& [name, value] : query.entries())
    fuzzing::require(query.get(name).has_value(), "every name of a query is found");
  (void)fw::RouteQuery::formDecode(queryText);

  // The application's patterns are its own plain texts: literals of letters, digits, "-"
  // and "_", parameters after ":".
  for (char c : patternText)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '/' && c != ':' && c != '-' && c != '_') return 0;
  std::optional<fw::RoutePattern> pattern;
  try {
    pattern.emplace(patternText);
  } catch (const std::invalid_argument&) {
    return 0;
  }
  if (const auto params = pattern->match(path)) {
    bool buildable = true;
    for (const auto& [name, value] : *params) buildable = buildable && !value.empty();
    if (buildable) {
      const std::string built = pattern->build(*params);
      const auto again = pattern->match(built);
      fuzzing::require(again.has_value() && *again == *params, "a built path matches with the same parameters");
    }
  }
  fw::PathParameters given;
  for (const auto& name : pattern->parameterNames()) given[name] = std::string(path);
  if (!path.empty() && path.find('\0') == std::string_view::npos) {
    const std::string built = pattern->build(given);
    const auto again = pattern->match(built);
    fuzzing::require(again.has_value() && *again == given, "any value goes into one segment and back");
  }
  return 0;
}
