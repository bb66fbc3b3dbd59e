#pragma once

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/label.h>
#include <state/widget_ref.h>
#include <ui/icon.h>

#include <functional>
#include <string>

#include "data/orgs/org_membership.h"

namespace app {

// One membership on the organisation choice screen, as a card to press: the
// organisation's name (its id when it has none), below it the number of its vehicles once
// they are loaded and " · ", then the role label; a chevron at the end.
// Widget names: org-card-<orgId>, with -title and -subtitle.
class OrgCard : public Gtk::Button {
 public:
  // The container must outlive the card.
  OrgCard(fw::ProviderContainer& container, OrgMembership membership, std::string roleKey,
          std::function<void()> onChosen);

  const OrgMembership& membership() const { return membership_; }
  Glib::ustring title() const { return title_.get_text(); }
  Glib::ustring subtitle() const { return subtitle_.get_text(); }

 private:
  void build();

  OrgMembership membership_;
  std::string roleKey_;
  Gtk::Box row_{Gtk::ORIENTATION_HORIZONTAL, 12};
  Gtk::Box texts_{Gtk::ORIENTATION_VERTICAL, 2};
  Gtk::Label title_;
  Gtk::Label subtitle_;
  fw::ui::Icon chevron_;
  fw::WidgetRef ref_;
};

}  // namespace app
