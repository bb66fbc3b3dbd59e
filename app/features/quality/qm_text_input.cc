/*
 * Wraps two kinds of input behind one interface: a single-line field or a multi-line text area,
 * picked once in the constructor, after which a non-null field_ tells the other methods which one
 * is in use. The single line hands its limit to the field, while the area checks each insertion
 * before the buffer carries it out, so text set by code is held to the limit as well as typed
 * text. Both share the error line, which setError shows or hides.
 */
#include "features/quality/qm_text_input.h"

#include <glib.h>
#include <ui/text_field.h>

#include "components/fixed_style.h"

namespace app {

namespace {

constexpr int kLineHeight = 22;

}  // namespace

QmTextInput::QmTextInput(const std::string& key, const Glib::ustring& label, int limit, Lines lines,
                         const Glib::ustring& hint)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 4), key_(key), limit_(limit) {
  set_name(key);
  error_.set_name(key + "-error");
  error_.set_xalign(0.0f);
  error_.set_line_wrap(true);
  // Keeps show_all_children below, or a show_all on a parent, from revealing the line before there
  // is a message.
  error_.set_no_show_all(true);
  applyFixedStyle(error_, "* { color: #DC3545; }");
  if (lines == Lines::one) {
    field_ = Gtk::make_managed<fw::ui::TextField>(key, label);
    field_->setMaxLength(limit);
    field_->showCounter(false);
    field_->entry().set_name(key + "-entry");
    if (!hint.empty()) field_->setHint(hint);
    pack_start(*field_, Gtk::PACK_SHRINK);
  } else {
    label_.set_text(label);
    label_.set_xalign(0.0f);
    pack_start(label_, Gtk::PACK_SHRINK);
    area_.set_name(key + "-text");
    area_.set_wrap_mode(Gtk::WRAP_WORD_CHAR);
    area_.set_left_margin(8);
    area_.set_right_margin(8);
    area_.set_top_margin(6);
    area_.set_bottom_margin(6);
    hint_.set_name(key + "-hint");
    hint_.set_text(hint);
    hint_.set_halign(Gtk::ALIGN_START);
    hint_.set_valign(Gtk::ALIGN_START);
    hint_.set_margin_start(10);
    hint_.set_margin_top(6);
    hint_.set_line_wrap(true);
    applyFixedStyle(hint_, "* { color: #6B7280; }");
    scroller_.set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
    scroller_.set_shadow_type(Gtk::SHADOW_IN);
    // The 12 matches the top and bottom margins of 6 each: four lines give 4 * 22 + 12 = 100,
    // eight give 188. Between the two the area grows with its text, then it scrolls.
    scroller_.set_min_content_height(4 * kLineHeight + 12);
    scroller_.set_max_content_height(8 * kLineHeight + 12);
    scroller_.set_propagate_natural_height(true);
    scroller_.add(area_);
    overlay_.add(scroller_);
    overlay_.add_overlay(hint_);
    // Lets clicks on the hint reach the text area beneath it.
    overlay_.set_overlay_pass_through(hint_, true);
    pack_start(overlay_, Gtk::PACK_SHRINK);
    const auto buffer = area_.get_buffer();
    buffer->signal_insert().connect(
        [this](const Gtk::TextBuffer::iterator& at, const Glib::ustring& text, int) { refuseBeyondLimit(at, text); },
        false);
    buffer->signal_changed().connect([this] { hint_.set_visible(area_.get_buffer()->size() == 0); });
  }
  pack_start(error_, Gtk::PACK_SHRINK);
  show_all_children();
}

QmTextInput::~QmTextInput() = default;

// Runs before the buffer's own insertion: an insertion that would pass the limit is
// stopped, and only the characters that fit go in at the same place.
void QmTextInput::refuseBeyondLimit(const Gtk::TextBuffer::iterator& at, const Glib::ustring& text) {
  // The shortened insertion below emits the same signal and comes back here; the flag lets it
  // through.
  if (inserting_) return;
  const auto buffer = area_.get_buffer();
  // Counted in characters, not bytes. With a limit of 40 and 38 characters present, room is 2, so
  // a paste of five is stopped and its first two go in.
  const int room = limit_ - buffer->get_char_count();
  if (static_cast<int>(text.length()) <= room) return;
  g_signal_stop_emission_by_name(buffer->gobj(), "insert-text");
  area_.error_bell();
  if (room <= 0) return;
  // Kept as a number because changing the buffer invalidates its iterators.
  const int offset = at.get_offset();
  inserting_ = true;
  buffer->insert(buffer->get_iter_at_offset(offset), text.substr(0, room));
  inserting_ = false;
}

std::string QmTextInput::text() const {
  if (field_) return field_->text().raw();
  return area_.get_buffer()->get_text().raw();
}

void QmTextInput::setText(const std::string& text) {
  if (field_) return field_->setText(text);
  area_.get_buffer()->set_text(text);
}

int QmTextInput::length() const { return static_cast<int>(g_utf8_strlen(text().c_str(), -1)); }

void QmTextInput::setError(const Glib::ustring& message) {
  error_.set_text(message);
  error_.set_visible(!message.empty());
}

void QmTextInput::setBusy(bool busy) {
  if (field_) field_->entry().set_sensitive(!busy);
  area_.set_sensitive(!busy);
}

void QmTextInput::type(const std::string& text) {
  if (field_) {
    int position = field_->entry().get_position();
    // Moves position past the inserted text, which the next line makes the cursor's place.
    field_->entry().insert_text(text, -1, position);
    field_->entry().set_position(position);
    return;
  }
  area_.get_buffer()->insert_interactive_at_cursor(text);
}

}  // namespace app
