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

// "Cancel this order?" with an optional reason of at most 300 characters: the trimmed
// reason, possibly empty, when the user cancels the order; none for "Back" or a dismissal.
// Widget names: order-cancel-dialog, order-cancel (the field), order-cancel-save (the red
// "Cancel order"), order-cancel-cancel ("Back").
fw::Task<std::optional<std::string>> askCancelOrderReason(Gtk::Widget& context, fw::ProviderContainer& container);

}  // namespace app
