/*
 * Draws a driver's avatar, name, phone with a call button, and a chip for the state of his
 * licences. The driver is a copy fixed at construction, so the avatar and phone are set up once
 * there. Only the name's fallback text and the chip depend on watched data, the language and the
 * licences, and build() renews them on each change.
 */
#include "features/fleet/driver_identity.h"

#include <state/state.h>
#include <text/trimmed_text.h>
#include <ui/release_child.h>

#include "components/avatar_identity.h"
#include "components/call_button.h"
#include "components/fixed_style.h"
#include "components/ops_chip.h"
#include "base/i18n/locale_provider.h"
#include "base/i18n/tr.h"
#include "base/time/rtl_text.h"
#include "data/fleet/driver_file_providers.h"
#include "data/fleet/licence_status.h"

namespace app {

namespace {

constexpr double kAvatarRadius = 26;

// `none` leaves the switch and gets the grey at the end. The other colours match those of the
// chips on the licence cards.
fw::ui::Color licenceColour(LicenceStatus status) {
  switch (status) {
    case LicenceStatus::valid:
      return fw::ui::Color::rgb(0x10B981);
    case LicenceStatus::soon:
      return fw::ui::Color::rgb(0xF59E0B);
    case LicenceStatus::expired:
      return fw::ui::Color::rgb(0xEF4444);
    case LicenceStatus::none:
      break;
  }
  return fw::ui::Color::rgb(0x94A3B8);
}

}  // namespace

// avatar_ is made from driver_ and driverId_, not from the parameters, which have been moved from
// by then. Those two members must therefore be declared before avatar_.
DriverIdentity::DriverIdentity(fw::ProviderContainer& container, std::string driverId, Driver driver)
    : Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 14),
      container_(container),
      driverId_(std::move(driverId)),
      driver_(std::move(driver)),
      avatar_(std::nullopt, fw::trimmedText(driver_.name), driverId_, kAvatarRadius),
      ref_(container, [this] { build(); }) {
  set_name(kKey);
  // One letter, not the initials of every word.
  avatar_.set_text(avatarLetter(driver_.name));
  avatar_.set_name("driver-identity-avatar");
  avatar_.set_valign(Gtk::ALIGN_START);
  pack_start(avatar_, Gtk::PACK_SHRINK);
  name_.set_name("driver-identity-name");
  name_.set_xalign(0.0f);
  name_.set_line_wrap(true);
  applyFixedStyle(name_, "* { font-size: 20px; font-weight: 800; }");
  texts_.pack_start(name_, Gtk::PACK_SHRINK);
  // Without a number the phone row is never packed, so neither an empty line nor a call button
  // appears.
  if (driver_.phone && !driver_.phone->empty()) {
    phone_.set_name("driver-identity-phone");
    // Keeps the number's order inside right-to-left text such as Arabic, where a leading "+" could
    // otherwise land on the wrong side. The call button below gets the number without this
    // treatment.
    phone_.set_text(isolateLeftToRight(*driver_.phone));
    phone_.set_direction(Gtk::TEXT_DIR_LTR);
    phone_.set_selectable(true);
    phoneRow_.pack_start(phone_, Gtk::PACK_SHRINK);
    auto* call = Gtk::make_managed<CallButton>(container_, *driver_.phone, true);
    call->set_name("driver-identity-call");
    phoneRow_.pack_start(*call, Gtk::PACK_SHRINK);
    texts_.pack_start(phoneRow_, Gtk::PACK_SHRINK);
  }
  chipSlot_.set_halign(Gtk::ALIGN_START);
  texts_.pack_start(chipSlot_, Gtk::PACK_SHRINK);
  texts_.set_valign(Gtk::ALIGN_CENTER);
  pack_start(texts_, Gtk::PACK_EXPAND_WIDGET);
  // Runs before the first build, so the chip, which is created there, has to be shown on its own.
  show_all_children();
  ref_.rebuild();
}

void DriverIdentity::build() {
  const std::string language = ref_.watch(localeProvider);
  const std::string name = fw::trimmedText(driver_.name);
  name_.set_text(name.empty() ? tr("unknownValue", language) : name);
  const auto licences = ref_.watch(driverLicensesProvider(driverId_));
  // The old chip goes before the early return below, so a list that is loading or has failed never
  // leaves an outdated state on show.
  if (chip_) {
    fw::ui::releaseChild(chipSlot_, *chip_);
    chip_ = nullptr;
  }
  // Both tests are made so that a value held beside an error does not count as known. A list that
  // loaded empty passes and still gets a chip.
  if (!licences.hasValue() || licences.hasError()) return;
  const LicenceStatus status = licenceStatusOf(licences.requireValue());
  chip_ = Gtk::make_managed<OpsChip>(tr(licenceStatusLabelKey(status), language), licenceColour(status));
  chip_->set_name("driver-identity-licence");
  chipSlot_.pack_start(*chip_, Gtk::PACK_SHRINK);
  chip_->show();
}

}  // namespace app
