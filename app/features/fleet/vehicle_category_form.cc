/*
 * Asks for a new vehicle category in a sheet and creates it through the repository. The field list
 * feeds the sheet, a submit turns the answers into a draft and sends it, and a success invalidates
 * the organisation's category list.
 */
#include "features/fleet/vehicle_category_form.h"

#include <state/state.h>

#include <memory>

#include "components/fleet_form_sheet.h"
#include "base/i18n/locale_provider.h"
#include "base/i18n/tr.h"
#include "data/vehicle_categories/vehicle_category_providers.h"
#include "features/fleet/driver_file_forms.h"

namespace app {

namespace {

fw::Task<void> sendCategory(std::shared_ptr<VehicleCategoryRepository> repository, std::string orgId,
                            VehicleCategoryDraft draft) {
  // The parameters are taken by value so that they live in the coroutine's frame until the sending
  // ends. The created category itself is dropped.
  fw::Task<VehicleCategory> creating = repository->create(std::move(orgId), std::move(draft));
  co_await std::move(creating);
}

}  // namespace

std::vector<FleetField> vehicleCategoryFields(std::string_view language) {
  using K = FleetFieldKind;
  // The keys must match those read by vehicleCategoryDraftOf, or an answer would be lost. Code and
  // Arabic name are required; the last number limits the length.
  return {fleetFormField("code", "w9pCatCode", language, K::text, true, std::nullopt, 40),
          fleetFormField("nameAr", "w9pCatNameAr", language, K::text, true, std::nullopt, 120),
          fleetFormField("nameFr", "w9pCatNameFr", language, K::text, false, std::nullopt, 120),
          fleetFormField("nameEn", "w9pCatNameEn", language, K::text, false, std::nullopt, 120)};
}

VehicleCategoryDraft vehicleCategoryDraftOf(const FleetFormResult& values) {
  VehicleCategoryDraft draft;
  draft.code = fleetFormValue(values, "code").value_or("");
  draft.nameAr = fleetFormValue(values, "nameAr").value_or("");
  // These two stay unset when absent, unlike the code and the Arabic name, which fall back to
  // empty text.
  draft.nameFr = fleetFormValue(values, "nameFr");
  draft.nameEn = fleetFormValue(values, "nameEn");
  return draft;
}

fw::Task<bool> createVehicleCategory(Gtk::Widget& context, fw::ProviderContainer& container, std::string orgId) {
  fw::ProviderContainer* owner = &container;
  const std::string language = container.read(localeProvider);
  std::shared_ptr<VehicleCategoryRepository> repository = container.read(vehicleCategoryRepositoryProvider);
  // The repository and the organisation are copied on each call, not moved, because a refused form
  // can be submitted again.
  FleetSubmit submit = [repository, orgId](FleetFormResult values) {
    return sendCategory(repository, orgId, vehicleCategoryDraftOf(values));
  };
  auto showing = showFleetFormSheet(context, container, vehicleCategoryFields(language), std::move(submit),
                                    tr("w9pCatAdd", language));
  const bool created = co_await showing;
  // A form closed without creating leaves the loaded list as it is.
  if (created) owner->invalidate(vehicleCategoriesProvider(orgId));
  co_return created;
}

}  // namespace app
