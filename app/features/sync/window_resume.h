#pragma once

#include <async/broadcast.h>

#include <functional>

namespace app {

// Calls `onResume` each time the application comes back to the foreground: one of its
// windows becomes active again after none of them was. Without a running GTK
// application nothing is reported.
fw::Subscription windowResumeReports(std::function<void()> onResume);

}  // namespace app
