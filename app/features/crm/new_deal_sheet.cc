/*
 * Collects a new deal in a form, sends it and marks the affected data as stale. The client list is
 * awaited first, since the fields are built from it; the submit callback then turns the form's
 * values into the request body. An optional lead steers the whole path: with one, the deal carries
 * its id and the form starts from its data; without one, the form asks for a client instead. After
 * a save, the deal lists, the pipeline and the lead's own record are invalidated.
 */
#include "features/crm/new_deal_sheet.h"

#include <log/debug_log.h>
#include <state/state.h>

#include <algorithm>
#include <exception>

#include "base/api/api_failure.h"
#include "base/i18n/locale_provider.h"
#include "base/i18n/tr.h"
#include "components/fleet_form_sheet.h"
#include "components/fleet_values.h"
#include "data/crm/crm_deal_providers.h"
#include "data/crm/crm_keys.h"
#include "data/crm/crm_lead_providers.h"
#include "data/crm/crm_providers.h"
#include "data/orgs/org_providers.h"
#include "data/provider_future.h"
#include "features/crm/crm_vocabulary.h"

namespace app {

namespace {

constexpr std::size_t kClientChoices = 200;

using Choices = std::vector<std::pair<std::string, std::string>>;

// Pairs each stored word, which is sent, with its label in the given language. `count` must not
// exceed the length of `words`, as the loop does not check it.
template <class Words>
Choices choicesOf(const Words& words, std::size_t count, std::string (*key)(std::string_view),
                  const std::string& language) {
  Choices choices;
  for (std::size_t i = 0; i < count; ++i) {
    const std::string word(words[i]);
    choices.emplace_back(word, tr(key(word), language));
  }
  return choices;
}

fw::Task<void> sendDeal(std::shared_ptr<const CrmRepository> repository, fw::Json body) {
  fw::Task<CrmDeal> creating = repository->createDeal(std::move(body));
  co_await std::move(creating);
}

// Never fails because of the load: an error is logged and gives an empty list, so the form can
// still open. A cancelled load also ends as an empty list, and the caller's check of `alive` then
// stops the flow.
fw::Task<std::vector<CrmClient>> clientsOf(fw::ProviderContainer* container, std::optional<std::string> orgId,
                                           fw::Cancellable cancellable) {
  try {
    fw::Task<std::vector<CrmClient>> loading =
        awaitSettled(*container, crmClientsProvider(CrmClientsKey{std::move(orgId), std::nullopt}), cancellable);
    co_return co_await std::move(loading);
  } catch (...) {
    logUnlessCancelled("crm new deal: ", "the client list did not load", std::current_exception());
  }
  co_return std::vector<CrmClient>();
}

}  // namespace

std::vector<FleetField> crmNewDealFields(const std::optional<CrmLead>& lead, const std::vector<CrmClient>& clients,
                                         const std::string& language) {
  std::vector<FleetField> fields;
  std::optional<std::string> title;
  // The company name wins over the person's: a lead "Ann" whose company name is missing or empty
  // gives the title "Ann".
  if (lead) title = lead->companyName && !lead->companyName->empty() ? *lead->companyName : lead->name;
  fields.push_back({"title", tr("crmDealField_title", language), FleetFieldKind::text, true, title, {}, 140});
  if (!lead) {
    Choices accounts;
    // Takes the clients in the order they came, up to the limit: of 250, the first 200 can be
    // chosen.
    for (std::size_t i = 0; i < std::min(clients.size(), kClientChoices); ++i)
      accounts.emplace_back(clients[i].id, clients[i].name);
    // The account is demanded only when there is one to choose. With an empty list, which a failed
    // load also gives, a required choice could not be filled in and would block the form.
    fields.push_back({"customerId", tr("crmDealField_account", language), FleetFieldKind::choice, !clients.empty(),
                      std::nullopt, std::move(accounts), std::nullopt});
  }
  // A deal from a lead starts as new business, one for an existing client as an upsell.
  fields.push_back({"dealType", tr("crmDealField_type", language), FleetFieldKind::choice, true,
                    std::string(lead ? "new_business" : "upsell"),
                    choicesOf(kCrmDealTypes, std::size(kCrmDealTypes), &crmDealTypeKey, language), std::nullopt});
  std::optional<std::string> source;
  // A source outside the known words is not preset, as the choices below would have no entry for
  // it.
  if (lead && crmIsLeadSource(lead->source)) source = lead->source;
  fields.push_back({"leadSource", tr("crmDealField_leadSource", language), FleetFieldKind::choice, false, source,
                    choicesOf(kCrmLeadSources, std::size(kCrmLeadSources), &crmLeadSourceKey, language),
                    std::nullopt});
  Choices stages;
  // Offers the first three entries of kCrmDealStages, so reordering that table changes this form,
  // and it must hold at least three.
  for (std::size_t i = 0; i < 3; ++i) {
    const std::string stage(kCrmDealStages[i].stage);
    stages.emplace_back(stage, tr(crmDealStageKey(stage), language));
  }
  fields.push_back({"stage", tr("crmDealField_stage", language), FleetFieldKind::choice, false,
                    std::string("prospect"), std::move(stages), std::nullopt});
  fields.push_back(
      {"expectedAmount", tr("crmDealField_amount", language), FleetFieldKind::number, false, std::nullopt, {}, {}});
  fields.push_back(
      {"expectedVolumeM3", tr("crmDealField_volume", language), FleetFieldKind::number, false, std::nullopt, {}, {}});
  fields.push_back(
      {"expectedCloseDate", tr("crmDealField_close", language), FleetFieldKind::date, false, std::nullopt, {}, {}});
  fields.push_back(
      {"projectSite", tr("crmDealField_site", language), FleetFieldKind::text, false, std::nullopt, {}, 140});
  return fields;
}

// The lead's id is written first. With a lead there is no "customerId", because crmNewDealFields
// leaves that field out.
fw::Json crmNewDealBody(const std::optional<CrmLead>& lead, const FleetFormResult& values) {
  fw::Json body = fw::Json::object();
  if (lead) body["leadId"] = lead->id;
  for (const auto& [key, value] : values) {
    if (!value || value->empty()) continue;
    // These two go out as JSON numbers, so "12" is sent as 12 and not as text. The `continue`
    // keeps the raw text from being written when no number could be read.
    if (key == "expectedAmount" || key == "expectedVolumeM3") {
      // The form has checked that it reads as a number.
      if (const std::optional<double> number = fleetNumber(value)) body[key] = *number;
      continue;
    }
    body[key] = *value;
  }
  return body;
}

// `alive` must belong to the owner of `context`, because it alone tells whether that widget is
// still there after the wait. The container must outlive the whole flow.
fw::Task<void> showCrmNewDealSheet(Gtk::Widget& context, fw::ProviderContainer& container, fw::LifetimeToken alive,
                                   std::optional<CrmLead> lead) {
  fw::ProviderContainer* owner = &container;
  Gtk::Widget* screen = &context;
  const std::optional<std::string> orgId = owner->read(effectiveOrgIdProvider);
  fw::Task<std::vector<CrmClient>> loading = clientsOf(owner, orgId, alive.cancellable());
  const std::vector<CrmClient> clients = co_await std::move(loading);
  // The screen may close while the clients load; `screen` must not be touched after that.
  if (!alive) co_return;
  const std::string language = owner->read(localeProvider);
  std::shared_ptr<const CrmRepository> repository = owner->read(crmRepositoryProvider);
  // Repository and lead are held by value, so the callback needs nothing from the screen while the
  // form is open.
  FleetSubmit submit = [repository, lead](FleetFormResult values) {
    return sendDeal(repository, crmNewDealBody(lead, values));
  };
  fw::Task<bool> showing = showFleetFormSheet(*screen, *owner, crmNewDealFields(lead, clients, language),
                                              std::move(submit), tr("crmNewDeal", language), tr("crmSave", language));
  const bool saved = co_await std::move(showing);
  if (!saved) co_return;
  // Uses just the container, so no second check of `alive` is needed. Of the lead records, only
  // the one this deal belongs to is reloaded.
  owner->invalidate(crmDealsProvider);
  owner->invalidate(crmPipelineProvider);
  if (lead) owner->invalidate(crmLeadRecordProvider(lead->id));
}

}  // namespace app
