/*
 * Shows the stock valuation page and keeps it in step with the language, the loaded data and the
 * window width. build watches the providers and puts an error panel, a loading view or a
 * ValuationBody into the body slot. The search field is a member, so its text survives each new
 * page, and its edits go straight to the page on show. Refreshing just invalidates the provider;
 * the watch in build brings the result back.
 */
#include "features/purchase_office/valuation_screen.h"

#include <gtkmm/scrolledwindow.h>
#include <log/debug_log.h>
#include <router/router.h>
#include <state/provider_container.h>
#include <ui/app_bar.h>
#include <ui/icon_button.h>
#include <ui/lucide.h>

#include "base/i18n/locale_provider.h"
#include "base/i18n/tr.h"
#include "components/live_loading.h"
#include "components/office/office_shortcuts.h"
#include "components/ops_app_bar.h"
#include "components/supply/supply_views.h"
#include "data/office/office_providers.h"
#include "data/orgs/org_providers.h"
#include "features/purchase_office/valuation_body.h"
#include "navigation/router/route_opening.h"

namespace app::office {

namespace {
constexpr const char* kLogPrefix = "stock valuation: ";
}

// The width callback acts only while a valuation is on show, since builtWidth_ is -1 otherwise,
// and only when the width differs from the one the page was built for.
OfficeValuationScreen::OfficeValuationScreen(fw::ProviderContainer& container, fw::Router& router)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 0),
      container_(container),
      language_(container.read(localeProvider)),
      ref_(container, [this] { build(); }),
      width_(*this, [this](int width) {
        // the layout follows the width: the totals, the bars and the materials change with it
        if (builtWidth_ >= 0 && width != builtWidth_) ref_.rebuild();
      }) {
  set_name("valuation-screen");
  auto& refresh = *Gtk::make_managed<fw::ui::IconButton>(fw::ui::lucide::refreshCw, tr("offRefresh", language_));
  refresh.set_name("valuation-refresh");
  refresh.signal_clicked().connect([this] { this->refresh(); });
  OpsAppBarParts parts;
  parts.actions.push_back(&refresh);
  parts.backTooltip = tr("routeBack", language_);
  fw::ui::AppBar& bar = opsAppBar("valuation-bar", tr("offValuationTitle", language_), parts);
  bar.showBack(offersBackStep(container, router));
  fw::Router* routerRef = &router;
  fw::ProviderContainer* containerRef = &container;
  bar.signalBack().connect([containerRef, routerRef] { takeBackStep(*containerRef, *routerRef); });
  pack_start(bar, Gtk::PACK_SHRINK);
  // Redraws the results alone instead of rebuilding, so the field stays where it is while the user
  // types. With no page on show the text is just kept for the next one.
  search_.signal_changed().connect([this] {
    if (shown_) shown_->showResults(search_.get_text().raw());
  });
  OfficeShortcuts::Actions actions;
  actions.onRefresh = [this] { this->refresh(); };
  shortcuts_ = Gtk::make_managed<OfficeShortcuts>(body_, &search_, std::move(actions));
  pack_start(*shortcuts_, Gtk::PACK_EXPAND_WIDGET);
  show_all_children();
  // Comes last because build fills the slot and uses the members set up above.
  ref_.rebuild();
}

void OfficeValuationScreen::refresh() { container_.invalidate(officeValuationProvider); }

void OfficeValuationScreen::build() {
  language_ = ref_.watch(localeProvider);
  const auto loaded = ref_.watch(officeValuationProvider);
  // An error left over while a new load is running is not reported; the checks below then show the
  // value or the loading view.
  if (loaded.hasError() && !loaded.isLoading()) {
    fw::logFailure(kLogPrefix, "the valuation did not load", loaded.exception());
    // The page is about to be replaced, so the pointer is dropped first and the search handler
    // cannot reach it.
    shown_ = nullptr;
    builtWidth_ = -1;
    return body_.display(*Gtk::make_managed<supply::SupplyErrorView>(language_, loaded.exception(), [this] { refresh(); }));
  }
  if (!loaded.hasValue()) {
    shown_ = nullptr;
    builtWidth_ = -1;
    return body_.display(*Gtk::make_managed<LiveLoading>(container_));
  }
  builtWidth_ = officeWindowWidth(*this);
  // The time zone is read, not watched, so a change of zone alone does not rebuild the page.
  shown_ = Gtk::make_managed<ValuationBody>(language_, container_.read(orgTimezoneProvider), loaded.requireValue(),
                                            search_, builtWidth_);
  auto& scroll = *Gtk::make_managed<Gtk::ScrolledWindow>();
  // Vertical scrolling only; a wide materials table scrolls sideways inside its own area.
  scroll.set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  scroll.add(*shown_);
  body_.display(scroll);
}

}  // namespace app::office
