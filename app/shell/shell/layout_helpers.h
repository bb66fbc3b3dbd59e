#pragma once

#include "navigation/window/content_padding.h"

namespace app {

// Whether the application is in the foreground or about to be: true while its state is
// not known yet (no display, no window shown yet) and while a main window is shown and not
// minimised, active or not; false when every main window is hidden or minimised.
bool appIsOnScreen();

}  // namespace app
