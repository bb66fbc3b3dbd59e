/*
 * Builds the card that shows one purchase request in a list, and carries a decision on a request
 * from the press of a button to the reloaded data. A press goes through run, which takes the busy
 * flag, to the coroutine running, which awaits decideRequest: that asks for a note, sends the
 * decision, then either invalidates the providers or explains the refusal. Both coroutines test a
 * lifetime token after waiting, since the widgets may have been destroyed meanwhile. The card
 * keeps nothing of the request but the labels made from it, so a changed request needs a new card.
 */
#include "features/purchasing/request_card.h"

#include <async/spawn.h>
#include <gtkmm/eventbox.h>
#include <log/debug_log.h>
#include <state/provider_container.h>
#include <ui/action_button.h>
#include <ui/card.h>
#include <ui/icon.h>
#include <ui/lucide.h>
#include <ui/window_host.h>

#include <any>
#include <optional>
#include <stdexcept>
#include <vector>

#include "base/i18n/locale_provider.h"
#include "base/i18n/plural.h"
#include "base/i18n/tr.h"
#include "components/fixed_style.h"
#include "components/modal_closed.h"
#include "components/supply/big_button.h"
#include "components/supply/status_pill.h"
#include "components/supply/supply_actions.h"
#include "components/supply/supply_tiles.h"
#include "data/supply/supply_error.h"
#include "data/supply/supply_labels.h"
#include "data/supply/supply_numbers.h"
#include "data/supply/supply_providers.h"

