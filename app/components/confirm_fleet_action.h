#pragma once

#include <async/task.h>

#include <optional>
#include <string>

namespace Gtk {
class Widget;
}

namespace fw {
class ProviderContainer;
}

namespace app {

// Asks before a destructive or weighty action, in a dialog over the window of `context`
// with the title, the body when given, "Cancel" and the confirm button. True only when
// the confirm button was pressed; cancel, Escape, a click beside it or its window going
// give false. Throws std::logic_error when `context` is in no window host.
// Widget names: fleet-confirm, and its buttons "cancel" and "confirm".
fw::Task<bool> confirmFleetAction(Gtk::Widget& context, fw::ProviderContainer& container, std::string confirmLabel,
                                  std::string title, std::optional<std::string> body = std::nullopt);

}  // namespace app
