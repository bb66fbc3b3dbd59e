#pragma once

#include <gtkmm/box.h>
#include <gtkmm/label.h>
#include <ui/icon.h>

#include <string_view>

namespace app {

// The small red badge of a load or mix that quality control holds: a raised hand and
// "Held" in white extra-bold. Widget name: qc-held-badge.
class QcHeldBadge : public Gtk::Box {
 public:
  static constexpr const char* kKey = "qc-held-badge";

  explicit QcHeldBadge(std::string_view language);

  Glib::ustring text() const { return label_.get_text(); }

 private:
  fw::ui::Icon icon_;
  Gtk::Label label_;
};

}  // namespace app
