/*
 * Turns one audit entry into a column of labels, which the tile rebuilds from its own copy of the
 * entry. The texts come from the plan history routines, which are given the tile's `ref_` and so
 * register what they watch on it.
 */
#include "features/concrete_trips/plan_audit_tile.h"

#include <utility>

#include "data/concrete/concrete_labels.h"
#include "components/history_widgets.h"
#include "features/concrete_trips/plan_history_texts.h"
#include "base/i18n/locale_provider.h"
#include "base/i18n/tr.h"

namespace app {

PlanAuditTile::PlanAuditTile(fw::ProviderContainer& container, PlanAuditEntry entry)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 2), entry_(std::move(entry)), ref_(container, [this] { build(); }) {
  set_name(kKey);
  set_margin_top(6);
  set_margin_bottom(6);
  // `entry_` is declared before `ref_`, so the entry is already in place when the first build
  // reads it.
  ref_.rebuild();
}

void PlanAuditTile::build() {
  // A rebuild starts from an empty box; otherwise the labels of the last build would stay above
  // the new ones.
  clearHistoryBox(*this);
  const std::string language = ref_.watch(localeProvider);
  pack_start(historyLabel("plan-audit-action", planActionLabel(ref_, entry_.action), kHistoryTitleCss),
             Gtk::PACK_SHRINK);
  const std::string meta = formatPlanTime(ref_, entry_.createdAt) + " · " + entry_.actorName.value_or("—");
  pack_start(historyLabel("plan-audit-meta", meta, kHistoryMetaCss), Gtk::PACK_SHRINK);
  // `rfind` with position 0 tests the prefix only: "request.x" matches, "trip.request.x" does not.
  const bool orderStatuses = entry_.action.rfind("request.", 0) == 0;
  for (const std::string& line : planChangeLines(ref_, entry_.fieldChanges, orderStatuses))
    pack_start(historyLabel("plan-audit-line", line, kHistoryLineCss), Gtk::PACK_SHRINK);
  if (entry_.reason) {
    const std::string reason = tr("planField_reason", language) + ": " + planNoteText(ref_, *entry_.reason);
    pack_start(historyLabel("plan-audit-reason", reason, kHistoryLineCss), Gtk::PACK_SHRINK);
  }
  show_all_children();
}

}  // namespace app
