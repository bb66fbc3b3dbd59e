/*
 * Checks site drafts and builds the JSON bodies for creating and updating sites. The two drafts
 * share one validation routine and the same helpers for optional fields, so a rule changed there
 * applies to both. Creation leaves unset fields out, while an update sends null for a field that
 * was cleared.
 */
#include "data/sites/site_drafts.h"

#include <glib.h>

#include <array>
#include <nlohmann/json.hpp>
#include <string_view>

#include "json/json_members.h"
#include "text/trimmed_text.h"

namespace app {

namespace {

constexpr std::size_t kMaxNameLength = 120;
constexpr std::array<std::string_view, 5> kCompanySiteTypes{"concrete_plant", "depot", "garage", "office", "other"};

// A blank text is treated like an unset one: for "  " the key does not appear in the body at all.
void putTrimmed(fw::Json& body, const char* key, const std::optional<std::string>& value) {
  if (!value) return;
  std::string trimmed = fw::trimmedText(*value);
  if (!trimmed.empty()) body[key] = std::move(trimmed);
}

template <class T>
void putSet(fw::Json& body, const char* key, const std::optional<T>& value) {
  if (value) body[key] = *value;
}

// The checks both drafts share, type aside.
std::optional<std::string> nameOrCoordinatesError(const std::string& name, bool checkType, const std::string& type,
                                                  const std::optional<double>& latitude,
                                                  const std::optional<double>& longitude) {
  const std::string trimmed = fw::trimmedText(name);
  // The length is counted in characters, not bytes: 120 times "é" takes 240 bytes and still
  // passes.
  const auto length = static_cast<std::size_t>(g_utf8_strlen(trimmed.data(), static_cast<gssize>(trimmed.size())));
  if (trimmed.empty() || length > kMaxNameLength) return "name";
  if (checkType) {
    bool known = false;
    for (std::string_view candidate : kCompanySiteTypes) known = known || candidate == type;
    if (!known) return "type";
  }
  // This comes before the ranges, so a lone latitude of 95 reports "coordinates" and not
  // "latitude". Past this line both values are set or neither is.
  if (latitude.has_value() != longitude.has_value()) return "coordinates";
  if (latitude && (*latitude < -90 || *latitude > 90)) return "latitude";
  if (longitude && (*longitude < -180 || *longitude > 180)) return "longitude";
  return std::nullopt;
}

// A value as the patch compares and sends it: a text trimmed, null when that is empty.
fw::Json patchValue(const fw::Json* value) {
  // A missing key becomes null here, so a field absent from the saved site and null in the edited
  // one counts as unchanged.
  if (!value) return nullptr;
  if (!value->is_string()) return *value;
  std::string trimmed = fw::trimmedText(value->get<std::string>());
  if (trimmed.empty()) return nullptr;
  return trimmed;
}

bool sameValue(const fw::Json& a, const fw::Json& b) {
  // Both sides are read as double, so a saved 200 and an edited 200.0 are equal.
  if (a.is_number() && b.is_number()) return a.get<double>() == b.get<double>();
  return a == b;
}

}  // namespace

fw::Json CompanySiteDraft::toJson() const {
  fw::Json body = fw::Json::object();
  body["orgId"] = orgId;
  body["name"] = fw::trimmedText(name);
  body["type"] = type;
  putTrimmed(body, "address", address);
  putSet(body, "latitude", latitude);
  putSet(body, "longitude", longitude);
  putSet(body, "radiusM", radiusM);
  return body;
}

std::optional<std::string> CompanySiteDraft::validationError() const {
  return nameOrCoordinatesError(name, true, type, latitude, longitude);
}

fw::Json ConstructionSiteDraft::toJson() const {
  fw::Json body = fw::Json::object();
  body["orgId"] = orgId;
  body["name"] = fw::trimmedText(name);
  putTrimmed(body, "customerId", customerId);
  putTrimmed(body, "reference", reference);
  putTrimmed(body, "address", address);
  putTrimmed(body, "contactName", contactName);
  putTrimmed(body, "contactPhone", contactPhone);
  putSet(body, "latitude", latitude);
  putSet(body, "longitude", longitude);
  return body;
}

std::optional<std::string> ConstructionSiteDraft::validationError() const {
  // With the check switched off the empty type is never looked at.
  return nameOrCoordinatesError(name, false, {}, latitude, longitude);
}

fw::Json sitePatch(const fw::Json& saved, const fw::Json& edited) {
  fw::Json patch = fw::Json::object();
  if (!edited.is_object()) return patch;
  // Only keys of the edited object are visited, so a key it lacks is left out of the patch and not
  // cleared.
  for (const auto& [key, value] : edited.items()) {
    fw::Json next = patchValue(&value);
    const fw::Json* before = fw::json::anyMember(saved, key);
    // Saved "Rue 1" and edited " Rue 1 " are the same and skipped; edited to "  " the entry
    // becomes null and is sent.
    if (sameValue(patchValue(before), next)) continue;
    patch[key] = std::move(next);
  }
  return patch;
}

}  // namespace app
