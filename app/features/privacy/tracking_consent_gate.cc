/*
 * Shows a card while a driver's answer to the notice is due, and opens the notice page from it.
 * Provider changes run rebuild(), which refreshes notice_ and may schedule an automatic offer;
 * that offer and the card's button both end in offer(), which spawns present(). offerScheduled_
 * keeps the idle callbacks to one at a time and offering_ does the same for the pages, while the
 * prompted provider remembers the offer outside this widget.
 */
#include "features/privacy/tracking_consent_gate.h"

#include <async/spawn.h>
#include <glibmm/main.h>
#include <state/provider_container.h>
#include <ui/lucide.h>

#include <string>

#include "base/i18n/locale_provider.h"
#include "base/i18n/tr.h"
#include "data/orgs/org_providers.h"
#include "data/orgs/org_rules.h"
#include "features/privacy/notice_rules.h"
#include "features/privacy/show_tracking_notice.h"
#include "features/privacy/tracking_consent_flow.h"
#include "features/privacy/tracking_consent_providers.h"

namespace app {

TrackingConsentGate::TrackingConsentGate(fw::ProviderContainer& container)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL),
      container_(container),
      icon_(fw::ui::lucide::lock),
      read_("", fw::ui::ActionButton::Kind::text),
      ref_(container, [this] { rebuild(); }) {
  set_name("tracking-consent-gate");
  card_.set_name("tracking-consent-card");
  title_.set_name("isoTrackNoticeTitle");
  pending_.set_name("isoTrackNoticePending");
  read_.set_name("isoTrackRead");
  for (auto* label : {&title_, &pending_}) {
    label->set_xalign(0.0f);
    label->set_line_wrap(true);
  }
  lines_.pack_start(title_, Gtk::PACK_SHRINK);
  lines_.pack_start(pending_, Gtk::PACK_SHRINK);
  card_.pack_start(icon_, Gtk::PACK_SHRINK);
  card_.pack_start(lines_, Gtk::PACK_EXPAND_WIDGET);
  card_.pack_start(read_, Gtk::PACK_SHRINK);
  // Shows what is inside the card but not the card itself, whose visibility belongs to rebuild().
  card_.show_all_children();
  pack_start(card_, Gtk::PACK_SHRINK);
  read_.signal_clicked().connect([this] { offer(); });
  // The first run comes last, when the labels and the button it fills are in place.
  ref_.rebuild();
}

// Starts with no notice and a hidden card, so each early return leaves the card off. Without the
// permission it returns before watching the notice, so this card does not cause a fetch.
void TrackingConsentGate::rebuild() {
  notice_.reset();
  card_.hide();
  if (!ref_.watch(hasOrgPermissionProvider(std::string(kDriverReportPermission)))) return;
  const auto value = ref_.watch(trackingNoticeProvider);
  // A value that comes with an error is not used. The inner optional may itself be none, which
  // leaves notice_ empty.
  if (value.hasValue() && !value.hasError()) notice_ = *value.valueOrNull();
  const bool prompted = ref_.watch(trackingNoticePromptedProvider);
  if (shouldAutoPromptNotice(notice_, prompted)) offerAfterThisFrame();
  if (!notice_ || !notice_->isDriver() || !notice_->needsAnswer) return;
  const std::string language = ref_.watch(localeProvider);
  title_.set_markup("<b>" + Glib::Markup::escape_text(tr("isoTrackNoticeTitle", language)) + "</b>");
  pending_.set_text(tr("isoTrackNoticePending", language));
  read_.setLabel(tr("isoTrackRead", language));
  card_.show();
}

// After the frame that shows the card, and only if the card is still there then.
void TrackingConsentGate::offerAfterThisFrame() {
  // Several rebuilds before the main loop is idle share one callback.
  if (offerScheduled_) return;
  offerScheduled_ = true;
  fw::LifetimeToken alive = lifetime_.token();
  Glib::signal_idle().connect_once([this, alive] {
    // Has to come before any use of `this`, which may be destroyed by the time the callback runs.
    if (!alive) return;
    offerScheduled_ = false;
    // Asked again because the notice may have been answered or offered elsewhere since the
    // callback was scheduled.
    if (shouldAutoPromptNotice(notice_, container_.read(trackingNoticePromptedProvider))) offer();
  });
}

void TrackingConsentGate::offer() {
  if (offering_ || !notice_) return;
  offering_ = true;
  // Set for a click on the button too, so a notice opened by hand is not offered again
  // automatically.
  container_.read(trackingNoticePromptedProvider.notifier())->set(true);
  // Passes a copy of the notice, since a rebuild can reset notice_ while the page is open.
  fw::spawn(present(this, lifetime_.token(), *notice_), "tracking notice: ");
}

fw::Task<void> TrackingConsentGate::present(TrackingConsentGate* self, fw::LifetimeToken alive,
                                            TrackingNotice notice) {
  // Clears the mark however the coroutine ends, by an exception too; otherwise offer() would
  // refuse for good. The token guards `self`, which may be gone by then.
  struct ClearMark {
    TrackingConsentGate* self;
    fw::LifetimeToken alive;
    ~ClearMark() {
      if (alive) self->offering_ = false;
    }
  } clear{self, alive};
  auto presenting = presentTrackingNotice(consentContextFor(*self, self->container_, alive), std::move(notice));
  co_await std::move(presenting);
}

}  // namespace app
