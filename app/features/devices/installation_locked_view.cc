#include "features/devices/installation_locked_view.h"

#include <gtkmm/box.h>
#include <gtkmm/label.h>
#include <ui/icon.h>
#include <ui/lucide.h>

#include "base/i18n/tr.h"
#include "components/fixed_style.h"

namespace app {

Gtk::Widget& installationLockedView(const std::string& name, const std::string& language) {
  auto& box = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 10);
  box.set_name(name);
  box.set_valign(Gtk::ALIGN_CENTER);
  box.set_halign(Gtk::ALIGN_CENTER);
  auto& icon = *Gtk::make_managed<fw::ui::Icon>(fw::ui::lucide::lock);
  applyFixedStyle(icon, "* { color: #94A3B8; font-size: 40px; }");
  box.pack_start(icon, Gtk::PACK_SHRINK);
  auto& title = *Gtk::make_managed<Gtk::Label>(tr("wiNoPermission", language));
  title.set_name(name + "-title");
  applyFixedStyle(title, "* { color: #FFFFFF; font-size: 16px; font-weight: bold; }");
  box.pack_start(title, Gtk::PACK_SHRINK);
  auto& text = *Gtk::make_managed<Gtk::Label>(tr("wiNoPermissionDesc", language));
  text.set_line_wrap(true);
  text.set_justify(Gtk::JUSTIFY_CENTER);
  applyFixedStyle(text, "* { color: #94A3B8; font-size: 13px; }");
  box.pack_start(text, Gtk::PACK_SHRINK);
  box.show_all();
  return box;
}

}  // namespace app
