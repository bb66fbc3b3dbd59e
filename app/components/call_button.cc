/*
 * Opens a phone link on a click and reports a failure in the window's snack bar. The click starts
 * a coroutine that may outlive the button, so it carries a lifetime token beside the pointer. The
 * text is set apart from this, in build, which runs again when the watched locale changes.
 */
#include "components/call_button.h"

#include <async/spawn.h>
#include <state/state.h>
#include <ui/lucide.h>
#include <ui/window_host.h>

#include <functional>

#include "components/external_link.h"
#include "components/fixed_style.h"
#include "components/tel_uri.h"
#include "base/i18n/locale_provider.h"
#include "base/i18n/tr.h"
#include "components/theme/kavri_colors.h"

namespace app {

namespace {
constexpr char kIconCss[] = "label { font-size: 18px; }";
constexpr char kLabelCss[] = "label { color: #FFFFFF; }";
}  // namespace

CallButton::CallButton(fw::ProviderContainer& container, std::string phone, bool onDark)
    : fw::ui::ActionButton("", Kind::filled, fw::ui::lucide::phone),
      container_(container),
      phone_(std::move(phone)),
      ref_(container, [this] { build(); }) {
  set_name(kKey);
  const fw::ui::Color fill = onDark ? KavriColors::callGreen : KavriColors::teal;
  applyFixedStyle(*this, "button { background-image: none; border: none; min-height: 44px; background-color: " +
                             fill.css() + "; }");
  forEachLabel(*this, [](Gtk::Label& label) {
    applyFixedStyle(label, kLabelCss);
    // An icon is itself a label, so it gets the white colour above and then its own size.
    if (dynamic_cast<fw::ui::Icon*>(&label)) applyFixedStyle(label, kIconCss);
  });
  // Runs build for the first time; until then the button has the empty text given to its base.
  ref_.rebuild();
}

void CallButton::build() { setLabel(tr("callDriver", ref_.watch(localeProvider))); }

void CallButton::on_clicked() {
  calling_ = true;
  fw::spawn(call(this, lifetime_.token()), "call button: ");
}

fw::Task<void> CallButton::call(CallButton* self, fw::LifetimeToken alive) {
  // Named, not a temporary of the awaited call: GCC 12 destroys such temporaries twice.
  std::function<std::string()> link = [phone = self->phone_] { return telUri(phone); };
  const bool opened = co_await openExternalLink(self->container_, std::move(link));
  // The button may have been destroyed during the wait, so self must not be touched before this
  // check.
  if (!alive) co_return;
  self->calling_ = false;
  if (opened) co_return;
  if (auto* host = fw::ui::WindowHost::of(*self))
    host->snackBars().showMessage(tr("callDriverFailed", self->container_.read(localeProvider)));
}

}  // namespace app
