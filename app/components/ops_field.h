#pragma once

#include <gtkmm/box.h>
#include <gtkmm/label.h>

#include <optional>
#include <string>

namespace app {

// A read-only labelled value of the operations screens: the label in small slate text,
// the value below it in white; no value, or one of blanks only, reads "—". Widget names:
// ops-field, ops-field-label, ops-field-value.
class OpsField : public Gtk::Box {
 public:
  static constexpr const char* kKey = "ops-field";

  OpsField(const Glib::ustring& label, const std::optional<std::string>& value);

  void setLabel(const Glib::ustring& label) { label_.set_text(label); }
  void setValue(const std::optional<std::string>& value);
  Glib::ustring labelText() const { return label_.get_text(); }
  Glib::ustring valueText() const { return value_.get_text(); }

 private:
  Gtk::Label label_;
  Gtk::Label value_;
};

}  // namespace app
