/*
 * Puts an app bar above a replaceable body and keeps the bar's title in the current language. The
 * constructor lays out both parts and then runs the first build, which sets the title; the back
 * button goes through the router when there is one.
 */
#include "features/admin/admin_screen_frame.h"

#include <router/router.h>

#include "components/ops_app_bar.h"
#include "base/i18n/locale_provider.h"
#include "base/i18n/tr.h"
#include "navigation/router/route_opening.h"
#include "components/theme/ops_dark.h"

namespace app {

AdminScreenFrame::AdminScreenFrame(fw::ProviderContainer& container, fw::Router* router, const std::string& key,
                                   std::string titleKey)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 0),
      container_(container),
      router_(router),
      titleKey_(std::move(titleKey)),
      bar_(opsAppBar(key + "-bar", {},
                     OpsAppBarParts{{}, nullptr, nullptr, tr("routeBack", container.read(localeProvider))})),
      ref_(container, [this] { build(); }) {
  set_name(key);
  opsDark(*this);
  pack_start(bar_, Gtk::PACK_SHRINK);
  pack_start(body_, Gtk::PACK_EXPAND_WIDGET);
  // Without a router the back button stays hidden, and goBack tests for the null again.
  bar_.showBack(router_ && offersBackStep(container_, *router_));
  bar_.signalBack().connect(sigc::mem_fun(*this, &AdminScreenFrame::goBack));
  bar_.show();
  body_.show();
  // The bar was created with an empty title; this first build fills it in.
  ref_.rebuild();
}

void AdminScreenFrame::build() { bar_.setTitle(tr(titleKey_, ref_.watch(localeProvider))); }

void AdminScreenFrame::goBack() {
  if (router_) takeBackStep(container_, *router_);
}

}  // namespace app
