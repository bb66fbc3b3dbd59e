/*
 * Reads optional strings and string lists from a call's JSON arguments and throws a ChannelError
 * at the first value that does not fit. Both readers treat a missing key and an explicit null
 * alike, then check the type, then the text. Results are copies, so they do not depend on the JSON
 * afterwards.
 */
#include "chooser_arguments.h"

#include <glib.h>

#include <nlohmann/json.hpp>

namespace chooser_arguments {

namespace {

// Text that goes on into GTK's C strings: UTF-8 without an embedded NUL that would cut it.
bool isCText(const std::string& s) { return g_utf8_validate(s.data(), static_cast<gssize>(s.size()), nullptr); }

std::string quoted(const char* name) { return std::string("\"") + name + "\""; }

}  // namespace

// Only builds the error; the caller has to throw it.
engine::ChannelError badArguments(const std::string& message) { return {kBadArgumentsCode, message}; }

std::optional<std::string> optionalText(const nlohmann::json& arguments, const char* name) {
  auto it = arguments.find(name);
  if (it == arguments.end() || it->is_null()) return std::nullopt;
  if (!it->is_string()) throw badArguments(quoted(name) + " must be a string");
  const auto& text = it->get_ref<const std::string&>();
  // An empty string passes here, unlike in textList.
  if (!isCText(text)) throw badArguments(quoted(name) + " must be UTF-8 text");
  return text;
}

std::vector<std::string> textList(const nlohmann::json& arguments, const char* name) {
  auto it = arguments.find(name);
  if (it == arguments.end() || it->is_null()) return {};
  if (!it->is_array()) throw badArguments(quoted(name) + " must be a list of strings");
  std::vector<std::string> out;
  for (const auto& entry : *it) {
    if (!entry.is_string()) throw badArguments(quoted(name) + " must be a list of strings");
    const auto& text = entry.get_ref<const std::string&>();
    // One bad entry refuses the whole list. The filter reader relies on entries being non-empty
    // when it looks at their first character.
    if (text.empty() || !isCText(text)) throw badArguments(quoted(name) + " holds an empty or invalid entry");
    out.push_back(text);
  }
  return out;
}

}  // namespace chooser_arguments
