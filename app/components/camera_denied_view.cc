/*
 * Builds a centred column of icon, message and two buttons for a screen that has no camera picture
 * to show. The view decides nothing itself: the clicks run the two callbacks given to the
 * constructor, and its owner turns the settings button on or off through showSettings.
 */
#include "components/camera_denied_view.h"

#include <ui/lucide.h>

#include "base/i18n/tr.h"
#include "components/fixed_style.h"

namespace app {

CameraDeniedView::CameraDeniedView(const std::string& key, const std::string& language,
                                   std::function<void()> openSettings, std::function<void()> retry)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 16),
      icon_(fw::ui::lucide::cameraOff),
      settings_(tr("scanSettings", language), fw::ui::ActionButton::Kind::filled),
      rescan_(tr("scanRescan", language), fw::ui::ActionButton::Kind::outlined) {
  set_name(key);
  set_halign(Gtk::ALIGN_CENTER);
  set_valign(Gtk::ALIGN_CENTER);
  icon_.set_halign(Gtk::ALIGN_CENTER);
  applyFixedStyle(icon_, "* { color: #94A3B8; font-size: 48px; }");
  text_.set_name(key + "-text");
  text_.set_text(tr("scanDenied", language));
  text_.set_justify(Gtk::JUSTIFY_CENTER);
  text_.set_line_wrap(true);
  text_.set_max_width_chars(40);
  applyFixedStyle(text_, "* { color: #FFFFFF; }");
  settings_.set_name(key + "-settings");
  // Keeps show_all_children below from revealing this button, so it stays hidden until
  // showSettings(true) is called.
  settings_.set_no_show_all(true);
  // Neither callback may be empty, since calling an empty std::function throws
  // std::bad_function_call at the click.
  settings_.signal_clicked().connect([action = std::move(openSettings)] { action(); });
  rescan_.set_name(key + "-rescan");
  // A tonal button: the accent's tint behind the accent's text.
  applyFixedStyle(rescan_, "* { background-color: rgba(247, 149, 39, 0.18); background-image: none; color: #F79527; }");
  rescan_.signal_clicked().connect([action = std::move(retry)] { action(); });
  pack_start(icon_, Gtk::PACK_SHRINK);
  pack_start(text_, Gtk::PACK_SHRINK);
  pack_start(settings_, Gtk::PACK_SHRINK);
  pack_start(rescan_, Gtk::PACK_SHRINK);
  show_all_children();
}

}  // namespace app
