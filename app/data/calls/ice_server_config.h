#pragma once

#include <optional>
#include <string>
#include <vector>

#include "json/json.h"

namespace app {

// One STUN or TURN server of a call, as the server hands it out with each list. The
// credentials are kept only as long as the list.
struct IceServerConfig {
  std::vector<std::string> urls;  // never empty
  std::optional<std::string> username;
  std::optional<std::string> credential;

  // The entries of a list, in order: an object whose "urls" (a list, or one text) holds no
  // non-empty address is left out, and so is anything that is no object. Not a list: none.
  static std::vector<IceServerConfig> listFromJson(const fw::Json& value);

  // The entry handed to the WebRTC engine: "urls", then "username" and "credential" when
  // they are known.
  fw::Json toRtcMap() const;

  bool operator==(const IceServerConfig&) const = default;
};

}  // namespace app
