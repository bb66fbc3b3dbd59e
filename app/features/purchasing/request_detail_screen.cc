/*
 * Shows one purchase request in full and runs what its viewer may do with it. Each build reads the
 * watched providers, lets requestViewRules turn the request and the viewer into a set of flags,
 * and lays out a fresh column from them. Submitting and cancelling go through requesterAction to
 * the coroutine acting, which invalidates the providers on success, so the new state arrives by
 * another build and not by editing widgets. The busy flag belongs to the screen and outlives a
 * build, whereas the button pointers are set again by each one; refreshBusy brings the two
 * together.
 */
#include "features/purchasing/request_detail_screen.h"

#include <async/spawn.h>
#include <gtkmm/label.h>
#include <log/debug_log.h>
#include <router/router.h>
#include <state/provider_container.h>
#include <ui/action_button.h>
#include <ui/card.h>
#include <ui/icon.h>
#include <ui/lucide.h>
#include <ui/window_host.h>

#include <any>
#include <cstdio>

#include "base/i18n/locale_provider.h"
#include "base/i18n/tr.h"
#include "base/i18n/translations.h"
#include "components/fixed_style.h"
#include "components/modal_closed.h"
#include "components/office/purchase_attachments_section.h"
#include "components/supply/big_button.h"
#include "components/supply/refresh_list.h"
#include "components/supply/status_pill.h"
#include "components/supply/supply_actions.h"
#include "components/supply/supply_tiles.h"
#include "components/supply/supply_views.h"
#include "data/auth/auth_provider.h"
#include "data/orgs/org_providers.h"
#include "data/supply/supply_labels.h"
#include "data/supply/supply_numbers.h"
#include "data/supply/supply_providers.h"
#include "features/purchasing/request_card.h"
#include "features/purchasing/request_stock_actions.h"
#include "features/purchasing/shop_visits.h"
#include "navigation/router/route_opening.h"
#include "navigation/window/content_padding.h"

