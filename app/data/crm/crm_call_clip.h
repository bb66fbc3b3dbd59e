#pragma once

#include <string>
#include <vector>

#include "json/json.h"

namespace app {

// One recording of a call, as the call's recordings list gives it.
struct CrmCallClip {
  std::string id;        // never empty
  std::string audioUrl;  // may be empty

  // The clips of a JSON list: each object whose "id", as text, is not empty, in order;
  // anything but a list gives none.
  static std::vector<CrmCallClip> listFromJson(const fw::Json& value);

  // The request path of the audio: audioUrl from its first "/calls/" on (a full address,
  // or one with the API prefix, becomes a path under the API base); else
  // "/calls/recordings/<id>/audio" with the id as one path segment.
  std::string path() const;

  bool operator==(const CrmCallClip&) const = default;
};

}  // namespace app
