#pragma once

#include <gtkmm/grid.h>
#include <gtkmm/label.h>
#include <state/widget_ref.h>
#include <ui/card.h>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "data/concrete/domain/concrete_plan.h"

namespace app {

// A card with a label (small, bold, dimmed, at most two lines) above a large value in the
// given colour, else white. Widget names: plan-stat-label, plan-stat-value.
class PlanStatTile : public fw::ui::Card {
 public:
  PlanStatTile(const std::string& label, const std::string& value, std::optional<std::uint32_t> color = std::nullopt);

  void set(const std::string& label, const std::string& value, std::optional<std::uint32_t> color);
  Glib::ustring labelText() const { return label_.get_text(); }
  Glib::ustring valueText() const { return value_.get_text(); }

 private:
  Gtk::Label label_;
  Gtk::Label value_;
};

// The six volume tiles of an order's or a day's aggregates, three to a row: requested,
// delivered, in progress, planned, remaining, unallocated. Widget names: plan-aggregate-
// requested, -delivered, -in-progress, -planned, -remaining, -unallocated.
class PlanAggregateStrip : public Gtk::Grid {
 public:
  PlanAggregateStrip(fw::ProviderContainer& container, PlanAggregates aggregates = {});

  void setAggregates(PlanAggregates aggregates);
  const PlanStatTile& tile(std::size_t index) const { return *tiles_.at(index); }

 private:
  void build();

  PlanAggregates aggregates_;
  std::array<std::unique_ptr<PlanStatTile>, 6> tiles_;
  fw::WidgetRef ref_;
};

}  // namespace app
