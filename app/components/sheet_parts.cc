/*
 * Builds the managed label, button row and scroller that sheets are put together from; each must
 * be added to a parent, which then owns it.
 */
#include "components/sheet_parts.h"

#include <gtkmm/scrolledwindow.h>
#include <ui/icon.h>
#include <ui/modal_layer.h>

#include "components/fixed_style.h"
#include "components/modal_closed.h"
#include "components/wrapped_label.h"
#include "base/i18n/tr.h"

namespace app {

Gtk::Label* sheetText(const std::string& text, const std::string& css) {
  // Bare declarations get a selector around them, so "color: red" becomes "* { color: red }"; an
  // empty text is passed on without one.
  Gtk::Label& label = wrappedLabel(text, css.empty() ? css : "* { " + css + " }");
  label.set_halign(Gtk::ALIGN_START);
  return &label;
}

Gtk::Box* sheetActionRow(Gtk::Button& cancel, Gtk::Button& confirm, const std::string& prefix,
                         const std::string& confirmName, std::string_view language, char32_t glyph,
                         const std::string& confirmText) {
  auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  cancel.set_label(tr("prodCancel", language));
  cancel.set_name(prefix + "-cancel");
  // The modal is looked up at the click, because the row is usually not inside a sheet yet when it
  // is built.
  cancel.signal_clicked().connect([&cancel] {
    if (auto* layer = enclosingModal(cancel)) layer->close();
  });
  confirm.set_name(prefix + "-" + confirmName);
  auto* content = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 6);
  content->pack_start(*Gtk::make_managed<fw::ui::Icon>(glyph), Gtk::PACK_SHRINK);
  content->pack_start(*Gtk::make_managed<Gtk::Label>(confirmText), Gtk::PACK_SHRINK);
  // A button holds a single child, so `confirm` must come here without a label or other content.
  confirm.add(*content);
  confirm.get_style_context()->add_class("suggested-action");
  // pack_end fills from the far end, so `confirm`, packed first, is outermost and `cancel` stands
  // before it.
  row->pack_end(confirm, Gtk::PACK_SHRINK);
  row->pack_end(cancel, Gtk::PACK_SHRINK);
  return row;
}

Gtk::Widget& scrollingSheet(Gtk::Widget& content) {
  auto* scroller = Gtk::make_managed<Gtk::ScrolledWindow>();
  scroller->set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  scroller->set_propagate_natural_height(true);
  scroller->add(content);
  scroller->show_all();
  return *scroller;
}

}  // namespace app
