#pragma once

#include <gtkmm/flowbox.h>

#include <string>
#include <string_view>
#include <vector>

#include "data/production/order_progress.h"

namespace app {

// The legend under an order's progress bar: delivered, on the road, at the plant, planned
// and not planned, each with its colour dot and "Label 8", only those above 0, in a
// wrapping row. Widget names: legend-delivered, legend-on-road, legend-at-plant,
// legend-planned, legend-left.
class ProgressLegend : public Gtk::FlowBox {
 public:
  ProgressLegend(const OrderProgress& progress, std::string_view language);

  // The entries' texts, in order.
  const std::vector<std::string>& entries() const { return entries_; }

 private:
  std::vector<std::string> entries_;
};

}  // namespace app
