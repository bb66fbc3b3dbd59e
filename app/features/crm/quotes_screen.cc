#include "features/crm/quotes_screen.h"

#include <async/spawn.h>
#include <gtkmm/label.h>
#include <gtkmm/scrolledwindow.h>
#include <ui/icon.h>
#include <ui/lucide.h>

#include <exception>
#include <memory>
#include <utility>

#include "base/api/api_failure.h"
#include "base/i18n/locale_provider.h"
#include "base/i18n/tr.h"
#include "components/fixed_style.h"
#include "components/fleet_form_sheet.h"
#include "components/live_empty.h"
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
  start();
}

void QuotesScreen::setFilter(std::optional<std::string> status) {
  filter_ = std::move(status);
  ref_.rebuild();
}

void QuotesScreen::refresh() { container_.invalidate(crmQuotesProvider); }

void QuotesScreen::add() { fw::spawn(newQuote(this, orgId_, lifetime_.token()), kLogPrefix); }

void QuotesScreen::buildContent(const std::string& language) {
  orgId_ = ref_.watch(effectiveOrgIdProvider);
  buildChips(language);
  buildList(language);
}

void QuotesScreen::buildChips(const std::string& language) {
  auto& row = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  auto& all = *Gtk::make_managed<crm_ui::Chip>(tr("crmFilterAll", language), !filter_,
                                               [this] { setFilter(std::nullopt); });
  all.set_name("crm-quote-filter-all");
  row.pack_start(all, Gtk::PACK_SHRINK);
  for (const char* word : kChipStatuses) {
    const std::string status(word);
    auto& chip = *Gtk::make_managed<crm_ui::Chip>(tr(crmQuoteStatusKey(status), language), filter_ == status,
                                                  [this, status] { setFilter(status); }, crmQuoteStatusColor(status));
    chip.set_name("crm-quote-filter-" + status);
    row.pack_start(chip, Gtk::PACK_SHRINK);
  }
  auto& strip = *Gtk::make_managed<Gtk::ScrolledWindow>();
  strip.set_policy(Gtk::POLICY_AUTOMATIC, Gtk::POLICY_NEVER);
  strip.add(row);
  strip.show_all();
  chips_.display(strip, false);
}

void QuotesScreen::buildList(const std::string& language) {
  const auto quotes = ref_.watch(crmQuotesProvider(CrmQuotesKey{orgId_, filter_}));
  if (!settled(quotes, [this] { container_.invalidate(crmQuotesProvider); }, "the quotes")) return;
  auto& column = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 8);
  column.set_margin_start(16);
  column.set_margin_end(16);
  column.set_margin_top(8);
  column.set_margin_bottom(88);  // the add button floats over the end
  auto& intro = *Gtk::make_managed<Gtk::Label>(tr("crmQuotesIntro", language));
  intro.set_name("crm-quotes-intro");
  intro.set_xalign(0);
  intro.set_line_wrap(true);
  applyFixedStyle(intro, "label { color: #94A3B8; }");
  column.pack_start(intro, Gtk::PACK_SHRINK);
  if (quotes.requireValue().empty())
    column.pack_start(*Gtk::make_managed<LiveEmpty>(container_, "crmNoQuotes"), Gtk::PACK_EXPAND_WIDGET);
  for (const CrmQuote& quote : quotes.requireValue()) {
    auto& holder = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
    holder.set_name("crm-quote-" + quote.id);
    holder.pack_start(*Gtk::make_managed<CrmQuoteRow>(ref_, container_, quote), Gtk::PACK_SHRINK);
    column.pack_start(holder, Gtk::PACK_SHRINK);
  }
  column.show_all();
  showList("crm-quotes-list", column);
}

fw::Task<void> QuotesScreen::newQuote(QuotesScreen* self, std::optional<std::string> orgId, fw::LifetimeToken alive) {
  fw::Task<bool> creating = runCrmNewQuote(*self, self->container_, alive, std::move(orgId));
  co_await std::move(creating);
}

}  // namespace app
