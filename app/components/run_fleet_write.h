#pragma once

#include <async/task.h>

#include <functional>
#include <string>

namespace Gtk {
class Widget;
}

namespace fw {
class ProviderContainer;
}

namespace app {

// Runs a write that needs no form and tells its outcome in the snack bar of the window
// of `context`: the text of `okKey` and true on success; on any failure its failure text
// (`failKey` as the fallback; `offlineKey`, when given, for a server that could not be
// reached) and false. The window's snack bar is found before the
// write starts, so the outcome still shows when the calling screen closed meanwhile.
fw::Task<bool> runFleetWrite(Gtk::Widget& context, fw::ProviderContainer& container,
                             std::function<fw::Task<void>()> action, std::string okKey = "ffSaved",
                             std::string failKey = "ffSaveFailed", std::string offlineKey = {});

}  // namespace app
