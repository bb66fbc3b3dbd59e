/*
 * Lists the organisation's non-conformities and offers two ways to record something new, each
 * shown by permission. The constructor wires up the lasting widgets and ends with ref_.rebuild,
 * which runs build. build watches the language, the zone and the list, sets the visibility of the
 * two actions, and swaps the body between error, loading, empty and list views. refresh does no
 * drawing: it invalidates the provider and waits, and the watch in build shows the outcome.
 */
#include "features/quality/nc_list_screen.h"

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
#include "components/floating_add_button.h"
#include "components/live_empty.h"
#include "components/live_loading.h"
#include "components/ops_app_bar.h"
#include "components/pull_list.h"
#include "data/orgs/org_providers.h"
#include "data/provider_future.h"
#include "data/quality/quality_providers.h"
#include "features/quality/nc_card.h"
#include "features/quality/qm_submit.h"
#include "features/quality/qm_widgets.h"
#include "navigation/router/route_opening.h"

namespace app {

namespace {

constexpr const char* kLogPrefix = "non-conformities: ";

// The gap is a margin on the notice inside a box, so the notice sits a fixed distance from the top
// at its natural height.
Gtk::Widget& emptyBelowGap(fw::ProviderContainer& container, const char* key) {
  auto& box = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  auto& empty = *Gtk::make_managed<LiveEmpty>(container, key);
  empty.set_margin_top(96);
  box.pack_start(empty, Gtk::PACK_SHRINK);
  box.show_all();
  return box;
}

}  // namespace

// Members are built in the order the class declares them: complaint_ has to stand before bar_,
// whose initialiser passes on its address.
NcListScreen::NcListScreen(fw::ProviderContainer& container, fw::Router& router)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 0),
      container_(container),
      router_(router),
      complaint_(fw::ui::lucide::contact, tr("qmRecordComplaint", container.read(localeProvider))),
      bar_(opsAppBar("qm-nc-list-bar", tr("qmNcListTitle", container.read(localeProvider)),
                     OpsAppBarParts{{&complaint_}, nullptr, nullptr, {}})),
      report_(tr("qmReportNc", container.read(localeProvider)), fw::ui::ActionButton::Kind::fab,
              fw::ui::lucide::triangleAlert),
      ref_(container, [this] { build(); }) {
  set_name("qm-nc-list-screen");
  bar_.showBack(offersBackStep(container_, router_));
  bar_.signalBack().connect([this] { takeBackStep(container_, router_); });
  complaint_.set_name("qm-open-complaint");
  // Keeps show_all_children below from showing the button, so that build alone decides whether it
  // is visible; the same holds for report_.
  complaint_.set_no_show_all(true);
  complaint_.signal_clicked().connect([this] { router_.push("/quality/complaints/new"); });
  report_.set_name("qm-open-report");
  report_.set_no_show_all(true);
  placeFloatingAddButton(report_);
  report_.signal_clicked().connect([this] { router_.push("/quality/nc/new"); });
  overlay_.add(body_);
  overlay_.add_overlay(report_);
  pack_start(bar_, Gtk::PACK_SHRINK);
  pack_start(overlay_, Gtk::PACK_EXPAND_WIDGET);
  show_all_children();
  ref_.rebuild();
}

void NcListScreen::build() {
  const std::string language = ref_.watch(localeProvider);
  const std::string zone = ref_.watch(orgTimezoneProvider);
  bar_.setTitle(tr("qmNcListTitle", language));
  complaint_.set_tooltip_text(tr("qmRecordComplaint", language));
  // Asked anew at each build and before the list is looked at, so the actions are right while the
  // list is loading or has failed.
  complaint_.set_visible(canOpenRoute(ref_, "/quality/complaints/new"));
  report_.setLabel(tr("qmReportNc", language));
  report_.set_visible(canOpenRoute(ref_, "/quality/nc/new"));
  const fw::AsyncValue<std::vector<NonConformity>> list = ref_.watch(nonConformitiesProvider);
  // The error counts just when no list is held; rows that are there stay on screen even if the
  // state also carries an error.
  if (!list.hasValue()) {
    if (list.hasError()) {
      logUnlessCancelled(kLogPrefix, "the list did not load", list.exception());
      return body_.display(*Gtk::make_managed<QmErrorView>(container_, list.exception(),
                                                           [this] { container_.invalidate(nonConformitiesProvider); }));
    }
    return body_.display(*Gtk::make_managed<LiveLoading>(container_));
  }
  const std::vector<NonConformity>& rows = list.requireValue();
  if (rows.empty()) {
    // Either permission is enough to see all reports. The second is not watched while the first
    // holds, which loses nothing: the answer can change then only if the first does, and that runs
    // build again.
    const bool seesAll =
        ref_.watch(hasOrgPermissionProvider("quality.read")) || ref_.watch(hasOrgPermissionProvider("quality.manage"));
    return body_.display(emptyBelowGap(container_, seesAll ? "qmNcEmptyAll" : "qmNcEmptyOwn"));
  }
  auto& column = *Gtk::make_managed<fw::ui::CentredColumn>(720, 12);
  column.set_margin_start(16);
  column.set_margin_end(16);
  column.set_margin_top(8);
  column.set_margin_bottom(96);
  for (const NonConformity& nc : rows) {
    // Copied for the callback, because nc refers into a list that ends with this build while the
    // card lives on.
    const std::string id = nc.id;
    column.pack_start(
        *Gtk::make_managed<NcCard>(nc, language, zone, [this, id] { qmPush(router_, "/quality/nc/", id); }),
        Gtk::PACK_SHRINK);
  }
  column.show_all();
  body_.display(pullList("qm-nc-list", column, [this] { fw::spawn(refresh(this), kLogPrefix); }));
}

// The screen may be destroyed during the wait, so self is used up to the co_await and not beyond
// it. The cancellable comes from lifetime_ to tie the wait to the screen.
fw::Task<void> NcListScreen::refresh(NcListScreen* self) {
  fw::ProviderContainer* container = &self->container_;
  // Invalidated first, or the wait could end at once on the list that is already there.
  container->invalidate(nonConformitiesProvider);
  fw::Task<void> refreshTried =
      bestEffort(kLogPrefix, "the list was not refreshed",
                 awaitSettled(*container, nonConformitiesProvider, self->lifetime_.cancellable()));
  co_await std::move(refreshTried);
}

}  // namespace app
