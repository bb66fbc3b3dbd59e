#pragma once

#include <async/lifetime.h>
#include <async/task.h>

#include <optional>
#include <string>

#include "data/crm/crm_client.h"

namespace Gtk {
class Widget;
}

namespace fw {
class ProviderContainer;
}

namespace app {

// Phones `number` or opens a WhatsApp chat with it through the desktop's handler. When
// the handler took it and `logAfter` is set, opens the log sheet for `target` (the client
// or lead an entry would belong to) with the kind "whatsapp" or "call", the number and
// `leadId`, and waits until it closes. A link that cannot be built or opened shows
// "callDriverFailed" in the window's snack bar. When `alive` ended meanwhile nothing is
// shown. True when the launch succeeded.
fw::Task<bool> crmReach(Gtk::Widget& context, fw::ProviderContainer& container, fw::LifetimeToken alive,
                        bool logAfter, CrmClient target, std::string number, bool whatsApp,
                        std::optional<std::string> leadId = std::nullopt);

}  // namespace app
