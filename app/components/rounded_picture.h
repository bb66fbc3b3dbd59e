#pragma once

#include <gdkmm/pixbuf.h>
#include <gtkmm/drawingarea.h>

namespace app {

// Paints `picture` scaled to a square of `size` pixels at the origin, its corners rounded
// at `cornerRadius` (half the size: a circle); nothing outside them.
void paintRoundedPicture(const Cairo::RefPtr<Cairo::Context>& cr, const Glib::RefPtr<Gdk::Pixbuf>& picture, int size,
                         double cornerRadius);

// A picture drawn `size` pixels square with its corners rounded at `cornerRadius` (half
// the size: a circle); the picture is scaled to the square, and what lies outside the
// rounded corners stays transparent.
class RoundedPicture : public Gtk::DrawingArea {
 public:
  RoundedPicture(Glib::RefPtr<Gdk::Pixbuf> picture, int size, double cornerRadius);

  const Glib::RefPtr<Gdk::Pixbuf>& picture() const { return picture_; }
  // Paints the picture as the widget shows it (for a widget's draw and for tests).
  void paint(const Cairo::RefPtr<Cairo::Context>& cr) const;

 protected:
  bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override;

 private:
  Glib::RefPtr<Gdk::Pixbuf> picture_;
  int size_;
  double cornerRadius_;
};

}  // namespace app
