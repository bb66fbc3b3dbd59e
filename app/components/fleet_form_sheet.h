#pragma once

#include <async/lifetime.h>
#include <async/task.h>
#include <gtkmm/box.h>
#include <gtkmm/label.h>
#include <ui/action_button.h>
#include <ui/loading_spinner.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "components/fleet_form_rules.h"

namespace Gtk {
class Widget;
}

namespace fw {
class ProviderContainer;
}

namespace fw::ui {
class ModalLayer;
}

namespace app {

class FleetFormInput;

// Sends or stores a record from the values of a fleet form; fails with the error to show.
using FleetSubmit = std::function<fw::Task<void>(FleetFormResult values)>;

// The content of a fleet form sheet: the title, one input per field, an error line and
// the submit and cancel buttons. Submitting validates, each field's message beside it and
// gone as soon as the field is right, then runs the submit action; its
// success closes the sheet with true, its failure keeps the sheet open with the failure's
// line. While the action runs nothing can be changed and the sheet cannot be dismissed,
// so that its outcome is the one reported. Widget names: ff-title, ff-error, ff-submit,
// ff-cancel and each field's ff-<key>.
class FleetFormSheet : public Gtk::Box {
 public:
  static constexpr const char* kSubmitKey = "ff-submit";
  static constexpr const char* kCancelKey = "ff-cancel";
  static constexpr const char* kErrorKey = "ff-error";

  // The container must outlive the sheet.
  FleetFormSheet(fw::ProviderContainer& container, std::string title, std::vector<FleetField> fields,
                 FleetSubmit submit, std::optional<std::string> submitLabel = std::nullopt);

  // The modal layer the sheet sits in; closing it is how the sheet ends.
  void attachTo(fw::ui::ModalLayer& layer);

  void submit();
  void cancel();
  bool saving() const { return saving_; }
  std::string errorLine() const { return error_.get_visible() ? std::string(error_.get_text()) : std::string(); }
  FleetFormInput* input(const std::string& key) const;
  fw::ui::ActionButton& submitButton() { return submit_; }
  fw::ui::ActionButton& cancelButton() { return cancel_; }

 private:
  static fw::Task<void> save(FleetFormSheet* self, FleetSubmit submit, FleetFormResult values, fw::LifetimeToken alive);
  static fw::Task<void> importPhone(FleetFormSheet* self, FleetFormInput* input, fw::LifetimeToken alive);
  bool validate();
  // Marks the input with its message, or clears it; whether it holds a valid value.
  bool check(FleetFormInput& input);
  void setSaving(bool saving);
  void showError(const std::string& text);
  bool open() const;

  fw::ProviderContainer& container_;
  FleetFormRules rules_;
  FleetSubmit submitAction_;
  std::vector<FleetFormInput*> inputs_;
  fw::ui::ModalLayer* layer_ = nullptr;
  bool saving_ = false;

  Gtk::Label title_;
  Gtk::Label error_;
  Gtk::Box buttons_{Gtk::ORIENTATION_HORIZONTAL, 10};
  fw::ui::ActionButton submit_;
  fw::ui::LoadingSpinner spinner_{18};
  fw::ui::ActionButton cancel_;
  fw::Lifetime lifetime_;
};

// Opens a fleet form in a sheet over the window of `context` and completes with true
// when its submit action succeeded, false when it was cancelled or dismissed. The sheet
// takes the operations look. Throws std::logic_error when `context` is in no window host.
fw::Task<bool> showFleetFormSheet(Gtk::Widget& context, fw::ProviderContainer& container,
                                  std::vector<FleetField> fields, FleetSubmit submit, std::string title,
                                  std::optional<std::string> submitLabel = std::nullopt);

}  // namespace app
