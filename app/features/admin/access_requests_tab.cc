/*
 * Shows one status of access requests as a column of cards below the chips. build does all the
 * drawing: it labels the chips, watches the page for selected_, and puts an error, a loading view,
 * an empty view or the cards into content_. It runs when a watched provider changes and when
 * select has stored another status. Pressing a card passes copies of the request and of the page's
 * roles to openReview, which opens the review sheet over the tab with a token of the tab's
 * lifetime.
 */
#include "features/admin/access_requests_tab.h"

#include <async/spawn.h>
#include <gtkmm/button.h>
#include <gtkmm/label.h>
#include <gtkmm/scrolledwindow.h>

#include "base/i18n/locale_provider.h"
#include "base/i18n/tr.h"
#include "base/time/org_time.h"
#include "components/fixed_style.h"
#include "components/live_empty.h"
#include "components/live_loading.h"
#include "components/ops_chip.h"
#include "components/ops_palette.h"
#include "components/role_aware_error.h"
#include "components/show_ops_sheet.h"
#include "data/admin/admin_providers.h"
#include "data/orgs/org_providers.h"
#include "features/admin/access_review_sheet.h"
#include "features/admin/admin_widgets.h"

namespace app {

namespace {

constexpr fw::ui::Color kGreen = fw::ui::Color::rgb(0x16A34A);
constexpr fw::ui::Color kRed = fw::ui::Color::rgb(0xDC3545);
constexpr fw::ui::Color kAmber = fw::ui::Color::rgb(0xB45309);

// Drops the sheet's std::any result, which leaves a Task<void> to spawn.
fw::Task<void> waitClosed(fw::Task<std::any> closing) { co_await std::move(closing); }

}  // namespace

std::string AccessRequestsTab::statusLabel(const std::string& status, const std::string& language) {
  if (status == "approved") return tr("accessStatusApproved", language);
  if (status == "rejected") return tr("accessStatusRejected", language);
  return tr("accessStatusPending", language);
}

AccessRequestsTab::AccessRequestsTab(fw::ProviderContainer& container, std::string orgId)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 8),
      container_(container),
      orgId_(std::move(orgId)),
      chips_({"access-status-pending", "access-status-approved", "access-status-rejected"}),
      ref_(container, [this] { build(); }) {
  set_name("access-requests-tab");
  chips_.set_margin_start(16);
  chips_.set_margin_top(8);
  // The index counts the chips in the order of the names given to chips_, so those names and
  // kStatuses must keep the same order.
  chips_.signalPressed().connect([this](int index) { select(kStatuses.at(static_cast<std::size_t>(index))); });
  pack_start(chips_, Gtk::PACK_SHRINK);
  pack_start(content_, Gtk::PACK_EXPAND_WIDGET);
  chips_.show();
  content_.show();
  // The first fill comes last, when the chips and the slot are already packed.
  ref_.rebuild();
}

void AccessRequestsTab::select(const std::string& status) {
  // Must be stored before build, which reads it to choose both the marked chip and the page to
  // watch.
  selected_ = status;
  build();
}

void AccessRequestsTab::build() {
  // The language and the zone are watched, so a change of either redraws the labels and the times.
  const std::string language = ref_.watch(localeProvider);
  const std::string zone = ref_.watch(orgTimezoneProvider);
  for (std::size_t i = 0; i < kStatuses.size(); ++i) {
    chips_.setLabel(static_cast<int>(i), statusLabel(kStatuses[i], language));
    if (selected_ == kStatuses[i]) chips_.setChosen(static_cast<int>(i));
  }
  const auto page = ref_.watch(adminAccessRequestsProvider(selected_));
  // The error is tested first, so it wins over a value if the page reports both.
  if (page.hasError()) {
    // The retry reads selected_ when it is pressed and drops that status's page, which makes the
    // provider load it again.
    return content_.display(*Gtk::make_managed<RoleAwareError>(
        container_, page.exception(), [this] { container_.invalidate(adminAccessRequestsProvider(selected_)); }));
  }
  if (!page.hasValue()) return content_.display(*Gtk::make_managed<LiveLoading>(container_));
  const AccessRequestPage& value = page.requireValue();
  if (value.requests.empty()) return content_.display(*Gtk::make_managed<LiveEmpty>(container_, "accessEmpty"));
  auto& column = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 10);
  column.set_margin_start(16);
  column.set_margin_end(16);
  for (const auto& request : value.requests)
    column.pack_start(requestCard(request, value, language, zone), Gtk::PACK_SHRINK);
  auto& scroller = *Gtk::make_managed<Gtk::ScrolledWindow>();
  // Scrolls vertically only; the cards have to fit the width.
  scroller.set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  scroller.add(column);
  content_.display(scroller);
}

// The card is managed, so the box it is packed into owns it and the returned reference needs no
// deleting.
Gtk::Widget& AccessRequestsTab::requestCard(const AccessRequest& request, const AccessRequestPage& page,
                                            const std::string& language, const std::string& zone) {
  auto& card = *Gtk::make_managed<Gtk::Button>();
  card.set_name("access-request-" + request.id);
  card.set_relief(Gtk::RELIEF_NONE);
  auto& row = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 12);
  auto& texts = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
  texts.pack_start(admin_widgets::cardLine(request.title(), true), Gtk::PACK_SHRINK);
  texts.pack_start(admin_widgets::cardLine(request.email, false), Gtk::PACK_SHRINK);
  // The time and the note are optional, and a missing one leaves no empty line.
  if (request.createdAt)
    texts.pack_start(admin_widgets::cardLine(formatOrgIsolated(*request.createdAt, zone, language), false),
                     Gtk::PACK_SHRINK);
  if (request.note) texts.pack_start(admin_widgets::cardLine(*request.note, false), Gtk::PACK_SHRINK);
  row.pack_start(texts, Gtk::PACK_EXPAND_WIDGET);
  // Falls back as statusLabel does: a status that is neither approved nor rejected is shown amber
  // as pending.
  const fw::ui::Color tone = request.status == "approved" ? kGreen : request.status == "rejected" ? kRed : kAmber;
  auto& chip = *Gtk::make_managed<OpsChip>(statusLabel(request.status, language), tone);
  chip.set_valign(Gtk::ALIGN_CENTER);
  row.pack_end(chip, Gtk::PACK_SHRINK);
  card.add(row);
  // An approved request cannot be opened again; a rejected one can, so it may still be approved
  // later.
  card.set_sensitive(request.status != "approved");
  // The request and roles are copied into the handler because `request` and `page` refer to
  // provider data that may be replaced while the card is on screen.
  card.signal_clicked().connect([this, request, roles = page.roles] { openReview(request, roles); });
  return card;
}

// The tab passes itself as opener along with its token, so that the sheet can tell whether the tab
// still exists before opening another sheet over it.
void AccessRequestsTab::openReview(const AccessRequest& request, const std::optional<std::vector<RoleDef>>& roles) {
  auto& sheet = *Gtk::make_managed<AccessReviewSheet>(container_, orgId_, request, roles, *this, lifetime_.token());
  fw::spawn(waitClosed(showOpsSheet(*this, sheet)), "access review: ");
}

}  // namespace app
