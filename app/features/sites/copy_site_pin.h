#pragma once

#include <async/lifetime.h>
#include <async/task.h>
#include <gtkmm/box.h>
#include <gtkmm/checkbutton.h>
#include <gtkmm/label.h>
#include <gtkmm/scrolledwindow.h>
#include <ui/action_button.h>
#include <ui/icon.h>
#include <ui/loading_spinner.h>
#include <ui/modal_layer.h>

#include <set>
#include <string>
#include <vector>

#include "data/site_pins/site_pins.h"
#include "json/json.h"

namespace fw {
class ProviderContainer;
}

namespace app {

// A message of the pin copy: the translated text with every "{n}" replaced by `n`, or
// removed when there is none.
std::string sitePinText(const std::string& key, const std::string& language, std::optional<std::int64_t> n);

// The dialog that asks which groups of same-named sites take the pin: the pin itself
// (left to right), one ticked row per group, and "Apply to {n} sites" for the ticked
// counts, enabled only while that sum is not 0. It closes with the chosen names (a
// std::vector<std::string>), or with nothing on "Cancel".
// Widget names: copy-pin-dialog, copy-pin-point, copy-pin-<group name>, cancel,
// copy-pin-apply.
class CopyPinDialog : public fw::ui::ModalLayer {
 public:
  CopyPinDialog(const SameNamePreview& preview, const std::string& language);

  std::vector<std::string> chosen() const;
  std::int64_t chosenCount() const;
  fw::ui::ActionButton& applyButton() { return apply_; }

 private:
  void refresh();

  SameNamePreview preview_;
  std::string language_;
  std::set<std::string> chosen_;
  Gtk::Label title_;
  Gtk::Label point_;
  Gtk::ScrolledWindow scroller_;
  Gtk::Box rows_{Gtk::ORIENTATION_VERTICAL, 6};
  Gtk::Label note_;
  Gtk::Box actions_{Gtk::ORIENTATION_HORIZONTAL, 8};
  fw::ui::ActionButton cancel_;
  fw::ui::ActionButton apply_;
};

// The button that copies a pour site's pin to the other sites of the same name, once
// the user chose them in the dialog; every outcome is told in the window's snack bar.
// Widget names: site-copy-pin.
class CopySitePinButton : public Gtk::Button {
 public:
  static constexpr const char* kKey = "site-copy-pin";

  // The container must outlive the button.
  CopySitePinButton(fw::ProviderContainer& container, std::string siteId);

  bool busy() const { return busy_; }

 private:
  static fw::Task<void> copy(CopySitePinButton* self, fw::ProviderContainer* container, std::string siteId,
                             fw::LifetimeToken alive);
  void setBusy(bool busy);

  fw::ProviderContainer& container_;
  std::string siteId_;
  bool busy_ = false;
  Gtk::Box content_{Gtk::ORIENTATION_HORIZONTAL, 8};
  fw::ui::Icon icon_;
  fw::ui::LoadingSpinner spinner_{16};
  Gtk::Label label_;
  fw::Lifetime lifetime_;
};

}  // namespace app
