/*
 * Opens a form for a new pour site and hands back the site made from it. The form reports only
 * whether it was saved, so the created site travels through a shared optional that both the submit
 * function and the waiting coroutine hold.
 */
#include "concrete/order_pour_site.h"

#include <state/provider_container.h>

#include <memory>
#include <utility>
#include <vector>

#include "components/fleet_field.h"
#include "components/fleet_form_rules.h"
#include "components/fleet_form_sheet.h"
#include "core/i18n/locale_provider.h"
#include "core/i18n/tr.h"
#include "data/sites/site_providers.h"
#include "data/sites/site_service.h"

namespace app {

namespace {

fw::Task<void> createSite(std::shared_ptr<SiteService> service, ConstructionSiteDraft draft,
                          std::shared_ptr<std::optional<ConstructionSite>> created) {
  // The slot is written after the service call succeeds; if that throws, the slot stays as it was
  // and the exception goes on to the form.
  auto creating = service->createConstructionSite(std::move(draft));
  *created = co_await creating;
}

fw::Task<std::optional<ConstructionSite>> askAndCreate(Gtk::Widget* context, fw::ProviderContainer* container,
                                                       std::string orgId, std::string customerId) {
  const std::string language = container->read(localeProvider);
  FleetField name;
  name.key = "name";
  name.label = tr("planSiteName", language);
  name.required = true;
  name.maxLength = 120;
  FleetField address;
  address.key = "address";
  address.label = tr("planSiteAddress", language);
  address.maxLength = 250;
  auto created = std::make_shared<std::optional<ConstructionSite>>();
  std::shared_ptr<SiteService> service = container->read(siteServiceProvider);
  // Everything is captured by value, because the form calls this while askAndCreate is suspended,
  // and may call it again after a refusal.
  FleetSubmit submit = [service, orgId, customerId, created](FleetFormResult values) {
    ConstructionSiteDraft draft;
    draft.orgId = orgId;
    draft.name = fleetFormValue(values, "name").value_or("");
    draft.customerId = customerId;
    draft.address = fleetFormValue(values, "address");
    return createSite(service, std::move(draft), created);
  };
  auto showing =
      showFleetFormSheet(*context, *container, {name, address}, std::move(submit), tr("sitesAddPour", language));
  const bool saved = co_await showing;
  // A saved form with an empty slot also counts as no site, so the dereference below has a value.
  if (!saved || !*created) co_return std::nullopt;
  co_return *created;
}

}  // namespace

fw::Task<std::optional<ConstructionSite>> createOrderPourSite(Gtk::Widget& context, fw::ProviderContainer& container,
                                                              std::string orgId, std::string customerId) {
  return askAndCreate(&context, &container, std::move(orgId), std::move(customerId));
}

}  // namespace app
