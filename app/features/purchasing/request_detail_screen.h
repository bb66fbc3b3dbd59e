#pragma once

#include <async/lifetime.h>
#include <async/task.h>
#include <gtkmm/box.h>
#include <state/widget_ref.h>
#include <ui/app_bar.h>

#include <optional>
#include <string>
#include <string_view>

#include "components/supply/supply_page.h"
#include "data/supply/purchase_request.h"

namespace fw {
class Router;
}

namespace app::supply {

class BigButton;
class DecisionButtons;

// Who the user is to a request, and so what the detail offers.
struct RequestViewRules {
  bool own = false;            // the request names the user as its author
  bool mayDecide = false;      // the decision buttons
  bool overLimit = false;      // the total is above the user's approval limit
  bool requesterView = false;  // the author's own, or not opened to decide on it
  bool selfApproval = false;   // one's own submitted request opened to decide on it
  bool offerSubmit = false;    // "Send for approval"
  bool offerCancel = false;    // "Cancel the request"
};
RequestViewRules requestViewRules(const PurchaseRequestDetail& detail, const std::optional<std::string>& userId,
                                  bool fromApprovals, bool holdsApprove);

// The title key of a history entry: "supHist_" and the part of the action after its last
// ".", else "supSt_" and that part, else "supHistOther".
std::string historyActionKey(std::string_view action);

// One purchase request with everything that belongs to it: the header, the approver's
// note, the lines, the papers and purchase pictures, the shops compared, the stock
// actions, the decisions (with the over-limit warning) or the self-approval text, the
// author's "Send for approval" and "Cancel the request", and the history. Opened to
// decide on it (`fromApprovals`), a decision leads back to the list. An action under way
// holds every action button. Widget names: request-detail, request-detail-column,
// request-header with request-number, request-total and request-row-<labelKey>;
// request-decision-note; request-line-<i>, request-no-lines; request-over-limit,
// request-self-approval, request-submit, request-cancel; request-history-<i>; the
// confirm dialog request-cancel-confirm with "back" and "confirm"; live-loading,
// supply-error; and the sections'.
class RequestDetailScreen : public SupplyPage {
 public:
  // The container and the router must outlive the screen.
  RequestDetailScreen(fw::ProviderContainer& container, fw::Router& router, std::string id, bool fromApprovals);

  bool busy() const { return busy_; }
  const std::string& requestId() const { return id_; }
  bool fromApprovals() const { return fromApprovals_; }
  void reload();

 private:
  void build();
  void refreshBusy();
  void requesterAction(std::string action);
  static fw::Task<void> acting(RequestDetailScreen* self, fw::LifetimeToken alive, std::string action);

  const std::string id_;
  const bool fromApprovals_;
  bool busy_ = false;
  BigButton* submit_ = nullptr;
  Gtk::Widget* cancel_ = nullptr;
  DecisionButtons* decisions_ = nullptr;
  fw::Lifetime lifetime_;
  fw::WidgetRef ref_;
};

}  // namespace app::supply
