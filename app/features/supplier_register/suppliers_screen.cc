#include "features/supplier_register/suppliers_screen.h"

#include <async/spawn.h>
#include <router/router.h>
#include <state/provider_container.h>
#include <ui/lucide.h>

#include "base/i18n/locale_provider.h"
#include "base/i18n/tr.h"
#include "components/supply/supply_actions.h"
#include "data/office/office_providers.h"
#include "features/supplier_register/supplier_detail_pane.h"
#include "features/supplier_register/supplier_form_dialog.h"
#include "features/supplier_register/supplier_rows.h"

namespace app::office {

namespace {

OfficeListFrame::Setup suppliersSetup(fw::ProviderContainer& container, fw::Router& router,
                                      const std::string& language, OfficeSuppliersScreen* screen) {
  OfficeListFrame::Setup setup;
  setup.name = "office-suppliers";
  setup.titleKey = "offSuppliersTitle";
  setup.searchHintKey = "offSupplierSearch";
  setup.emptyKey = "offSuppliersEmpty";
  setup.filters.push_back({"status",
                           "active",
                           {{"active", tr("offActiveOnly", language)},
                            {"inactive", tr("offInactiveOnly", language)},
                            {"all", tr("offAll", language)}},
                           false});
  OfficeListFrame::Filter category{"category", "", {{"", tr("offAllCategories", language)}}, false};
  for (const std::string& code : supplierCategoryCodes()) category.options.emplace_back(code, tr("offSupCat_" + code, language));
  setup.filters.push_back(std::move(category));
  setup.draftsKind = "supplier";
  OfficeListFrame::Create create;
  create.glyph = fw::ui::lucide::plus;
  create.barLabelKey = "offSupplierNew";
  create.listLabelKey = "offSupplierNew";
  create.allowed = [](fw::Ref& ref) { return supply::holdsAny(ref, {"purchasing.manage"}); };
  create.run = [screen] { screen->create(); };
  setup.create = std::move(create);
  fw::ProviderContainer* containerRef = &container;
  fw::Router* routerRef = &router;
  setup.watchRows = [](fw::Ref& ref, const std::string& lang) {
    return officeLoaded(ref.watch(officeSuppliersProvider), [&](const Supplier& supplier) { return supplierListRow(supplier, lang); });
  };
  setup.pane = [containerRef, routerRef](const std::string& id) -> Gtk::Widget* {
    return Gtk::make_managed<SupplierDetailPane>(*containerRef, *routerRef, id);
  };
  setup.refresh = [containerRef](const std::optional<std::string>& selected) {
    containerRef->invalidate(officeSuppliersProvider);
    containerRef->invalidate(officeDraftsProvider);
    if (selected) containerRef->invalidate(officeSupplierProvider(*selected));
  };
  return setup;
}

}  // namespace

OfficeSuppliersScreen::OfficeSuppliersScreen(fw::ProviderContainer& container, fw::Router& router)
    : OfficeListFrame(container, router, suppliersSetup(container, router, container.read(localeProvider), this)) {}

void OfficeSuppliersScreen::create() { fw::spawn(creating(this, aliveFlag()), "office suppliers: "); }

fw::Task<void> OfficeSuppliersScreen::creating(OfficeSuppliersScreen* self, std::weak_ptr<bool> shown) {
  fw::ProviderContainer* container = &self->container();
  auto opening = openSupplierForm(*self, *container, std::nullopt);
  const std::optional<std::string> result = co_await std::move(opening);
  if (shown.expired() || !result) co_return;
  container->invalidate(officeSuppliersProvider);
}

}  // namespace app::office
