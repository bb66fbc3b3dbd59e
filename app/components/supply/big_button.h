#pragma once

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/label.h>
#include <gtkmm/spinner.h>
#include <ui/icon.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace app::supply {

// The main action of a supply screen: a filled button as wide as its parent and 56 high,
// white heavy text at 17 on the colour (orange #F79527 unless given) with the icon (a check
// mark unless given). While busy the icon gives way to a white spinner and the button does
// not react; without an action it does not react either. Widget names: `name`,
// <name>-label, <name>-progress.
class BigButton : public Gtk::Button {
 public:
  BigButton(const std::string& name, const Glib::ustring& label, std::function<void()> action = {},
            std::optional<char32_t> glyph = std::nullopt, bool busy = false,
            std::optional<std::uint32_t> color = std::nullopt);

  void setBusy(bool busy);
  bool busy() const { return busy_; }
  void setAction(std::function<void()> action);
  Glib::ustring labelText() const { return label_.get_text(); }

 protected:
  void on_clicked() override;

 private:
  void refresh();

  std::function<void()> action_;
  Gtk::Box content_{Gtk::ORIENTATION_HORIZONTAL, 10};
  fw::ui::Icon icon_;
  Gtk::Spinner spinner_;
  Gtk::Label label_;
  bool busy_ = false;
};

}  // namespace app::supply
