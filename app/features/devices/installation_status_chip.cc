/*
 * Styles the chip once from its status and sets its text in build(), which ref_ runs again
 * whenever the watched locale changes.
 */
#include "features/devices/installation_status_chip.h"

#include <ui/color.h>

#include "base/i18n/locale_provider.h"
#include "base/i18n/tr.h"
#include "components/fixed_style.h"
#include "data/gps/installation_status.h"

namespace app {

InstallationStatusChip::InstallationStatusChip(fw::ProviderContainer& container, std::string status)
    : status_(std::move(status)), ref_(container, [this] { build(); }) {
  set_name(kKey);
  set_valign(Gtk::ALIGN_CENTER);
  set_halign(Gtk::ALIGN_END);
  const fw::ui::Color colour = fw::ui::Color::rgb(installationStatusInfo(status_).chipColour);
  applyFixedStyle(*this, "* { color: " + colour.css() + "; background-color: " + colour.withAlpha(12).css() +
                             "; border: 1px solid " + colour.withAlpha(40).css() +
                             "; border-radius: 999px; padding: 3px 10px; font-size: 12px; font-weight: 600; }");
  // The text is first set here; without this call the chip would stay blank until the locale
  // changed.
  ref_.rebuild();
}

void InstallationStatusChip::build() {
  set_text(tr(installationStatusLabelKey(status_), ref_.watch(localeProvider)));
}

}  // namespace app
