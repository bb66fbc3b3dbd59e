#include "features/crm/clients_screen.h"

#include <async/spawn.h>
#include <log/debug_log.h>
#include <router/router.h>
#include <text/trimmed_text.h>
#include <ui/lucide.h>

#include <vector>

#include "base/api/api_failure.h"
#include "base/i18n/locale_provider.h"
#include "base/i18n/tr.h"
#include "components/fixed_style.h"
#include "components/forbidden_error.h"
#include "components/live_empty.h"
#include "components/live_error.h"
#include "components/live_loading.h"
#include "components/pull_list.h"
#include "components/role_locked_view.h"
#include "data/crm/crm_matching.h"
#include "data/crm/crm_providers.h"
#include "data/crm/crm_text.h"
#include "data/orgs/org_providers.h"
#include "data/provider_future.h"
#include "features/crm/crm_client_row.h"
#include "features/crm/crm_log_sheet.h"
#include "features/crm/crm_record_sheets.h"
#include "navigation/router/route_opening.h"

namespace app {

namespace {

constexpr const char* kLogPrefix = "crm clients: ";

// The sheet refreshes the lists itself once it has logged.
fw::Task<void> waitLogged(fw::Task<std::optional<CrmActivity>> logging) { co_await std::move(logging); }

}  // namespace

ClientsScreen::ClientsScreen(fw::ProviderContainer& container, fw::Router& router)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 0),
      container_(container),
      router_(router),
      bar_("crm-clients-bar", tr("crmClientsTitle", container.read(localeProvider)),
           tr("routeBack", container.read(localeProvider))),
      filterIcon_(fw::ui::lucide::bell),
      refresh_(fw::ui::lucide::refreshCw, tr("offRetry", container.read(localeProvider))),
      ref_(container, [this] { build(); }) {
  set_name("crm-clients-screen");
  bar_.showBack(offersBackStep(container_, router_));
  bar_.signalBack().connect([this] { takeBackStep(container_, router_); });
  filter_.set_name("crm-open-filter");
  filter_.set_relief(Gtk::RELIEF_NONE);
  filterRow_.pack_start(filterIcon_, Gtk::PACK_SHRINK);
  filterRow_.pack_start(filterCount_, Gtk::PACK_SHRINK);
  filter_.add(filterRow_);
  filter_.set_no_show_all(true);
  filterRow_.show_all();
  filter_.signal_clicked().connect([this] {
    filterOn_ = !filterOn_;
    ref_.rebuild();
  });
  refresh_.set_name("crm-refresh");
  refresh_.signal_clicked().connect([this] { fw::spawn(refresh(this), kLogPrefix); });
  bar_.addAction(filter_);
  bar_.addAction(refresh_);
  search_.set_name("crm-search");
  search_.set_margin_start(16);
  search_.set_margin_end(16);
  search_.set_margin_top(8);
  search_.set_icon_from_icon_name("system-search-symbolic", Gtk::ENTRY_ICON_PRIMARY);
  search_.set_input_purpose(Gtk::INPUT_PURPOSE_FREE_FORM);
  search_.signal_changed().connect([this] { ref_.rebuild(); });
  search_.signal_icon_release().connect([this](Gtk::EntryIconPosition position, const GdkEventButton*) {
    if (position != Gtk::ENTRY_ICON_SECONDARY) return;
    search_.set_text("");
    ref_.rebuild();
  });
  // Both follow the rights in build(), whoever calls show_all.
  search_.set_no_show_all(true);
  refresh_.set_no_show_all(true);
  pack_start(bar_, Gtk::PACK_SHRINK);
  pack_start(search_, Gtk::PACK_SHRINK);
  pack_start(body_, Gtk::PACK_EXPAND_WIDGET);
  show_all_children();
  ref_.rebuild();
}

