#pragma once

#include <gtkmm/box.h>

#include <optional>
#include <string>

#include "components/office/office_list_frame.h"
#include "data/supply/goods_receipt.h"

namespace fw {
class ProviderContainer;
class Router;
}  // namespace fw

namespace app::office {

// A goods receipt as a row of the register: searched on its number, order number,
// supplier and delivery-note number; filtered on its status.
OfficeListRow receiptListRow(const supply::GoodsReceipt& receipt, const std::string& zone, const std::string& language);

// The office list configuration of the goods receipts register.
OfficeListFrame::Setup receiptsSetup(fw::ProviderContainer& container, fw::Router& router, const std::string& language);

// "/supply/receipts" and "/supply/receipts/:id": the register of goods receipts in the
// office frame, the receipt's pane beside it or pushed as a page; the way to receiving for
// who may open it. Widget names: those of the frame under "office-receipts" (filter
// "office-receipts-status").
class OfficeReceiptsScreen : public OfficeListFrame {
 public:
  OfficeReceiptsScreen(fw::ProviderContainer& container, fw::Router& router,
                       std::optional<std::string> id = std::nullopt);
};

}  // namespace app::office
