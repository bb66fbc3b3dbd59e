#include "components/live_error.h"

#include <ui/lucide.h>

#include "base/i18n/locale_provider.h"
#include "base/i18n/tr.h"

namespace app {

LiveError::LiveError(fw::ProviderContainer& container, std::function<void()> retry, std::optional<std::string> message)
    : fw::ui::ErrorState(kKey, fw::ui::lucide::cloudOff, {}, {}, {}),
      retry_(std::move(retry)),
      message_(std::move(message)),
      ref_(container, [this] { build(); }) {
  signalRetry().connect([this] {
    if (retry_) retry_();
  });
  ref_.rebuild();
}

void LiveError::build() {
  const std::string language = ref_.watch(localeProvider);
  setMessage(message_ ? *message_ : tr("errLoad", language));
  setAction(tr("offRetry", language));
}

}  // namespace app
