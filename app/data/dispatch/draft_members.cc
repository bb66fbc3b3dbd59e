#include "data/dispatch/draft_members.h"

#include <text/trimmed_text.h>

#include <nlohmann/json.hpp>

#include <cstdint>
#include <stdexcept>

#include "data/local/store_time.h"

namespace app {

std::string utcMillisText(const Glib::DateTime& instant) {
  if (!instant) throw std::invalid_argument("a trip's departure is missing");
  const std::int64_t ms = instant.to_unix() * 1000 + instant.get_microsecond() / 1000;
  return isoUtcText(ms);
}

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

void putDispatchOverride(fw::Json& body, const std::optional<std::string>& reason) {
  if (!reason) return;
  std::string trimmed = fw::trimmedText(*reason);
  if (trimmed.empty()) return;
  fw::Json override = fw::Json::object();
  override["reason"] = std::move(trimmed);
  body["dispatchOverride"] = std::move(override);
}

}  // namespace app
