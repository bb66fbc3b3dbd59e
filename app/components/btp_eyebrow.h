#pragma once

#include <gtkmm/label.h>

namespace app {

// The small caption above a section: the text in upper case, accent orange, 11 pt,
// weight 800, letters spaced by 1.4.
class BtpEyebrow : public Gtk::Label {
 public:
  static constexpr const char* kKey = "btp-eyebrow";

  explicit BtpEyebrow(const Glib::ustring& text);
};

}  // namespace app
