#pragma once

#include <gtkmm/widget.h>

namespace ui_test {

// The widgets it watches that GLib has not finalised yet. It must outlive them.
class Finalised {
 public:
  void watch(Gtk::Widget& widget) {
    ++alive_;
    g_object_weak_ref(G_OBJECT(widget.gobj()), &Finalised::gone, this);
  }
  int alive() const { return alive_; }

 private:
  static void gone(gpointer self, GObject*) { --static_cast<Finalised*>(self)->alive_; }
  int alive_ = 0;
};

}  // namespace ui_test
