#pragma once

#include <async/lifetime.h>
#include <async/task.h>

#include <string>

#include "components/office/office_record_pane.h"
#include "data/office/office_api.h"

namespace fw {
class ProviderContainer;
class Router;
}  // namespace fw

namespace app::office {

// One supplier of the register: its name with the inactive chip and the rating, the
// actions its reader may take (edit and the activation toggle with "purchasing.manage",
// evaluate with "suppliers.evaluate"; all disabled while the toggle runs), identity,
// contact and terms, delivery record and evaluations. On a compact window the identity
// comes last, folded. The container and the router must outlive it.
//
// Widget names: supplier-pane, supplier-heading, supplier-inactive, supplier-online-note,
// supplier-stats, supplier-evaluations, supplier-evaluation-<i>; the action bar's own
// (office-main-action, office-action-<i>); the loading and error views' own.
class SupplierDetailPane : public OfficeRecordPane {
 public:
  SupplierDetailPane(fw::ProviderContainer& container, fw::Router& router, std::string id);

  bool busy() const { return busy_; }
  void toggleActive();

 private:
  void build() override;
  void showSupplier(const Cached<SupplierDetail>& detail, bool mayManage, bool mayEvaluate);
  void refresh();
  static fw::Task<void> toggling(SupplierDetailPane* self, fw::LifetimeToken alive, Supplier supplier);
  static fw::Task<void> editing(SupplierDetailPane* self, fw::LifetimeToken alive, Supplier supplier);
  static fw::Task<void> evaluating(SupplierDetailPane* self, fw::LifetimeToken alive, Supplier supplier);

  bool busy_ = false;
  std::optional<Supplier> loaded_;
  fw::Lifetime lifetime_;
};

}  // namespace app::office
