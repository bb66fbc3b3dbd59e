#pragma once

#include <glibmm/extraclassinit.h>
#include <gtkmm/widget.h>

#include <vector>

namespace fw::ui {

// One line of text that changes often without moving anything around it: its width is
// that of the widest text it was told to expect or has shown since its font last changed,
// so a new text no wider draws the widget again and lays nothing out; a wider one grows it. A GtkLabel asks its
// whole window for a new layout at each change, and an overlay above a map then draws
// every panel again. Styled as a label ("label" node: colour, font, background, border
// and padding from the theme), the text starts at the start edge (the right one in a
// right-to-left layout) and is centred vertically.
class SteadyLabel : public Glib::ExtraClassInit, public Gtk::Widget {
 public:
  SteadyLabel();

  // Sets the text; the same text again changes nothing.
  void setText(const Glib::ustring& text);
  const Glib::ustring& text() const { return text_; }
  // Keeps room for each of `texts` from now on.
  void expect(std::vector<Glib::ustring> texts);

 protected:
  Gtk::SizeRequestMode get_request_mode_vfunc() const override;
  void get_preferred_width_vfunc(int& minimum, int& natural) const override;
  void get_preferred_height_vfunc(int& minimum, int& natural) const override;
  void get_preferred_width_for_height_vfunc(int height, int& minimum, int& natural) const override;
  void get_preferred_height_for_width_vfunc(int width, int& minimum, int& natural) const override;
  bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override;
  void on_style_updated() override;
  void on_direction_changed(Gtk::TextDirection previous) override;
  void on_screen_changed(const Glib::RefPtr<Gdk::Screen>& previous) override;

 private:
  // The size of `text` in this widget's font, in pixels.
  std::pair<int, int> measure(const Glib::ustring& text);
  // Measures every expected text and the shown one again (after a change of font).
  void remeasure();
  // The border and padding around the text, in pixels: left + right, top + bottom.
  std::pair<int, int> frame() const;

  Glib::ustring text_;
  std::vector<Glib::ustring> expected_;
  int textWidth_ = 0;
  int textHeight_ = 0;
};

}  // namespace fw::ui
