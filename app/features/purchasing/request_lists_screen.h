#pragma once

#include <state/widget_ref.h>
#include <ui/action_button.h>

#include <optional>
#include <string>
#include <vector>

#include "components/supply/supply_page.h"
#include "data/supply/purchase_request.h"
#include "data/supply/supply_providers.h"

namespace fw {
class Router;
}

namespace app::supply {

// The requests that the approvals list shows: those of the answer still awaiting a
// decision, in the server's order.
std::vector<PurchaseRequest> awaitingDecision(const std::vector<PurchaseRequest>& requests);

// A list of purchase requests read at each opening: loading, error with retry, an empty
// text, else one card per request. A pull or F5 loads it again while the cards shown stay.
// Widget names: supply-requests, supply-requests-bar, supply-requests-list,
// supply-requests-new, live-loading, supply-error, supply-empty and the cards'.
class RequestListScreen : public SupplyPage {
 public:
  void reload();

 protected:
  // The container and the router must outlive the screen.
  RequestListScreen(fw::ProviderContainer& container, fw::Router& router, bool approvals);

 private:
  void build();

  const bool approvals_;
  const RequestQuery query_;
  fw::ui::ActionButton add_;
  std::optional<std::vector<PurchaseRequest>> shown_;  // kept while the list loads again
  fw::WidgetRef ref_;
};

// "/supply/requests": the user's own requests, with the way to a new one for those who may
// open it.
class MyRequestsScreen : public RequestListScreen {
 public:
  MyRequestsScreen(fw::ProviderContainer& container, fw::Router& router)
      : RequestListScreen(container, router, false) {}
};

// "/supply/approvals": the requests waiting for the user's decision, each with its
// decision buttons.
class ApprovalsScreen : public RequestListScreen {
 public:
  ApprovalsScreen(fw::ProviderContainer& container, fw::Router& router) : RequestListScreen(container, router, true) {}
};

}  // namespace app::supply
