/*
 * Runs start() after the base class has mapped the widget and stop() before unmapping.
 */
#include "ui/loading_spinner.h"

namespace fw::ui {

LoadingSpinner::LoadingSpinner(int size) { set_size_request(size, size); }

void LoadingSpinner::on_map() {
  Gtk::Spinner::on_map();
  start();
}

void LoadingSpinner::on_unmap() {
  stop();
  Gtk::Spinner::on_unmap();
}

}  // namespace fw::ui
