#pragma once

#include <state/family.h>
#include <state/provider.h>

#include <string>

namespace app {

// The unread total that the chat tab shows for one organisation's conversations. The
// conversation list (and its live feed) is not in the application yet, so the total is 0
// for every organisation; the conversations feature gives it its real value. The shell
// invalidates the member of the effective organisation when the application comes back
// to the foreground, so that it loads again, and only when that member exists.
extern const fw::ProviderFamily<int, std::string> chatTabUnreadProvider;

}  // namespace app
