/*
 * Shows two independent groups of settings: the sounds and ringing switch held by the push
 * service, and the organisation's fleet pushes held by the server. A sound choice or the ringing
 * switch goes to the push service at once, whereas fleet switches only edit fleet_ until Save
 * sends it. The constructor reads the sounds once; build() watches language and organisation and
 * queues a fleet load when the organisation changes. placeSounds() and placeFleet() redraw their
 * rows from the members, so state is changed first and drawn afterwards. Coroutines test their
 * lifetime token after waiting, before they touch the screen.
 */
#include "features/profile/notification_settings_screen.h"

#include <async/spawn.h>
#include <glibmm/main.h>
#include <gtkmm/button.h>
#include <router/router.h>
#include <state/state.h>
#include <ui/bottom_sheet.h>
#include <ui/icon.h>
#include <ui/loading_spinner.h>
#include <ui/lucide.h>
#include <ui/window_host.h>

#include <any>
#include <exception>
#include <utility>

#include "base/api/api_failure.h"
#include "base/api/api_provider.h"
#include "base/i18n/locale_provider.h"
#include "base/i18n/tr.h"
#include "components/dark_page.h"
#include "components/fixed_style.h"
#include "components/live_error.h"
#include "components/modal_closed.h"
#include "components/theme/kavri_colors.h"
#include "data/fleet/fleet_writes.h"
#include "data/orgs/org_providers.h"
#include "features/notifications/push_provider.h"
#include "features/profile/switch_style.h"

namespace app {

namespace {

constexpr const char* kLogPrefix = "notification settings: ";

}  // namespace

NotificationSettingsScreen::NotificationSettingsScreen(fw::ProviderContainer& container, fw::Router& router)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 0),
      container_(container),
      router_(router),
      language_(container.read(localeProvider)),
      bar_("notification-settings-bar", tr("ntTitle", language_), tr("routeBack", language_)),
      ring_("nt-ring", tr("ntRingWhenSilent", language_), tr("ntRingWhenSilentHint", language_)),
      save_(tr("save", language_), fw::ui::ActionButton::Kind::filled),
      ref_(container, [this] { build(); }) {
  set_name("notification-settings");
  column_.set_margin_start(16);
  column_.set_margin_end(16);
  column_.set_margin_top(16);
  column_.set_margin_bottom(24);
  applySettingsSwitchStyle(ring_.control());
  // The switch appears only when readSounds() gets a value for it, so show_all() on the page must
  // pass it over.
  ring_.set_no_show_all(true);
  ring_.signalToggled().connect([this](bool on) {
    // Only a real change is written. readSounds() stores the value before it sets the switch, so a
    // toggle signal caused by that is not sent back to the push service.
    if (ringWhenSilent_ == on) return;
    ringWhenSilent_ = on;
    fw::spawn(container_.read(pushProvider)->setRingWhenSilent(on), kLogPrefix);
  });
  soundsTitle_.set_name("nt-sounds-title");
  styleHeading(soundsTitle_);
  soundsHint_.set_name("nt-sounds-hint");
  styleHint(soundsHint_);
  unreachable_.set_name("nt-unreachable");
  styleHint(unreachable_);
  unreachable_.set_no_show_all(true);
  fleetTitle_.set_name("nt-fleet-title");
  styleHeading(fleetTitle_);
  fleetHint_.set_name("nt-fleet-hint");
  styleHint(fleetHint_);
  save_.set_name("nt-save");
  save_.signal_clicked().connect(sigc::mem_fun(*this, &NotificationSettingsScreen::save));
  saveRow_.pack_end(save_, Gtk::PACK_SHRINK);
  for (Gtk::Widget* part : std::initializer_list<Gtk::Widget*>{&ring_, &soundsTitle_, &soundsHint_, &unreachable_,
                                                               &soundRows_, &divider_, &fleetTitle_, &fleetHint_,
                                                               &fleetBody_, &saveRow_})
    column_.pack_start(*part, Gtk::PACK_SHRINK);
  layOutDarkPage(*this, bar_, scroller_, "notification-settings-list", column_, container_, router_);
  show_all();
  placeFleet();
  ref_.rebuild();
  // Started once, here; later changes of language redraw from the stored sounds without asking
  // again.
  fw::spawn(readSounds(this, lifetime_.token()), kLogPrefix);
}

NotificationSettingsScreen::~NotificationSettingsScreen() = default;

