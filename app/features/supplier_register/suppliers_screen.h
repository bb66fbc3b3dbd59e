#pragma once

#include <async/task.h>

#include <memory>

#include "components/office/office_list_frame.h"

namespace fw {
class ProviderContainer;
class Router;
}  // namespace fw

namespace app::office {

// "/supply/suppliers": the office's register of suppliers in the office frame. It starts on
// the active suppliers of every category with an empty search; the suppliers kept on this
// computer wait above the list; the supplier's pane sits beside the list or is pushed as a
// page. Holders of "purchasing.manage" create suppliers (Ctrl+N too); a create never
// selects. Widget names: those of the frame under "office-suppliers" (filters
// "office-suppliers-status" and "office-suppliers-category").
class OfficeSuppliersScreen : public OfficeListFrame {
 public:
  OfficeSuppliersScreen(fw::ProviderContainer& container, fw::Router& router);

  // The supplier form for a new supplier; a closed form with a result reloads the list.
  void create();

 private:
  static fw::Task<void> creating(OfficeSuppliersScreen* self, std::weak_ptr<bool> shown);
};

}  // namespace app::office
