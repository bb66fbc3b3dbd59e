/*
 * Lays out the splash picture once in the constructor and leaves the texts to setTexts(), so a
 * change of language or status touches only three labels.
 */
#include "features/auth/splash_screen_m01.h"

#include <ui/style_class.h>

#include "components/fixed_style.h"
#include "components/theme/kavri_colors.h"

namespace app {

namespace {

// Small text in translucent white, shared by the powered-by line and the status.
void dimmed(Gtk::Label& label) {
  label.get_style_context()->add_class(fw::ui::style::bodySmall);
  applyFixedStyle(label, "* { color: " + KavriColors::white.withAlpha(60).css() + "; }");
}

}  // namespace

SplashScreenM01::SplashScreenM01() : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 0), logo_(72) {
  set_name("splash-view");
  applyFixedStyle(*this, "* { background-color: " + KavriColors::navy.css() + "; }");
  tagLine_.set_name("splash-tag-line");
  tagLine_.set_justify(Gtk::JUSTIFY_CENTER);
  tagLine_.set_line_wrap(true);
  applyFixedStyle(tagLine_, "* { color: " + KavriColors::white.css() + "; }");
  powered_.set_name("splash-powered");
  dimmed(powered_);
  progress_.set_name("splash-progress");
  progress_.set_size_request(20, 20);
  applyFixedStyle(progress_, "* { color: " + KavriColors::white.css() + "; }");
  // A Gtk::Spinner stands still until it is started.
  progress_.start();
  status_.set_name("splash-status");
  dimmed(status_);
  // The expansion claims the spare height, and the centre alignment then keeps the group at its
  // natural size in the middle.
  centre_.set_valign(Gtk::ALIGN_CENTER);
  centre_.set_halign(Gtk::ALIGN_CENTER);
  centre_.set_vexpand(true);
  for (Gtk::Widget* part : std::initializer_list<Gtk::Widget*>{&logo_, &tagLine_, &powered_, &progress_, &status_})
    centre_.pack_start(*part, Gtk::PACK_SHRINK);
  pack_start(centre_, Gtk::PACK_EXPAND_WIDGET);
  // Shows the children only; the owner shows the view itself.
  show_all_children();
}

void SplashScreenM01::setTexts(const Glib::ustring& tagLine, const Glib::ustring& powered, const Glib::ustring& status) {
  tagLine_.set_text(tagLine);
  powered_.set_text(powered);
  status_.set_text(status);
}

}  // namespace app