void ClientsScreen::build() {
  const std::string language = ref_.watch(localeProvider);
  bar_.setTitle(tr("crmClientsTitle", language));
  if (!ref_.watch(canUseCrmProvider)) {
    search_.hide();
    filter_.hide();
    refresh_.hide();
    body_.display(*Gtk::make_managed<RoleLockedView>(container_));
    return;
  }
  search_.show();
  refresh_.show();
  search_.set_placeholder_text(tr("crmSearchHint", language));
  refresh_.setTooltip(tr("offRetry", language));
  query_ = fw::trimmedText(search_.get_text().raw());
  if (query_.empty())
    search_.unset_icon(Gtk::ENTRY_ICON_SECONDARY);
  else
    search_.set_icon_from_icon_name("edit-clear-symbolic", Gtk::ENTRY_ICON_SECONDARY);

  const auto open = ref_.watch(crmOpenFollowUpsProvider);
  if (open.hasValue() && !open.hasError()) {
    filterCount_.set_text(std::to_string(open.requireValue()));
    filter_.set_tooltip_text(tr("crmOpenFollowUps", language));
    const std::string css = filterOn_ ? "label { color: #D4AF37; }" : "label { }";
    applyFixedStyle(filterIcon_, css);
    applyFixedStyle(filterCount_, css);
    filter_.show();
  } else {
    filter_.hide();
  }

  orgId_ = ref_.watch(effectiveOrgIdProvider);
  buildList(query_);
}

void ClientsScreen::buildList(const std::string& query) {
  const CrmClientsKey key{orgId_, query.empty() ? std::nullopt : std::optional<std::string>(query)};
  const auto clients = ref_.watch(crmClientsProvider(key));
  if (!clients.hasValue()) {
    if (clients.hasError()) {
      if (isForbiddenError(clients.exception())) return body_.display(*Gtk::make_managed<RoleLockedView>(container_));
      fw::debugLog(kLogPrefix, "the client list did not load");
      return body_.display(
          *Gtk::make_managed<LiveError>(container_, [this] { container_.invalidate(crmClientsProvider); }));
    }
    return body_.display(*Gtk::make_managed<LiveLoading>(container_));
  }
  const bool canManage = ref_.watch(canManageCrmProvider);
  const auto pending = ref_.watch(crmPendingClientIdsProvider(orgId_));
  const std::set<std::string>* pendingIds =
      pending.hasValue() && !pending.hasError() ? &pending.requireValue() : nullptr;
  const std::string language = ref_.watch(localeProvider);
  const std::int64_t nowMs = crmNowMs(ref_);

  auto& column = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 8);
  column.set_margin_start(16);
  column.set_margin_end(16);
  column.set_margin_top(8);
  column.set_margin_bottom(24);
  auto& intro = *Gtk::make_managed<Gtk::Label>(tr("crmClientsIntro", language));
  intro.set_name("crm-clients-intro");
  intro.set_xalign(0);
  intro.set_line_wrap(true);
  applyFixedStyle(intro, "label { color: #94A3B8; }");
  column.pack_start(intro, Gtk::PACK_SHRINK);
  bool any = false;
  for (const CrmClient& client : clients.requireValue()) {
    if (filterOn_ && (!client.nextFollowUpAt || (!query.empty() && !crmClientMatches(client, query)))) continue;
    any = true;
    CrmClientRow::Facts facts;
    facts.canManage = canManage;
    facts.pending = pendingIds && pendingIds->contains(client.id);
    facts.nowMs = nowMs;
    auto& row = *Gtk::make_managed<CrmClientRow>(
        ref_, client, facts, [this, client] { openRecord(client); }, [this, client] { openLog(client); });
    auto& holder = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
    holder.set_name("crm-row-" + client.id);
    holder.pack_start(row, Gtk::PACK_SHRINK);
    column.pack_start(holder, Gtk::PACK_SHRINK);
  }
  if (!any) {
    const char* emptyKey = !query.empty() ? "crmNoMatch" : filterOn_ ? "crmNoOpen" : "crmNoClients";
    column.pack_start(*Gtk::make_managed<LiveEmpty>(container_, emptyKey), Gtk::PACK_EXPAND_WIDGET);
  }
  column.show_all();
  body_.display(pullList("crm-clients-list", column, [this] { fw::spawn(refresh(this), kLogPrefix); }));
}

void ClientsScreen::openRecord(const CrmClient& client) { openCrmClientRecord(*this, container_, client); }

void ClientsScreen::openLog(const CrmClient& client) {
  try {
    fw::spawn(waitLogged(showCrmLogSheet(*this, container_, client)), kLogPrefix);
  } catch (const std::exception&) {
    fw::debugLog(kLogPrefix, "the log sheet did not open");
  }
}

fw::Task<void> ClientsScreen::refresh(ClientsScreen* self) {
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
