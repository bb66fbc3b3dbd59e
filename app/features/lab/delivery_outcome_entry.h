#pragma once

#include <async/task.h>
#include <state/provider.h>

#include <functional>
#include <string>

namespace Gtk {
class Widget;
}

namespace fw {
class ProviderContainer;
}

// The one way into the delivery outcome sheet of the lab feature. The sheet itself is
// the lab's to build: until it fills this entry the opener is empty, and the concrete
// screens offer no outcome entry and open nothing after a confirmation.
namespace app {

// Opens the outcome sheet for a trip over the window of `context`, with the reference
// volume in m³; true when an outcome was recorded.
using DeliveryOutcomeOpener = std::function<fw::Task<bool>(Gtk::Widget& context, fw::ProviderContainer& container,
                                                           std::string tripId, double volumeM3)>;

extern const fw::Provider<DeliveryOutcomeOpener> deliveryOutcomeSheetProvider;

}  // namespace app
