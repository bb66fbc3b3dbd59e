/*
 * An ops chip with a fixed fill and its own widget name, set over the base's.
 */
#include "components/overview_chip.h"

namespace app {

namespace {
constexpr int kFillPercent = 12;
}  // namespace

OverviewChip::OverviewChip(const Glib::ustring& label, fw::ui::Color colour) : OpsChip(label, colour, kFillPercent) {
  set_name(kKey);
}

}  // namespace app
