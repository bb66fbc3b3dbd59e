#pragma once

#include <async/task.h>

#include <optional>
#include <string>

#include "data/crm/crm_activity.h"
#include "data/crm/crm_client.h"

namespace Gtk {
class Widget;
}

namespace fw {
class ProviderContainer;
}

namespace app {

// Opens the sheet on which one conversation with `client` is logged, over the window of
// `context`, and gives the activity it was saved as (logged online or queued offline),
// or none when the sheet was closed without saving. `kind` is the kind chosen at first,
// `contactPhone` a number to prefill (the one just dialled), `leadId` the lead the
// activity also belongs to. An opener without a client passes one with an empty id and a
// name. The container must outlive the sheet.
fw::Task<std::optional<CrmActivity>> showCrmLogSheet(Gtk::Widget& context, fw::ProviderContainer& container,
                                                     CrmClient client, std::string kind = "whatsapp",
                                                     std::optional<std::string> contactPhone = std::nullopt,
                                                     std::optional<std::string> leadId = std::nullopt);

}  // namespace app
