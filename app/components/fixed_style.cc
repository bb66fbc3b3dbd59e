/*
 * Reaches below the theme for single widgets: one function attaches a style sheet to a node, the
 * other finds the labels in a widget tree.
 */
#include "components/fixed_style.h"

#include <gtkmm/container.h>
#include <gtkmm/cssprovider.h>
#include <gtkmm/stylecontext.h>

#include <stdexcept>

namespace app {

void applyFixedStyle(Gtk::Widget& widget, const std::string& css) {
  auto provider = Gtk::CssProvider::create();
  try {
    provider->load_from_data(css);
  } catch (const Glib::Error& e) {
    // Our own constant text: a parse error is a programming error, not a user's.
    throw std::logic_error("component style does not parse: " + std::string(e.what()));
  }
  // 600 + 10 = 610: above the theme and the application's own sheets, yet below a user's sheet at
  // 800.
  widget.get_style_context()->add_provider(provider, GTK_STYLE_PROVIDER_PRIORITY_APPLICATION + 10);
}

void forEachLabel(Gtk::Widget& root, const std::function<void(Gtk::Label&)>& f) {
  if (auto* label = dynamic_cast<Gtk::Label*>(&root)) f(*label);
  if (auto* container = dynamic_cast<Gtk::Container*>(&root))
    for (Gtk::Widget* child : container->get_children()) forEachLabel(*child, f);
}

}  // namespace app
