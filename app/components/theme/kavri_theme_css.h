#pragma once

#include <string>

#include "components/theme/kavri_theme.h"

namespace app {

// The GTK style sheet of one application theme: the page, the type scale, the shapes of
// the shared components, the meaning colours as classes, and the operations overlay.
std::string kavriThemeCss(const KavriTheme& theme);

}  // namespace app
