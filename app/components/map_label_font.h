#pragma once

namespace app {

// The families of every text drawn on a map (pin labels, site names, the legend), the
// application's own fonts in both scripts: without them Pango falls back to a serif face.
inline constexpr char kMapLabelFamilies[] = "Source Sans 3, IBM Plex Sans Arabic, Inter";

}  // namespace app