namespace app::supply {

namespace {

constexpr const char* kLogPrefix = "purchase request: ";
constexpr int kLabelWidth = 130;

// Lets a key made from data be tested before it is given to tr: a source without a text gets no
// row, and a history action without one falls back to a general title.
bool hasKey(const std::string& key) { return Translations::compiled().contains(key); }

// Splits a 0xRRGGBB colour into its bytes for CSS: 0xDC3545 with 0.08 gives "rgba(220, 53, 69,
// 0.08)". With alpha from 0 to 1 the longest result has 25 characters, well within the buffer.
std::string rgba(std::uint32_t rgb, double alpha) {
  char buffer[48];
  std::snprintf(buffer, sizeof buffer, "rgba(%u, %u, %u, %.2f)", (rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF,
                alpha);
  return buffer;
}

// Skips empty parts, unlike the function of the same name in request_card.cc, so callers may pass
// "" for a missing value: "a", "", "b" with " · " gives "a · b".
std::string joined(const std::vector<std::string>& parts, const std::string& separator) {
  std::string out;
  for (const std::string& part : parts) {
    if (part.empty()) continue;
    if (!out.empty()) out += separator;
    out += part;
  }
  return out;
}

// The label's key also names the widgets: "supReason" gives "request-row-supReason" and
// "request-row-supReason-value", so a key should appear once in the header. The common label width
// makes the values start at the same place.
Gtk::Widget& headerRow(const std::string& language, const std::string& labelKey, const std::string& value) {
  auto& row = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  row.set_name("request-row-" + labelKey);
  auto& label = clippedLabel(tr(labelKey, language), 2, "color: #6B7280;");
  label.set_size_request(kLabelWidth, -1);
  row.pack_start(label, Gtk::PACK_SHRINK);
  auto& text = clippedLabel(value, 4, "");
  text.set_name("request-row-" + labelKey + "-value");
  row.pack_start(text, Gtk::PACK_EXPAND_WIDGET);
  return row;
}

Gtk::Label& heading(const std::string& text) { return clippedLabel(text, 1, "font-size: 15pt; font-weight: 800;"); }

// Asks whether to cancel the request; dismissing is no.
fw::Task<bool> confirmCancel(Gtk::Widget* context, std::string language) {
  auto* host = fw::ui::WindowHost::of(*context);
  // With no window to ask in, the answer is no and the request stays as it is.
  if (!host) co_return false;
  fw::ui::AlertDialog& dialog = host->openDialog("request-cancel-confirm", tr("supCancelRequest", language),
                                                 tr("supCancelRequestConfirm", language));
  dialog.addButton("back", tr("supBack", language));
  dialog.addButton("confirm", tr("supCancelRequest", language), fw::ui::ActionButton::Kind::filled);
  // Starts as no, so a close without a response cancels nothing. The handler below writes to it by
  // reference, which holds because this coroutine's frame stays in place while it waits for the
  // dialog to close.
  bool yes = false;
  dialog.signalResponse().connect([&yes](const std::string& response) { yes = response == "confirm"; });
  dialog.focusPanel();
  fw::Task<std::any> closing = modalClosed(dialog);
  co_await std::move(closing);
  co_return yes;
}

}  // namespace

// The order matters: own feeds mayDecide, and both feed selfApproval. The flags decide only what
// build offers; they change nothing on the request.
RequestViewRules requestViewRules(const PurchaseRequestDetail& detail, const std::optional<std::string>& userId,
                                  bool fromApprovals, bool holdsApprove) {
  const PurchaseRequest& request = detail.request;
  RequestViewRules rules;
  // Both ids must be known, so a request without a requester, or a viewer without an id, does not
  // count as own.
  rules.own = request.requestedById && userId && *request.requestedById == *userId;
  // On a submitted request canApprove is enough by itself, whichever way the screen was opened.
  // Otherwise the viewer must come from the approvals, hold the permission and look at someone
  // else's request. The requester's id has to be present in that case, because without it own is
  // false merely for want of knowledge.
  rules.mayDecide = request.status == "submitted" &&
                    (detail.canApprove || (fromApprovals && holdsApprove && !rules.own && request.requestedById));
  // A total equal to the limit is within it: with a limit of 50000, 50000 passes and 50001 is
  // over. This does not take mayDecide away; it adds a warning above the buttons.
  rules.overLimit = detail.approvalLimit && request.estimatedTotal > *detail.approvalLimit;
  // Outside the approvals every viewer gets the requester's view, not only the author. Someone
  // else's request opened from the approvals offers neither submit nor cancel.
  rules.requesterView = rules.own || !fromApprovals;
  // Explains the missing buttons to an author who came from the approvals. If canApprove already
  // allows the decision, the buttons appear and this stays false.
  rules.selfApproval = !rules.mayDecide && fromApprovals && rules.own && request.status == "submitted";
  rules.offerSubmit = rules.requesterView && request.isEditable();
  rules.offerCancel = rules.requesterView && request.isCancellable();
  return rules;
}

std::string historyActionKey(std::string_view action) {
  // Only the text after the last dot counts: "a.b.submitted" is looked up as supHist_submitted,
  // then supSt_submitted, and ends as supHistOther if neither exists. An action without a dot is
  // used whole.
  const auto dot = action.rfind('.');
  const std::string last(dot == std::string_view::npos ? action : action.substr(dot + 1));
  if (hasKey("supHist_" + last)) return "supHist_" + last;
  if (hasKey("supSt_" + last)) return "supSt_" + last;
  return "supHistOther";
}

RequestDetailScreen::RequestDetailScreen(fw::ProviderContainer& container, fw::Router& router, std::string id,
                                         bool fromApprovals)
    : SupplyPage(container, router, "request-detail", "request-detail-bar",
                 tr(fromApprovals ? "supApprovalTitle" : "supRequestTitle", container.read(localeProvider))),
      id_(std::move(id)),
      fromApprovals_(fromApprovals),
      ref_(container, [this] { build(); }) {
  refreshOnF5(*this, [this] { reload(); });
  show_all_children();
  // The first build runs in the constructor's body, when the members it uses, such as id_ and
  // ref_, are already constructed.
  ref_.rebuild();
}

// No call to build is needed: it watches this provider, so the new load brings it round again.
void RequestDetailScreen::reload() { container_.invalidate(purchaseRequestProvider(id_)); }

void RequestDetailScreen::build() {
  // The values are watched before the early return below, so that a run which ends there still
  // depends on all of them.
  const std::string language = ref_.watch(localeProvider);
  const std::string zone = ref_.watch(orgTimezoneProvider);
  bar_.setTitle(tr(fromApprovals_ ? "supApprovalTitle" : "supRequestTitle", language));
  const std::optional<std::string> userId = ref_.watch(authProvider).userId;
  const bool holdsApprove = holdsAny(ref_, {"purchasing.approve"});
  const auto loaded = ref_.watch(purchaseRequestProvider(id_));
  // Cleared before the early return because refreshBusy follows these pointers, and acting may
  // call it while the screen shows no request. Left as they were, they could point to buttons of a
  // column already replaced.
  submit_ = nullptr;
  cancel_ = nullptr;
  decisions_ = nullptr;
  if (!settled(loaded, [this] { reload(); }, kLogPrefix, "the request did not load")) return;
  // This reference and the next point into the local loaded and end with this call, which is why
  // the handlers below capture only this.
  const PurchaseRequestDetail& detail = loaded.requireValue();
  const PurchaseRequest& request = detail.request;
  const RequestViewRules rules = requestViewRules(detail, userId, fromApprovals_, holdsApprove);

  auto& column = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 12);
  column.set_name("request-detail-column");
  padSupplyColumn(column, *this, 16);

