/*
 * Draws one line of text and requests the size held in textWidth_ and textHeight_, which may be
 * larger than the text now shown. setText() compares a new text with that size and asks for a
 * layout only when it does not fit. expect(), a style update and a screen change go through
 * remeasure(), which works the size out afresh. The size requests add the edges from frame(), and
 * on_draw() places the text inside the same edges.
 */
#include "ui/steady_label.h"

#include <atk/atk.h>
#include <gtk/gtk.h>
#include <pangomm/layout.h>

#include <algorithm>

namespace fw::ui {

namespace {

// GTK keeps the CSS node name in the widget class, so it has to be set while the class is
// initialised, not on an instance.
void classInit(void* klass, void*) { gtk_widget_class_set_css_name(GTK_WIDGET_CLASS(klass), "label"); }

}  // namespace

// The type name makes glibmm register a GType of its own for this widget. ExtraClassInit must come
// before Gtk::Widget among the bases, so that classInit is known when that type is registered.
SteadyLabel::SteadyLabel() : Glib::ObjectBase("FwSteadyLabel"), Glib::ExtraClassInit(classInit), Gtk::Widget() {
  set_has_window(false);
  atk_object_set_role(gtk_widget_get_accessible(GTK_WIDGET(gobj())), ATK_ROLE_LABEL);
}

void SteadyLabel::setText(const Glib::ustring& text) {
  if (text == text_) return;
  text_ = text;
  atk_object_set_name(gtk_widget_get_accessible(GTK_WIDGET(gobj())), text_.c_str());
  const auto [width, height] = measure(text_);
  // With 40 by 16 stored, a text of 38 by 16 is only redrawn, while one of 45 by 16 raises the
  // width to 45 and asks for a layout.
  if (width > textWidth_ || height > textHeight_) {
    textWidth_ = std::max(textWidth_, width);
    textHeight_ = std::max(textHeight_, height);
    queue_resize();
    return;
  }
  queue_draw();
}

void SteadyLabel::expect(std::vector<Glib::ustring> texts) {
  for (auto& text : texts) expected_.push_back(std::move(text));
  remeasure();
}

std::pair<int, int> SteadyLabel::measure(const Glib::ustring& text) {
  // Pango gives even an empty layout the height of a line, so without this an empty label would
  // still take up room.
  if (text.empty()) return {0, 0};
  auto layout = create_pango_layout(text);
  int width = 0;
  int height = 0;
  layout->get_pixel_size(width, height);
  return {width, height};
}

// Unlike setText(), this can shrink the size: a text shown earlier that is neither expected nor
// current loses its room.
void SteadyLabel::remeasure() {
  auto [width, height] = measure(text_);
  for (const Glib::ustring& text : expected_) {
    const auto [w, h] = measure(text);
    width = std::max(width, w);
    height = std::max(height, h);
  }
  if (width == textWidth_ && height == textHeight_) return;
  textWidth_ = width;
  textHeight_ = height;
  queue_resize();
}

std::pair<int, int> SteadyLabel::frame() const {
  auto context = get_style_context();
  const Gtk::StateFlags state = context->get_state();
  const Gtk::Border padding = context->get_padding(state);
  const Gtk::Border border = context->get_border(state);
  return {padding.get_left() + padding.get_right() + border.get_left() + border.get_right(),
          padding.get_top() + padding.get_bottom() + border.get_top() + border.get_bottom()};
}

Gtk::SizeRequestMode SteadyLabel::get_request_mode_vfunc() const { return Gtk::SIZE_REQUEST_CONSTANT_SIZE; }

void SteadyLabel::get_preferred_width_vfunc(int& minimum, int& natural) const {
  minimum = natural = textWidth_ + frame().first;
}

void SteadyLabel::get_preferred_height_vfunc(int& minimum, int& natural) const {
  minimum = natural = textHeight_ + frame().second;
}

void SteadyLabel::get_preferred_width_for_height_vfunc(int, int& minimum, int& natural) const {
  get_preferred_width_vfunc(minimum, natural);
}

void SteadyLabel::get_preferred_height_for_width_vfunc(int, int& minimum, int& natural) const {
  get_preferred_height_vfunc(minimum, natural);
}

bool SteadyLabel::on_draw(const Cairo::RefPtr<Cairo::Context>& cr) {
  auto context = get_style_context();
  const int width = get_allocated_width();
  const int height = get_allocated_height();
  context->render_background(cr, 0, 0, width, height);
  context->render_frame(cr, 0, 0, width, height);
  if (text_.empty()) return true;
  const Gtk::StateFlags state = context->get_state();
  const Gtk::Border padding = context->get_padding(state);
  const Gtk::Border border = context->get_border(state);
  auto layout = create_pango_layout(text_);
  int textWidth = 0;
  int textHeight = 0;
  layout->get_pixel_size(textWidth, textHeight);
  // In a right-to-left layout with a width of 100, right edges of 4 and a text 30 wide, x is 100 -
  // 4 - 30 = 66.
  const int x = get_direction() == Gtk::TEXT_DIR_RTL
                    ? width - padding.get_right() - border.get_right() - textWidth
                    : padding.get_left() + border.get_left();
  const int top = padding.get_top() + border.get_top();
  const int inner = height - top - padding.get_bottom() - border.get_bottom();
  context->render_layout(cr, x, top + (inner - textHeight) / 2, layout);
  return true;
}

void SteadyLabel::on_style_updated() {
  Gtk::Widget::on_style_updated();
  remeasure();
}

void SteadyLabel::on_direction_changed(Gtk::TextDirection previous) {
  Gtk::Widget::on_direction_changed(previous);
  queue_draw();
}

void SteadyLabel::on_screen_changed(const Glib::RefPtr<Gdk::Screen>& previous) {
  Gtk::Widget::on_screen_changed(previous);
  remeasure();
}

}  // namespace fw::ui
