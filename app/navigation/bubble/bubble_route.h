#pragma once

#include <string_view>

namespace app {

// A start inside a chat bubble opens a route under this prefix.
inline constexpr std::string_view kBubbleRoutePrefix = "/chat/bubble/";

inline bool isBubbleRoute(std::string_view route) { return route.starts_with(kBubbleRoutePrefix); }

}  // namespace app
