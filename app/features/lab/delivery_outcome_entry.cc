/*
 * Provides an empty opener; calling it untested would throw std::bad_function_call.
 */
#include "features/lab/delivery_outcome_entry.h"

#include <state/ref.h>

namespace app {

const fw::Provider<DeliveryOutcomeOpener> deliveryOutcomeSheetProvider([](fw::Ref&) {
  return DeliveryOutcomeOpener();
});

}  // namespace app
