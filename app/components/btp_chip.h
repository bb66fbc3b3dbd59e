#pragma once

#include <gtkmm/label.h>

#include <optional>

namespace app {

// A count pill: the label, then two spaces and the count when there is one, in dark
// orange on accent orange at 12 % with a 1 px edge at 45 %, corners rounded at 20.
class BtpChip : public Gtk::Label {
 public:
  static constexpr const char* kKey = "btp-chip";

  BtpChip(const Glib::ustring& label, std::optional<int> count);

  // The chip's text for a label and an optional count.
  static Glib::ustring textFor(const Glib::ustring& label, std::optional<int> count);
};

}  // namespace app
