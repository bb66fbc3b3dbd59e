/*
 * Keeps a row of tabs and a stack of pages in step by position: the tab at an index belongs to the
 * stack child at the same index. Both addTab() forms end in addPage(), which adds one to each
 * side. A selection arrives through the header's signal or setSelected(), and showPage() then
 * switches the stack.
 */
#include "ui/tabs.h"

#include <gtkmm/label.h>

#include "ui/icon.h"
#include "ui/style_class.h"

namespace fw::ui {

Tabs::Header::Header(const std::string& key) : ChoiceGroup(key, style::tabs, style::tab) {}

Tabs::Tabs(const std::string& key) : Gtk::Box(Gtk::ORIENTATION_VERTICAL), header_(key + "-header") {
  set_name(key);
  pages_.set_transition_type(Gtk::STACK_TRANSITION_TYPE_CROSSFADE);
  pages_.set_vexpand(true);
  pack_start(header_, Gtk::PACK_SHRINK);
  pack_start(pages_, Gtk::PACK_EXPAND_WIDGET);
  header_.signalSelected().connect([this](int index) { showPage(index); });
  header_.show();
  pages_.show();
}

int Tabs::addTab(const std::string& key, const Glib::ustring& label, Gtk::Widget& page) {
  auto* text = Gtk::make_managed<Gtk::Label>(label);
  text->set_ellipsize(Pango::ELLIPSIZE_END);
  return addPage(key, *text, page);
}

int Tabs::addTab(const std::string& key, const Glib::ustring& label, char32_t glyph, Gtk::Widget& page) {
  auto* content = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 6);
  content->pack_start(*Gtk::make_managed<Icon>(glyph), Gtk::PACK_SHRINK);
  auto* text = Gtk::make_managed<Gtk::Label>(label);
  content->pack_start(*text, Gtk::PACK_SHRINK);
  content->show_all();
  return addPage(key, *content, page);
}

int Tabs::addPage(const std::string& key, Gtk::Widget& content, Gtk::Widget& page) {
  header_.addChoice(key, content);
  pages_.add(page, key);
  // GtkStack switches only to a visible child, so the page is shown before showPage() can pick it.
  page.show();
  const int index = header_.count() - 1;
  if (index == header_.selected()) showPage(index);
  return index;
}

Gtk::Widget& Tabs::takeHeader() {
  // Once the row has been taken out, a further call just returns it and leaves its new parent
  // alone.
  if (header_.get_parent() == this) remove(header_);
  return header_;
}

void Tabs::setSelected(int index) {
  header_.select(index);
  // The selection is read back from the header, so the page follows what the header holds, not the
  // index asked for.
  showPage(header_.selected());
}

void Tabs::showPage(int index) {
  auto children = pages_.get_children();
  if (index >= 0 && index < static_cast<int>(children.size()))
    pages_.set_visible_child(*children[static_cast<std::size_t>(index)]);
}

}  // namespace fw::ui