  // The header.
  auto& header = *Gtk::make_managed<fw::ui::Card>(Gtk::ORIENTATION_VERTICAL, 6);
  header.set_name("request-header");
  auto& top = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  auto& number = clippedLabel(request.number.empty() ? "—" : request.number, 1, "font-weight: 800;");
  number.set_name("request-number");
  top.pack_start(number, Gtk::PACK_EXPAND_WIDGET);
  top.pack_end(*Gtk::make_managed<StatusPill>(language, "supSt_", request.status), Gtk::PACK_SHRINK);
  header.pack_start(top, Gtk::PACK_SHRINK);
  auto& total = clippedLabel(formatDzd(request.estimatedTotal), 1, "font-size: 20px; font-weight: 800;");
  total.set_name("request-total");
  header.pack_start(total, Gtk::PACK_SHRINK);
  header.pack_start(headerRow(language, "supDepartment", departmentLabel(language, request.department)),
                    Gtk::PACK_SHRINK);
  if (request.requesterName && !request.requesterName->empty())
    header.pack_start(headerRow(language, "supRequester", *request.requesterName), Gtk::PACK_SHRINK);
  if (hasKey("supSrc_" + request.source))
    header.pack_start(headerRow(language, "supSource", tr("supSrc_" + request.source, language)), Gtk::PACK_SHRINK);
  header.pack_start(headerRow(language, "supCreatedAt", formatDay(request.createdAt, zone, language)),
                    Gtk::PACK_SHRINK);
  if (request.neededBy)
    header.pack_start(headerRow(language, "supNeededBy", formatDay(request.neededBy, zone, language)),
                      Gtk::PACK_SHRINK);
  if (request.reason && !request.reason->empty())
    header.pack_start(headerRow(language, "supReason", *request.reason), Gtk::PACK_SHRINK);
  if (!detail.orderNumbers.empty())
    header.pack_start(headerRow(language, "supOrders", joined(detail.orderNumbers, ", ")), Gtk::PACK_SHRINK);
  column.pack_start(header, Gtk::PACK_SHRINK);

