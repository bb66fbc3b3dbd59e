#include "navigation/router/pending_screen.h"

#include <router/router.h>
#include <state/state.h>

#include "base/i18n/locale_provider.h"
#include "base/i18n/tr.h"
#include "navigation/router/route_opening.h"
#include "base/time/rtl_text.h"

namespace app {

namespace {

// Paths and argument values are identifiers that read left to right: isolated, they keep
// their order inside Arabic, where the slash of "/home" would otherwise move to its end.
std::string argumentLine(const ScreenArgument& argument) {
  if (!argument.value) return argument.name + ": —";
  return argument.name + ": " + (argument.secret ? std::string("•••") : isolateLeftToRight(*argument.value));
}

}  // namespace

PendingScreen::PendingScreen(fw::ProviderContainer& container, fw::Router& router, std::string screen,
                             const fw::RouteMatch& match, std::vector<ScreenArgument> arguments)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 0),
      router_(router),
      screen_(std::move(screen)),
      arguments_(std::move(arguments)),
      ref_(container, [this] { build(); }),
      bar_("pending-screen-bar", screen_, tr("routeBack", container.read(localeProvider))) {
  set_name("pending-screen");
  route_.set_name("pending-screen-route");
  notice_.set_name("pending-screen-notice");
  details_.set_name("pending-screen-arguments");
  route_.set_text(isolateLeftToRight(match.path()));
  route_.set_selectable(true);
  notice_.set_line_wrap(true);
  std::string lines;
  for (const auto& argument : arguments_) lines += (lines.empty() ? "" : "\n") + argumentLine(argument);
  details_.set_text(lines);
  details_.set_visible(!lines.empty());
  body_.set_valign(Gtk::ALIGN_CENTER);
  body_.set_vexpand(true);
  body_.set_margin_start(16);
  body_.set_margin_end(16);
  body_.pack_start(route_, Gtk::PACK_SHRINK);
  body_.pack_start(notice_, Gtk::PACK_SHRINK);
  body_.pack_start(details_, Gtk::PACK_SHRINK);
  pack_start(bar_, Gtk::PACK_SHRINK);
  pack_start(body_, Gtk::PACK_EXPAND_WIDGET);
  // Built when the page comes to the top of its navigator, so what lies below it now is
  // what lies below it for as long as it stays.
  bar_.showBack(offersBackStep(container, router));
  bar_.signalBack().connect(sigc::mem_fun(*this, &PendingScreen::goBack));
  ref_.rebuild();
  route_.show();
  notice_.show();
  body_.show();
  bar_.show();
}

void PendingScreen::build() { notice_.set_text(tr("routePendingScreen", ref_.watch(localeProvider))); }

void PendingScreen::goBack() { takeBackStep(ref_.container(), router_); }

}  // namespace app
