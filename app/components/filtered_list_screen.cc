/*
 * Holds what the filtered list screens share, while the derived screen supplies the filters and
 * the content. The constructor creates and wires the widgets but packs nothing: `start` does that
 * and asks for the first build, so it has to come once the derived screen's filters exist. From
 * then on a followed search or a change of a watched value runs the derived `build` again, which
 * reads the filters through `searchText` and `unlessEmpty`.
 */
#include "components/filtered_list_screen.h"

#include <text/trimmed_text.h>
#include <ui/lucide.h>

#include "base/i18n/locale_provider.h"
#include "base/i18n/tr.h"
#include "components/fixed_style.h"
#include "components/live_empty.h"
#include "components/ops_app_bar.h"
#include "data/orgs/org_providers.h"
#include "navigation/router/route_opening.h"

namespace app {

FilteredListScreen::FilteredListScreen(fw::ProviderContainer& container, fw::Router& router,
                                       const FilteredListLook& look)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 0),
      container_(container),
      router_(router),
      look_(look),
      bar_(opsAppBar(look.bar, tr(look.titleKey, container.read(localeProvider)))),
      add_(tr(look.addKey, container.read(localeProvider)), fw::ui::ActionButton::Kind::fab, fw::ui::lucide::plus),
      ref_(container, [this] { build(); }) {
  set_name(look.screen);
  applyFixedStyle(*this, "* { background-color: #0F172A; }");
  bar_.showBack(offersBackStep(container_, router_));
  bar_.signalBack().connect([this] { takeBackStep(container_, router_); });
  followSubmittedSearch(search_, [this] { ref_.rebuild(); });
  styleListAddButton(add_, look.add);  // shown only to those who may add, with an organisation
  add_.signal_clicked().connect([this] { openCreate(); });
  overlay_.add(list_);
  overlay_.add_overlay(add_);
}

void FilteredListScreen::start(const std::vector<Gtk::Widget*>& filters) {
  pack_start(bar_, Gtk::PACK_SHRINK);
  for (Gtk::Widget* filter : filters) pack_start(*filter, Gtk::PACK_SHRINK);
  pack_start(overlay_, Gtk::PACK_EXPAND_WIDGET);
  show_all_children();
  ref_.rebuild();
}

void FilteredListScreen::showTexts(const std::string& language) {
  bar_.setTitle(tr(look_.titleKey, language));
  add_.setLabel(tr(look_.addKey, language));
}

// Moves the members `chips_` and `chipScroller_` into the new column, so a screen calls this once.
Gtk::Widget& FilteredListScreen::filterColumn(const std::vector<Gtk::Widget*>& below) {
  chipScroller_.set_policy(Gtk::POLICY_AUTOMATIC, Gtk::POLICY_NEVER);
  chipScroller_.add(chips_);
  chipScroller_.set_size_request(-1, 48);
  auto& column = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 8);
  column.set_margin_start(16);
  column.set_margin_end(16);
  column.set_margin_top(8);
  column.pack_start(chipScroller_, Gtk::PACK_SHRINK);
  for (Gtk::Widget* part : below) column.pack_start(*part, Gtk::PACK_SHRINK);
  return column;
}

std::optional<std::string> FilteredListScreen::searchText() const {
  // "  north " searches for "north"; a field of blanks only gives none, the same as no search.
  return unlessEmpty(fw::trimmedText(search_.get_text().raw()));
}

std::optional<std::string> FilteredListScreen::unlessEmpty(const std::string& value) {
  if (value.empty()) return std::nullopt;
  return value;
}

bool FilteredListScreen::showOrganisationList(const std::function<bool()>& mayAdd) {
  // Watched before the early outcomes below, so the screen builds again when an organisation
  // appears. An empty id counts as no organisation.
  orgId_ = ref_.watch(effectiveOrgIdProvider);
  const bool hasOrg = orgId_ && !orgId_->empty();
  // Without an organisation `mayAdd` is not called, so whatever it would watch is not watched
  // either.
  add_.set_visible(hasOrg && mayAdd());
  if (!hasOrg) list_.display(*Gtk::make_managed<LiveEmpty>(container_, "emptyOrgs"));
  return hasOrg;
}

}  // namespace app
