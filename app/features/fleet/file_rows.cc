/*
 * Packs the rows in the order given, then the footer, into one vertical scroller; with no rows and
 * no footer the column is empty.
 */
#include "features/fleet/file_rows.h"

#include <gtkmm/box.h>
#include <gtkmm/scrolledwindow.h>

namespace app {

namespace {
constexpr int kGap = 10;
}  // namespace

Gtk::Widget& fileRows(const std::vector<Gtk::Widget*>& rows, Gtk::Widget* footer) {
  auto* scroller = Gtk::make_managed<Gtk::ScrolledWindow>();
  scroller->set_name("file-rows");
  scroller->set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  auto* list = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, kGap);
  list->set_name("file-rows-list");
  list->set_margin_bottom(kGap);
  for (Gtk::Widget* row : rows) list->pack_start(*row, Gtk::PACK_SHRINK);
  if (footer) list->pack_start(*footer, Gtk::PACK_SHRINK);
  scroller->add(*list);
  // This shows everything inside the scroller but not the scroller itself, which stays hidden
  // until the caller shows it.
  scroller->show_all_children();
  return *scroller;
}

}  // namespace app
