/*
 * Shows a tappable reminder line while papers are expired or about to expire, and hides itself
 * otherwise. The constructor's rebuild runs build once, and each provider watched there brings it
 * back when its value changes. Every run starts from an empty box and ends either hidden or with
 * one new button.
 */
#include "features/documents/papers_to_renew_home_line.h"

#include <gtkmm/button.h>
#include <gtkmm/label.h>
#include <text/filled_text.h>
#include <ui/icon.h>
#include <ui/lucide.h>
#include <ui/release_child.h>

#include "base/i18n/locale_provider.h"
#include "base/i18n/tr.h"
#include "components/fixed_style.h"
#include "data/documents/papers_to_renew.h"
#include "data/orgs/org_providers.h"
#include "navigation/router/route_opening.h"

namespace app {

PapersToRenewHomeLine::PapersToRenewHomeLine(fw::ProviderContainer& container, fw::Router& router)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 0), container_(container), router_(router), ref_(container, [this] { build(); }) {
  ref_.rebuild();
}

// The old children go first, or each rebuild would add another button below the last.
void PapersToRenewHomeLine::build() {
  fw::ui::releaseChildren(*this);
  const std::function<void()> tap = routeTap(ref_, router_, "/more/papers/renew");
  // Watched before the early return below, so that a hidden line still wakes up when the
  // organisation or its list changes.
  const auto value = ref_.watch(papersToRenewProvider(ref_.watch(effectiveOrgIdProvider)));
  const std::optional<PapersToRenew> list = value.hasValue() ? value.requireValue() : std::nullopt;
  // With 2 expired, 3 expiring and 4 missing the line says 5. A list that is loading, failed or
  // absent counts as 0 and so hides the line.
  const int count = list ? list->expired + list->expiring : 0;
  // routeTap gives an empty function when the route may not be opened; connecting it to the button
  // would leave a line that does nothing.
  if (!tap || count <= 0) {
    hide();
    return;
  }
  const std::string language = ref_.watch(localeProvider);
  auto& button = *Gtk::make_managed<Gtk::Button>();
  button.set_name("home-papers-to-renew");
  button.set_relief(Gtk::RELIEF_NONE);
  applyFixedStyle(button, "* { background-color: rgba(220, 53, 69, 0.12); border-radius: 12px; padding: 10px; }");
  auto& line = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 10);
  auto& icon = *Gtk::make_managed<fw::ui::Icon>(fw::ui::lucide::refreshCw);
  applyFixedStyle(icon, "* { color: #DC3545; }");
  auto& text = *Gtk::make_managed<Gtk::Label>(fw::filled(tr("homePapersToRenew", language), "{n}", std::to_string(count)));
  text.set_name("home-papers-to-renew-text");
  text.set_xalign(0);
  applyFixedStyle(text, "* { color: #DC3545; font-weight: bold; }");
  auto& chevron = *Gtk::make_managed<fw::ui::Icon>(fw::ui::lucide::chevronRight);
  applyFixedStyle(chevron, "* { color: #DC3545; }");
  line.pack_start(icon, Gtk::PACK_SHRINK);
  line.pack_start(text, Gtk::PACK_EXPAND_WIDGET);
  line.pack_start(chevron, Gtk::PACK_SHRINK);
  button.add(line);
  button.signal_clicked().connect(tap);
  pack_start(button, Gtk::PACK_SHRINK);
  // Also undoes the hide() of an earlier run.
  show_all();
}

}  // namespace app
