#pragma once

#include <memory>

#include "features/updates/update_controller.h"
#include "features/updates/update_view_model.h"

namespace app {

// Starts the controller's operation for a button; its failure is logged, never thrown.
void runUpdateAction(const std::shared_ptr<UpdateController>& controller, UpdateAction action);

}  // namespace app
