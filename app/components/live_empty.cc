#include "components/live_empty.h"

#include <ui/lucide.h>

#include "base/i18n/locale_provider.h"
#include "base/i18n/tr.h"

namespace app {

LiveEmpty::LiveEmpty(fw::ProviderContainer& container, std::string messageKey)
    : fw::ui::EmptyState(kKey, fw::ui::lucide::inbox, {}, {}),
      messageKey_(std::move(messageKey)),
      ref_(container, [this] { build(); }) {
  ref_.rebuild();
}

void LiveEmpty::build() { setMessage(tr(messageKey_, ref_.watch(localeProvider))); }

}  // namespace app
