/*
 * Shows purchase requests as a column of cards, either the user's own or those awaiting a
 * decision, with one flag choosing between the two. The constructor sets up the floating button
 * and the F5 key, then runs the first build. build watches the locale, the time zone and the
 * request list, so a change in one of them builds the page anew. reload invalidates the watched
 * list, and the answer comes back through build rather than to the caller.
 */
#include "features/purchasing/request_lists_screen.h"

#include <log/debug_log.h>
#include <router/router.h>
#include <ui/lucide.h>

#include <algorithm>

#include "base/api/record_route.h"
#include "base/i18n/locale_provider.h"
#include "base/i18n/tr.h"
#include "components/supply/refresh_list.h"
#include "components/supply/supply_views.h"
#include "data/orgs/org_providers.h"
#include "features/purchasing/request_card.h"
#include "navigation/router/route_opening.h"
#include "navigation/window/content_padding.h"

namespace app::supply {

namespace {

constexpr const char* kLogPrefix = "purchase requests: ";
constexpr int kMaxWidth = 860;

}  // namespace

std::vector<PurchaseRequest> awaitingDecision(const std::vector<PurchaseRequest>& requests) {
  std::vector<PurchaseRequest> kept;
  std::copy_if(requests.begin(), requests.end(), std::back_inserter(kept),
               [](const PurchaseRequest& request) { return request.isAwaitingDecision(); });
  return kept;
}

// The two query flags are opposites: approvals false gives {true, false}, approvals true gives
// {false, true}.
RequestListScreen::RequestListScreen(fw::ProviderContainer& container, fw::Router& router, bool approvals)
    : SupplyPage(container, router, "supply-requests", "supply-requests-bar",
                 tr(approvals ? "supApprovals" : "supMyRequests", container.read(localeProvider))),
      approvals_(approvals),
      query_{!approvals, approvals},
      add_(tr("supNewRequest", container.read(localeProvider)), fw::ui::ActionButton::Kind::fab,
           fw::ui::lucide::clipboardList),
      ref_(container, [this] { build(); }) {
  add_.set_name("supply-requests-new");
  // Keeps show_all_children below from revealing the button; build decides whether it is seen.
  add_.set_no_show_all(true);
  add_.signal_clicked().connect([this] { router_.push("/supply/requests/new"); });
  addFloating(add_);
  refreshOnF5(*this, [this] { reload(); });
  show_all_children();
  ref_.rebuild();
}

void RequestListScreen::reload() { container_.invalidate(purchaseRequestsProvider(query_)); }

void RequestListScreen::build() {
  const std::string language = ref_.watch(localeProvider);
  const std::string zone = ref_.watch(orgTimezoneProvider);
  bar_.setTitle(tr(approvals_ ? "supApprovals" : "supMyRequests", language));
  add_.setLabel(tr("supNewRequest", language));
  add_.set_visible(!approvals_ && canOpenRoute(ref_, "/supply/requests/new"));
  const auto loaded = ref_.watch(purchaseRequestsProvider(query_));
  // The lines below dereference shown_, so they must run only when kept answers true.
  if (!kept(
          loaded, shown_, [this] { reload(); }, kLogPrefix, "the list did not load"))
    return;
  const std::vector<PurchaseRequest> rows = approvals_ ? awaitingDecision(*shown_) : *shown_;
  if (rows.empty()) {
    return showEmpty(approvals_ ? "supNoApprovals" : "supNoRequests",
                     approvals_ ? fw::ui::lucide::circleCheck : fw::ui::lucide::fileText, [this] { reload(); });
  }
  // GTK reports a width of 1 before the first allocation, so the toplevel's width stands in until
  // then; an allocated 700 is used as it is.
  const int width = get_allocated_width() > 1 ? get_allocated_width() : get_toplevel()->get_allocated_width();
  const ContentPadding padding = centeredContentPaddingFor(width, 16, approvals_ ? 16 : 96, kMaxWidth);
  auto& column = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 12);
  column.set_margin_start(padding.left);
  column.set_margin_end(padding.right);
  column.set_margin_top(padding.top);
  column.set_margin_bottom(padding.bottom);
  const std::string base = approvals_ ? "/supply/approvals/" : "/supply/requests/";
  for (const PurchaseRequest& request : rows) {
    // Null on the user's own list, where the cards get no decision buttons.
    DecisionButtons* decisions = approvals_ ? Gtk::make_managed<DecisionButtons>(container_, request.id) : nullptr;
    column.pack_start(*Gtk::make_managed<RequestCard>(
                          language, zone, request,
                          [this, target = recordRoute(base, request.id)] {
                            // A request whose route came out empty keeps its card, but a tap on it
                            // does nothing.
                            if (!target.empty()) router_.push(target);
                          },
                          approvals_, decisions),
                      Gtk::PACK_SHRINK);
  }
  showContent("supply-requests-list", column, [this] { reload(); });
}

}  // namespace app::supply
