#pragma once

#include "components/ops_chip.h"

namespace app {

// The coloured chip of the vehicle overview cards: a pill fully rounded at its ends,
// filled with the colour at 12 % opacity, edged with it at 45 %, its label in small bold
// text of the colour. Widget name: overview-chip, unless the caller names it.
class OverviewChip : public OpsChip {
 public:
  static constexpr const char* kKey = "overview-chip";

  OverviewChip(const Glib::ustring& label, fw::ui::Color colour);
};

}  // namespace app
