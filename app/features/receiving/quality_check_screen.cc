/*
 * Runs the quality check of one goods receipt: a card per line takes the accepted quantity and,
 * when something is refused, a reason. build() keeps one draft per line in drafts_, and the cards
 * write into them through a lookup by line id, so decisions outlive the widgets. submit() tests
 * the drafts and starts the coroutine sending(), which posts them, invalidates the cached lists
 * and returns to the receiving list. busy_ links the three and keeps a check from being sent
 * twice. A receipt that no longer waits for its check is drawn as read-only rows.
 */
#include "features/receiving/quality_check_screen.h"

#include <async/spawn.h>
#include <gtkmm/button.h>
#include <gtkmm/entry.h>
#include <gtkmm/flowbox.h>
#include <gtkmm/togglebutton.h>
#include <log/debug_log.h>
#include <router/router.h>
#include <state/provider_container.h>
#include <text/trimmed_text.h>
#include <ui/icon.h>
#include <ui/lucide.h>

#include <algorithm>
#include <functional>
#include <map>

#include "base/i18n/locale_provider.h"
#include "base/i18n/tr.h"
#include "components/fixed_style.h"
#include "components/office/office_list_frame.h"
#include "components/supply/qty_stepper.h"
#include "components/supply/refresh_list.h"
#include "components/supply/status_pill.h"
#include "components/supply/supply_actions.h"
#include "components/supply/supply_tiles.h"
#include "components/supply/supply_views.h"
#include "data/supply/supply_labels.h"
#include "data/supply/supply_numbers.h"
#include "data/supply/supply_providers.h"
#include "features/receiving/receipt_cards.h"
#include "features/receiving/receive_screens.h"
#include "navigation/router/route_opening.h"

