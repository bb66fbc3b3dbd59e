#pragma once

#include <async/lifetime.h>
#include <gtkmm/box.h>
#include <state/widget_ref.h>

#include <array>
#include <string>

#include "components/view_slot.h"
#include "data/admin/access_request_page.h"
#include "features/admin/choice_chips.h"

namespace app {

// The access requests of one status, chosen with three chips, each request opening its
// review. Widget names: access-requests-tab, access-status-<status>, access-request-<id>.
class AccessRequestsTab : public Gtk::Box {
 public:
  static constexpr std::array<const char*, 3> kStatuses{"pending", "approved", "rejected"};

  // The container must outlive the tab.
  AccessRequestsTab(fw::ProviderContainer& container, std::string orgId);

  // "Approved", "Declined", else "Pending", translated.
  static std::string statusLabel(const std::string& status, const std::string& language);
  const std::string& selected() const { return selected_; }

 private:
  void build();
  void select(const std::string& status);
  Gtk::Widget& requestCard(const AccessRequest& request, const AccessRequestPage& page, const std::string& language,
                           const std::string& zone);
  void openReview(const AccessRequest& request, const std::optional<std::vector<RoleDef>>& roles);

  fw::ProviderContainer& container_;
  std::string orgId_;
  std::string selected_ = "pending";
  ChoiceChips chips_;
  ViewSlot content_;
  fw::WidgetRef ref_;
  fw::Lifetime lifetime_;
};

}  // namespace app
