#include "features/crm/pipeline_screen.h"

#include <async/spawn.h>
#include <log/debug_log.h>
#include <router/router.h>
#include <text/trimmed_text.h>
#include <ui/lucide.h>

#include <vector>

#include "base/i18n/locale_provider.h"
#include "base/i18n/tr.h"
#include "components/fixed_style.h"
#include "components/forbidden_error.h"
#include "components/live_empty.h"
#include "components/live_error.h"
#include "components/live_loading.h"
#include "components/pull_list.h"
#include "components/role_locked_view.h"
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

bool onTrack(const CrmDeal& deal, const std::optional<std::string>& track) {
  if (track == "new") return !deal.isExpansion();
  if (track == "expansion") return deal.isExpansion();
  return true;
}

}  // namespace

PipelineScreen::PipelineScreen(fw::ProviderContainer& container, fw::Router& router)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 0),
      container_(container),
      router_(router),
      bar_("crm-pipeline-bar", tr("crmPipelineTitle", container.read(localeProvider)),
           tr("routeBack", container.read(localeProvider))),
      refresh_(fw::ui::lucide::refreshCw, tr("offRetry", container.read(localeProvider))),
      add_({}, fw::ui::ActionButton::Kind::fab, fw::ui::lucide::plus),
      ref_(container, [this] { build(); }) {
  set_name("crm-pipeline-screen");
  bar_.showBack(router_.canPop());
  bar_.signalBack().connect([this] { router_.pop(); });
  refresh_.set_name("crm-pipeline-refresh");
  refresh_.signal_clicked().connect([this] { refresh(); });
  bar_.addAction(refresh_);
  search_.set_name("crm-deal-search");
  search_.set_margin_start(16);
  search_.set_margin_end(16);
  search_.set_margin_top(8);
  search_.set_icon_from_icon_name("system-search-symbolic", Gtk::ENTRY_ICON_PRIMARY);
  search_.signal_changed().connect([this] { ref_.rebuild(); });
  search_.signal_icon_release().connect([this](Gtk::EntryIconPosition position, const GdkEventButton*) {
    if (position == Gtk::ENTRY_ICON_SECONDARY) search_.set_text("");
  });
  tracks_.set_margin_start(16);
  tracks_.set_margin_end(16);
  tracks_.set_margin_top(8);
  add_.set_name("crm-add-deal");
  add_.set_halign(Gtk::ALIGN_END);
  add_.set_valign(Gtk::ALIGN_END);
  add_.set_margin_end(16);
  add_.set_margin_bottom(16);
  add_.signal_clicked().connect([this] {
    fw::spawn(showCrmNewDealSheet(*this, container_, lifetime_.token()), kLogPrefix);
  });
  overlay_.add(body_);
  overlay_.add_overlay(add_);
  // They follow the rights in build(), whoever calls show_all.
  for (Gtk::Widget* w : std::initializer_list<Gtk::Widget*>{&search_, &tracks_, &refresh_, &add_})
    w->set_no_show_all(true);
  pack_start(bar_, Gtk::PACK_SHRINK);
  pack_start(search_, Gtk::PACK_SHRINK);
  pack_start(tracks_, Gtk::PACK_SHRINK);
  pack_start(overlay_, Gtk::PACK_EXPAND_WIDGET);
  show_all_children();
  ref_.rebuild();
}

void PipelineScreen::setTrack(std::optional<std::string> track) {
  track_ = std::move(track);
  ref_.rebuild();
}

void PipelineScreen::refresh() {
  container_.invalidate(crmDealsProvider);
  container_.invalidate(crmPipelineProvider);
}

