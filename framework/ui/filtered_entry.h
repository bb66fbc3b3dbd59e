#pragma once

#include <gtkmm/entry.h>

#include <functional>

namespace fw::ui {

// An entry that passes every insertion (typed, pasted or dropped) through a filter, which
// returns the part of the inserted text to keep; keeping nothing rings the error bell.
class FilteredEntry : public Gtk::Entry {
 public:
  // current text, insertion position (in characters), inserted text -> text to insert
  using Filter = std::function<Glib::ustring(const Glib::ustring&, int, const Glib::ustring&)>;

  FilteredEntry() = default;
  void setFilter(Filter filter) { filter_ = std::move(filter); }

 protected:
  void on_insert_text(const Glib::ustring& text, int* position) override;

 private:
  Filter filter_;
};

}  // namespace fw::ui
