/*
 * Turns the organisation's deals into a board: track chips, a totals bar and a column for each
 * stage that has deals. The base class gives the frame, and buildContent() puts the chips and the
 * board in it. Track and search narrow the deals in memory, so the totals and the columns come
 * from one filtered list. A chip changes track_ and asks for a rebuild, while refresh()
 * invalidates the deals themselves.
 */
#include "features/crm/pipeline_screen.h"

#include <async/spawn.h>

#include <vector>

#include "base/i18n/locale_provider.h"
#include "base/i18n/tr.h"
#include "data/crm/crm_deal_providers.h"
#include "data/crm/crm_matching.h"
#include "data/crm/crm_providers.h"
#include "data/crm/crm_text.h"
#include "data/orgs/org_providers.h"
#include "features/crm/crm_display.h"
#include "features/crm/crm_pipeline_pieces.h"
#include "features/crm/new_deal_sheet.h"

namespace app {

namespace {

constexpr const char* kLogPrefix = "crm pipeline: ";

// An empty optional equals no string, so without a track both tests fail and the deal passes. A
// track with any other name lets everything through too.
bool onTrack(const CrmDeal& deal, const std::optional<std::string>& track) {
  if (track == "new") return !deal.isExpansion();
  if (track == "expansion") return deal.isExpansion();
  return true;
}

}  // namespace

PipelineScreen::PipelineScreen(fw::ProviderContainer& container, fw::Router& router)
    : CrmListScreen(container, router,
                    {"crm-pipeline-screen", "crm-pipeline-bar", "crmPipelineTitle", "crm-pipeline-refresh",
                     "crm-deal-search", "crmPipelineSearchHint", "crm-add-deal", "crmNewDeal"}) {
  // Called from this body because virtual calls made while the base is still being constructed
  // would not reach this class's overrides.
  start();
}

void PipelineScreen::add() { fw::spawn(showCrmNewDealSheet(*this, container_, lifetime_.token()), kLogPrefix); }

void PipelineScreen::setTrack(std::optional<std::string> track) {
  track_ = std::move(track);
  ref_.rebuild();
}

void PipelineScreen::refresh() {
  container_.invalidate(crmDealsProvider);
  container_.invalidate(crmPipelineProvider);
}

void PipelineScreen::buildContent(const std::string& language) {
  // Has to come first: buildBoard() puts orgId_ in the key of the deals it watches.
  orgId_ = ref_.watch(effectiveOrgIdProvider);
  buildTracks(language);
  buildBoard(language);
}

void PipelineScreen::buildTracks(const std::string& language) {
  auto& row = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  const struct {
    const char* name;
    std::optional<std::string> value;
    const char* key;
  } tracks[] = {{"crm-track-all", std::nullopt, "crmTrackAll"},
                {"crm-track-new", std::string("new"), "crmTrackNew"},
                {"crm-track-expansion", std::string("expansion"), "crmTrackExpansion"}};
  for (const auto& track : tracks) {
    // The callback keeps its own copy of the value, as the tracks array is gone once this method
    // returns.
    auto& chip = *Gtk::make_managed<crm_ui::Chip>(tr(track.key, language), track_ == track.value,
                                                  [this, value = track.value] { setTrack(value); });
    chip.set_name(track.name);
    row.pack_start(chip, Gtk::PACK_SHRINK);
  }
  row.show_all();
  chips_.display(row, false);
}

void PipelineScreen::buildBoard(const std::string& language) {
  const auto deals = ref_.watch(crmDealsProvider(CrmDealsKey{std::nullopt, orgId_, std::nullopt}));
  // requireValue() below depends on this check. The chips are built before it, so an early return
  // does not skip them.
  if (!settled(deals, [this] { container_.invalidate(crmDealsProvider); }, "the deals")) return;
  const std::string search = query();
  std::vector<CrmDeal> filtered;
  for (const CrmDeal& deal : deals.requireValue())
    if (onTrack(deal, track_) && crmDealMatches(deal, search)) filtered.push_back(deal);
  // Taken once, so the totals and the columns judge the deals against the same instant.
  const std::int64_t nowMs = crmNowMs(ref_);
  const CrmPipeline pipeline = CrmPipeline::fromDeals(filtered, nowMs);

  Gtk::Box& column = listColumn(12, "crm-pipeline-intro", "crmPipelineIntro", language);
  column.pack_start(*Gtk::make_managed<CrmPipelineTotalsBar>(ref_, pipeline, CrmDeal::kRottingDays, pipeline.currency),
                    Gtk::PACK_SHRINK);
  if (filtered.empty()) packEmpty(column, search.empty() ? "crmNoDeals" : "crmNoMatch");
  for (const CrmStageBucket& bucket : pipeline.stages) {
    // With deals in two stages the board gets two columns, in the order of pipeline.stages; inside
    // a column the deals keep their order from the filtered list.
    if (bucket.count <= 0) continue;
    std::vector<CrmDeal> inStage;
    for (const CrmDeal& deal : filtered)
      if (deal.stage == bucket.stage) inStage.push_back(deal);
    column.pack_start(*Gtk::make_managed<StageColumn>(ref_, container_, bucket.stage, inStage, bucket.amount,
                                                      pipeline.currency, nowMs),
                      Gtk::PACK_SHRINK);
  }
  column.show_all();
  showList("crm-pipeline-list", column);
}

}  // namespace app
