#pragma once

#include <async/task.h>

#include <functional>
#include <optional>
#include <string>

namespace Gtk {
class Widget;
}
namespace fw {
class ProviderContainer;
}

namespace app {

// One write of a profile card: `write` runs through guardApi; a success calls `onSuccess`
// and shows the text of `successKey` when there is one, a failure is logged and shows
// failureText with `fallbackKey`. The window's snackbar host is taken before anything
// waits, so that the outcome still shows when the card has gone meanwhile. `card` is read
// only before the wait; the container must outlive the task unless it is gone first, in
// which case nothing is shown or called.
fw::Task<void> runCardWrite(Gtk::Widget& card, fw::ProviderContainer& container, fw::Task<void> write,
                            std::function<void()> onSuccess, std::optional<std::string> successKey,
                            std::string fallbackKey, std::string logPrefix);

}  // namespace app
