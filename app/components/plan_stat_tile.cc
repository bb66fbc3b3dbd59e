/*
 * Shows plan volumes as a grid of labelled cards. A fixed table ties each tile to its translation
 * key, widget name, aggregate field and colour. The strip creates its tiles once with empty texts,
 * and build() fills them in place whenever the aggregates are replaced or the watched locale
 * changes.
 */
#include "components/plan_stat_tile.h"

#include <ui/text_scale.h>

#include <cmath>
#include <cstdio>
#include <utility>

#include "base/i18n/locale_provider.h"
#include "base/i18n/tr.h"
#include "components/fixed_style.h"
#include "data/concrete/concrete_labels.h"

namespace app {

namespace {

// The mask drops the alpha byte, so 0xFF16A34A becomes "#16A34A". The buffer holds exactly the
// hash sign, six digits and the terminating zero.
std::string cssColor(std::uint32_t argb) {
  char text[8];
  std::snprintf(text, sizeof text, "#%06X", static_cast<unsigned>(argb & 0xFFFFFFu));
  return text;
}

// `volume` is a pointer to a member, so one loop can read a different field of PlanAggregates for
// each tile.
struct TileEntry {
  const char* key;
  const char* name;
  double PlanAggregates::*volume;
  std::optional<std::uint32_t> color;
};

// The order here is the order on screen and the index that tile() takes. The length must match
// tiles_, whose size bounds the loops over this table.
const TileEntry kTiles[6] = {
    {"planRequested", "plan-aggregate-requested", &PlanAggregates::requestedVolumeM3, std::nullopt},
    {"planDelivered", "plan-aggregate-delivered", &PlanAggregates::deliveredVolumeM3, 0xFF16A34A},
    {"planInProgress", "plan-aggregate-in-progress", &PlanAggregates::inProgressVolumeM3, 0xFF14B8A7},
    {"planPlanned", "plan-aggregate-planned", &PlanAggregates::plannedVolumeM3, 0xFF3B82F6},
    {"planRemaining", "plan-aggregate-remaining", &PlanAggregates::remainingVolumeM3, std::nullopt},
    {"planUnallocated", "plan-aggregate-unallocated", &PlanAggregates::unallocatedVolumeM3, std::nullopt},
};

}  // namespace

PlanStatTile::PlanStatTile(const std::string& label, const std::string& value, std::optional<std::uint32_t> color)
    : fw::ui::Card(Gtk::ORIENTATION_VERTICAL, 4) {
  label_.set_name("plan-stat-label");
  label_.set_xalign(0.0f);
  label_.set_line_wrap(true);
  label_.set_lines(2);
  label_.set_ellipsize(Pango::ELLIPSIZE_END);
  value_.set_name("plan-stat-value");
  value_.set_xalign(0.0f);
  applyFixedStyle(label_, "* { font-size: 11px; font-weight: 700; opacity: 0.7; }");
  pack_start(label_, Gtk::PACK_SHRINK);
  pack_start(value_, Gtk::PACK_SHRINK);
  set(label, value, color);
  show_all_children();
}

// The colour is part of the style text, so the value's style is applied again with each new value.
void PlanStatTile::set(const std::string& label, const std::string& value, std::optional<std::uint32_t> color) {
  label_.set_text(label);
  value_.set_text(value);
  applyFixedStyle(value_,
                  "* { font-size: 20px; font-weight: 800; color: " + (color ? cssColor(*color) : "#FFFFFF") + "; }");
}

PlanAggregateStrip::PlanAggregateStrip(fw::ProviderContainer& container, PlanAggregates aggregates)
    : aggregates_(std::move(aggregates)), ref_(container, [this] { build(); }) {
  set_name("plan-aggregate-strip");
  set_row_spacing(8);
  set_column_spacing(8);
  set_column_homogeneous(true);
  // The height follows the text scale so that larger text still has room: at a scale of 1.25,
  // 107.5 rounds to 108.
  const int height = static_cast<int>(std::lround(86 * fw::ui::desktopTextScale()));
  for (std::size_t i = 0; i < tiles_.size(); ++i) {
    tiles_[i] = std::make_unique<PlanStatTile>("", "", kTiles[i].color);
    tiles_[i]->set_name(kTiles[i].name);
    tiles_[i]->set_size_request(-1, height);
    tiles_[i]->set_hexpand(true);
    // Fills row by row: index 4 lands in column 1 of row 1, counted from zero.
    attach(*tiles_[i], static_cast<int>(i % 3), static_cast<int>(i / 3));
  }
  show_all_children();
  ref_.rebuild();
}

void PlanAggregateStrip::setAggregates(PlanAggregates aggregates) {
  aggregates_ = std::move(aggregates);
  ref_.rebuild();
}

void PlanAggregateStrip::build() {
  const std::string language = ref_.watch(localeProvider);
  for (std::size_t i = 0; i < tiles_.size(); ++i)
    tiles_[i]->set(tr(kTiles[i].key, language), planVolume(aggregates_.*kTiles[i].volume, language), kTiles[i].color);
}

}  // namespace app
