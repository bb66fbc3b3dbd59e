/*
 * Shows leads as a searchable list narrowed by status, and adds new ones through a form. Each
 * content build first stores the search text and the organisation id, then joins them with the
 * chosen status into the key of the list it watches, so a different value of any of the three
 * selects another list. Adding a lead runs beside that path: a coroutine opens the form, sends the
 * body and then invalidates the cached lists, so that whoever watches them loads the new lead.
 */
#include "features/crm/leads_screen.h"

#include <async/spawn.h>
#include <ui/window_host.h>

#include <iterator>
#include <vector>

#include "base/i18n/locale_provider.h"
#include "base/i18n/tr.h"
#include "components/fleet_form_sheet.h"
#include "data/crm/crm_keys.h"
#include "data/crm/crm_lead_providers.h"
#include "data/crm/crm_providers.h"
#include "data/crm/crm_text.h"
#include "data/orgs/org_providers.h"
#include "features/crm/crm_display.h"
#include "features/crm/crm_lead_row.h"
#include "features/crm/crm_record_sheets.h"
#include "features/crm/crm_vocabulary.h"

namespace app {

namespace {

constexpr const char* kLogPrefix = "crm leads: ";

// The first item of each entry is also the key that leadBody writes into the request, so renaming
// one changes what is sent.
std::vector<FleetField> leadFields(const std::string& language) {
  std::vector<std::pair<std::string, std::string>> sources;
  for (std::string_view source : kCrmLeadSources)
    sources.emplace_back(std::string(source), tr(crmLeadSourceKey(source), language));
  std::vector<FleetField> fields;
  fields.push_back({"name", tr("crmLeadField_name", language), FleetFieldKind::text, true, std::nullopt, {}, 120});
  fields.push_back(
      {"companyName", tr("crmLeadField_company", language), FleetFieldKind::text, false, std::nullopt, {}, 160});
  fields.push_back({"phone", tr("crmLeadField_phone", language), FleetFieldKind::phone, false, std::nullopt, {}, 40});
  fields.push_back({"source", tr("crmLeadField_source", language), FleetFieldKind::choice, false,
                    std::string("walk_in"), std::move(sources), std::nullopt});
  fields.push_back(
      {"industry", tr("crmLeadField_industry", language), FleetFieldKind::text, false, std::nullopt, {}, 80});
  fields.push_back(
      {"nextFollowUpAt", tr("crmLeadField_followUp", language), FleetFieldKind::date, false, std::nullopt, {}, {}});
  fields.push_back(
      {"notes", tr("crmLeadField_notes", language), FleetFieldKind::multiline, false, std::nullopt, {}, {}});
  return fields;
}

// Both arguments are taken by value, so they live in the coroutine's frame until the request ends.
// The created lead is dropped; the lists are reloaded instead.
fw::Task<void> sendLead(std::shared_ptr<const CrmRepository> repository, fw::Json body) {
  fw::Task<CrmLead> creating = repository->createLead(std::move(body));
  co_await std::move(creating);
}

}  // namespace

LeadsScreen::LeadsScreen(fw::ProviderContainer& container, fw::Router& router)
    : CrmListScreen(container, router,
                    {"crm-leads-screen", "crm-leads-bar", "crmLeadsTitle", "crm-leads-refresh", "crm-lead-search",
                     "crmLeadsSearchHint", "crm-add-lead", "crmNewLead"}) {
  // Runs in this body, once the fields of this class exist, so virtual calls made from it reach
  // the overrides below.
  start();
}

// No value means no narrowing by status. The rebuild reads status_ again for both the chips and
// the list key.
void LeadsScreen::setStatusFilter(std::optional<std::string> status) {
  status_ = std::move(status);
  ref_.rebuild();
}

void LeadsScreen::buildContent(const std::string& language) {
  // Both fields must be set before buildList, which makes its key from them.
  query_ = query();
  orgId_ = ref_.watch(effectiveOrgIdProvider);
  buildChips(language);
  buildList(language);
}

void LeadsScreen::buildChips(const std::string& language) {
  const std::vector<std::string> statuses(std::begin(kCrmLeadStatuses), std::end(kCrmLeadStatuses));
  showStatusChips("crm-lead-filter-", status_, statuses, crmLeadStatusKey, crmLeadStatusColor,
                  [this](std::optional<std::string> status) { setStatusFilter(std::move(status)); }, language);
}

void LeadsScreen::buildList(const std::string& language) {
  // An empty search becomes no value: with "" typed and "lost" chosen, the key holds the
  // organisation, no text and "lost".
  const CrmLeadsKey key{orgId_, query_.empty() ? std::nullopt : std::optional<std::string>(query_), status_};
  const auto leads = ref_.watch(crmLeadsProvider(key));
  // The requireValue below relies on this return. A retry invalidates the lists of all keys, not
  // just this one.
  if (!settled(leads, [this] { container_.invalidate(crmLeadsProvider); }, "the lead list")) return;
  const auto pending = ref_.watch(crmPendingLeadIdsProvider(orgId_));
  // While the pending ids load, or if they fail, the rows are drawn as not pending instead of
  // holding back the list. The pointer looks into `pending`, which lives until the loop ends.
  const std::set<std::string>* pendingIds =
      pending.hasValue() && !pending.hasError() ? &pending.requireValue() : nullptr;
  const std::int64_t nowMs = crmNowMs(ref_);

  Gtk::Box& column = listColumn(8, "crm-leads-intro", "crmLeadsIntro", language);
  const std::vector<CrmLead>& list = leads.requireValue();
  // A search text decides first: with both a text and a status set, the message is crmNoMatch.
  if (list.empty()) packEmpty(column, !query_.empty() ? "crmNoMatch" : !status_ ? "crmNoLeads" : "crmNoLeadsStatus");
  for (const CrmLead& lead : list) {
    CrmLeadRow::Facts facts;
    facts.pending = pendingIds && pendingIds->contains(lead.id);
    facts.nowMs = nowMs;
    // The lead is captured by copy because `list` refers to a local that is gone when the row is
    // activated.
    auto& row = *Gtk::make_managed<CrmLeadRow>(ref_, lead, facts,
                                               [this, lead] { openCrmLeadRecord(*this, container_, lead); });
    packRow(column, "crm-lead-" + lead.id, row);
  }
  column.show_all();
  showList("crm-leads-list", column);
}

void LeadsScreen::refresh() {
  container_.invalidate(crmLeadsProvider);
  container_.invalidate(crmOpenFollowUpsProvider);
}

fw::Json LeadsScreen::leadBody(const FleetFormResult& values) {
  fw::Json body = fw::Json::object();
  // Blank fields are left out, not sent as empty text: name "Ann" with phone "" gives a body with
  // just the name.
  for (const auto& [key, value] : values)
    if (value && !value->empty()) body[key] = *value;
  return body;
}

void LeadsScreen::add() { fw::spawn(addFlow(this, lifetime_.token()), kLogPrefix); }

fw::Task<void> LeadsScreen::addFlow(LeadsScreen* self, fw::LifetimeToken alive) {
  fw::ProviderContainer* container = &self->container_;
  const std::string language = container->read(localeProvider);
  std::shared_ptr<const CrmRepository> repository = container->read(crmRepositoryProvider);
  // Captures the repository and not the screen, so sending does not depend on the screen still
  // being there.
  FleetSubmit submit = [repository](FleetFormResult values) { return sendLead(repository, leadBody(values)); };
  fw::Task<bool> showing =
      showFleetFormSheet(*self, *container, leadFields(language), std::move(submit), tr("crmNewLead", language),
                         tr("crmSave", language));
  const bool saved = co_await std::move(showing);
  if (!saved) co_return;
  // Invalidated before the check of `alive`: the lead is saved even if the screen has gone, and
  // other watchers need it. Past that check `self` may be used again.
  container->invalidate(crmLeadsProvider);
  container->invalidate(crmPendingLeadIdsProvider);
  if (!alive) co_return;
  if (auto* host = fw::ui::WindowHost::of(*self)) host->snackBars().showMessage(tr("crmLeadSaved", language));
}

}  // namespace app
