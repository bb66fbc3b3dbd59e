#pragma once

#include <gtkmm/box.h>
#include <gtkmm/stack.h>

#include <string>

#include "ui/choice_group.h"

namespace fw::ui {

// A row of tab labels over the pages they switch between. signalChanged fires when the
// user picks another tab, signalReselected when the current one is pressed again.
class Tabs : public Gtk::Box {
 public:
  explicit Tabs(const std::string& key);

  // Adds a tab named `key` whose page is `page` (a member or managed widget).
  int addTab(const std::string& key, const Glib::ustring& label, Gtk::Widget& page);
  // The same with the icon `glyph` before the text.
  int addTab(const std::string& key, const Glib::ustring& label, char32_t glyph, Gtk::Widget& page);
  void setSelected(int index);
  int selected() const { return header_.selected(); }
  int count() const { return header_.count(); }

  // Takes the tab row out of this box, for the caller to place elsewhere (such as the
  // bottom of an app bar). It stays owned by these tabs.
  Gtk::Widget& takeHeader();
  Gtk::Stack& pages() { return pages_; }

  sigc::signal<void(int)>& signalChanged() { return header_.signalSelected(); }
  sigc::signal<void(int)>& signalReselected() { return header_.signalReselected(); }

 private:
  class Header : public ChoiceGroup {
   public:
    explicit Header(const std::string& key);
    using ChoiceGroup::addChoice;
  };

  int addPage(const std::string& key, Gtk::Widget& content, Gtk::Widget& page);
  void showPage(int index);

  Header header_;
  Gtk::Stack pages_;
};

}  // namespace fw::ui
