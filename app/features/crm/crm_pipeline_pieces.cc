/*
 * Builds the widgets of the sales pipeline from data the caller has already loaded. StageColumn
 * orders one stage's deals and wraps each in a CrmDealRow, which ends in a CrmDealStagePill;
 * CrmPipelineTotalsBar stands apart and reads the pipeline's totals. The constructors do the work
 * and the widgets have no setters, so new data or a new language needs new widgets. The rows'
 * click handlers hold on to the container, which must outlive them.
 */
#include "features/crm/crm_pipeline_pieces.h"

#include <state/ref.h>
#include <ui/icon.h>
#include <ui/lucide.h>

#include <algorithm>

#include "base/i18n/locale_provider.h"
#include "base/i18n/number_format.h"
#include "base/i18n/plural.h"
#include "base/i18n/tr.h"
#include "components/fixed_style.h"
#include "data/crm/crm_keys.h"
#include "features/crm/crm_display.h"
#include "features/crm/crm_kinds.h"
#include "features/crm/crm_record_sheets.h"
#include "features/crm/crm_vocabulary.h"

namespace app {

namespace {

// The same red as the #DC3545 in the deal row's styles, given as a number because Total takes its
// value's colour that way.
constexpr std::uint32_t kRed = 0xFFDC3545;

std::string cssOf(std::uint32_t color) {
  // The buffer ends with this call, so the result is copied into a string before returning.
  char buffer[8];
  return std::string(crmCssColor(color, buffer));
}

}  // namespace

CrmDealStagePill::CrmDealStagePill(fw::Ref& ref, const std::string& stage)
    : crm_ui::Pill(tr(crmDealStageKey(stage), ref.watch(localeProvider)), crmDealStageColor(stage),
                   "crm-deal-stage-" + stage) {}

CrmPipelineTotalsBar::CrmPipelineTotalsBar(fw::Ref& ref, const CrmPipeline& pipeline, int staleDays,
                                           const std::optional<std::string>& currency)
    : Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 16) {
  const std::string language = ref.watch(localeProvider);
  set_name("crm-pipeline-totals");
  set_homogeneous(true);
  applyFixedStyle(*this, "box { background: #111A2C; border: 1px solid #273449; border-radius: 12px; padding: 12px; }");
  // Borrows the caller's text instead of copying it, which holds because it is used inside this
  // constructor alone.
  const std::optional<std::string_view> unit =
      currency ? std::optional<std::string_view>(*currency) : std::optional<std::string_view>();
  const CrmPipelineTotals& t = pipeline.totals;
  // One idle deal is enough: a count of 0 keeps the plain colour, 1 turns the value red.
  staleInRed_ = t.staleCount >= 1;
  pack_start(*Gtk::make_managed<crm_ui::Total>(tr("crmTotOpenDeals", language), std::to_string(t.openCount)));
  pack_start(*Gtk::make_managed<crm_ui::Total>(tr("crmTotOpenValue", language), crmAmount(t.openAmount, unit)));
  pack_start(*Gtk::make_managed<crm_ui::Total>(tr("crmTotWon30", language), crmAmount(t.wonAmount30d, unit)));
  // The day limit goes into the caption and the count into the value: with staleDays 14 and three
  // idle deals, "14" fills {n} and the value reads "3".
  pack_start(*Gtk::make_managed<crm_ui::Total>(
      crmFill2(ref, "crmTotStale", {{"n", std::to_string(staleDays)}}), std::to_string(t.staleCount),
      staleInRed_ ? std::optional<std::uint32_t>(kRed) : std::nullopt));
  show_all();
}

