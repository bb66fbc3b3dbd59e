/*
 * Lists the clients of the current organisation for the typed search and, on request, narrows them
 * to those with a follow-up. buildContent() stores the search text and the organisation, updates
 * the filter button and builds the rows. reload() makes its provider key from the same stored
 * values, so it waits for the list that the last build showed. Toggling the filter just rebuilds
 * the rows, since the filter is not part of that key.
 */
#include "features/crm/clients_screen.h"

#include <async/spawn.h>
#include <log/debug_log.h>
#include <ui/lucide.h>

#include <vector>

#include "base/api/api_failure.h"
#include "base/i18n/tr.h"
#include "components/fixed_style.h"
#include "data/crm/crm_matching.h"
#include "data/crm/crm_providers.h"
#include "data/crm/crm_text.h"
#include "data/orgs/org_providers.h"
#include "data/provider_future.h"
#include "features/crm/crm_client_row.h"
#include "features/crm/crm_log_sheet.h"
#include "features/crm/crm_record_sheets.h"

namespace app {

namespace {

constexpr const char* kLogPrefix = "crm clients: ";

// The sheet refreshes the lists itself once it has logged.
fw::Task<void> waitLogged(fw::Task<std::optional<CrmActivity>> logging) { co_await std::move(logging); }

}  // namespace

// start() comes last, after the button is assembled and added to the bar, because the builds fill
// its icon and count.
ClientsScreen::ClientsScreen(fw::ProviderContainer& container, fw::Router& router)
    : CrmListScreen(container, router,
                    {"crm-clients-screen", "crm-clients-bar", "crmClientsTitle", "crm-refresh", "crm-search",
                     "crmSearchHint", nullptr, nullptr, false}),
      filterIcon_(fw::ui::lucide::bell) {
  filter_.set_name("crm-open-filter");
  filter_.set_relief(Gtk::RELIEF_NONE);
  filterRow_.pack_start(filterIcon_, Gtk::PACK_SHRINK);
  filterRow_.pack_start(filterCount_, Gtk::PACK_SHRINK);
  filter_.add(filterRow_);
  filterRow_.show_all();
  // filterOn_ is a plain member that no provider reports, so the rebuild has to be asked for.
  filter_.signal_clicked().connect([this] {
    filterOn_ = !filterOn_;
    ref_.rebuild();
  });
  addBarAction(filter_);
  start();
}

// query_ and orgId_ are set before buildList() because it forms the provider key from them, and
// they stay set for reload().
void ClientsScreen::buildContent(const std::string& language) {
  query_ = query();
  showFilter(language);
  orgId_ = ref_.watch(effectiveOrgIdProvider);
  buildList(language);
}

// The follow-ups button, once the open count is known.
void ClientsScreen::showFilter(const std::string& language) {
  const auto open = ref_.watch(crmOpenFollowUpsProvider);
  // A value can stand beside an error; the button is hidden then too, rather than showing a count
  // that may be old.
  if (!open.hasValue() || open.hasError()) return filter_.hide();
  filterCount_.set_text(std::to_string(open.requireValue()));
  filter_.set_tooltip_text(tr("crmOpenFollowUps", language));
  const std::string css = filterOn_ ? "label { color: #D4AF37; }" : "label { }";
  applyFixedStyle(filterIcon_, css);
  applyFixedStyle(filterCount_, css);
  filter_.show();
}

void ClientsScreen::buildList(const std::string& language) {
  const CrmClientsKey key{orgId_, query_.empty() ? std::nullopt : std::optional<std::string>(query_)};
  const auto clients = ref_.watch(crmClientsProvider(key));
  if (!settled(
          clients, [this] { container_.invalidate(crmClientsProvider); }, "the client list"))
    return;
  const bool canManage = ref_.watch(canManageCrmProvider);
  const auto pending = ref_.watch(crmPendingClientIdsProvider(orgId_));
  // Points at the value held by pending, which must stay in scope for the whole loop. It is null
  // while the ids are loading or have failed, and then no row is marked pending.
  const std::set<std::string>* pendingIds =
      pending.hasValue() && !pending.hasError() ? &pending.requireValue() : nullptr;
  const std::int64_t nowMs = crmNowMs(ref_);

  Gtk::Box& column = listColumn(8, "crm-clients-intro", "crmClientsIntro", language);
  bool any = false;
  for (const CrmClient& client : clients.requireValue()) {
    // With the filter off, the provider's answer is taken as it is. With it on and a search for
    // "ana", a client needs both a follow-up date and a match by crmClientMatches() to stay.
    if (filterOn_ && (!client.nextFollowUpAt || (!query_.empty() && !crmClientMatches(client, query_)))) continue;
    any = true;
    CrmClientRow::Facts facts;
    facts.canManage = canManage;
    facts.pending = pendingIds && pendingIds->contains(client.id);
    facts.nowMs = nowMs;
    // The row's callbacks capture client by value, since they run on later clicks, when the loop's
    // reference is no longer valid.
    packRow(column, "crm-row-" + client.id,
            *Gtk::make_managed<CrmClientRow>(
                ref_, client, facts, [this, client] { openRecord(client); }, [this, client] { openLog(client); }));
  }
  // The search outranks the filter: with both in use and no rows the text is crmNoMatch, while
  // crmNoOpen needs an empty search.
  if (!any) packEmpty(column, !query_.empty() ? "crmNoMatch" : filterOn_ ? "crmNoOpen" : "crmNoClients");
  showList("crm-clients-list", column);
}

void ClientsScreen::refresh() { fw::spawn(reload(this), kLogPrefix); }

void ClientsScreen::openRecord(const CrmClient& client) { openCrmClientRecord(*this, container_, client); }

void ClientsScreen::openLog(const CrmClient& client) {
  try {
    fw::spawn(waitLogged(showCrmLogSheet(*this, container_, client)), kLogPrefix);
  } catch (const std::exception&) {
    fw::debugLog(kLogPrefix, "the log sheet did not open");
  }
}

// Invalidates first, so that the wait is for a new load and not for the cached list. The wait is
// tied to the screen's lifetime, and self is not read after it, since the screen may be gone by
// then.
fw::Task<void> ClientsScreen::reload(ClientsScreen* self) {
  fw::ProviderContainer* container = &self->container_;
  const CrmClientsKey key{self->orgId_, self->query_.empty() ? std::nullopt : std::optional<std::string>(self->query_)};
  container->invalidate(crmClientsProvider);
  container->invalidate(crmOpenFollowUpsProvider);
  try {
    fw::Task<std::vector<CrmClient>> settled =
        awaitSettled(*container, crmClientsProvider(key), self->lifetime_.cancellable());
    co_await std::move(settled);
  } catch (...) {
    // the list shows the failure through the provider's state
    logUnlessCancelled(kLogPrefix, "the client list was not refreshed", std::current_exception());
  }
}

}  // namespace app
