#pragma once

#include <async/lifetime.h>
#include <async/task.h>
#include <ui/icon.h>

#include <array>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "components/office/office_form_dialog.h"
#include "data/office/office_api.h"
#include "features/supplier_register/supplier_form_dialog.h"

namespace fw {
class ProviderContainer;
}

namespace app::office {

// One evaluation of a supplier, online only: four marks from 1 to 5 (3 at first), each
// set by its row of five amber stars, and an optional note; saved under one key for the
// dialog's life, with its button or Ctrl+Enter. Closes with true once saved; a failure
// leaves it open with the marks and the note. Widget names: supplier-evaluation,
// mark-<criterion>-<n>, evaluation-note, cancel, save.
class EvaluationDialog : public OfficeFormDialog {
 public:
  EvaluationDialog(fw::ProviderContainer& container, Gtk::Widget& context, Supplier supplier);

  // The criteria with their marks, in the order they are shown and sent.
  const std::vector<std::pair<std::string, int>>& marks() const { return marks_; }
  void setMark(const std::string& criterion, int mark);
  NoteArea& note() { return note_; }
  // The body the save sends now.
  fw::Json body() const;
  void save() override;

 private:
  void showStars();
  static fw::Task<void> sending(EvaluationDialog* self, fw::LifetimeToken alive, fw::Json body, std::string key);

  fw::ProviderContainer* container_;
  std::string language_;
  Supplier supplier_;
  std::vector<std::pair<std::string, int>> marks_;
  std::vector<std::array<fw::ui::Icon*, 5>> stars_;
  IdempotencyKeys keys_;
  NoteArea note_;
  fw::Lifetime lifetime_;
};

// Opens the evaluation over the window of `context`; true once one was saved.
fw::Task<bool> openEvaluation(Gtk::Widget& context, fw::ProviderContainer& container, Supplier supplier);

}  // namespace app::office