namespace app::supply {

namespace {

constexpr const char* kLogPrefix = "quality check: ";

std::vector<CheckDraftLine> freshDrafts(const std::vector<ReceiptLine>& lines) {
  std::vector<CheckDraftLine> drafts;
  for (const ReceiptLine& line : lines) drafts.emplace_back(line.id, line.quantityReceived);
  return drafts;
}

// " " and the unit's label, or nothing for a line without unit.
std::string unitSuffix(const std::string& language, const std::string& unit) {
  const std::string label = supUnitLabel(language, fw::trimmedText(unit));
  return label.empty() ? "" : " " + label;
}

// The card of one line under check. It writes into the draft of its line, found anew by id
// on each change, and redraws only its own refusal part, so that typing keeps the focus.
class CheckLineCard : public ReceiptLineCard {
 public:
  // draftOf must find a draft while the card is being made, since its pointer is used unchecked
  // here; build() sees to that by filling or aligning the drafts first. Later the lookup may
  // answer null, and the handlers then write nothing.
  CheckLineCard(const ReceiptLine& line, std::function<CheckDraftLine*()> draftOf, const std::string& language)
      : ReceiptLineCard("supply-check-line-" + line.id, line.description, "font-size: 16pt;",
                        tr("supReceivedQty", language) + " " + formatQty(line.quantityReceived) +
                            unitSuffix(language, line.unit),
                        1),
        draft_(std::move(draftOf)),
        line_(line),
        language_(language) {
    const CheckDraftLine& start = *draft_();
    pack_start(clippedLabel(tr("supAcceptedQty", language), 1, "font-weight: 600;"), Gtk::PACK_SHRINK);
    stepper_ = Gtk::make_managed<QtyStepper>(
        start.accepted, [this](double accepted) { setAccepted(accepted); }, 0, line.quantityReceived, line.unit);
    stepper_->set_halign(Gtk::ALIGN_START);
    pack_start(*stepper_, Gtk::PACK_SHRINK);

    // presetButton() moves the stepper and then calls this with the same value, so the draft
    // follows a preset too: with 10 received, accept all writes 10 and refuse all writes 0.
    const auto set = [this](double accepted) { setAccepted(accepted); };
    auto& quick = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
    quick.pack_start(presetButton("supply-check-accept-all-" + line.id, tr("supAcceptAll", language),
                                  fw::ui::lucide::check, *stepper_, line.quantityReceived, set),
                     Gtk::PACK_SHRINK);
    quick.pack_start(presetButton("supply-check-refuse-all-" + line.id, tr("supRejectAll", language),
                                  fw::ui::lucide::circleX, *stepper_, 0, set),
                     Gtk::PACK_SHRINK);
    pack_start(quick, Gtk::PACK_SHRINK);

    refused_ = &clippedLabel("", 1, "color: #DC3545; font-weight: 700;");
    refused_->set_name("supply-check-refused-" + line.id);
    refused_->set_no_show_all(true);
    pack_start(*refused_, Gtk::PACK_SHRINK);

    reasonPart_ = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 6);
    reasonPart_->set_name("supply-check-reason-part-" + line.id);
    reasonPart_->set_no_show_all(true);
    auto& chips = *Gtk::make_managed<Gtk::FlowBox>();
    chips.set_selection_mode(Gtk::SELECTION_NONE);
    chips.set_max_children_per_line(5);
    int index = 0;
    for (const char* key : kRejectReasonKeys) {
      auto& chip = *Gtk::make_managed<Gtk::ToggleButton>(tr(key, language));
      chip.set_name("supply-check-chip-" + line.id + "-" + std::to_string(index++));
      chip.signal_clicked().connect([this, &chip] {
        // A ToggleButton emits clicked also when set_active() changes its state, so without this
        // guard the chips redrawn by refresh() would act as if the user had pressed them.
        if (refreshing_) return;
        reason_->set_text(chip.get_label());  // the field's edit writes the draft
        // Pressing the chip that is already lit switches it off while the entry's text stays the
        // same, and GTK then reports no change; this call lights it again.
        refresh();
      });
      chips.add(chip);
      chips_.push_back(&chip);
    }
    reasonPart_->pack_start(chips, Gtk::PACK_SHRINK);
    reasonPart_->pack_start(clippedLabel(tr("supRejectReason", language), 1, "font-weight: 600;"), Gtk::PACK_SHRINK);
    reason_ = Gtk::make_managed<Gtk::Entry>();
    reason_->set_name("supply-check-reason-" + line.id);
    // Filled before the changed handler is connected: the handler calls refresh(), which would
    // meet required_ while it is still null.
    reason_->set_text(start.reason);
    reason_->set_placeholder_text(tr("supRejectReason", language));
    reason_->signal_changed().connect([this] {
      if (CheckDraftLine* draft = draft_()) draft->reason = reason_->get_text().raw();
      refresh();
    });
    reasonPart_->pack_start(*reason_, Gtk::PACK_SHRINK);
    required_ = &clippedLabel(tr("supRequired", language), 1, "color: #DC3545;");
    required_->set_name("supply-check-required-" + line.id);
    required_->set_no_show_all(true);
    reasonPart_->pack_start(*required_, Gtk::PACK_SHRINK);
    pack_start(*reasonPart_, Gtk::PACK_SHRINK);
    show_all_children();
    refresh();
  }

  void setAccepted(double accepted) {
    if (CheckDraftLine* draft = draft_()) draft->accepted = accepted;
    refresh();
  }

 private:
  // Draws what depends on the draft and leaves the stepper and the entry's text alone, so it can
  // run inside their own handlers without moving the cursor.
  void refresh() {
    const CheckDraftLine* draft = draft_();
    if (!draft) return;
    const double refused = draft->refused();
    refused_->set_text(tr("supRejectedQty", language_) + " " + formatQty(refused) + unitSuffix(language_, line_.unit));
    refused_->set_visible(refused > 0);
    reasonPart_->set_visible(refused > 0);
    // the part is kept out of its parents' show_all; its own children show with it
    if (refused > 0)
      for (Gtk::Widget* child : reasonPart_->get_children()) child->show_all();
    // Comes after the loop above: required_ has no_show_all set, so show_all() passes over it and
    // this line decides. A reason of blanks counts as none.
    required_->set_visible(refused > 0 && fw::trimmedText(draft->reason).empty());
    refreshing_ = true;
    const std::string text = reason_->get_text().raw();
    // A chip is lit when its label equals the entry's text to the letter, so a reason in the
    // user's own words leaves them all off.
    for (Gtk::ToggleButton* chip : chips_) chip->set_active(chip->get_label() == text);
    refreshing_ = false;
  }

