#include "components/scroll_keeping.h"

#include <algorithm>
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

void keepPlaceFromBottom(Gtk::ScrolledWindow& list, std::shared_ptr<double> fromBottom) {
  Glib::RefPtr<Gtk::Adjustment> adjustment = list.get_vadjustment();
  Gtk::Adjustment* scrolled = adjustment.get();
  // The range last put in place; a value that changes under another range comes from a
  // layout under way (the toolkit clamping it), not from the reader.
  auto placedRange = std::make_shared<double>(-1);
  auto placing = std::make_shared<bool>(false);
  adjustment->signal_changed().connect([scrolled, fromBottom, placedRange, placing] {
    const double range = scrolled->get_upper() - scrolled->get_page_size();
    *placedRange = range;
    *placing = true;
    scrolled->set_value(std::max(0.0, range - *fromBottom));
    *placing = false;
  });
  adjustment->signal_value_changed().connect([scrolled, fromBottom, placedRange, placing] {
    const double range = scrolled->get_upper() - scrolled->get_page_size();
    if (*placing || range != *placedRange) return;
    *fromBottom = std::max(0.0, range - scrolled->get_value());
  });
}

}  // namespace app
