/*
 * Runs each press as a coroutine: on_clicked() sets opening_ and spawns open(), which waits for
 * the link to be opened, clears opening_ and has reportFailure() tell the user if that failed. The
 * lifetime token lets the coroutine notice that the button has gone. The label is empty until the
 * first build() and follows the locale from then on.
 */
#include "components/open_in_google_maps_button.h"

#include <async/spawn.h>
#include <gtkmm/container.h>
#include <state/state.h>
#include <ui/lucide.h>
#include <ui/window_host.h>

#include <functional>

#include "components/fixed_style.h"
#include "components/external_link.h"
#include "components/google_maps_uri.h"
#include "components/url_opener_provider.h"
#include "base/i18n/locale_provider.h"
#include "base/i18n/tr.h"

namespace app {

namespace {

constexpr char kIconCss[] = "label { font-size: 18px; }";
constexpr char kDarkButtonCss[] =
    "button { border: 1px solid rgba(255,255,255,0.54); background-image: none; background-color: transparent; }";
constexpr char kDarkLabelCss[] = "label { color: #FFFFFF; }";


}  // namespace

OpenInGoogleMapsButton::OpenInGoogleMapsButton(fw::ProviderContainer& container, double latitude, double longitude,
                                               bool onDark)
    : fw::ui::ActionButton("", Kind::outlined, fw::ui::lucide::map),
      container_(container),
      latitude_(latitude),
      longitude_(longitude),
      ref_(container, [this] { build(); }) {
  set_name(kKey);
  if (onDark) applyFixedStyle(*this, kDarkButtonCss);
  forEachLabel(*this, [onDark](Gtk::Label& label) {
    // The icon is itself a label, so on dark it gets both the size and the white colour, while the
    // text label gets only the colour.
    if (dynamic_cast<fw::ui::Icon*>(&label)) applyFixedStyle(label, kIconCss);
    if (onDark) applyFixedStyle(label, kDarkLabelCss);
  });
  ref_.rebuild();
}

void OpenInGoogleMapsButton::build() { setLabel(tr("openGoogleMaps", ref_.watch(localeProvider))); }

void OpenInGoogleMapsButton::on_clicked() {
  opening_ = true;
  fw::spawn(open(this, lifetime_.token()), "open in google maps: ");
}

// The coordinates are copied into the link's function, so building the link does not need the
// button, which may be destroyed during the wait. In that case neither the flag nor a snack bar is
// touched.
fw::Task<void> OpenInGoogleMapsButton::open(OpenInGoogleMapsButton* self, fw::LifetimeToken alive) {
  // Named, not a temporary of the awaited call: GCC 12 destroys such temporaries twice.
  std::function<std::string()> link = [latitude = self->latitude_, longitude = self->longitude_] {
    return googleMapsUri(latitude, longitude);
  };
  const bool opened = co_await openExternalLink(self->container_, std::move(link));
  if (!alive) co_return;
  self->opening_ = false;
  if (!opened) self->reportFailure();
}

void OpenInGoogleMapsButton::reportFailure() {
  // Without a window host there is no message. The locale is read, not watched, as the text is
  // made once for this message.
  if (auto* host = fw::ui::WindowHost::of(*this))
    host->snackBars().showMessage(tr("openGoogleMapsFailed", container_.read(localeProvider)));
}

}  // namespace app