  // The pointer it gives holds only until the drafts are replaced, so it is asked for on each use
  // and not stored.
  std::function<CheckDraftLine*()> draft_;
  ReceiptLine line_;
  std::string language_;
  QtyStepper* stepper_ = nullptr;
  Gtk::Label* refused_ = nullptr;
  Gtk::Box* reasonPart_ = nullptr;
  Gtk::Entry* reason_ = nullptr;
  Gtk::Label* required_ = nullptr;
  std::vector<Gtk::ToggleButton*> chips_;
  bool refreshing_ = false;
};

}  // namespace

// Copies each line's draft in the order of the lines and stops at the first mismatch. Drafts a and
// b against lines b and a give b, a and false. If b now has 6 received instead of 5, all drafts
// are discarded, a's decision included, and the answer is true.
bool alignDrafts(std::vector<CheckDraftLine>& drafts, const std::vector<ReceiptLine>& lines) {
  std::map<std::string, const CheckDraftLine*> byId;
  for (const CheckDraftLine& draft : drafts) byId.emplace(draft.lineId, &draft);
  // The counts must agree because the loop only looks from lines to drafts: drafts a and b against
  // the single line a would otherwise pass and drop b unnoticed.
  bool same = byId.size() == drafts.size() && drafts.size() == lines.size();
  std::vector<CheckDraftLine> aligned;
  for (const ReceiptLine& line : lines) {
    if (!same) break;
    const auto found = byId.find(line.id);
    if (found == byId.end() || found->second->received != line.quantityReceived) {
      same = false;
      break;
    }
    aligned.push_back(*found->second);
    byId.erase(found);  // a line id given twice takes no draft twice
  }
  // Assigned only now, since byId points into drafts until the loop is done.
  drafts = same ? std::move(aligned) : freshDrafts(lines);
  return !same;
}

// show_all_children() comes before the first build, which may hide the submit button; in the other
// order the button could appear while the receipt is still loading.
QualityCheckScreen::QualityCheckScreen(fw::ProviderContainer& container, fw::Router& router, std::string receiptId)
    : SupplyPage(container, router, "supply-check", "supply-check-bar",
                 tr("supCheckTitle", container.read(localeProvider))),
      receiptId_(std::move(receiptId)),
      submit_("supply-check-submit", tr("supCheckSubmit", container.read(localeProvider)), {},
              fw::ui::lucide::badgeCheck),
      ref_(container, [this] { build(); }) {
  submit_.setAction([this] { submit(); });
  addFoot(submit_);
  show_all_children();
  ref_.rebuild();
}

// Null before the first load and for an id without a draft. The pointer leads into drafts_, so it
// must not be kept across a build.
CheckDraftLine* QualityCheckScreen::draftOf(const std::string& lineId) {
  if (!drafts_) return nullptr;
  for (CheckDraftLine& draft : *drafts_)
    if (draft.lineId == lineId) return &draft;
  return nullptr;
}

void QualityCheckScreen::build() {
  const std::string language = ref_.watch(localeProvider);
  bar_.setTitle(tr("supCheckTitle", language));
  const auto loaded = ref_.watch(goodsReceiptProvider(receiptId_));
  const auto reload = [this] { container_.invalidate(goodsReceiptProvider(receiptId_)); };
  // Nothing can be submitted until the receipt has settled. drafts_ stays untouched here, so a
  // reload or a failed load does not cost the user's decisions.
  if (!settled(loaded, reload, kLogPrefix, "the receipt did not load")) return submit_.hide();
  const GoodsReceipt& receipt = loaded.requireValue();
  auto& column = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 10);
  padSupplyColumn(column, *this, 16);
  const std::string facts = office::officeJoined(
      {receipt.orderNumber.value_or(""), receipt.supplierName.value_or(""),
       receipt.deliveryNoteRef ? tr("supDeliveryNoteShort", language) + " " + *receipt.deliveryNoteRef : ""});
  column.pack_start(receiptHeader({"supply-check-header", "supply-check-number", receipt.number, "supRc_",
                                   receipt.status, "supply-check-facts", facts},
                                  language),
                    Gtk::PACK_SHRINK);
  if (receipt.awaitingCheck()) {
    if (!drafts_) {
      drafts_ = freshDrafts(receipt.lines);
    } else if (alignDrafts(*drafts_, receipt.lines)) {
      fw::debugLog(kLogPrefix, "the receipt's lines changed while it was under check");
      showSupplySnack(*this, tr("supErrConflict", language), true);
    }
    // The lambda copies the id because the card outlives this call and the receipt it holds.
    for (const ReceiptLine& line : receipt.lines)
      column.pack_start(*Gtk::make_managed<CheckLineCard>(
                            line, [this, id = line.id] { return draftOf(id); }, language),
                        Gtk::PACK_SHRINK);
    // A build that runs during a post must not make the button look ready again.
    submit_.setBusy(busy_);
    submit_.set_sensitive(!drafts_->empty());
    submit_.show();
  } else {
    for (const ReceiptLine& line : receipt.lines) column.pack_start(outcomeRow(line, language), Gtk::PACK_SHRINK);
    submit_.hide();
  }
  showContent("supply-check-list", column, reload);
}

