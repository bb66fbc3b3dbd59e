/*
 * Shows the customer's complaints as cards, with a floating button laid over them. The constructor
 * sets up the parts that stay and then has ref_ run build, which runs again when something it
 * watched changes. build updates the two labels and puts one view in body_: an error, a loading
 * indicator, an empty notice or the pull list. A pull spawns refresh, which invalidates the
 * provider; the watch in build then brings the new rows, so refresh hands over no data itself.
 */
#include "features/quality/client_complaints_screen.h"

#include <async/spawn.h>
#include <log/debug_log.h>
#include <router/router.h>
#include <ui/centred_column.h>
#include <ui/lucide.h>

#include "base/api/api_failure.h"
#include "base/api/best_effort.h"
#include "base/i18n/locale_provider.h"
#include "base/i18n/tr.h"
#include "components/fixed_style.h"
#include "components/live_empty.h"
#include "components/live_loading.h"
#include "components/ops_app_bar.h"
#include "components/pull_list.h"
#include "data/orgs/org_providers.h"
#include "data/provider_future.h"
#include "data/quality/quality_providers.h"
#include "features/quality/client_complaint_card.h"
#include "features/quality/qm_submit.h"
#include "features/quality/qm_widgets.h"
#include "navigation/router/route_opening.h"

namespace app {

namespace {

constexpr const char* kLogPrefix = "complaints: ";

}  // namespace

ClientComplaintsScreen::ClientComplaintsScreen(fw::ProviderContainer& container, fw::Router& router)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 0),
      container_(container),
      router_(router),
      bar_(opsAppBar("qm-client-complaints-bar", tr("qmMyComplaints", container.read(localeProvider)))),
      add_(tr("qmNewComplaint", container.read(localeProvider)), fw::ui::ActionButton::Kind::fab,
           fw::ui::lucide::messagesSquare),
      ref_(container, [this] { build(); }) {
  set_name("qm-client-complaints-screen");
  bar_.showBack(offersBackStep(container_, router_));
  bar_.signalBack().connect([this] { takeBackStep(container_, router_); });
  add_.set_name("qm-client-new");
  add_.set_halign(Gtk::ALIGN_END);
  add_.set_valign(Gtk::ALIGN_END);
  add_.set_margin_end(20);
  add_.set_margin_bottom(20);
  applyFixedStyle(add_, "* { background-color: #F79527; background-image: none; color: #FFFFFF; font-weight: bold; }");
  add_.signal_clicked().connect([this] { router_.push("/client/complaints/new"); });
  overlay_.add(body_);
  // The button is an overlay and not a child of the list, so it stays in place while the cards
  // scroll beneath it.
  overlay_.add_overlay(add_);
  pack_start(bar_, Gtk::PACK_SHRINK);
  pack_start(overlay_, Gtk::PACK_EXPAND_WIDGET);
  show_all_children();
  // Must follow the setup above, because build writes to the bar, the button and the body slot.
  ref_.rebuild();
}

void ClientComplaintsScreen::build() {
  // The language and the zone are watched ahead of the early returns, so a change of either also
  // redraws the loading, error and empty views.
  const std::string language = ref_.watch(localeProvider);
  const std::string zone = ref_.watch(orgTimezoneProvider);
  bar_.setTitle(tr("qmMyComplaints", language));
  add_.setLabel(tr("qmNewComplaint", language));
  const fw::AsyncValue<std::vector<QualityComplaint>> list = ref_.watch(clientComplaintsProvider);
  // A value wins over an error: if the state carries both, the rows are shown, and the error view
  // is left for when there is no list.
  if (!list.hasValue()) {
    if (list.hasError()) {
      logUnlessCancelled(kLogPrefix, "the list did not load", list.exception());
      return body_.display(*Gtk::make_managed<QmErrorView>(
          container_, list.exception(), [this] { container_.invalidate(clientComplaintsProvider); }));
    }
    return body_.display(*Gtk::make_managed<LiveLoading>(container_));
  }
  const std::vector<QualityComplaint>& rows = list.requireValue();
  if (rows.empty()) {
    auto& box = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
    auto& empty = *Gtk::make_managed<LiveEmpty>(container_, "qmComplaintEmpty");
    empty.set_margin_top(96);
    box.pack_start(empty, Gtk::PACK_SHRINK);
    box.show_all();
    return body_.display(box);
  }
  auto& column = *Gtk::make_managed<fw::ui::CentredColumn>(720, 12);
  column.set_margin_start(16);
  column.set_margin_end(16);
  column.set_margin_top(8);
  // The large bottom margin lets the last card scroll clear of the floating button, which covers
  // the lower end of the list.
  column.set_margin_bottom(96);
  for (const QualityComplaint& complaint : rows) {
    // The callback needs its own copy of the id: rows belongs to the local list, which is gone
    // when build returns, long before a tap.
    const std::string id = complaint.id;
    column.pack_start(*Gtk::make_managed<ClientComplaintCard>(
                          complaint, language, zone, [this, id] { qmPush(router_, "/client/complaints/", id); }),
                      Gtk::PACK_SHRINK);
  }
  column.show_all();
  body_.display(pullList("qm-client-complaints", column, [this] { fw::spawn(refresh(this), kLogPrefix); }));
}

// Takes self as a pointer and reads it before the wait but not after it, since the screen may be
// gone by the time the coroutine resumes.
fw::Task<void> ClientComplaintsScreen::refresh(ClientComplaintsScreen* self) {
  fw::ProviderContainer* container = &self->container_;
  // Invalidating comes before the wait, so that the wait is for the new load and not for the list
  // already held.
  container->invalidate(clientComplaintsProvider);
  fw::Task<void> refreshTried =
      bestEffort(kLogPrefix, "the list was not refreshed",
                 awaitSettled(*container, clientComplaintsProvider, self->lifetime_.cancellable()));
  co_await std::move(refreshTried);
}

}  // namespace app
