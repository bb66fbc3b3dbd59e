#pragma once

#include <async/lifetime.h>
#include <async/task.h>
#include <gtkmm/box.h>
#include <gtkmm/label.h>
#include <ui/action_button.h>
#include <ui/modal_layer.h>
#include <ui/text_field.h>

#include <optional>
#include <string>

#include "components/more_details.h"
#include "data/lab/sample_detail.h"

namespace Gtk {
class Widget;
}

namespace fw {
class ProviderContainer;
}

namespace app {

// The crushing result of one specimen: its line (code or kind, size, age), the load, the
// strength with its hint, the mass under "more details", the error line, Cancel and Save.
// Save asks a load or a strength above zero, and every value given must be a number
// above zero (the field that is not shows "qcInvalidNumber"); then it sends the result
// with the specimen's version as the expected version and closes with the
// SpecimenResult. A refusal, a stale version included, shows the lab's text and keeps the
// dialog open with what was typed; nothing is retried. Widget names:
// qc-result-dialog, qc-result-specimen, qc-load, qc-strength, qc-strength-hint,
// qc-result-details, qc-mass, qc-result-error, qc-result-cancel, qc-result-save.
class SpecimenResultDialog : public fw::ui::ModalLayer {
 public:
  // The container must outlive the dialog.
  SpecimenResultDialog(fw::ProviderContainer& container, Specimen specimen);

  void save();
  bool saving() const { return saving_; }
  Glib::ustring error() const { return error_.get_text(); }
  fw::ui::TextField& load() { return load_; }
  fw::ui::TextField& strength() { return strength_; }
  fw::ui::TextField& mass() { return mass_; }

 private:
  static fw::Task<void> send(SpecimenResultDialog* self, fw::LifetimeToken alive, std::optional<double> load,
                             std::optional<double> mass, std::optional<double> strength);
  void setSaving(bool saving);
  void showError(const std::string& text);

  fw::ProviderContainer& container_;
  Specimen specimen_;
  std::string language_;
  bool saving_ = false;
  Gtk::Label title_;
  Gtk::Label line_;
  fw::ui::TextField load_;
  fw::ui::TextField strength_;
  Gtk::Label strengthHint_;
  fw::ui::TextField mass_;
  MoreDetails details_;
  Gtk::Label error_;
  Gtk::Box actions_{Gtk::ORIENTATION_HORIZONTAL, 8};
  fw::ui::ActionButton cancel_;
  fw::ui::ActionButton save_;
  fw::Lifetime lifetime_;
};

// The value of a result field: none when empty; otherwise the number when it is one
// above zero, or an error ("qcInvalidNumber") for anything else.
struct ResultValue {
  std::optional<double> value;
  bool invalid = false;
};
ResultValue readResultValue(const Glib::ustring& text);

// Opens the result dialog for `specimen` over the window of `context`; gives true when a
// result was saved, after the snack bar "qcResultSaved: ⁦31.2 MPa⁩ · Conforming" (with
// " — " and "qcNcOpened" when the result opened a non-conformity), false when the dialog
// was cancelled or dismissed.
fw::Task<bool> enterSpecimenResult(Gtk::Widget& context, fw::ProviderContainer& container, Specimen specimen);

}  // namespace app
