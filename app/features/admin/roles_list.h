#pragma once

#include <state/widget_ref.h>

#include <string>

#include "components/view_slot.h"

namespace app {

// The roles of one organisation, under the headings of their groups, with "storekeeper"
// and "approver" only when someone holds them. Widget name: roles-list.
class RolesList : public ViewSlot {
 public:
  // The container must outlive the list.
  RolesList(fw::ProviderContainer& container, std::string orgId);

 private:
  void build();

  fw::ProviderContainer& container_;
  std::string orgId_;
  fw::WidgetRef ref_;
};

}  // namespace app