  // The approver's note.
  if (request.decisionNote) {
    auto& note = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 10);
    note.set_name("request-decision-note");
    applyFixedStyle(note, "box { background-color: " + rgba(requestStatusColor(request.status), 0.08) +
                              "; border-radius: 12px; padding: 12px; }");
    note.pack_start(*Gtk::make_managed<fw::ui::Icon>(fw::ui::lucide::stickyNote), Gtk::PACK_SHRINK);
    auto& texts = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 4);
    texts.pack_start(clippedLabel(tr("supDecisionNote", language), 1, "font-weight: 700;"), Gtk::PACK_SHRINK);
    texts.pack_start(clippedLabel(*request.decisionNote, 8, ""), Gtk::PACK_SHRINK);
    if (request.decidedByName || request.decidedAt) {
      // Either half may be missing; with a name alone or a time alone the row shows it without a
      // separator.
      std::vector<std::string> by;
      if (request.decidedByName) by.push_back(*request.decidedByName);
      if (request.decidedAt) by.push_back(formatDayTime(request.decidedAt, zone, language));
      auto& who = clippedLabel(joined(by, " · "), 1, "color: #6B7280;");
      who.set_name("request-decision-by");
      texts.pack_start(who, Gtk::PACK_SHRINK);
    }
    note.pack_start(texts, Gtk::PACK_EXPAND_WIDGET);
    column.pack_start(note, Gtk::PACK_SHRINK);
  }

  // The lines.
  column.pack_start(heading(tr("supLines", language)), Gtk::PACK_SHRINK);
  if (request.lines.empty()) {
    auto& none = clippedLabel(tr("supNoLines", language), 1, "color: #6B7280;");
    none.set_name("request-no-lines");
    column.pack_start(none, Gtk::PACK_SHRINK);
  }
  for (std::size_t i = 0; i < request.lines.size(); ++i) {
    const PurchaseRequestLine& line = request.lines[i];
    auto& row = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
    row.set_name("request-line-" + std::to_string(i));
    auto& texts = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
    texts.pack_start(clippedLabel(line.description, 2, "font-weight: 600;"), Gtk::PACK_SHRINK);
    std::string sub = formatQty(line.quantity) + " " + supUnitLabel(language, line.unit);
    // The price is for one unit and the amount on the right is the product: 3 at 250 gives 750. A
    // line without a price shows neither, so an unknown price is not mistaken for zero, while a
    // price of 0 is shown.
    if (line.estimatedUnitPrice) sub += " × " + formatDzd(*line.estimatedUnitPrice);
    auto& subtitle = clippedLabel(sub, 1, "color: #6B7280;");
    subtitle.set_name("request-line-" + std::to_string(i) + "-sub");
    texts.pack_start(subtitle, Gtk::PACK_SHRINK);
    row.pack_start(texts, Gtk::PACK_EXPAND_WIDGET);
    if (line.estimatedUnitPrice) {
      auto& amount = clippedLabel(formatDzd(line.quantity * *line.estimatedUnitPrice), 1, "font-weight: 800;");
      amount.set_name("request-line-" + std::to_string(i) + "-amount");
      row.pack_end(amount, Gtk::PACK_SHRINK);
    }
    column.pack_start(row, Gtk::PACK_SHRINK);
  }

  // The papers and the purchase pictures, from one load.
  if (!request.id.empty()) {
    // The sections in this block are tied to the request by its id, so they are left out when it
    // is empty. The two attachment sections share that parent and differ by kind: the paper form
    // offers adding, and the receipts disappear when there are none.
    office::PurchaseAttachmentsInputs papers;
    papers.parentId = request.id;
    papers.kind = "paper_form";
    papers.titleKey = "flowPaperTitle";
    papers.canAdd = true;
    papers.addLabelKey = "flowScanPaper";
    column.pack_start(*Gtk::make_managed<office::PurchaseAttachmentsSection>(container_, papers), Gtk::PACK_SHRINK);
    office::PurchaseAttachmentsInputs receipts;
    receipts.parentId = request.id;
    receipts.kind = "receipt";
    receipts.titleKey = "flowReceiptTitle";
    receipts.hideWhenEmpty = true;
    column.pack_start(*Gtk::make_managed<office::PurchaseAttachmentsSection>(container_, receipts), Gtk::PACK_SHRINK);
    column.pack_start(*Gtk::make_managed<ShopVisitsSection>(container_, request.id, false), Gtk::PACK_SHRINK);
    column.pack_start(*Gtk::make_managed<RequestStockActions>(container_, request), Gtk::PACK_SHRINK);
  }

  // The decision, or why there is none.
  if (rules.mayDecide) {
    if (rules.overLimit) {
      auto& card = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 10);
      card.set_name("request-over-limit");
      applyFixedStyle(card, "box { background-color: " + rgba(status_colors::red, 0.08) +
                                "; border-radius: 12px; padding: 12px; }");
      auto& shield = *Gtk::make_managed<fw::ui::Icon>(fw::ui::lucide::triangleAlert);
      applyFixedStyle(shield, "label { color: #DC3545; }");
      card.pack_start(shield, Gtk::PACK_SHRINK);
      // The 0 is only a formality: overLimit is set only when a limit is present.
      auto& text =
          clippedLabel(trArgs(language, "supErrOverLimitN", {{"limit", formatDzd(detail.approvalLimit.value_or(0))}}),
                       3, "color: #DC3545;");
      text.set_name("request-over-limit-text");
      card.pack_start(text, Gtk::PACK_EXPAND_WIDGET);
      column.pack_start(card, Gtk::PACK_SHRINK);
    }
    // From the approvals, a recorded decision returns to the list. Elsewhere the callback stays
    // empty, DecisionButtons skips it, and the screen remains on the request, which loads again.
    std::function<void()> after;
    if (fromApprovals_) after = [this] { leaveTo(router_, "/supply/approvals"); };
    decisions_ = Gtk::make_managed<DecisionButtons>(container_, request.id, std::move(after));
    column.pack_start(*decisions_, Gtk::PACK_SHRINK);
  } else if (rules.selfApproval) {
    auto& self = clippedLabel(tr("supErrSelfApproval", language), 2, "color: #6B7280;");
    self.set_name("request-self-approval");
    column.pack_start(self, Gtk::PACK_SHRINK);
  }

  // The author's own actions.
  if (rules.offerSubmit) {
    submit_ = Gtk::make_managed<BigButton>(
        "request-submit", tr("supSubmit", language), [this] { requesterAction("submit"); }, fw::ui::lucide::send,
        busy_);
    column.pack_start(*submit_, Gtk::PACK_SHRINK);
  }
  if (rules.offerCancel) {
    auto& cancel = *Gtk::make_managed<fw::ui::ActionButton>(
        tr("supCancelRequest", language), fw::ui::ActionButton::Kind::outlined, fw::ui::lucide::circleX);
    cancel.set_name("request-cancel");
    applyFixedStyle(cancel, "* { color: #DC3545; }");
    cancel.signal_clicked().connect([this] { requesterAction("cancel"); });
    cancel_ = &cancel;
    column.pack_start(cancel, Gtk::PACK_SHRINK);
  }

  // The history.
  if (!detail.history.empty()) {
    column.pack_start(heading(tr("supHistory", language)), Gtk::PACK_SHRINK);
    for (std::size_t i = 0; i < detail.history.size(); ++i) {
      const RequestHistoryEntry& entry = detail.history[i];
      auto& row = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 10);
      row.set_name("request-history-" + std::to_string(i));
      row.pack_start(*Gtk::make_managed<fw::ui::Icon>(fw::ui::lucide::history), Gtk::PACK_SHRINK);
      auto& texts = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
      auto& title = clippedLabel(tr(historyActionKey(entry.action), language), 1, "font-weight: 600;");
      title.set_name("request-history-" + std::to_string(i) + "-title");
      texts.pack_start(title, Gtk::PACK_SHRINK);
      // An entry without an actor or a note shows its time alone, since joined drops the empty
      // parts.
      auto& sub = clippedLabel(
          joined({formatDayTime(entry.at, zone, language), entry.actorName.value_or(""), entry.note.value_or("")},
                 " · "),
          3, "color: #6B7280;");
      sub.set_name("request-history-" + std::to_string(i) + "-sub");
      texts.pack_start(sub, Gtk::PACK_SHRINK);
      row.pack_start(texts, Gtk::PACK_EXPAND_WIDGET);
      column.pack_start(row, Gtk::PACK_SHRINK);
    }
  }
  showContent("request-detail-list", column, [this] { reload(); });
  // The buttons are new but an action may still be running, for instance when a reload ends in the
  // middle of it. Without this call the decision and cancel buttons would come back enabled.
  refreshBusy();
}

