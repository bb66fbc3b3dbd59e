/*
 * Holds the rules for leaving a member out of a payload, shared by the order and trip bodies.
 */
#include "data/dispatch/draft_members.h"

#include <text/trimmed_text.h>

#include <nlohmann/json.hpp>

namespace app {

// The value is not trimmed: a text of blanks counts as present and is sent.
void putNonEmpty(fw::Json& body, const char* key, const std::optional<std::string>& value) {
  if (value && !value->empty()) body[key] = *value;
}

void putTrimmed(fw::Json& body, const char* key, const std::string& value) {
  std::string trimmed = fw::trimmedText(value);
  if (!trimmed.empty()) body[key] = std::move(trimmed);
}

void putAccepts(fw::Json& body, bool overCapacity, bool overAllocation) {
  if (overCapacity) body["acceptOverCapacity"] = true;
  if (overAllocation) body["acceptOverAllocation"] = true;
}

// A none or blank reason leaves the body untouched; "  urgent " gives {"reason": "urgent"}.
void putDispatchOverride(fw::Json& body, const std::optional<std::string>& reason) {
  if (!reason) return;
  std::string trimmed = fw::trimmedText(*reason);
  if (trimmed.empty()) return;
  fw::Json override = fw::Json::object();
  override["reason"] = std::move(trimmed);
  body["dispatchOverride"] = std::move(override);
}

}  // namespace app