void NotificationSettingsScreen::build() {
  const std::string language = ref_.watch(localeProvider);
  const std::optional<std::string> orgId = ref_.watch(effectiveOrgIdProvider);
  // The rows have their texts set when they are created, so a new language means building them
  // again. The fixed labels below are simply set on every build.
  if (language != language_) {
    language_ = language;
    placeSounds();
    placeFleet();
  }
  bar_.setTitle(tr("ntTitle", language_));
  ring_.setTitle(tr("ntRingWhenSilent", language_));
  ring_.setSubtitle(tr("ntRingWhenSilentHint", language_));
  soundsTitle_.set_text(tr("ntSounds", language_));
  soundsHint_.set_text(tr("ntSoundsHint", language_));
  unreachable_.set_text(tr("ntUnreachable", language_));
  fleetTitle_.set_text(tr("ntFleetPushes", language_));
  fleetHint_.set_text(tr("ntFleetPushesHint", language_));
  save_.setLabel(tr("save", language_));
  // With a load already queued, further builds add no second one; the queued callback reads the
  // organisation itself.
  if (loadedOrgId_ == orgId || loadQueued_) return;
  // After the frame, and only when the organisation still differs then.
  loadQueued_ = true;
  // An idle callback is not tied to this widget and may run after it is destroyed, so the token is
  // tested before any member is used.
  Glib::signal_idle().connect_once([this, alive = lifetime_.token()] {
    if (!alive) return;
    loadQueued_ = false;
    const std::optional<std::string> now = container_.read(effectiveOrgIdProvider);
    if (loadedOrgId_ != now) startLoad(now);
  });
}

// Used for a new organisation and for the retry after a failed load. loadedOrgId_ must be set
// before the task starts, because loadFleet() compares its answer against it.
void NotificationSettingsScreen::startLoad(std::optional<std::string> orgId) {
  loadedOrgId_ = orgId;
  loading_ = true;
  loadFailed_ = false;
  placeFleet();
  fw::spawn(loadFleet(this, lifetime_.token(), std::move(orgId)), kLogPrefix);
}

// Both answers are awaited before any member changes, so the sounds and the switch are updated
// together. Holding the shared pointer keeps the push service alive across the two waits.
fw::Task<void> NotificationSettingsScreen::readSounds(NotificationSettingsScreen* self, fw::LifetimeToken alive) {
  const std::shared_ptr<PushNotifications> push = self->container_.read(pushProvider);
  fw::Task<std::vector<ChannelSound>> listing = push->channelSounds();
  std::vector<ChannelSound> sounds = co_await std::move(listing);
  if (!alive) co_return;
  fw::Task<std::optional<bool>> asking = push->ringWhenSilent();
  const std::optional<bool> ring = co_await std::move(asking);
  if (!alive) co_return;
  // Has to be read before the next line moves the vector away. An empty list is what brings up the
  // "unreachable" text.
  self->soundsUnavailable_ = sounds.empty();
  self->sounds_ = std::move(sounds);
  self->ringWhenSilent_ = ring;
  if (ring) self->ring_.setActive(*ring);
  // No value means the setting cannot be offered, which differs from false: false shows the switch
  // turned off.
  self->ring_.set_visible(ring.has_value());
  if (ring) self->ring_.show_all();
  self->placeSounds();
}

void NotificationSettingsScreen::placeSounds() {
  unreachable_.set_visible(soundsUnavailable_);
  for (Gtk::Widget* old : soundRows_.get_children()) soundRows_.remove(*old);  // managed: removing destroys it
  for (std::size_t i = 0; i < sounds_.size(); ++i) {
    const ChannelSound& sound = sounds_[i];
    auto& row = *Gtk::make_managed<Gtk::Button>();
    row.set_name("nt-sound-" + sound.key);
    row.set_relief(Gtk::RELIEF_NONE);
    auto& line = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 12);
    auto& texts = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
    auto& title = *Gtk::make_managed<Gtk::Label>(tr(eventLabelKey(sound.key), language_));
    title.set_name("nt-sound-" + sound.key + "-title");
    title.set_xalign(0);
    auto& subtitle = *Gtk::make_managed<Gtk::Label>(tr(soundLabelKey(sound.sound), language_));
    subtitle.set_name("nt-sound-" + sound.key + "-subtitle");
    styleHint(subtitle);
    texts.pack_start(title, Gtk::PACK_SHRINK);
    texts.pack_start(subtitle, Gtk::PACK_SHRINK);
    line.pack_start(texts, Gtk::PACK_EXPAND_WIDGET);
    line.pack_end(*Gtk::make_managed<fw::ui::Icon>(fw::ui::lucide::bellRing), Gtk::PACK_SHRINK);
    row.add(line);
    // The index stays right because the rows are rebuilt whenever the sounds are replaced;
    // chooseSound() still checks the range.
    row.signal_clicked().connect([this, i] { chooseSound(i); });
    soundRows_.pack_start(row, Gtk::PACK_SHRINK);
  }
  soundRows_.show_all();
}

