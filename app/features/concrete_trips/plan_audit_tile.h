#pragma once

#include <gtkmm/box.h>
#include <state/widget_ref.h>

#include "data/concrete/domain/plan_audit_entry.h"

namespace app {

// One entry of the planning history: the action in words, its time and who made it, the
// lines of its changes (order statuses for a "request." action, trip statuses otherwise)
// and its reason. Rebuilt when the language or the organisation's zone changes.
// Widget names: plan-audit-tile, plan-audit-action, plan-audit-meta, plan-audit-line (one
// per change line), plan-audit-reason.
class PlanAuditTile : public Gtk::Box {
 public:
  static constexpr const char* kKey = "plan-audit-tile";

  // The container must outlive the tile.
  PlanAuditTile(fw::ProviderContainer& container, PlanAuditEntry entry);

 private:
  void build();

  PlanAuditEntry entry_;
  fw::WidgetRef ref_;
};

}  // namespace app
