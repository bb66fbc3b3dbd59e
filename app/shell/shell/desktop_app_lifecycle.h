#pragma once

#include <state/override.h>

namespace app {

// The desktop's application lifecycle in place of the hand-moved one: on screen as
// appIsOnScreen says; a resume each time a window of the application becomes active
// again after none was, a pause when none is active any more, and a hide once every
// window is hidden or minimised.
fw::Override desktopAppLifecycleOverride();

}  // namespace app
