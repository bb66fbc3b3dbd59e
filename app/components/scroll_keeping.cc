#include "components/scroll_keeping.h"

#include <memory>

namespace app {

void keepScrolledTo(Gtk::ScrolledWindow& list, double value) {
  if (value <= 0) return;
  Glib::RefPtr<Gtk::Adjustment> adjustment = list.get_vadjustment();
  // The slot lives on the adjustment, which it names without a reference; it removes
  // itself once the value is set.
  auto once = std::make_shared<sigc::connection>();
  *once = adjustment->signal_changed().connect([scrolled = adjustment.get(), value, once] {
    if (scrolled->get_upper() - scrolled->get_page_size() < value) return;
    scrolled->set_value(value);
    once->disconnect();
  });
}

}  // namespace app
