#pragma once

#include <async/task.h>

#include <optional>
#include <string>

#include "data/sites/construction_site.h"

namespace Gtk {
class Widget;
}

namespace fw {
class ProviderContainer;
}

namespace app {

// Makes a pour site for the customer from the order sheet, over the window of
// `context`: the created site, or none when the user cancelled. The sheet asks for the
// site's name and address and creates it through the site service; a refusal keeps it
// open with its message.
fw::Task<std::optional<ConstructionSite>> createOrderPourSite(Gtk::Widget& context, fw::ProviderContainer& container,
                                                              std::string orgId, std::string customerId);

}  // namespace app
