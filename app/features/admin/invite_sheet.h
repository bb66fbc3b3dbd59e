#pragma once

#include <async/lifetime.h>
#include <async/task.h>
#include <state/widget_ref.h>
#include <ui/dropdown.h>
#include <ui/text_field.h>

#include <string>

#include "components/view_slot.h"
#include "components/busy_button.h"
#include "components/ops_sheet.h"

namespace app {

// Invites a person by e-mail with one role. Widget names: invite-email, invite-role,
// invite-send.
class InviteSheet : public OpsSheet {
 public:
  // The container must outlive the sheet.
  InviteSheet(fw::ProviderContainer& container, std::string orgId);

  // Something without "@" or blanks, "@", then a domain with a dot inside it.
  static bool validEmail(const std::string& trimmed);

 private:
  void build();
  static fw::Task<void> send(InviteSheet* self, fw::LifetimeToken alive);

  fw::ProviderContainer& container_;
  std::string orgId_;
  std::string chosenRole_;
  bool sending_ = false;
  std::string language_ = "en";
  fw::ui::TextField email_;
  ViewSlot roleSlot_;
  BusyButton send_;
  fw::WidgetRef ref_;
  fw::Lifetime lifetime_;
};

}  // namespace app
