#pragma once

#include <gtkmm.h>
#include <ui/find_widget.h>
#include <ui/window_host.h>

#include <functional>
#include <stdexcept>
#include <string>

#include "framework/ui/ui_test_support.h"

namespace ui_test {

// A window that shows one widget at a time as its page, inside the kit's window host, and
// finds the page's widgets by name. A rig that holds what the page reads (a provider
// container, say) calls close() in its destructor, so that the page goes first.
class PageWindow {
 public:
  // Shows `content` (a managed widget) as the page, in place of what it showed before
  // (which is destroyed); the window takes `width` by `height` when first shown.
  template <class W>
  W& show(W& content, int width, int height) {
    destroyPage();
    page.pack_start(content, Gtk::PACK_EXPAND_WIDGET);
    content.show();
    if (!shown_) {
      host.setContent(page);
      window.set_default_size(width, height);
      window.add(host);
      if (!showAndWait(window)) throw std::runtime_error("the window did not show");
      shown_ = true;
    }
    page.show();
    return content;
  }

  Gtk::Widget* find(const std::string& name) { return fw::ui::findWidget(host, name); }
  template <class T>
  T* findAs(const std::string& name) {
    return fw::ui::findWidgetAs<T>(host, name);
  }
  bool shows(const std::string& name) {
    auto* widget = find(name);
    return widget && widget->is_visible() && widget->get_mapped();
  }
  // A wait for a long list to be made row by row over many frames takes a longer limit:
  // a loaded machine draws fewer frames a second.
  bool waitFor(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::seconds(5)) {
    return pumpUntil(done, limit);
  }
  bool waitShown(const std::string& name) {
    return waitFor([&] { return shows(name); });
  }
  // Clicks the button of that name once it shows, and lets the loop take the click.
  bool press(const std::string& name) {
    if (!waitShown(name)) return false;
    auto* button = findAs<Gtk::Button>(name);
    if (!button) return false;
    button->clicked();
    pumpPending();
    return true;
  }

  // Destroys the page's widgets and lets the loop finish with them.
  void close() {
    destroyPage();
    window.remove();
    pumpPending();
  }

  Gtk::Window window;
  fw::ui::WindowHost host;
  Gtk::Box page{Gtk::ORIENTATION_VERTICAL, 0};

 private:
  // Removing a managed child would only orphan it (gtkmm deletes it with its parent, and it
  // has none then): destroying it also deletes the C++ object.
  void destroyPage() {
    for (auto* old : page.get_children()) gtk_widget_destroy(old->gobj());
  }

  bool shown_ = false;
};

}  // namespace ui_test
