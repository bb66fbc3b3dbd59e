#pragma once

#include <optional>
#include <string>

#include "components/office/office_list_frame.h"
#include "data/supply/purchase_request.h"

namespace fw {
class ProviderContainer;
class Router;
}  // namespace fw

namespace app::office {

// An approved request as a row of the quotes desk: searched on its number, reason and
// requester; filtered on its department.
OfficeListRow quoteRequestListRow(const app::supply::PurchaseRequest& request, const std::string& zone,
                                  const std::string& language);

// "/supply/quotes" and "/supply/quotes/:id": the approved requests waiting for a supplier
// in the office frame, with the request's quotes pane beside the list or pushed as a page.
// Nothing is created here. Widget names: those of the frame under "office-quotes" (filter
// "office-quotes-department").
class OfficeQuotesScreen : public OfficeListFrame {
 public:
  OfficeQuotesScreen(fw::ProviderContainer& container, fw::Router& router, std::optional<std::string> id = std::nullopt);
};

}  // namespace app::office