// A null pointer is normal here: the rules did not offer that button, or no request is shown. The
// decision buttons are held and not made busy, so they are disabled without a spinner that would
// suggest a decision is being sent.
void RequestDetailScreen::refreshBusy() {
  if (submit_) {
    submit_->setBusy(busy_);
    submit_->set_sensitive(!busy_);
  }
  if (cancel_) cancel_->set_sensitive(!busy_);
  if (decisions_) decisions_->setHeld(busy_);
}

void RequestDetailScreen::requesterAction(std::string action) {
  if (busy_) return;
  // The token is taken here, while the screen certainly exists, and tells the coroutine later
  // whether self may still be used.
  fw::spawn(acting(this, lifetime_.token(), std::move(action)), kLogPrefix);
}

fw::Task<void> RequestDetailScreen::acting(RequestDetailScreen* self, fw::LifetimeToken alive, std::string action) {
  const std::string language = self->container_.read(localeProvider);
  // The container and the id are copied out first, because the invalidation after the call needs
  // them even when the screen has gone. The container itself must outlive the coroutine.
  fw::ProviderContainer* container = &self->container_;
  const std::string id = self->id_;
  // Held from the first press, so that a second press while the question is open or the
  // request runs sends nothing.
  self->busy_ = true;
  self->refreshBusy();
  // Only cancelling asks first; submitting goes straight to the call.
  if (action == "cancel") {
    fw::Task<bool> asking = confirmCancel(self, language);
    const bool yes = co_await std::move(asking);
    // Tested before self is touched again. If the screen was closed during the question, nothing
    // is sent, whatever the answer.
    if (!alive) co_return;
    if (!yes) {
      self->busy_ = false;
      self->refreshBusy();
      co_return;
    }
  }
  // Kept instead of handled in the catch block, so that both outcomes share the token test and the
  // release of the buttons below.
  std::exception_ptr failure;
  try {
    const auto api = container->read(supplyApiProvider);
    // Anything but "cancel" submits, so a further action needs its own branch here and in the
    // messages below.
    fw::Task<void> sending =
        action == "cancel" ? api->cancelRequest(id, alive.cancellable()) : api->submitRequest(id, alive.cancellable());
    co_await std::move(sending);
  } catch (...) {
    failure = std::current_exception();
  }
  if (!failure) {
    // Done before the token test: the request has changed even if the user has left, and the lists
    // and the summary must not go on showing its old status. After a failure they keep what they
    // have.
    container->invalidate(purchaseRequestProvider(id));
    container->invalidate(purchaseRequestsProvider);
    container->invalidate(supplySummaryProvider);
  }
  if (!alive) co_return;
  // Released after success and failure alike. The call below works on the buttons of the latest
  // build, which may not be those that were pressed.
  self->busy_ = false;
  self->refreshBusy();
  if (failure) {
    // The log gets the error itself under a fixed wording, while the user gets the translated text
    // in the snack.
    fw::logFailure(kLogPrefix, "the request was not " + std::string(action == "cancel" ? "cancelled" : "sent"),
                   failure);
    showSupplySnack(*self, supplyErrorText(language, failure), true);
  } else {
    showSupplySnack(*self, tr(action == "cancel" ? "supCancelledOk" : "supSubmittedOk", language));
  }
}

}  // namespace app::supply
