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

namespace app {

namespace {

constexpr const char* kLogPrefix = "crm quotes: ";
constexpr std::size_t kClientChoices = 200;

std::uint32_t statusColor(std::string_view status) {
  if (status == "sent") return 0xFFF59E0B;
  if (status == "accepted") return 0xFF16A34A;
  if (status == "rejected") return 0xFFDC3545;
  if (status == "expired") return 0xFF3B5BD6;
  return 0xFF6B7280;
}

// A quote as the list shows it: its number, account, total and status.
Gtk::Widget& quoteRow(const CrmQuote& quote, std::int64_t nowMs, const std::string& language) {
  auto& row = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 10);
  row.set_name("crm-quote-card-" + quote.id);
  applyFixedStyle(row, "box { background: #111A2C; border: 1px solid #273449; border-radius: 12px; padding: 10px; }");
  auto& icon = *Gtk::make_managed<fw::ui::Icon>(fw::ui::lucide::fileText);
  applyFixedStyle(icon, "label { color: #94A3B8; }");
  auto& texts = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
  texts.pack_start(crm_ui::rowLine("crm-quote-number", quote.number.empty() ? "—" : quote.number,
                                   "color: #FFFFFF; font-weight: bold;"),
                   Gtk::PACK_SHRINK);
  const bool past = quote.isPastValidity(nowMs);
  std::vector<std::string> parts{quote.accountLabel().value_or(std::string()),
                                 crmAmount(quote.effectiveTotal(), quote.currency)};
  if (past)
    parts.push_back(tr("crmQuoteValidity", language) + " " + quote.validUntil.value_or(std::string()).substr(0, 10) +
                    " · " + tr("crmQuoteExpired", language));
  else if (quote.isDraft())
    parts.push_back(tr("crmQuoteEditable", language));
  texts.pack_start(crm_ui::rowLine("crm-quote-subtitle", crm_ui::joinedParts(parts),
                                   past ? "color: #DC3545;" : "color: #94A3B8;", 2),
                   Gtk::PACK_SHRINK);
  row.pack_start(icon, Gtk::PACK_SHRINK);
  row.pack_start(texts, Gtk::PACK_EXPAND_WIDGET);
  row.pack_start(*Gtk::make_managed<crm_ui::Pill>(tr(crmQuoteStatusKey(quote.status), language),
                                                  statusColor(quote.status), "crm-quote-status-" + quote.status),
                 Gtk::PACK_SHRINK);
  return row;
}

fw::Task<void> sendQuote(std::shared_ptr<const CrmRepository> repository, fw::Json body) {
  fw::Task<CrmQuote> creating = repository->createQuote(std::move(body));
  co_await std::move(creating);
}

fw::Task<std::vector<CrmClient>> clientsOf(fw::ProviderContainer* container, std::optional<std::string> orgId,
                                           fw::Cancellable cancellable) {
  try {
    fw::Task<std::vector<CrmClient>> loading =
        awaitSettled(*container, crmClientsProvider(CrmClientsKey{std::move(orgId), std::nullopt}), cancellable);
    co_return co_await std::move(loading);
  } catch (...) {
    logUnlessCancelled(kLogPrefix, "the client list did not load", std::current_exception());
  }
  co_return std::vector<CrmClient>();
}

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
                                                  [this, status] { setFilter(status); }, statusColor(status));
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
  const std::int64_t nowMs = crmNowMs(ref_);
  for (const CrmQuote& quote : quotes.requireValue()) {
    auto& holder = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
    holder.set_name("crm-quote-" + quote.id);
    holder.pack_start(quoteRow(quote, nowMs, language), Gtk::PACK_SHRINK);
    column.pack_start(holder, Gtk::PACK_SHRINK);
  }
  column.show_all();
  showList("crm-quotes-list", column);
}

std::vector<FleetField> QuotesScreen::newQuoteFields(const std::vector<CrmClient>& clients,
                                                     const std::string& language) {
  std::vector<std::pair<std::string, std::string>> choices;
  for (std::size_t i = 0; i < clients.size() && i < kClientChoices; ++i)
    choices.emplace_back(clients[i].id, clients[i].name);
  const bool any = !choices.empty();
  return {
      {"customerId", tr("crmQuoteField_account", language), FleetFieldKind::choice, any, std::nullopt,
       std::move(choices), std::nullopt},
      {"validUntil", tr("crmQuoteValidity", language), FleetFieldKind::date, false, std::nullopt, {}, std::nullopt},
      {"notes", tr("crmQuoteField_notes", language), FleetFieldKind::multiline, false, std::nullopt, {}, std::nullopt},
  };
}

fw::Json QuotesScreen::newQuoteBody(const FleetFormResult& values) {
  fw::Json body = fw::Json::object();
  for (const auto& [key, value] : values)
    if (value && !value->empty()) body[key] = *value;
  return body;
}

fw::Task<void> QuotesScreen::newQuote(QuotesScreen* self, std::optional<std::string> orgId, fw::LifetimeToken alive) {
  fw::ProviderContainer* container = &self->container_;
  fw::Task<std::vector<CrmClient>> loading = clientsOf(container, orgId, alive.cancellable());
  const std::vector<CrmClient> clients = co_await std::move(loading);
  if (!alive) co_return;
  const std::string language = container->read(localeProvider);
  std::shared_ptr<const CrmRepository> repository = container->read(crmRepositoryProvider);
  FleetSubmit submit = [repository](FleetFormResult values) { return sendQuote(repository, newQuoteBody(values)); };
  fw::Task<bool> showing = showFleetFormSheet(*self, *container, newQuoteFields(clients, language), std::move(submit),
                                              tr("crmNewQuote", language), tr("crmSave", language));
  const bool saved = co_await std::move(showing);
  if (saved) container->invalidate(crmQuotesProvider);
}

}  // namespace app
