#pragma once

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/label.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "data/crm/crm_pipeline.h"
#include "data/crm/crm_records.h"
#include "data/crm/crm_text.h"
#include "features/crm/crm_display.h"

namespace fw {
class ProviderContainer;
class Ref;
}  // namespace fw

// The pieces of the sales pipeline: the totals card, a stage's column, a deal's card and
// the stage pill.
namespace app {

// crmFill under the name the pipeline pieces use: each "{name}" replaced in map order.
inline std::string crmFill2(fw::Ref& ref, std::string_view key, const CrmFillValues& values) {
  return crmFill(ref, key, values);
}

// The stage's name in its colour on a rounded tint. Widget name: crm-deal-stage-<stage>.
class CrmDealStagePill : public crm_ui::Pill {
 public:
  CrmDealStagePill(fw::Ref& ref, const std::string& stage);
};

// The four totals: open deals, open value, won in 30 days and the deals idle `staleDays`
// days, the last in red from one. Widget name: crm-pipeline-totals; each value is a
// crm-total-value.
class CrmPipelineTotalsBar : public Gtk::Box {
 public:
  CrmPipelineTotalsBar(fw::Ref& ref, const CrmPipeline& pipeline, int staleDays,
                       const std::optional<std::string>& currency);

  bool staleInRed() const { return staleInRed_; }

 private:
  bool staleInRed_ = false;
};

// One deal: a red outline while it rots, its stage's colour on the icon, the account and
// type, then amount, volume, quotes and days in the stage (red and bold while rotting),
// the stage pill at the end. A tap opens the deal's record. Widget name:
// crm-deal-card-<id>; lines crm-deal-title, crm-deal-account, crm-deal-figures.
class CrmDealRow : public Gtk::Button {
 public:
  // `nowMs` is the time the ages are counted at. The container must outlive the row.
  CrmDealRow(fw::Ref& ref, fw::ProviderContainer& container, const CrmDeal& deal, std::int64_t nowMs);

  bool rotting() const { return rotting_; }
  std::string accountLine() const { return account_->get_text(); }
  std::string figuresLine() const { return figures_->get_text(); }

 private:
  bool rotting_ = false;
  Gtk::Label* account_ = nullptr;
  Gtk::Label* figures_ = nullptr;
};

// One stage: its dot, name, deal count and amount, then its deals longest in the stage
// first, each inside a box named crm-deal-<id>. `deals` is left in its order. Widget
// name: crm-stage-<stage>.
class StageColumn : public Gtk::Box {
 public:
  StageColumn(fw::Ref& ref, fw::ProviderContainer& container, const std::string& stage,
              const std::vector<CrmDeal>& deals, double amount, const std::optional<std::string>& currency,
              std::int64_t nowMs);
};

}  // namespace app
