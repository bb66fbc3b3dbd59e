#include "ui/dropdown.h"

#include <glibmm/main.h>

#include "ui/style_class.h"
#include "ui/wheel_passes_by.h"

namespace fw::ui {

Dropdown::Dropdown(const std::string& key, const Glib::ustring& label)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 4), label_(label) {
  set_name(key);
  get_style_context()->add_class(style::dropdown);
  label_.set_name(key + "-label");
  label_.get_style_context()->add_class(style::fieldLabel);
  label_.set_xalign(0.0f);
  label_.set_mnemonic_widget(combo_);
  combo_.set_name(key + "-combo");
  combo_.signal_changed().connect([this] {
    // A handler may destroy this dropdown (a form rebuilt with the new choice), and GTK
    // still notifies the combo after its "changed" signal: the combo's object outlives the
    // handlers until the loop's next turn.
    GObject* object = G_OBJECT(g_object_ref(combo_.gobj()));
    Glib::signal_idle().connect_once([object] { g_object_unref(object); });
    signalChanged_.emit();
  });
  letWheelPassBy(combo_);
  pack_start(label_, Gtk::PACK_SHRINK);
  pack_start(combo_, Gtk::PACK_SHRINK);
  show_all_children();
}

void Dropdown::addOption(const std::string& id, const Glib::ustring& text) { combo_.append(id, text); }

void Dropdown::clearOptions() { combo_.remove_all(); }

std::string Dropdown::selected() const { return combo_.get_active_id(); }

bool Dropdown::setSelected(const std::string& id) { return combo_.set_active_id(id); }

}  // namespace fw::ui
