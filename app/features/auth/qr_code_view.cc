/*
 * Draws a text as a QR code centred in the space the widget is given. The constructor and
 * setData() keep data_ and symbol_ in step, and on_draw() only reads them.
 */
#include "features/auth/qr_code_view.h"

#include <cmath>
#include <numbers>
#include <utility>

namespace app {

namespace {

// Cairo's y axis points down, so the arcs run clockwise from the top right corner, and Cairo joins
// them with the straight sides.
void roundedSquare(const Cairo::RefPtr<Cairo::Context>& cr, double x, double y, double side, double r) {
  const double half = std::numbers::pi / 2;
  cr->begin_new_sub_path();
  cr->arc(x + side - r, y + r, r, -half, 0);
  cr->arc(x + side - r, y + side - r, r, 0, half);
  cr->arc(x + r, y + side - r, r, half, 2 * half);
  cr->arc(x + r, y + r, r, 2 * half, 3 * half);
  cr->close_path();
}

}  // namespace

// symbol_ is encoded from data_, which works because data_ is declared, and so initialised, first.
QrCodeView::QrCodeView(std::string data, int size)
    : data_(std::move(data)), size_(size), symbol_(QrSymbol::encode(data_)) {
  set_name("qr-code");
  set_size_request(side(), side());
  set_halign(Gtk::ALIGN_CENTER);
  set_valign(Gtk::ALIGN_CENTER);
  // A code reads the same in either direction: never mirrored.
  set_direction(Gtk::TEXT_DIR_LTR);
}

void QrCodeView::setData(std::string data) {
  if (data == data_) return;
  data_ = std::move(data);
  symbol_ = QrSymbol::encode(data_);
  queue_draw();
}

bool QrCodeView::on_draw(const Cairo::RefPtr<Cairo::Context>& cr) {
  const double x = std::floor((get_allocated_width() - side()) / 2.0);
  const double y = std::floor((get_allocated_height() - side()) / 2.0);
  cr->set_source_rgb(1.0, 1.0, 1.0);
  roundedSquare(cr, x, y, side(), kRadius);
  cr->fill();
  // An empty symbol has width 0, so leaving here with the bare white square also avoids dividing
  // by it.
  if (symbol_.empty()) return true;
  // A size of 200 with 25 modules gives 8 units each; with 29 it gives about 6.9, so edges can
  // fall between pixels, and antialiasing is off to avoid grey seams.
  const double module = static_cast<double>(size_) / symbol_.width();
  cr->set_antialias(Cairo::ANTIALIAS_NONE);
  cr->set_source_rgb(0.0, 0.0, 0.0);
  for (int row = 0; row < symbol_.width(); ++row)
    for (int column = 0; column < symbol_.width(); ++column)
      if (symbol_.dark(column, row))
        cr->rectangle(x + kMargin + column * module, y + kMargin + row * module, module, module);
  cr->fill();
  return true;
}

}  // namespace app
