#pragma once

#include <async/lifetime.h>
#include <async/task.h>
#include <state/widget_ref.h>

#include <optional>
#include <string>
#include <vector>

#include "components/supply/big_button.h"
#include "components/supply/supply_page.h"
#include "data/supply/goods_receipt.h"
#include "data/supply/supply_drafts.h"

namespace fw {
class Router;
}

namespace app::supply {

// The keys of the refusal reasons offered as chips, in the order shown.
inline constexpr const char* kRejectReasonKeys[] = {"supReject_damaged", "supReject_nonconform", "supReject_missing",
                                                    "supReject_wrong", "supReject_expired"};

// Puts the drafts in the order of `lines`, each kept with the line of its id. When the
// lines are not the ones the drafts were made for (another set of ids, or a line received
// in another quantity), the drafts start afresh from `lines` and the answer is true.
bool alignDrafts(std::vector<CheckDraftLine>& drafts, const std::vector<ReceiptLine>& lines);

// "/supply/check/:receiptId": the quality check of one receipt while it waits for it,
// its outcome read-only afterwards. The decisions are kept by line for the screen's life;
// a reload that brings other lines starts them afresh and says so. Widget names:
// supply-check, supply-check-header, supply-check-number, supply-check-facts,
// supply-check-line-<id> with supply-check-refused-<id>, supply-check-reason-part-<id>,
// supply-check-reason-<id>, supply-check-required-<id>, supply-check-chip-<id>-<index>,
// supply-check-accept-all-<id>, supply-check-refuse-all-<id>; supply-check-row-<id> with
// supply-check-outcome-<id> and supply-check-stored-reason-<id>; supply-check-submit.
class QualityCheckScreen : public SupplyPage {
 public:
  // The container and the router must outlive the screen.
  QualityCheckScreen(fw::ProviderContainer& container, fw::Router& router, std::string receiptId);

  const std::optional<std::vector<CheckDraftLine>>& drafts() const { return drafts_; }
  void submit();

 private:
  void build();
  Gtk::Widget& outcomeRow(const ReceiptLine& line, const std::string& language);
  CheckDraftLine* draftOf(const std::string& lineId);
  static fw::Task<void> sending(QualityCheckScreen* self);

  const std::string receiptId_;
  BigButton submit_;
  std::optional<std::vector<CheckDraftLine>> drafts_;
  bool busy_ = false;
  fw::WidgetRef ref_;
  fw::Lifetime lifetime_;
};

}  // namespace app::supply
