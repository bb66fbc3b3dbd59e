/*
 * Builds the bar and the scrolling column that a sign-in screen fills through bar() and column(),
 * naming them after the screen's key.
 */
#include "features/auth/sign_in_frame.h"

#include <state/provider_container.h>

#include "base/i18n/locale_provider.h"
#include "base/i18n/tr.h"

namespace app {

SignInFrame::SignInFrame(fw::ProviderContainer& container, const std::string& key)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 0),
      bar_(key + "-bar", {}, tr("routeBack", container.read(localeProvider))),
      column_(kColumnWidth, 16) {
  set_name(key);
  scroll_.set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  scroll_.set_vexpand(true);
  column_.set_margin_top(24);
  column_.set_margin_bottom(24);
  column_.set_margin_start(16);
  column_.set_margin_end(16);
  scroll_.add(column_);
  pack_start(bar_, Gtk::PACK_SHRINK);
  pack_start(scroll_, Gtk::PACK_EXPAND_WIDGET);
  bar_.show();
  // Shows what exists now; widgets that a screen packs into the column later must be shown by that
  // screen.
  scroll_.show_all();
}

}  // namespace app
