#pragma once

#include <async/lifetime.h>
#include <async/task.h>

#include <functional>
#include <optional>
#include <string>

#include "features/privacy/tracking_notice.h"

namespace fw {
class ProviderContainer;
}

namespace app {

// The screen that asks for consent, as the consent steps see it: the container it reads
// through, whether it is still there, how it shows the notice page (true agreed, false
// declined, none for no answer) and how it shows a short message.
struct ConsentContext {
  fw::ProviderContainer* container = nullptr;
  fw::LifetimeToken alive;
  std::function<fw::Task<std::optional<bool>>(TrackingNotice notice)> showPage;
  std::function<void(std::string message)> showMessage;
};

}  // namespace app
