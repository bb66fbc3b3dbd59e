#pragma once

#include <async/lifetime.h>
#include <async/task.h>
#include <gtkmm/box.h>
#include <gtkmm/button.h>

#include <functional>
#include <string>

#include "data/supply/purchase_request.h"

namespace fw {
class ProviderContainer;
}

namespace app::supply {

class BigButton;

// The facts line of a request card: the department, the requester's name when shown and
// known, "{n} line(s)" when the count (or the number of lines read) is above zero, and the
// day of submission, else of creation, on the organisation's clock of `zone`, joined with " · ".
std::string requestFacts(const std::string& language, const std::string& zone, const PurchaseRequest& request,
                         bool showRequester);

// Asks for the note of `decision` ("approve", "return" or "reject"; required but for
// "approve") and sends it. On success every request list, the request's detail and the
// summary load again and a snack says so; a refusal leaves them alone and is explained in
// the "Decision refused" dialog. True when the decision was recorded. `context` must stay
// alive while `alive` holds; once it has gone, nothing more is shown and the answer is false
// unless the decision was recorded.
fw::Task<bool> decideRequest(Gtk::Widget& context, fw::LifetimeToken alive, fw::ProviderContainer& container,
                             std::string requestId, std::string decision);

// Approve (full width, green), then "Return for changes" and "Reject" side by side; each
// runs decideRequest and then `after` when it answered true. A decision under way
// disables the three, with a spinner in "Approve", until it ends. Widget names:
// supply-decide-approve, supply-decide-return, supply-decide-reject.
class DecisionButtons : public Gtk::Box {
 public:
  DecisionButtons(fw::ProviderContainer& container, std::string requestId, std::function<void()> after = {});

  bool busy() const { return busy_; }
  // Disables the three while another action on the request runs.
  void setHeld(bool held);

 private:
  void run(const std::string& decision);
  void refresh();
  static fw::Task<void> running(DecisionButtons* self, std::string decision);

  fw::ProviderContainer& container_;
  std::string requestId_;
  std::function<void()> after_;
  bool busy_ = false;
  bool held_ = false;
  BigButton* approve_ = nullptr;
  Gtk::Widget* return_ = nullptr;
  Gtk::Widget* reject_ = nullptr;
  fw::Lifetime lifetime_;
};

// One request in a list: number or "—" with its status pill, the estimated total, the
// facts line, the reason on two lines, the first three lines and "+N" for the others, and
// the decision buttons when given. A tap anywhere but on the buttons runs `open`.
// Widget names: supply-request-<id>, supply-request-number, supply-request-total,
// supply-request-facts, supply-request-reason, supply-request-line-<i>,
// supply-request-more.
class RequestCard : public Gtk::Box {
 public:
  RequestCard(const std::string& language, const std::string& zone, const PurchaseRequest& request,
              std::function<void()> open, bool showRequester, DecisionButtons* decisions = nullptr);

 private:
  std::function<void()> open_;
};

}  // namespace app::supply
