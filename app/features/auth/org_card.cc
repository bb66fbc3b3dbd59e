/*
 * Shows one membership as a pressable card and calls the given callback on a click. The
 * constructor sets what stays fixed for the card's life, the title and the layout; build() writes
 * the subtitle, which follows the locale and the vehicle list.
 */
#include "features/auth/org_card.h"

#include <state/state.h>
#include <ui/lucide.h>
#include <ui/style_class.h>

#include "base/i18n/locale_provider.h"
#include "base/i18n/tr.h"
#include "data/fleet/fleet_providers.h"

namespace app {

OrgCard::OrgCard(fw::ProviderContainer& container, OrgMembership membership, std::string roleKey,
                 std::function<void()> onChosen)
    : membership_(std::move(membership)),
      roleKey_(std::move(roleKey)),
      chevron_(fw::ui::lucide::chevronRight),
      ref_(container, [this] { build(); }) {
  const std::string key = "org-card-" + membership_.orgId;
  set_name(key);
  get_style_context()->add_class(fw::ui::style::card);
  set_relief(Gtk::RELIEF_NONE);
  title_.set_name(key + "-title");
  title_.get_style_context()->add_class(fw::ui::style::titleMedium);
  title_.set_xalign(0.0f);
  title_.set_ellipsize(Pango::ELLIPSIZE_END);
  title_.set_text(membership_.name().empty() ? membership_.orgId : membership_.name());
  subtitle_.set_name(key + "-subtitle");
  subtitle_.get_style_context()->add_class(fw::ui::style::bodySmall);
  subtitle_.set_xalign(0.0f);
  texts_.pack_start(title_, Gtk::PACK_SHRINK);
  texts_.pack_start(subtitle_, Gtk::PACK_SHRINK);
  chevron_.set_valign(Gtk::ALIGN_CENTER);
  row_.pack_start(texts_, Gtk::PACK_EXPAND_WIDGET);
  row_.pack_start(chevron_, Gtk::PACK_SHRINK);
  row_.set_margin_top(12);
  row_.set_margin_bottom(12);
  row_.set_margin_start(16);
  row_.set_margin_end(16);
  add(row_);
  row_.show_all();
  // The callback is moved into the handler, which then owns it; an empty one makes the click do
  // nothing.
  signal_clicked().connect([chosen = std::move(onChosen)] {
    if (chosen) chosen();
  });
  ref_.rebuild();
}

void OrgCard::build() {
  const std::string role = tr(roleKey_, ref_.watch(localeProvider));
  // The provider is asked for this membership's own organisation, not for the selected one, so
  // each card counts its own fleet.
  const auto vehicles = ref_.watch(vehiclesProvider(std::optional<std::string>(membership_.orgId)));
  const auto loaded = vehicles.valueOrNull();
  // The test is for a loaded list, not a filled one: four vehicles and the label "Owner" give "4 ·
  // Owner", an empty fleet gives "0 · Owner", and a list still loading or failed gives "Owner"
  // alone.
  subtitle_.set_text(loaded ? std::to_string(loaded->size()) + " \u00B7 " + role : role);
}

}  // namespace app
