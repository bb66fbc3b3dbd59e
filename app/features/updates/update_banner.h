#pragma once

#include <ui/card.h>

#include <functional>
#include <string>

#include "features/updates/update_state.h"
#include "features/updates/update_view_model.h"

namespace app {

// The floating card of an optional update, over the top of the application.
class UpdateBanner : public fw::ui::Card {
 public:
  UpdateBanner(const UpdateState& state, const std::string& language, std::function<void(UpdateAction)> onAction);
};

}  // namespace app
