#include "components/live_loading.h"

#include <ui/style_class.h>

#include "base/i18n/locale_provider.h"
#include "base/i18n/tr.h"

namespace app {

LiveLoading::LiveLoading(fw::ProviderContainer& container)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 12), ref_(container, [this] { build(); }) {
  set_name(kKey);
  set_halign(Gtk::ALIGN_CENTER);
  set_valign(Gtk::ALIGN_CENTER);
  spinner_.set_halign(Gtk::ALIGN_CENTER);
  text_.set_name("live-loading-text");
  text_.get_style_context()->add_class(fw::ui::style::stateMessage);
  text_.set_justify(Gtk::JUSTIFY_CENTER);
  text_.set_line_wrap(true);
  pack_start(spinner_, Gtk::PACK_SHRINK);
  pack_start(text_, Gtk::PACK_SHRINK);
  show_all_children();
  ref_.rebuild();
}

void LiveLoading::build() { text_.set_text(tr("loading", ref_.watch(localeProvider))); }

}  // namespace app
