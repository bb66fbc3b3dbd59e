#pragma once

#include <async/task.h>

#include "data/crm/crm_quote.h"

namespace Gtk {
class Widget;
}

namespace fw {
class ProviderContainer;
}

namespace app {

// Opens the quote's sheet over the window of `context`, 90 % of the window's height;
// completes when it closes. Logs and completes at once when `context` is in no window.
fw::Task<void> showCrmQuoteSheet(Gtk::Widget& context, fw::ProviderContainer& container, CrmQuote quote);

}  // namespace app
