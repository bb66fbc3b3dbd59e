/*
 * Fills a drop-down with labels, reports the chosen row's index through a callback, and sizes the
 * box from the width it is given, once at construction and again from the width watch's callback.
 */
#include "components/office/office_filter.h"

#include <gtkmm/cellrenderertext.h>

namespace app::office {

OfficeFilterBox::OfficeFilterBox(const std::string& key, const std::vector<std::string>& labels, int selected,
                                 std::function<void(int index)> onChosen)
    : Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 0),
      onChosen_(std::move(onChosen)),
      width_(*this, [this](int width) { layOut(width); }) {
  set_name(key);
  set_halign(Gtk::ALIGN_START);  // its own width in the filters' row, never stretched
  combo_.set_name(key + "-combo");
  filling_ = true;
  for (const std::string& label : labels) combo_.append(label);
  if (selected >= 0) combo_.set_active(selected);
  filling_ = false;
  for (Gtk::CellRenderer* cell : combo_.get_cells())
    if (auto* text = dynamic_cast<Gtk::CellRendererText*>(cell)) {
      text->property_ellipsize() = Pango::ELLIPSIZE_END;
      text->property_single_paragraph_mode() = true;
    }
  combo_.signal_changed().connect([this] {
    if (!filling_ && onChosen_) onChosen_(combo_.get_active_row_number());
  });
  pack_start(combo_, Gtk::PACK_EXPAND_WIDGET);
  combo_.show();
  layOut(width_.width());
}

void OfficeFilterBox::layOut(int width) {
  if (isOfficeCompactWidth(width)) {
    // A compact width of 393 gives (393 - 33) / 2 = 180, so two boxes take 360 and leave 33. The
    // floor of 1 keeps very small widths from giving a zero or negative request.
    set_size_request(std::max(1, (width - 33) / 2), -1);
  } else {
    set_size_request(-1, -1);
  }
}

}  // namespace app::office
