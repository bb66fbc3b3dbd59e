#pragma once

#include <async/task.h>

#include <optional>
#include <string>
#include <vector>

#include "data/dispatch/dispatch_block.h"

namespace Gtk {
class Widget;
}

namespace fw {
class ProviderContainer;
}

namespace app {

// The gate's dialog for a non-empty list of blocks, over the window of `context`, each
// block a line "• " and its text. With the right to override it asks for the reason
// (DispatchOverrideDialog) and gives it trimmed, or none when cancelled or dismissed.
// Without it, the dialog "hse-dispatch-blocked-dialog" says that only an HSE or
// operations manager can override, offers "Close" alone and always gives none. Throws
// std::logic_error when `context` is in no window host.
fw::Task<std::optional<std::string>> askDispatchOverride(Gtk::Widget& context, fw::ProviderContainer& container,
                                                         std::vector<DispatchBlock> blocks, bool canOverride);

// The dialog's lines for the blocks, joined by line breaks.
std::string dispatchBlockLines(const std::vector<DispatchBlock>& blocks, const std::string& language);

}  // namespace app
