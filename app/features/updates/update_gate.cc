/*
 * Turns the updater's state into what the window shows: the application's content, that content
 * under a banner, or a page that takes its place. The constructor sets up the lasting widgets and
 * then triggers the first build, which empties both slots and fills at most one of them. User
 * actions go back to the update controller through callbacks, and a resumed window is passed on to
 * it as well.
 */
#include "features/updates/update_gate.h"

#include <async/spawn.h>
#include <state/state.h>

#include "data/auth/auth_provider.h"
#include "base/i18n/locale_provider.h"
#include "features/updates/mandatory_update_page.h"
#include "features/updates/update_actions.h"
#include "features/updates/update_banner.h"
#include "features/updates/update_controller_provider.h"

namespace app {

namespace {

void clear(Gtk::Box& box) {
  // get_children returns a separate list, so removing children while walking it does not disturb
  // the loop.
  for (auto* child : box.get_children()) box.remove(*child);
}

// Holds the controller while it signs out.
fw::Task<void> signOut(std::shared_ptr<AuthController> controller) { co_await controller->logout(); }

}  // namespace

UpdateGate::UpdateGate(fw::ProviderContainer& container, Gtk::Widget& child)
    : container_(container), ref_(container, [this] { build(); }) {
  set_name(kKey);
  set_transition_type(Gtk::STACK_TRANSITION_TYPE_NONE);
  content_.add(child);
  bannerSlot_.set_name(kBanner);
  bannerSlot_.set_halign(Gtk::ALIGN_CENTER);
  bannerSlot_.set_valign(Gtk::ALIGN_START);
  bannerSlot_.set_margin_top(kBannerMargin);
  bannerSlot_.set_margin_start(kBannerMargin);
  bannerSlot_.set_margin_end(kBannerMargin);
  content_.add_overlay(bannerSlot_);
  add(content_, kContent);
  add(mandatorySlot_, kMandatory);
  content_.show_all();
  // A GTK stack switches only to a child that is itself visible, so the empty slot is shown here,
  // ahead of a later set_visible_child.
  mandatorySlot_.show();
  resumed_ = fw::ScopedConnection(lifecycle_.signalResumed().connect(sigc::mem_fun(*this, &UpdateGate::onResumed)));
  // Comes last because build works on the slots and stack pages set up above.
  ref_.rebuild();
}

UpdateGate::~UpdateGate() = default;

void UpdateGate::build() {
  const UpdateState state = ref_.watch(updateControllerProvider);
  const std::string language = ref_.watch(localeProvider);
  auto controller = ref_.read(updateControllerProvider.notifier());
  // The widgets' callback holds only a weak reference, so a banner or page does not keep the
  // controller alive; lock() yields null once it is gone.
  std::weak_ptr<UpdateController> weak = controller;
  auto onAction = [weak](UpdateAction action) { runUpdateAction(weak.lock(), action); };
  clear(bannerSlot_);
  clear(mandatorySlot_);
  if (state.mandatory()) {
    // The sign-in status is watched on this branch only, since the banner does not use it.
    const bool signedIn = ref_.watch(authProvider).status == AuthStatus::authenticated;
    fw::ProviderContainer* container = &container_;
    auto onLogout = [container] { fw::spawn(signOut(container->read(authProvider.notifier())), "updates: log out: "); };
    mandatorySlot_.pack_start(*Gtk::make_managed<MandatoryUpdatePage>(state, language, signedIn, onAction, onLogout));
    set_visible_child(mandatorySlot_);
    return;
  }
  set_visible_child(content_);
  // Shown before it is filled: a slot shown with its banner already inside is sized once
  // from what it held while hidden, and the overlay does not place it again.
  bannerSlot_.set_visible(state.showBanner());
  if (state.showBanner()) bannerSlot_.pack_start(*Gtk::make_managed<UpdateBanner>(state, language, onAction));
}

void UpdateGate::onResumed() {
  auto controller = ref_.read(updateControllerProvider.notifier());
  fw::spawn(controller->onResume(), "updates: resume: ");
}

}  // namespace app