CrmDealRow::CrmDealRow(fw::Ref& ref, fw::ProviderContainer& container, const CrmDeal& deal, std::int64_t nowMs) {
  const std::string language = ref.watch(localeProvider);
  set_name("crm-deal-card-" + deal.id);
  set_relief(Gtk::RELIEF_NONE);
  rotting_ = deal.isRotting(nowMs);
  const std::string stageColor = cssOf(crmDealStageColor(deal.stage));
  applyFixedStyle(*this, rotting_ ? "button { border: 1px solid #DC3545; border-radius: 12px; }"
                                  : "button { border-radius: 12px; }");

  auto& row = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 12);
  auto& icon = *Gtk::make_managed<fw::ui::Icon>(deal.isExpansion() ? fw::ui::lucide::layers : fw::ui::lucide::star);
  icon.set_name("crm-deal-icon");
  icon.set_valign(Gtk::ALIGN_START);
  applyFixedStyle(icon, "label { color: " + stageColor + "; font-size: 22px; }");
  row.pack_start(icon, Gtk::PACK_SHRINK);

  auto& column = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
  column.pack_start(crm_ui::rowLine("crm-deal-title", deal.title, "color: #FFFFFF; font-weight: 800;"), Gtk::PACK_SHRINK);
  account_ = &crm_ui::rowLine("crm-deal-account", crm_ui::joinedParts({deal.accountLabel().value_or(""), tr(crmDealTypeKey(deal.dealType), language)}),
                   "color: #94A3B8;");
  column.pack_start(*account_, Gtk::PACK_SHRINK);
  // Figures that say nothing are left out: a missing or zero amount or volume, no quotes, and the
  // stage's age once the deal is closed. An open deal with an amount, no volume and two quotes
  // gets three parts: amount, quotes, days.
  std::vector<std::string> figures;
  if (deal.expectedAmount && *deal.expectedAmount > 0)
    figures.push_back(crmAmount(deal.expectedAmount, deal.currency ? std::optional<std::string_view>(*deal.currency)
                                                                   : std::optional<std::string_view>()));
  if (deal.expectedVolumeM3 && *deal.expectedVolumeM3 > 0)
    figures.push_back(formatQuantity(*deal.expectedVolumeM3, "m³", language));
  if (deal.quoteCount > 0) figures.push_back(pluralText("crmQuoteCount", deal.quoteCount, language));
  if (deal.isOpen()) figures.push_back(pluralText("crmInStageDays", deal.ageInStage(nowMs), language));
  figures_ = &crm_ui::rowLine("crm-deal-figures", crm_ui::joinedParts(figures),
                   rotting_ ? "color: #DC3545; font-weight: 700;" : "color: #64748B;");
  column.pack_start(*figures_, Gtk::PACK_SHRINK);
  row.pack_start(column, Gtk::PACK_EXPAND_WIDGET);
  auto& pill = *Gtk::make_managed<CrmDealStagePill>(ref, deal.stage);
  pill.set_valign(Gtk::ALIGN_CENTER);
  row.pack_start(pill, Gtk::PACK_SHRINK);
  add(row);
  row.show_all();
  // The deal is captured by value because a tap can come long after the caller's object has gone;
  // the container is captured by reference.
  signal_clicked().connect([this, &container, deal] { openCrmDealRecord(*this, container, deal); });
}

StageColumn::StageColumn(fw::Ref& ref, fw::ProviderContainer& container, const std::string& stage,
                         const std::vector<CrmDeal>& deals, double amount, const std::optional<std::string>& currency,
                         std::int64_t nowMs)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 8) {
  const std::string language = ref.watch(localeProvider);
  const std::string color = cssOf(crmDealStageColor(stage));
  set_name("crm-stage-" + stage);
  auto& head = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  auto& dot = *Gtk::make_managed<fw::ui::Icon>(fw::ui::lucide::circle);
  applyFixedStyle(dot, "label { color: " + color + "; font-size: 10px; }");
  head.pack_start(dot, Gtk::PACK_SHRINK);
  head.pack_start(crm_ui::rowLine("crm-stage-name", tr(crmDealStageKey(stage), language), "color: #FFFFFF; font-weight: 800;"),
                  Gtk::PACK_SHRINK);
  head.pack_start(crm_ui::rowLine("crm-stage-count", std::to_string(deals.size()), "color: " + color + "; font-weight: 700;"),
                  Gtk::PACK_SHRINK);
  // The amount is the caller's figure; it is not summed from `deals` here.
  auto& total = crm_ui::rowLine("crm-stage-amount",
                     crmAmount(amount, currency ? std::optional<std::string_view>(*currency)
                                                : std::optional<std::string_view>()),
                     "color: #94A3B8;");
  total.set_halign(Gtk::ALIGN_END);
  head.pack_end(total, Gtk::PACK_SHRINK);
  pack_start(head, Gtk::PACK_SHRINK);

  // Holds the age beside a pointer into `deals`, so each age is worked out once and the sort moves
  // small pairs rather than whole deals. The pointers are used within this constructor, which
  // leaves the vector alone.
  struct Aged {
    std::int64_t age;
    const CrmDeal* deal;
  };
  std::vector<Aged> aged;
  for (const CrmDeal& deal : deals) aged.push_back({deal.ageInStage(nowMs), &deal});
  // Stable, so deals of equal age keep the caller's order: ages 3, 9, 3 come out as 9, then the
  // first 3, then the second.
  std::stable_sort(aged.begin(), aged.end(), [](const Aged& a, const Aged& b) { return a.age > b.age; });
  for (const Aged& entry : aged) {
    auto& holder = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
    holder.set_name("crm-deal-" + entry.deal->id);
    holder.pack_start(*Gtk::make_managed<CrmDealRow>(ref, container, *entry.deal, nowMs), Gtk::PACK_SHRINK);
    pack_start(holder, Gtk::PACK_SHRINK);
  }
  show_all();
}

}  // namespace app