namespace app::supply {

namespace {

constexpr const char* kLogPrefix = "purchase request decision: ";
// With five lines the card lists three and adds "+2"; with three or fewer it adds nothing.
constexpr std::size_t kLinesShown = 3;

// A separator goes in once there is text before it, so an empty part at the start leaves no trace
// but a later one doubles the separator: "a", "", "b" with "," gives "a,,b". Leave out empty parts
// before the call, as requestFacts does for the requester's name.
std::string joined(const std::vector<std::string>& parts, const std::string& separator) {
  std::string out;
  for (const std::string& part : parts) {
    if (!out.empty()) out += separator;
    out += part;
  }
  return out;
}

// The dialog that explains a refused decision; completes once it is closed.
fw::Task<void> explainRefusal(Gtk::Widget* context, std::string language, std::exception_ptr error) {
  // Without a window host there is nowhere to show the dialog; the refusal is then only in the
  // log, which decideRequest writes before coming here.
  auto* host = fw::ui::WindowHost::of(*context);
  if (!host) co_return;
  const SupplyError mapped = mapSupplyError(error);
  const bool shield = mapped.kind == SupplyErrorKind::overLimit || mapped.kind == SupplyErrorKind::selfApproval;
  fw::ui::AlertDialog& dialog =
      host->openDialog("supply-decision-failed", tr("supDecisionFailed", language), supplyErrorText(language, error));
  auto& icon = *Gtk::make_managed<fw::ui::Icon>(shield ? fw::ui::lucide::triangleAlert : fw::ui::lucide::circleAlert);
  icon.set_name(shield ? "supply-decision-shield" : "supply-decision-error");
  icon.set_halign(Gtk::ALIGN_CENTER);
  applyFixedStyle(icon, "label { color: #DC3545; font-size: 40pt; }");
  icon.show();
  dialog.setContent(icon);
  dialog.addButton("ok", tr("supOk", language), fw::ui::ActionButton::Kind::filled);
  dialog.focusPanel();
  // Waiting for the close keeps decideRequest unfinished, so the decision buttons stay disabled
  // for as long as the explanation is open.
  fw::Task<std::any> closing = modalClosed(dialog);
  co_await std::move(closing);
}

}  // namespace

std::string requestFacts(const std::string& language, const std::string& zone, const PurchaseRequest& request,
                         bool showRequester) {
  std::vector<std::string> facts{departmentLabel(language, request.department)};
  if (showRequester && request.requesterName && !request.requesterName->empty())
    facts.push_back(*request.requesterName);
  // A count that is present wins even when it is 0, and then no line fact is shown; the lines read
  // are counted only when it is absent.
  const std::int64_t lines = request.lineCount.value_or(static_cast<std::int64_t>(request.lines.size()));
  if (lines > 0) facts.push_back(pluralText("supLinesN", lines, language));
  facts.push_back(formatDay(request.submittedAt ? request.submittedAt : request.createdAt, zone, language));
  return joined(facts, " · ");
}

fw::Task<bool> decideRequest(Gtk::Widget& context, fw::LifetimeToken alive, fw::ProviderContainer& container,
                             std::string requestId, std::string decision) {
  Gtk::Widget* widget = &context;
  fw::ProviderContainer* store = &container;
  const std::string language = container.read(localeProvider);
  // The decision is part of three text keys: "approve" needs supAct_approve,
  // supDecideTitle_approve and, after success, supDecided_approve. A new decision needs all three.
  fw::Task<std::optional<std::string>> asking =
      askNote(*widget, language, tr("supAct_" + decision, language), decision != "approve",
              tr("supDecideTitle_" + decision, language));
  const std::optional<std::string> note = co_await std::move(asking);
  // The test is on the optional and not on its text, so an empty note goes on to be sent while an
  // absent one ends here. Nothing is sent either if the widget went away while the question was
  // open.
  if (!note || !alive) co_return false;
  // C++ does not allow co_await inside a catch block, so the error is kept here and explained
  // after it.
  std::exception_ptr failure;
  try {
    const auto api = store->read(supplyApiProvider);
    fw::Task<void> sending = api->decide(requestId, decision, *note, alive.cancellable());
    co_await std::move(sending);
  } catch (...) {
    failure = std::current_exception();
  }
  if (!failure) {
    // These come before the test of the token and use only the container: a recorded decision must
    // reach the lists even if the widget has gone. The container therefore has to outlive this
    // coroutine.
    store->invalidate(purchaseRequestsProvider);
    store->invalidate(purchaseRequestProvider(requestId));
    store->invalidate(supplySummaryProvider);
    if (alive) showSupplySnack(*widget, tr("supDecided_" + decision, language));
    co_return true;
  }
  if (!alive) co_return false;
  fw::logFailure(kLogPrefix, "the decision was refused", failure);
  fw::Task<void> explaining = explainRefusal(widget, language, failure);
  co_await std::move(explaining);
  co_return false;
}

// The buttons are managed children of this box, so the handlers that capture this and the pointers
// kept for refresh are good for as long as the box lives.
DecisionButtons::DecisionButtons(fw::ProviderContainer& container, std::string requestId, std::function<void()> after)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 8),
      container_(container),
      requestId_(std::move(requestId)),
      after_(std::move(after)) {
  const std::string language = container.read(localeProvider);
  auto& approve = *Gtk::make_managed<BigButton>(
      "supply-decide-approve", tr("supAct_approve", language), [this] { run("approve"); }, fw::ui::lucide::check, false,
      status_colors::green);
  approve_ = &approve;
  pack_start(approve, Gtk::PACK_SHRINK);
  auto& row = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  row.set_homogeneous(true);
  auto& back = *Gtk::make_managed<fw::ui::ActionButton>(tr("supAct_return", language),
                                                        fw::ui::ActionButton::Kind::outlined, fw::ui::lucide::history);
  back.set_name("supply-decide-return");
  back.signal_clicked().connect([this] { run("return"); });
  return_ = &back;
  auto& reject = *Gtk::make_managed<fw::ui::ActionButton>(tr("supAct_reject", language),
                                                          fw::ui::ActionButton::Kind::outlined, fw::ui::lucide::x);
  reject.set_name("supply-decide-reject");
  applyFixedStyle(reject, "* { color: #DC3545; }");
  reject.signal_clicked().connect([this] { run("reject"); });
  reject_ = &reject;
  row.pack_start(back, Gtk::PACK_EXPAND_WIDGET);
  row.pack_start(reject, Gtk::PACK_EXPAND_WIDGET);
  pack_start(row, Gtk::PACK_SHRINK);
}

void DecisionButtons::run(const std::string& decision) {
  if (busy_ || held_) return;
  // Set before the coroutine starts, so that a second press stops at the test above.
  busy_ = true;
  refresh();
  fw::spawn(running(this, decision), kLogPrefix);
}

