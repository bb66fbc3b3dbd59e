/*
 * Puts the title row and the children in one scrolled column, so the title scrolls away with them.
 * build() only renews the close button's tooltip; the children stay as they were added.
 */
#include "components/ops_sheet.h"

#include <ui/lucide.h>
#include <ui/modal_layer.h>

#include "components/fixed_style.h"
#include "components/ops_palette.h"
#include "base/i18n/locale_provider.h"
#include "base/i18n/tr.h"

namespace app {

OpsSheet::OpsSheet(fw::ProviderContainer& container, const Glib::ustring& title,
                   const std::vector<Gtk::Widget*>& children)
    : title_(title), close_(fw::ui::lucide::x, {}), ref_(container, [this] { build(); }) {
  set_name(kKey);
  // No sideways scrolling, so long texts have to wrap. Together with the natural height below, the
  // sheet asks for the height of its content and scrolls only when it gets less.
  set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  set_propagate_natural_height(true);
  applyFixedStyle(column_, "* { padding: 12px 16px 24px 16px; }");

  title_.set_name("ops-sheet-title");
  title_.set_xalign(0.0f);
  title_.set_line_wrap(true);
  title_.set_hexpand(true);
  applyFixedStyle(title_, "* { color: " + OpsPalette::title.css() + "; font-size: 18px; font-weight: 800; }");
  close_.set_name("ops-sheet-close");
  close_.set_valign(Gtk::ALIGN_START);
  applyFixedStyle(close_.icon(), "* { color: " + OpsPalette::muted.css() + "; }");
  close_.signal_clicked().connect([this] { closeEnclosing(); });
  titleRow_.pack_start(title_, Gtk::PACK_EXPAND_WIDGET);
  titleRow_.pack_end(close_, Gtk::PACK_SHRINK);
  column_.pack_start(titleRow_, Gtk::PACK_SHRINK);
  for (auto* child : children) {
    if (child) addChild(*child);
  }
  add(column_);
  show_all_children();
  ref_.rebuild();
}

// Does not show the child: the constructor shows those it was given, but one added later must be
// shown by its caller.
void OpsSheet::addChild(Gtk::Widget& child) {
  child.set_halign(Gtk::ALIGN_FILL);
  column_.pack_start(child, Gtk::PACK_SHRINK);
}

void OpsSheet::build() { close_.setTooltip(tr("opsSheetClose", ref_.watch(localeProvider))); }

void OpsSheet::closeEnclosing() {
  for (Gtk::Widget* at = get_parent(); at; at = at->get_parent()) {
    // Stops at the nearest layer, so of nested ones only the innermost is dismissed; outside a
    // layer the button does nothing.
    if (auto* layer = dynamic_cast<fw::ui::ModalLayer*>(at)) return layer->dismiss();
  }
}

}  // namespace app
