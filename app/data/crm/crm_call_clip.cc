#include "data/crm/crm_call_clip.h"

#include <http/url_encoding.h>
#include <json/json_members.h>

#include <nlohmann/json.hpp>

namespace app {

std::vector<CrmCallClip> CrmCallClip::listFromJson(const fw::Json& value) {
  std::vector<CrmCallClip> clips;
  if (!value.is_array()) return clips;
  for (const fw::Json& element : value) {
    if (!element.is_object()) continue;
    CrmCallClip clip{fw::json::text(element, "id"), fw::json::text(element, "audioUrl")};
    if (!clip.id.empty()) clips.push_back(std::move(clip));
  }
  return clips;
}

std::string CrmCallClip::path() const {
  const std::size_t at = audioUrl.find("/calls/");
  if (at != std::string::npos) return audioUrl.substr(at);
  return "/calls/recordings/" + fw::pathSegment(id) + "/audio";
}

}  // namespace app
