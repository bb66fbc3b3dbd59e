/*
 * Runs the frame of a record's file: each rebuild asks the derived screen what to show, sets the
 * title, and lays the body out again only if the resulting Layout differs from the last one.
 * Rebuilds come from the watched providers and from the body's callback.
 */
#include "features/fleet/record_file_screen.h"

#include <router/router.h>
#include <state/state.h>

#include "base/i18n/locale_provider.h"
#include "base/i18n/tr.h"
#include "components/ops_app_bar.h"
#include "components/role_locked_view.h"
#include "navigation/router/route_opening.h"

namespace app {

// Nothing is built here, because watchFile is pure virtual until the derived class exists; start
// does the first build. The body's callback uses ref_, which is initialised after the body.
RecordFileScreen::RecordFileScreen(fw::ProviderContainer& container, fw::Router& router, const std::string& key,
                                   const char* titleKey)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 0),
      container_(container),
      router_(router),
      titleKey_(titleKey),
      bar_(opsAppBar(key + "-bar", tr(titleKey, container.read(localeProvider)),
                     OpsAppBarParts{{}, nullptr, &barBottom_, tr("routeBack", container.read(localeProvider))})),
      body_(key, barBottom_, [this] { ref_.rebuild(); }),
      ref_(container, [this] { build(); }) {
  set_name(key + "-screen");
  bar_.showBack(offersBackStep(container_, router_));
  bar_.signalBack().connect([this] { takeBackStep(container_, router_); });
  barBottom_.show();
  pack_start(bar_, Gtk::PACK_SHRINK);
  pack_start(body_, Gtk::PACK_EXPAND_WIDGET);
  bar_.show();
  body_.show();
}

void RecordFileScreen::build() {
  const std::string language = ref_.watch(localeProvider);
  FileView view = watchFile(ref_, language);
  // Set before the comparison below, so a changed title reaches the bar without a new layout.
  bar_.setTitle(view.title.empty() ? tr(titleKey_, language) : view.title);

  Layout layout;
  layout.readable = view.readable;
  // Until the body knows its width, the wide layout is assumed.
  layout.wide = body_.wide().value_or(true);
  // Behind the lock the keys stay empty, so a change in them does not rebuild the lock view.
  if (view.readable) layout.titleKeys = std::move(view.titleKeys);
  layout.language = language;
  layout.orgId = std::move(view.orgId);
  if (shown_ == layout) return;
  shown_ = layout;
  layOut(layout);
}

void RecordFileScreen::layOut(const Layout& layout) {
  // A locked file asks for neither sections nor header.
  if (!layout.readable) return body_.showLocked(*Gtk::make_managed<RoleLockedView>(container_));
  std::vector<FileSection> sections = sectionsOf(layout.titleKeys, layout.language);
  Gtk::Widget* above = header();
  if (!layout.wide) return body_.showCards(router_, container_, std::move(sections), above);
  body_.showTabs(std::move(sections), layout.titleKeys, above);
}

}  // namespace app