void NotificationSettingsScreen::chooseSound(std::size_t index) {
  if (index >= sounds_.size()) return;
  fw::spawn(askSound(this, lifetime_.token(), sounds_[index]), kLogPrefix);
}

// Takes its own copy of the channel, since sounds_ may change while the sheet is open.
fw::Task<void> NotificationSettingsScreen::askSound(NotificationSettingsScreen* self, fw::LifetimeToken alive,
                                                    ChannelSound channel) {
  auto* host = fw::ui::WindowHost::of(*self);
  if (!host) co_return;
  auto& list = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
  list.set_name("nt-sound-sheet");
  fw::ui::BottomSheet& sheet = host->openSheet(list);
  for (std::string_view name : kChannelSoundNames) {
    auto& choice = *Gtk::make_managed<Gtk::Button>();
    choice.set_name("nt-sound-choice-" + std::string(name));
    choice.set_relief(Gtk::RELIEF_NONE);
    auto& line = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 12);
    auto& label = *Gtk::make_managed<Gtk::Label>(tr(soundLabelKey(name), self->language_));
    label.set_xalign(0);
    line.pack_start(label, Gtk::PACK_EXPAND_WIDGET);
    // Marks the sound in use when the sheet opened.
    if (name == channel.sound) {
      auto& mark = *Gtk::make_managed<fw::ui::Icon>(fw::ui::lucide::check);
      mark.set_name("nt-sound-current");
      applyFixedStyle(mark, "* { color: " + KavriColors::accentOrange.css() + "; }");
      line.pack_end(mark, Gtk::PACK_SHRINK);
    }
    choice.add(line);
    choice.signal_clicked().connect([&sheet, chosen = std::string(name)] { sheet.close(std::any(chosen)); });
    list.pack_start(choice, Gtk::PACK_SHRINK);
  }
  list.show_all();
  fw::Task<std::any> closing = modalClosed(sheet);
  const std::any value = co_await std::move(closing);
  // Null when the sheet closed without a choice; the channel then keeps its sound and nothing is
  // previewed.
  const auto* chosen = std::any_cast<std::string>(&value);
  if (!chosen || !alive) co_return;
  const std::string sound = *chosen;
  fw::Task<void> previewing = self->container_.read(pushProvider)->previewSound(channel.key, sound);
  co_await std::move(previewing);
  // The preview was a second wait, so the screen may have gone since the earlier test.
  if (!alive) co_return;
  // Looks the channel up by key, not by its old position, and updates the stored entry so that the
  // redraw shows the new sound without another listing.
  for (ChannelSound& entry : self->sounds_)
    if (entry.key == channel.key) entry.sound = sound;
  self->placeSounds();
}

// A failure is logged and leaves loaded empty, which becomes the error view below. A late answer
// returns before loading_ is cleared, because that flag then belongs to the newer load.
fw::Task<void> NotificationSettingsScreen::loadFleet(NotificationSettingsScreen* self, fw::LifetimeToken alive,
                                                     std::optional<std::string> orgId) {
  std::optional<FleetPushes> loaded;
  try {
    fw::Task<FleetPushes> asking = loadFleetPushes(self->container_.read(apiProvider), orgId);
    loaded = co_await std::move(asking);
  } catch (...) {
    logUnlessCancelled(kLogPrefix, "the fleet settings did not load", std::current_exception());
  }
  // An answer for an organisation that is no longer the one shown is dropped.
  if (!alive || self->loadedOrgId_ != orgId) co_return;
  self->loading_ = false;
  if (loaded) {
    // Copy first, move second: the other way round would leave fleet_ with a moved-from value.
    // Both start equal, so there is nothing to save until a switch changes.
    self->fleet_ = *loaded;
    self->fleetSaved_ = std::move(*loaded);
  } else {
    self->loadFailed_ = true;
  }
  self->placeFleet();
}