Gtk::Widget& QualityCheckScreen::outcomeRow(const ReceiptLine& line, const std::string& language) {
  auto& row = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 12);
  row.set_name("supply-check-row-" + line.id);
  auto& texts = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
  texts.pack_start(clippedLabel(line.description, 2, "font-weight: 600;"), Gtk::PACK_SHRINK);
  if (line.rejectionReason && !line.rejectionReason->empty()) {
    auto& reason = clippedLabel(*line.rejectionReason, 2, "color: #DC3545;");
    reason.set_name("supply-check-stored-reason-" + line.id);
    texts.pack_start(reason, Gtk::PACK_SHRINK);
  }
  row.pack_start(texts, Gtk::PACK_EXPAND_WIDGET);
  // Reads accepted / received: 8 accepted of 10 gives 8 / 10 and the unit. A line without a stored
  // accepted quantity counts as 0.
  auto& outcome = clippedLabel(formatQty(line.quantityAccepted.value_or(0)) + " / " + formatQty(line.quantityReceived) +
                                   unitSuffix(language, line.unit),
                               1, "font-weight: 700;");
  outcome.set_name("supply-check-outcome-" + line.id);
  row.pack_start(outcome, Gtk::PACK_SHRINK);
  return row;
}

// all_of also holds for an empty list, hence the separate test for no drafts. One invalid draft
// stops the whole check.
void QualityCheckScreen::submit() {
  if (busy_ || !drafts_ || drafts_->empty()) return;
  const bool valid = std::all_of(drafts_->begin(), drafts_->end(), [](const CheckDraftLine& d) { return d.isValid(); });
  if (!valid) return showSupplySnack(*this, tr("supCheckReasonNeeded", container_.read(localeProvider)), true);
  fw::spawn(sending(this), kLogPrefix);
}

// Static with a plain pointer, because the screen may be destroyed during the co_await. What is
// needed afterwards is copied or pointed to beforehand, and self is touched again only once alive
// has been tested.
fw::Task<void> QualityCheckScreen::sending(QualityCheckScreen* self) {
  const fw::LifetimeToken alive = self->lifetime_.token();
  const std::string language = self->container_.read(localeProvider);
  fw::ProviderContainer* container = &self->container_;
  fw::Router* router = &self->router_;
  const std::string id = self->receiptId_;
  self->busy_ = true;
  self->submit_.setBusy(true);
  try {
    // The payload is built before the wait, so edits made while the request runs do not change it.
    fw::Task<void> posting =
        container->read(supplyApiProvider)->checkReceipt(id, buildCheckPayload(*self->drafts_), alive.cancellable());
    co_await std::move(posting);
  } catch (...) {
    const std::exception_ptr failure = std::current_exception();
    if (!alive) co_return;
    fw::logFailure(kLogPrefix, "the check was not saved", failure);
    self->busy_ = false;
    self->submit_.setBusy(false);
    showSupplySnack(*self, supplyErrorText(language, failure), true);
    co_return;
  }
  // Done before alive is tested: these caches belong to the container and are stale even when the
  // user has already left the screen.
  container->invalidate(pendingReceiptsProvider);
  container->invalidate(expectedOrdersProvider);
  container->invalidate(goodsReceiptProvider(id));
  container->invalidate(supplySummaryProvider);
  container->invalidate(stockItemsProvider);
  if (!alive) co_return;
  // busy_ stays true after a success, so no second press can send the check again while the page
  // is being left.
  showSupplySnack(*self, tr("supCheckedOk", language));
  leaveTo(*router, "/supply/receive");
}

}  // namespace app::supply
