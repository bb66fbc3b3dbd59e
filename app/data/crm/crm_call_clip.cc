/*
 * Reads call recordings from a JSON list and works out the path from which the audio of each is
 * requested.
 */
#include "data/crm/crm_call_clip.h"

#include <nlohmann/json.hpp>

#include "base/api/record_route.h"
#include "data/crm/crm_reading.h"

namespace app {

std::vector<CrmCallClip> CrmCallClip::listFromJson(const fw::Json& value) {
  std::vector<CrmCallClip> clips;
  if (!value.is_array()) return clips;
  for (const fw::Json& element : value) {
    if (!element.is_object()) continue;
    CrmCallClip clip{crm_read::text(element, "id"), crm_read::text(element, "audioUrl")};
    if (!clip.id.empty()) clips.push_back(std::move(clip));
  }
  return clips;
}

std::string CrmCallClip::path() const {
  // The cut keeps "/calls/" itself: "/api/calls/recordings/7/audio" becomes
  // "/calls/recordings/7/audio". An empty audioUrl finds nothing and falls through to the path
  // built from the id.
  const std::size_t at = audioUrl.find("/calls/");
  if (at != std::string::npos) return audioUrl.substr(at);
  return requestPath("/calls/recordings/", id, "/audio");
}

}  // namespace app