// Shows one of three bodies: a spinner, the error with its retry, or the switches. The switches
// are drawn from fleet_, so edits not yet saved survive a redraw for a new language.
void NotificationSettingsScreen::placeFleet() {
  for (Gtk::Widget* old : fleetBody_.get_children()) fleetBody_.remove(*old);  // managed: removing destroys it
  // These are plain pointers to the rows just destroyed, and refreshSave() below walks them, so
  // they must be dropped in every case.
  eventRows_.clear();
  if (loading_) {
    auto& spinner = *Gtk::make_managed<fw::ui::LoadingSpinner>(24);
    spinner.set_name("nt-fleet-loading");
    spinner.set_halign(Gtk::ALIGN_CENTER);
    fleetBody_.pack_start(spinner, Gtk::PACK_SHRINK);
  } else if (loadFailed_) {
    fleetBody_.pack_start(*Gtk::make_managed<LiveError>(container_, [this] {
      startLoad(container_.read(effectiveOrgIdProvider));
    }),
                          Gtk::PACK_SHRINK);
  } else {
    for (std::string_view event : kFleetEventTypes) {
      auto& row = *Gtk::make_managed<fw::ui::SwitchRow>("nt-event-" + std::string(event),
                                                         tr(eventLabelKey(event), language_));
      applySettingsSwitchStyle(row.control());
      // Set before the handler is connected, so that drawing a row does not count as an edit.
      row.setActive(fleetPushEnabled(fleet_, event));
      row.signalToggled().connect([this, type = std::string(event)](bool on) {
        // The edit stays local; comparing it with fleetSaved_ is what turns Save on.
        fleet_[type] = on;
        refreshSave();
      });
      eventRows_.push_back(&row);
      fleetBody_.pack_start(row, Gtk::PACK_SHRINK);
    }
  }
  fleetBody_.show_all();
  saveRow_.set_visible(!loading_ && !loadFailed_);
  refreshSave();
}

// Locks the switches while a save runs, so that fleet_ does not change under it. Save needs
// settled, loaded values that differ from the last saved ones.
void NotificationSettingsScreen::refreshSave() {
  for (fw::ui::SwitchRow* row : eventRows_) row->set_sensitive(!saving_);
  save_.set_sensitive(!saving_ && !loading_ && !loadFailed_ && fleetPushesDiffer(fleet_, fleetSaved_));
}

// Checks the button's condition again, and sets saving_ before spawning, so that only one save can
// be under way.
void NotificationSettingsScreen::save() {
  if (saving_ || loading_ || loadFailed_ || !fleetPushesDiffer(fleet_, fleetSaved_)) return;
  saving_ = true;
  refreshSave();
  fw::spawn(saveFleet(this, lifetime_.token()), kLogPrefix);
}

fw::Task<void> NotificationSettingsScreen::saveFleet(NotificationSettingsScreen* self, fw::LifetimeToken alive) {
  // What is sent is also what is later recorded as saved, so it is copied before the wait,
  // together with the organisation it belongs to.
  const FleetPushes sent = self->fleet_;
  const std::optional<std::string> orgId = self->loadedOrgId_.value_or(std::nullopt);
  std::exception_ptr failure;
  try {
    fw::Task<void> sending = saveFleetPushes(self->container_.read(apiProvider), orgId, sent);
    co_await std::move(sending);
  } catch (...) {
    failure = std::current_exception();
  }
  if (!alive) co_return;
  // The window is looked up only now, after the token test, because it is found through the screen
  // itself.
  auto* host = fw::ui::WindowHost::of(*self);
  std::string message;
  if (failure) {
    logUnlessCancelled(kLogPrefix, "the fleet settings were not saved", failure);
    // On failure fleetSaved_ is left alone, so the edits still count as unsaved and Save comes
    // back on for another try.
    message = apiErrorMessage(failure, tr("ntSaveFailed", self->language_));
  } else {
    // If the user moved from organisation "a" to "b" during the save, the stored values are b's
    // and must not be replaced by what was sent for a.
    if (self->loadedOrgId_ == orgId) self->fleetSaved_ = sent;
    message = tr("ntSaved", self->language_);
  }
  if (host) host->snackBars().showMessage(message);
  // Cleared after success and failure alike; the refresh then unlocks the switches.
  self->saving_ = false;
  self->refreshSave();
}

}  // namespace app
