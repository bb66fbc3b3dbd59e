/*
 * Builds a wide button whose look is fixed in the constructor, while whatever can change later
 * goes through refresh(). The setters store a new busy state or action and call refresh(), which
 * derives the icon, the spinner and the sensitivity from those two fields. A click runs the stored
 * action only when neither field forbids it.
 */
#include "components/supply/big_button.h"

#include <ui/color.h>
#include <ui/lucide.h>

#include "components/fixed_style.h"

namespace app::supply {

namespace {

constexpr std::uint32_t kOrange = 0xF79527;

}  // namespace

BigButton::BigButton(const std::string& name, const Glib::ustring& label, std::function<void()> action,
                     std::optional<char32_t> glyph, bool busy, std::optional<std::uint32_t> color)
    : action_(std::move(action)), icon_(glyph.value_or(fw::ui::lucide::check)), busy_(busy) {
  set_name(name);
  label_.set_name(name + "-label");
  spinner_.set_name(name + "-progress");
  label_.set_text(label);
  set_size_request(-1, 56);
  set_hexpand(true);
  content_.set_halign(Gtk::ALIGN_CENTER);
  content_.pack_start(icon_, Gtk::PACK_SHRINK);
  content_.pack_start(spinner_, Gtk::PACK_SHRINK);
  content_.pack_start(label_, Gtk::PACK_SHRINK);
  add(content_);
  const fw::ui::Color background = fw::ui::Color::rgb(color.value_or(kOrange));
  applyFixedStyle(*this, "button { background-image: none; background-color: " + background.css() +
                             "; border-radius: 12px; border: none; }");
  forEachLabel(*this, [](Gtk::Label& text) {
    applyFixedStyle(text, "label { color: #FFFFFF; font-size: 17px; font-weight: 900; }");
  });
  // The spinner is no label, so it takes its white from a rule of its own.
  applyFixedStyle(spinner_, "spinner { color: #FFFFFF; }");
  show_all_children();
  // Set after show_all_children(), so that a later show_all() on a parent cannot reveal whichever
  // of the two refresh() has hidden.
  spinner_.set_no_show_all(true);
  icon_.set_no_show_all(true);
  refresh();
}

void BigButton::setBusy(bool busy) {
  busy_ = busy;
  refresh();
}

void BigButton::setAction(std::function<void()> action) {
  action_ = std::move(action);
  refresh();
}

void BigButton::on_clicked() {
  // Calling an empty std::function would throw, so this check holds even if a click is emitted
  // from code.
  if (busy_ || !action_) return;
  action_();
}

void BigButton::refresh() {
  icon_.set_visible(!busy_);
  spinner_.set_visible(busy_);
  if (busy_)
    spinner_.start();
  else
    spinner_.stop();
  // Pressing does nothing while busy or without an action; the button looks it.
  set_sensitive(!busy_ && action_);
}

}  // namespace app::supply
