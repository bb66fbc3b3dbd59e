/*
 * Hosts the users, invitations and access-request tabs of the effective organisation, with a
 * floating invite button above them. build() runs on each watched change but recreates the tabs
 * only when the organisation or the right to review changes; otherwise it just updates their
 * labels, so the pages keep their state. tabs_ points to the current tabs, or is null when there
 * is no organisation, and updateInvite() derives the button's visibility from it.
 */
#include "features/admin/users_screen.h"

#include <async/main_loop.h>
#include <async/spawn.h>
#include <gtkmm/label.h>
#include <gtkmm/radiobutton.h>
#include <ui/find_widget.h>

#include <algorithm>

#include "base/i18n/locale_provider.h"
#include "base/i18n/tr.h"
#include "components/live_empty.h"
#include "components/show_ops_sheet.h"
#include "data/admin/admin_providers.h"
#include "data/orgs/org_providers.h"
#include "features/admin/access_requests_tab.h"
#include "features/admin/admin_glyphs.h"
#include "features/admin/invitations_tab.h"
#include "features/admin/invite_sheet.h"
#include "features/admin/users_tab.h"

namespace app {

namespace {

// Positions follow the order of the addTab() calls in rebuildTabs(). The requests position exists
// only if the caller may review.
constexpr int kInvitationsTab = 1;
constexpr int kRequestsTab = 2;

fw::Task<void> waitClosed(fw::Task<std::any> closing) { co_await std::move(closing); }

// Finds a tab's button by widget name and does nothing if it is missing, as the requests tab is
// for a caller who may not review.
void setTabLabel(Gtk::Widget& header, const std::string& key, const std::string& text) {
  auto* choice = fw::ui::findWidgetAs<Gtk::RadioButton>(header, key);
  if (!choice) return;
  if (auto* label = dynamic_cast<Gtk::Label*>(choice->get_child())) label->set_text(text);
}

}  // namespace

UsersScreen::UsersScreen(fw::ProviderContainer& container, fw::Router* router)
    : AdminScreenFrame(container, router, "users-screen", "usersTitle"),
      container_(container),
      invite_({}, fw::ui::ActionButton::Kind::fab, admin_glyphs::userPlus),
      ref_(container, [this] { build(); }) {
  bar().setBottom(headerSlot_);
  headerSlot_.show();
  invite_.set_name("users-invite");
  invite_.set_halign(Gtk::ALIGN_END);
  invite_.set_valign(Gtk::ALIGN_END);
  invite_.set_margin_end(16);
  invite_.set_margin_bottom(16);
  // Keeps a show_all() on a parent from revealing the button; its visibility belongs to
  // updateInvite().
  invite_.set_no_show_all(true);
  invite_.signal_clicked().connect([this] { openInvite(); });
  overlay_.add(pagesSlot_);
  overlay_.add_overlay(invite_);
  pagesSlot_.show();
  body().pack_start(overlay_, Gtk::PACK_EXPAND_WIDGET);
  overlay_.show();
  ref_.rebuild();
}

void UsersScreen::build() {
  const std::string language = ref_.watch(localeProvider);
  const auto orgId = ref_.watch(effectiveOrgIdProvider);
  manager_ = ref_.watch(hasOrgPermissionProvider("users.manage"));
  const bool review = ref_.watch(canReviewAccessProvider);
  // The requests are watched only for a caller who may review them; for others the count stays 0.
  std::int64_t pending = 0;
  if (review) {
    const auto page = ref_.watch(adminAccessRequestsProvider("pending"));
    if (auto value = page.valueOrNull()) pending = value->pendingCount;
  }
  invite_.setLabel(tr("usersInvite", language));
  const bool hasOrg = orgId && !orgId->empty();
  // built_ forces the first pass: with no organisation, shownOrg_ and orgId are both empty and
  // would compare equal, and the empty view would not appear. A changed review right matters only
  // where there are tabs.
  if (!built_ || shownOrg_ != orgId || (hasOrg && shownReview_ != review)) {
    built_ = true;
    shownOrg_ = orgId;
    shownReview_ = review;
    if (!hasOrg) {
      // Reset before the slots are emptied, so that no pointer to the removed tabs remains.
      tabs_ = nullptr;
      headerSlot_.clear();
      pagesSlot_.display(*Gtk::make_managed<LiveEmpty>(container_, "emptyOrgs"));
    } else {
      rebuildTabs(*orgId, review, language);
    }
  }
  if (tabs_) {
    relabel(language, pending);
    // jumped_ is set before the call is posted, so a further build cannot queue a second jump. It
    // is not reset, so a change of organisation does not move the selection again.
    if (pending > 0 && !jumped_ && tabs_->count() == 3) {
      jumped_ = true;
      fw::postToMain([this, alive = lifetime_.token()] {
        // The tabs may have been removed or rebuilt without the requests page since the call was
        // posted, so the conditions are tested again.
        if (!alive || !tabs_ || tabs_->count() != 3) return;
        tabs_->setSelected(kRequestsTab);
        updateInvite();
      });
    }
  }
  updateInvite();
}

void UsersScreen::rebuildTabs(const std::string& orgId, bool review, const std::string& language) {
  const int previous = tabs_ ? tabs_->selected() : 0;
  auto& tabs = *Gtk::make_managed<fw::ui::Tabs>("users-tabs");
  tabs.addTab("users-tab-users", tr("usersTabUsers", language), *Gtk::make_managed<UsersTab>(container_, orgId));
  tabs.addTab("users-tab-invites", tr("usersTabInvites", language),
              *Gtk::make_managed<InvitationsTab>(container_, orgId));
  if (review)
    tabs.addTab("users-tab-requests", tr("usersTabRequests", language),
                *Gtk::make_managed<AccessRequestsTab>(container_, orgId));
  // Keeps the selected position where possible. If requests (2) was selected and the review right
  // is lost, two tabs remain and clamp(2, 0, 1) selects invitations.
  tabs.setSelected(std::clamp(previous, 0, tabs.count() - 1));
  // Connected after setSelected(), while tabs_ still refers to the previous tabs; build() calls
  // updateInvite() once tabs_ is current.
  tabs.signalChanged().connect([this](int) { updateInvite(); });
  headerSlot_.display(tabs.takeHeader(), false);
  pagesSlot_.display(tabs);
  tabs_ = &tabs;
}

void UsersScreen::relabel(const std::string& language, std::int64_t pending) {
  // rebuildTabs() moved the header out of the tabs into headerSlot_, so the labels are looked up
  // there.
  Gtk::Widget* header = headerSlot_.get_children().empty() ? nullptr : headerSlot_.get_children().front();
  if (!header) return;
  setTabLabel(*header, "users-tab-users", tr("usersTabUsers", language));
  setTabLabel(*header, "users-tab-invites", tr("usersTabInvites", language));
  std::string requests = tr("usersTabRequests", language);
  // Three pending requests add " (3)" to the label; with none it stays plain.
  if (pending > 0) requests += " (" + std::to_string(pending) + ")";
  setTabLabel(*header, "users-tab-requests", requests);
}

void UsersScreen::updateInvite() { invite_.set_visible(manager_ && tabs_ && tabs_->selected() == kInvitationsTab); }

void UsersScreen::openInvite() {
  // The sheet needs an organisation id, so a click without one is ignored.
  if (!shownOrg_ || shownOrg_->empty()) return;
  auto& sheet = *Gtk::make_managed<InviteSheet>(container_, *shownOrg_);
  fw::spawn(waitClosed(showOpsSheet(*this, sheet)), "invite: ");
}

}  // namespace app
