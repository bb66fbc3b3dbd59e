#include "components/labelled_row.h"

#include <gtkmm/box.h>
#include <gtkmm/label.h>

#include "base/i18n/tr.h"
#include "components/fixed_style.h"

namespace app {

Gtk::Widget* labelledRow(const std::string& prefix, const std::string& key, std::string_view language,
                         const std::optional<std::string>& value, Gtk::Widget* component) {
  if (!value || value->empty()) return nullptr;
  auto& row = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  row.set_name(prefix + "-" + key);
  auto& label = *Gtk::make_managed<Gtk::Label>(tr(key, language));
  label.set_size_request(140, -1);
  label.set_xalign(0.0f);
  label.set_yalign(0.0f);
  label.set_line_wrap(true);
  applyFixedStyle(label, "* { color: #94A3B8; font-size: 13px; }");
  row.pack_start(label, Gtk::PACK_SHRINK);
  if (component) {
    row.pack_start(*component, Gtk::PACK_EXPAND_WIDGET);
    return &row;
  }
  auto& text = *Gtk::make_managed<Gtk::Label>(*value);
  text.set_name(prefix + "-" + key + "-value");
  text.set_xalign(0.0f);
  text.set_line_wrap(true);
  text.set_selectable(true);
  applyFixedStyle(text, "* { color: #FFFFFF; font-size: 14px; }");
  row.pack_start(text, Gtk::PACK_EXPAND_WIDGET);
  return &row;
}

}  // namespace app
