/*
 * Shows the organisation's quotes under a row of status chips and starts the writing of a new one.
 * The organisation and the chosen status together form the key of the watched list, so a chip
 * changes which list is watched and nothing is filtered here. The base class gives the frame and
 * calls back for the content, the refresh and the add button.
 */
#include "features/crm/quotes_screen.h"

#include <async/spawn.h>
#include <gtkmm/label.h>
#include <ui/icon.h>
#include <ui/lucide.h>

#include <exception>
#include <memory>
#include <iterator>
#include <utility>
#include <vector>

#include "base/api/api_failure.h"
#include "base/i18n/locale_provider.h"
#include "base/i18n/tr.h"
#include "components/fleet_form_sheet.h"
#include "data/crm/crm_deal_providers.h"
#include "data/crm/crm_keys.h"
#include "data/crm/crm_providers.h"
#include "data/crm/crm_text.h"
#include "data/orgs/org_providers.h"
#include "data/provider_future.h"
#include "features/crm/crm_display.h"
#include "features/crm/crm_quote_sheet.h"

namespace app {

namespace {

constexpr const char* kLogPrefix = "crm quotes: ";

}  // namespace

QuotesScreen::QuotesScreen(fw::ProviderContainer& container, fw::Router& router)
    : CrmListScreen(container, router,
                    {"crm-quotes-screen", "crm-quotes-bar", "crmQuotesTitle", "crm-quotes-refresh", nullptr, nullptr,
                     "crm-add-quote", "crmNewQuote"}) {
  // Runs after the base and the members are constructed, so filter_ and orgId_ can be read by the
  // first build.
  start();
}

void QuotesScreen::setFilter(std::optional<std::string> status) {
  // Stored before the rebuild, which reads it for both the marked chip and the key of the list.
  filter_ = std::move(status);
  ref_.rebuild();
}

void QuotesScreen::refresh() { container_.invalidate(crmQuotesProvider); }

// Passes the organisation of the last build by value; a later change of orgId_ does not affect a
// form already under way.
void QuotesScreen::add() { fw::spawn(newQuote(this, orgId_, lifetime_.token()), kLogPrefix); }

void QuotesScreen::buildContent(const std::string& language) {
  // Set before buildList(), whose key needs it.
  orgId_ = ref_.watch(effectiveOrgIdProvider);
  buildChips(language);
  buildList(language);
}

void QuotesScreen::buildChips(const std::string& language) {
  const std::vector<std::string> statuses(std::begin(kChipStatuses), std::end(kChipStatuses));
  showStatusChips("crm-quote-filter-", filter_, statuses, crmQuoteStatusKey, crmQuoteStatusColor,
                  [this](std::optional<std::string> status) { setFilter(std::move(status)); }, language);
}

void QuotesScreen::buildList(const std::string& language) {
  const auto quotes = ref_.watch(crmQuotesProvider(CrmQuotesKey{orgId_, filter_}));
  // The rows below call requireValue(), so they are built only once this has let the list through.
  if (!settled(quotes, [this] { container_.invalidate(crmQuotesProvider); }, "the quotes")) return;
  Gtk::Box& column = listColumn(8, "crm-quotes-intro", "crmQuotesIntro", language);
  if (quotes.requireValue().empty()) packEmpty(column, "crmNoQuotes");
  for (const CrmQuote& quote : quotes.requireValue())
    packRow(column, "crm-quote-" + quote.id, *Gtk::make_managed<CrmQuoteRow>(ref_, container_, quote));
  column.show_all();
  showList("crm-quotes-list", column);
}

// Static, with the screen as a pointer beside its lifetime token, because the screen may go while
// the form is open. Nothing of self is used after the await; code added there must test alive
// first.
fw::Task<void> QuotesScreen::newQuote(QuotesScreen* self, std::optional<std::string> orgId, fw::LifetimeToken alive) {
  fw::Task<bool> creating = runCrmNewQuote(*self, self->container_, alive, std::move(orgId));
  co_await std::move(creating);
}

}  // namespace app