void PipelineScreen::build() {
  const std::string language = ref_.watch(localeProvider);
  bar_.setTitle(tr("crmPipelineTitle", language));
  if (!ref_.watch(canUseCrmProvider)) {
    for (Gtk::Widget* w : std::initializer_list<Gtk::Widget*>{&search_, &tracks_, &refresh_, &add_}) w->hide();
    body_.display(*Gtk::make_managed<RoleLockedView>(container_));
    return;
  }
  search_.show();
  tracks_.show();
  refresh_.show();
  search_.set_placeholder_text(tr("crmPipelineSearchHint", language));
  refresh_.setTooltip(tr("offRetry", language));
  add_.set_tooltip_text(tr("crmNewDeal", language));
  add_.set_visible(ref_.watch(canManageCrmProvider));
  if (fw::trimmedText(search_.get_text().raw()).empty())
    search_.unset_icon(Gtk::ENTRY_ICON_SECONDARY);
  else
    search_.set_icon_from_icon_name("edit-clear-symbolic", Gtk::ENTRY_ICON_SECONDARY);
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
    auto& chip = *Gtk::make_managed<crm_ui::Chip>(tr(track.key, language), track_ == track.value,
                                                  [this, value = track.value] { setTrack(value); });
    chip.set_name(track.name);
    row.pack_start(chip, Gtk::PACK_SHRINK);
  }
  row.show_all();
  tracks_.display(row, false);
}

void PipelineScreen::buildBoard(const std::string& language) {
  const auto deals = ref_.watch(crmDealsProvider(CrmDealsKey{std::nullopt, orgId_, std::nullopt}));
  if (!deals.hasValue()) {
    if (deals.hasError()) {
      if (isForbiddenError(deals.exception())) return body_.display(*Gtk::make_managed<RoleLockedView>(container_));
      fw::debugLog(kLogPrefix, "the deals did not load");
      return body_.display(
          *Gtk::make_managed<LiveError>(container_, [this] { container_.invalidate(crmDealsProvider); }));
    }
    return body_.display(*Gtk::make_managed<LiveLoading>(container_));
  }
  const std::string search = fw::trimmedText(search_.get_text().raw());
  std::vector<CrmDeal> filtered;
  for (const CrmDeal& deal : deals.requireValue())
    if (onTrack(deal, track_) && crmDealMatches(deal, search)) filtered.push_back(deal);
  const std::int64_t nowMs = crmNowMs(ref_);
  const CrmPipeline pipeline = CrmPipeline::fromDeals(filtered, nowMs);

  auto& column = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 12);
  column.set_margin_start(16);
  column.set_margin_end(16);
  column.set_margin_top(8);
  column.set_margin_bottom(88);  // the add button floats over the end
  auto& intro = *Gtk::make_managed<Gtk::Label>(tr("crmPipelineIntro", language));
  intro.set_name("crm-pipeline-intro");
  intro.set_xalign(0);
  intro.set_line_wrap(true);
  applyFixedStyle(intro, "label { color: #94A3B8; }");
  column.pack_start(intro, Gtk::PACK_SHRINK);
  column.pack_start(*Gtk::make_managed<CrmPipelineTotalsBar>(ref_, pipeline, CrmDeal::kRottingDays, pipeline.currency),
                    Gtk::PACK_SHRINK);
  if (filtered.empty()) {
    column.pack_start(*Gtk::make_managed<LiveEmpty>(container_, search.empty() ? "crmNoDeals" : "crmNoMatch"),
                      Gtk::PACK_EXPAND_WIDGET);
  }
  for (const CrmStageBucket& bucket : pipeline.stages) {
    if (bucket.count <= 0) continue;
    std::vector<CrmDeal> inStage;
    for (const CrmDeal& deal : filtered)
      if (deal.stage == bucket.stage) inStage.push_back(deal);
    column.pack_start(*Gtk::make_managed<StageColumn>(ref_, container_, bucket.stage, inStage, bucket.amount,
                                                      pipeline.currency, nowMs),
                      Gtk::PACK_SHRINK);
  }
  column.show_all();
  body_.display(pullList("crm-pipeline-list", column, [this] { refresh(); }));
}

}  // namespace app
