#pragma once

#include <gtkmm/spinner.h>

namespace fw::ui {

// A spinner that turns only while it is on screen, so hidden pages cost nothing.
class LoadingSpinner : public Gtk::Spinner {
 public:
  explicit LoadingSpinner(int size = 32);

 protected:
  void on_map() override;
  void on_unmap() override;
};

}  // namespace fw::ui
