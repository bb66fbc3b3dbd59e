#pragma once

#include <async/task.h>

#include <memory>
#include <optional>
#include <string>

#include "components/office/office_list_frame.h"
#include "data/office/office_api.h"
#include "data/office/office_records.h"

namespace fw {
class ProviderContainer;
class Router;
}  // namespace fw

namespace app::office {

// A purchase order as a row of the orders list: searched on its number, supplier, request
// number and notes; filtered on its status and its supplier (labelled with its name).
OfficeListRow orderListRow(const OrderSummary& order, const std::string& zone, const std::string& language);

// "/supply/orders" and "/supply/orders/:id": the purchase orders in the office frame, with
// the drafts waiting on this computer above the list (a waiting order can be corrected)
// and the order's pane beside it or pushed as a page. Widget names: those of the frame under "office-orders" (filters
// "office-orders-status" and "office-orders-supplierId").
class OfficeOrdersScreen : public OfficeListFrame {
 public:
  OfficeOrdersScreen(fw::ProviderContainer& container, fw::Router& router,
                     std::optional<std::string> id = std::nullopt);

  // The order form for a new order, or for a queued one to correct before it goes; a
  // saved one opens, a queued one only reloads the list.
  void create(std::optional<OfficeDraft> queued = std::nullopt);

 private:
  static fw::Task<void> creating(OfficeOrdersScreen* self, std::weak_ptr<bool> shown,
                                 std::optional<OfficeDraft> queued);
};

}  // namespace app::office
