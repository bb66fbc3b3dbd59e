#include "components/open_in_google_maps_button.h"

#include <async/spawn.h>
#include <gtkmm/container.h>
#include <state/state.h>
#include <ui/lucide.h>
#include <ui/window_host.h>

#include "components/fixed_style.h"
#include "components/google_maps_uri.h"
#include "components/url_opener_provider.h"
#include "core/i18n/locale_provider.h"
#include "core/i18n/tr.h"

namespace app {

namespace {

constexpr char kIconCss[] = "label { font-size: 18px; }";
constexpr char kDarkButtonCss[] =
    "button { border: 1px solid rgba(255,255,255,0.54); background-image: none; background-color: transparent; }";
constexpr char kDarkLabelCss[] = "label { color: #FFFFFF; }";

// Every label inside `root`, the icon's included.
template <class F>
void forEachLabel(Gtk::Widget& root, F&& f) {
  if (auto* label = dynamic_cast<Gtk::Label*>(&root)) f(*label);
  if (auto* container = dynamic_cast<Gtk::Container*>(&root))
    for (Gtk::Widget* child : container->get_children()) forEachLabel(*child, f);
}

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

fw::Task<void> OpenInGoogleMapsButton::open(OpenInGoogleMapsButton* self, fw::LifetimeToken alive) {
  bool opened = false;
  try {
    const std::string url = googleMapsUri(self->latitude_, self->longitude_);
    UrlOpener opener = self->container_.read(urlOpenerProvider);
    opened = co_await opener(url);
  } catch (const std::exception&) {
    opened = false;
  }
  if (!alive) co_return;
  self->opening_ = false;
  if (!opened) self->reportFailure();
}

void OpenInGoogleMapsButton::reportFailure() {
  if (auto* host = fw::ui::WindowHost::of(*this))
    host->snackBars().showMessage(tr("openGoogleMapsFailed", container_.read(localeProvider)));
}

}  // namespace app
