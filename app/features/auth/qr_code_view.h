#pragma once

#include <gtkmm/drawingarea.h>

#include <string>

#include "features/auth/qr_symbol.h"

namespace app {

// One text as a QR code: a white square with rounded corners (radius 12), the symbol
// drawn over `size` by `size` inside a margin of 12, its dark modules in black. The text
// is encoded again only when it changes. Widget name: qr-code.
class QrCodeView : public Gtk::DrawingArea {
 public:
  static constexpr int kMargin = 12;
  static constexpr int kRadius = 12;

  QrCodeView(std::string data, int size);

  void setData(std::string data);
  const std::string& data() const { return data_; }
  const QrSymbol& symbol() const { return symbol_; }
  int side() const { return size_ + 2 * kMargin; }

 protected:
  bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override;

 private:
  std::string data_;
  int size_;
  QrSymbol symbol_;
};

}  // namespace app