void DecisionButtons::setHeld(bool held) {
  // Kept apart from busy_: lifting the hold while a decision runs leaves the buttons disabled.
  held_ = held;
  refresh();
}

void DecisionButtons::refresh() {
  // The spinner follows busy_ alone; a hold from outside disables the buttons without it.
  approve_->setBusy(busy_);
  approve_->set_sensitive(!busy_ && !held_);
  return_->set_sensitive(!busy_ && !held_);
  reject_->set_sensitive(!busy_ && !held_);
}

fw::Task<void> DecisionButtons::running(DecisionButtons* self, std::string decision) {
  const fw::LifetimeToken alive = self->lifetime_.token();
  fw::Task<bool> deciding = decideRequest(*self, alive, self->container_, self->requestId_, decision);
  const bool decided = co_await std::move(deciding);
  if (!alive) co_return;
  self->busy_ = false;
  self->refresh();
  // Runs last, with the buttons already released, because the callback may leave the screen and
  // destroy this object. Nothing may touch self after it.
  if (decided && self->after_) self->after_();
}

RequestCard::RequestCard(const std::string& language, const std::string& zone, const PurchaseRequest& request,
                         std::function<void()> open, bool showRequester, DecisionButtons* decisions)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 0), open_(std::move(open)) {
  set_name("supply-request-" + request.id);
  auto& card = *Gtk::make_managed<fw::ui::Card>(Gtk::ORIENTATION_VERTICAL, 6);
  auto& tap = *Gtk::make_managed<Gtk::Button>();
  tap.set_name("supply-request-open");
  tap.set_relief(Gtk::RELIEF_NONE);
  applyFixedStyle(tap, "button { padding: 0; }");
  auto& texts = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 6);
  auto& head = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  auto& number = clippedLabel(request.number.empty() ? "—" : request.number, 1, "font-weight: 800;");
  number.set_name("supply-request-number");
  head.pack_start(number, Gtk::PACK_EXPAND_WIDGET);
  head.pack_end(*Gtk::make_managed<StatusPill>(language, "supSt_", request.status), Gtk::PACK_SHRINK);
  texts.pack_start(head, Gtk::PACK_SHRINK);
  auto& total = clippedLabel(formatDzd(request.estimatedTotal), 1, "font-size: 20px; font-weight: 800;");
  total.set_name("supply-request-total");
  texts.pack_start(total, Gtk::PACK_SHRINK);
  auto& facts = clippedLabel(requestFacts(language, zone, request, showRequester), 2, "color: #6B7280;");
  facts.set_name("supply-request-facts");
  texts.pack_start(facts, Gtk::PACK_SHRINK);
  if (request.reason && !request.reason->empty()) {
    auto& reason = clippedLabel(*request.reason, 2, "");
    reason.set_name("supply-request-reason");
    texts.pack_start(reason, Gtk::PACK_SHRINK);
  }
  for (std::size_t i = 0; i < request.lines.size() && i < kLinesShown; ++i) {
    const PurchaseRequestLine& line = request.lines[i];
    auto& text = clippedLabel(
        "• " + line.description + " — " + formatQty(line.quantity) + " " + supUnitLabel(language, line.unit), 1, "");
    text.set_name("supply-request-line-" + std::to_string(i));
    texts.pack_start(text, Gtk::PACK_SHRINK);
  }
  if (request.lines.size() > kLinesShown) {
    // Reached only with more than kLinesShown lines, so the unsigned subtraction cannot wrap. It
    // counts the lines present and not lineCount, which may differ.
    auto& more = clippedLabel("+" + std::to_string(request.lines.size() - kLinesShown), 1, "color: #6B7280;");
    more.set_name("supply-request-more");
    texts.pack_start(more, Gtk::PACK_SHRINK);
  }
  tap.add(texts);
  tap.signal_clicked().connect([this] {
    // Calling an empty std::function throws, so a card without an action ignores the tap.
    if (open_) open_();
  });
  card.pack_start(tap, Gtk::PACK_SHRINK);
  // Placed beside the tap button and not inside it, so that pressing a decision does not also open
  // the request.
  if (decisions) card.pack_start(*decisions, Gtk::PACK_SHRINK);
  pack_start(card, Gtk::PACK_SHRINK);
  show_all_children();
}

}  // namespace app::supply
