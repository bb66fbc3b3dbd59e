#include "ui/window_host.h"

#include <gtkmm/window.h>

#include <algorithm>

#include "async/main_loop.h"
#include "ui/modal_layer.h"
#include "ui/style_class.h"

namespace fw::ui {

// One open layer and the widget that had the focus before it, held weakly: that widget
// may be gone by the time the layer closes.
struct WindowHost::OpenModal {
  OpenModal(ModalLayer* shown, Gtk::Widget* focused) : layer(shown) {
    g_weak_ref_init(&returnFocus, focused ? G_OBJECT(focused->gobj()) : nullptr);
  }
  ~OpenModal() { g_weak_ref_clear(&returnFocus); }
  OpenModal(const OpenModal&) = delete;
  OpenModal& operator=(const OpenModal&) = delete;

  void restoreFocus() {
    if (gpointer widget = g_weak_ref_get(&returnFocus)) {
      gtk_widget_grab_focus(GTK_WIDGET(widget));
      g_object_unref(widget);
    }
  }

  ModalLayer* layer;
  GWeakRef returnFocus;
};

WindowHost::WindowHost() {
  set_name(style::windowHost);
  get_style_context()->add_class(style::windowHost);
  add_overlay(snackBars_);
  snackBars_.show();
}

WindowHost::~WindowHost() = default;

void WindowHost::setContent(Gtk::Widget& content) {
  if (get_child()) remove();
  add(content);
  content.show();
}

BottomSheet& WindowHost::openSheet(Gtk::Widget& content) {
  auto* sheet = Gtk::make_managed<BottomSheet>();
  sheet->setContent(content);
  openModal(*sheet);
  return *sheet;
}

AlertDialog& WindowHost::openDialog(const std::string& key, const Glib::ustring& title,
                                    const Glib::ustring& message) {
  auto* dialog = Gtk::make_managed<AlertDialog>(key, title, message);
  openModal(*dialog);
  return *dialog;
}

void WindowHost::openModal(ModalLayer& layer) {
  auto* window = dynamic_cast<Gtk::Window*>(get_toplevel());
  modals_.push_back(std::make_unique<OpenModal>(&layer, window ? window->get_focus() : nullptr));
  add_overlay(layer);
  reorder_overlay(snackBars_, -1);  // messages stay readable above any sheet
  layer.signalClosed().connect([this, shown = &layer](const std::any&) { onModalClosed(shown); });
  layer.show();
  layer.focusPanel();
}

ModalLayer* WindowHost::topModal() const { return modals_.empty() ? nullptr : modals_.back()->layer; }

void WindowHost::onModalClosed(ModalLayer* layer) {
  auto it = std::find_if(modals_.begin(), modals_.end(), [layer](const auto& open) { return open->layer == layer; });
  if (it == modals_.end()) return;
  const bool wasTop = it + 1 == modals_.end();
  auto closing = std::move(*it);
  modals_.erase(it);
  if (wasTop) {
    if (auto* below = topModal()) below->focusPanel();
    else closing->restoreFocus();
  }
  // The layer may be closing from inside its own handler: take it out once that has
  // returned. Whoever waited for it resumes on that same turn and may still read it, so it
  // is freed on the turn after: a managed widget taken out of its container is not freed
  // by that alone, and would go on watching what it showed.
  fw::postToMain([token = lifetime_.token(), this, layer] {
    if (!token) return;
    Gtk::Container::remove(*layer);
    fw::postToMain([layer] { delete layer; });
  });
}

bool WindowHost::on_focus(Gtk::DirectionType direction) {
  if (auto* top = topModal()) return top->child_focus(direction);
  return Gtk::Overlay::on_focus(direction);
}

WindowHost* WindowHost::of(Gtk::Widget& widget) {
  for (Gtk::Widget* at = &widget; at; at = at->get_parent()) {
    if (auto* host = dynamic_cast<WindowHost*>(at)) return host;
    if (auto* window = dynamic_cast<Gtk::Window*>(at)) return dynamic_cast<WindowHost*>(window->get_child());
  }
  return nullptr;
}

}  // namespace fw::ui
