/*
 * Reads a reference inside an alert and chooses the text that shows it.
 */
#include "data/alerts/alert_ref.h"

#include <glib.h>
#include <json/json_members.h>
#include <text/trimmed_text.h>

#include <nlohmann/json.hpp>

#include "data/fleet/truck_label.h"

namespace app {

namespace {

// An id this short is shown whole; a longer one (a UUID) by its first 8 characters.
constexpr long kWholeIdBelow = 18;

// g_utf8_strlen expects valid UTF-8, so other text is counted in bytes.
long characters(const std::string& text) {
  if (!g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr)) return static_cast<long>(text.size());
  return g_utf8_strlen(text.data(), static_cast<gssize>(text.size()));
}

}  // namespace

std::optional<AlertRef> AlertRef::fromJson(const fw::Json& value) {
  if (!value.is_object()) return std::nullopt;
  AlertRef ref;
  ref.id = fw::json::text(value, "id");
  ref.name = fw::json::text(value, "name");
  // Tested before the plate is read: a plate alone does not make a reference.
  if (ref.id.empty() && ref.name.empty()) return std::nullopt;
  ref.plate = fw::json::optionalNonEmptyString(value, "plate");
  return ref;
}

std::string AlertRef::label() const {
  const bool unnamed = fw::trimmedText(name).empty() && fw::trimmedText(plate.value_or("")).empty();
  // An unnamed 17-character id is returned whole; one of 18 goes on to truckLabel.
  if (unnamed && characters(id) < kWholeIdBelow) return id;
  return truckLabel(name, plate, id);
}

}  // namespace app
