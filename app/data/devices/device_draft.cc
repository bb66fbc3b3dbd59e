#include "data/devices/device_draft.h"

#include <glib.h>
#include <text/trimmed_text.h>

#include <nlohmann/json.hpp>

namespace app {

namespace {

void putWhenNotBlank(fw::Json& body, const char* key, const std::optional<std::string>& value) {
  if (!value) return;
  std::string trimmed = fw::trimmedText(*value);
  if (!trimmed.empty()) body[key] = std::move(trimmed);
}

}  // namespace

fw::Json DeviceDraft::toJson() const {
  fw::Json body = fw::Json::object();
  body["orgId"] = orgId;
  body["identifier"] = fw::trimmedText(identifier);
  putWhenNotBlank(body, "name", name);
  putWhenNotBlank(body, "simPhoneNumber", simPhoneNumber);
  if (traccarDeviceId) body["traccarDeviceId"] = *traccarDeviceId;
  return body;
}

std::optional<std::string> DeviceDraft::validationError() const {
  const std::string trimmed = fw::trimmedText(identifier);
  const glong length = g_utf8_strlen(trimmed.data(), static_cast<gssize>(trimmed.size()));
  if (length < 4 || length > 40) return "identifier";
  if (traccarDeviceId && (*traccarDeviceId < 1 || *traccarDeviceId > kMaxTraccarDeviceId)) return "traccarDeviceId";
  return std::nullopt;
}

}  // namespace app
