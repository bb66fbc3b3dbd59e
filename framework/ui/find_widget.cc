/*
 * Walks a GTK widget tree depth first and keeps the first widget with the wanted name.
 */
#include "ui/find_widget.h"

#include <gtk/gtk.h>

namespace fw::ui {
namespace {

struct Search {
  const std::string& name;
  GtkWidget* found = nullptr;
};

void visit(GtkWidget* widget, gpointer data) {
  auto* search = static_cast<Search*>(data);
  // gtk_container_forall() cannot be stopped early, so once a match is held the remaining calls
  // return here.
  if (search->found) return;
  if (search->name == gtk_widget_get_name(widget)) {
    search->found = widget;
    return;
  }
  if (GTK_IS_CONTAINER(widget)) gtk_container_forall(GTK_CONTAINER(widget), &visit, data);
}

}  // namespace

Gtk::Widget* findWidget(Gtk::Widget& root, const std::string& name) {
  Search search{name};
  visit(root.gobj(), &search);
  return search.found ? Glib::wrap(search.found) : nullptr;
}

}  // namespace fw::ui
