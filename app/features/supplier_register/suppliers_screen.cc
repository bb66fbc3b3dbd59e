/*
 * Sets up the shared office list frame as the register of suppliers: its filters, its create
 * action, the source of its rows, its pane and its refresh. The frame does the rest, so the screen
 * adds just the creation of a supplier. That opens the form, waits for it and, on a result,
 * invalidates the list, which the rows watch.
 */
#include "features/supplier_register/suppliers_screen.h"

#include <async/spawn.h>
#include <router/router.h>
#include <state/provider_container.h>
#include <ui/lucide.h>

#include "base/i18n/locale_provider.h"
#include "base/i18n/tr.h"
#include "components/office/office_list_setup.h"
#include "components/supply/supply_actions.h"
#include "data/office/office_providers.h"
#include "features/supplier_register/supplier_detail_pane.h"
#include "features/supplier_register/supplier_form_dialog.h"
#include "features/supplier_register/supplier_rows.h"

namespace app::office {

namespace {

// Runs while the arguments of the base constructor are being made, so `screen` is not yet a built
// object. It may be stored in the create action but not used here.
OfficeListFrame::Setup suppliersSetup(fw::ProviderContainer& container, fw::Router& router, const std::string& language,
                                      OfficeSuppliersScreen* screen) {
  OfficeListFrame::Setup setup =
      officeListSetup("office-suppliers", "offSuppliersTitle", "offSupplierSearch", "offSuppliersEmpty");
  // "active" is the starting choice. The three values are those that supplierListRow() puts in a
  // row's "status" set, so the two have to be changed together.
  setup.filters.push_back({"status",
                           "active",
                           {{"active", tr("offActiveOnly", language)},
                            {"inactive", tr("offInactiveOnly", language)},
                            {"all", tr("offAll", language)}},
                           false});
  setup.filters.push_back(
      officeChoiceFilter("category", tr("offAllCategories", language), supplierCategoryCodes(),
                         [&](const std::string& code) { return tr("offSupCat_" + code, language); }));
  setup.draftsKind = "supplier";
  setup.create = officeNewAction("offSupplierNew", "purchasing.manage", [screen] { screen->create(); });
  // Uses the language handed in with the call rather than the one read at construction, so the
  // rows are built in the language of that call.
  setup.watchRows = [](fw::Ref& ref, const std::string& lang) {
    return officeLoaded(ref.watch(officeSuppliersProvider),
                        [&](const Supplier& supplier) { return supplierListRow(supplier, lang); });
  };
  setup.pane = officePaneOf<SupplierDetailPane>(container, router);
  setup.refresh = officeRefresh(container, officeSuppliersProvider, officeSupplierProvider, WithDrafts::yes);
  return setup;
}

}  // namespace

OfficeSuppliersScreen::OfficeSuppliersScreen(fw::ProviderContainer& container, fw::Router& router)
    : OfficeListFrame(container, router, suppliersSetup(container, router, container.read(localeProvider), this)) {}

void OfficeSuppliersScreen::create() { fw::spawn(creating(this, aliveFlag()), "office suppliers: "); }

// Holds a weak flag instead of relying on `self`, as the screen may be gone when the form closes.
fw::Task<void> OfficeSuppliersScreen::creating(OfficeSuppliersScreen* self, std::weak_ptr<bool> shown) {
  fw::ProviderContainer* container = &self->container();
  auto opening = openSupplierForm(*self, *container, std::nullopt);
  const std::optional<std::string> result = co_await std::move(opening);
  // A cancelled form has no result and leaves the list alone. A create gives "", which is a result
  // and does reload it.
  if (shown.expired() || !result) co_return;
  container->invalidate(officeSuppliersProvider);
}

}  // namespace app::office
