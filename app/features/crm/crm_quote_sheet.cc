#include "features/crm/crm_quote_sheet.h"

#include <gtkmm/label.h>
#include <log/debug_log.h>
#include <state/provider_container.h>

#include <any>
#include <exception>

#include "base/i18n/locale_provider.h"
#include "base/i18n/tr.h"
#include "components/ops_sheet.h"
#include "components/show_ops_sheet.h"
#include "data/crm/crm_keys.h"
#include "features/crm/crm_display.h"

namespace app {

fw::Task<void> showCrmQuoteSheet(Gtk::Widget& context, fw::ProviderContainer& container, CrmQuote quote) {
  const std::string language = container.read(localeProvider);
  const std::string title = quote.number.empty() ? tr("crmQuotesTitle", language) : quote.number;
  auto& status = *Gtk::make_managed<crm_ui::ValueRow>(tr("crmQuoteStatus", language),
                                                      tr(crmQuoteStatusKey(quote.status), language));
  auto& sheet = *Gtk::make_managed<OpsSheet>(container, title, std::vector<Gtk::Widget*>{&status});
  sheet.set_name("crm-quote-sheet");
  if (Gtk::Widget* window = context.get_toplevel()) sheet.set_size_request(-1, window->get_height() * 90 / 100);
  fw::Task<std::any> closing;
  try {
    closing = showOpsSheet(context, sheet);
  } catch (const std::exception&) {
    fw::debugLog("crm: ", "the quote sheet did not open");
    co_return;
  }
  co_await std::move(closing);
}

}  // namespace app
