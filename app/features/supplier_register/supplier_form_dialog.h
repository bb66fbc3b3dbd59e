#pragma once

#include <async/lifetime.h>
#include <async/task.h>
#include <gtkmm/box.h>
#include <gtkmm/label.h>
#include <gtkmm/scrolledwindow.h>
#include <gtkmm/textview.h>
#include <ui/chip.h>
#include <ui/text_field.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "components/office/office_form_dialog.h"
#include "data/office/office_api.h"

namespace Gtk {
class Widget;
}

namespace fw {
class ProviderContainer;
}

namespace app::office {

// A text of several lines with its label and a limit in characters. Widget name: the key
// on the text view.
class NoteArea : public Gtk::Box {
 public:
  NoteArea(const std::string& key, const std::string& label, int lines, int limit);

  std::string text() const;
  void setText(const std::string& text);
  Gtk::TextView& view() { return view_; }
  sigc::signal<void()>& signalChanged() { return changed_; }

 private:
  int limit_;
  bool clipping_ = false;
  Gtk::Label label_;
  Gtk::ScrolledWindow scroller_;
  Gtk::TextView view_;
  sigc::signal<void()> changed_;
};

// Creates a supplier (queued on this computer when the server cannot be reached) or edits
// one, sending only what changed under the version it was loaded with. Conflicts are
// settled with the user: a possible duplicate saved anyway (confirmed, under a new key), a
// changed record applied again over the server's version or reloaded. Closes with the
// supplier's id after an edit (also when nothing changed, or reloaded), "" after a create,
// nothing when cancelled.
//
// Widget names: supplier-form, supplier-name, supplier-phone, supplier-contact,
// supplier-cat-<code>, supplier-code, supplier-tax-id, supplier-registry, supplier-email,
// supplier-address, supplier-terms, supplier-notes, supplier-queue-note,
// supplier-form-error, cancel, save.
class SupplierFormDialog : public OfficeFormDialog {
 public:
  // The container and `context` must outlive the dialog.
  SupplierFormDialog(fw::ProviderContainer& container, Gtk::Widget& context, std::optional<Supplier> supplier);

  const SupplierDraft& draft() const { return draft_; }
  bool editing() const { return before_.has_value(); }
  fw::ui::TextField& name() { return name_; }
  fw::ui::TextField& phone() { return phone_; }
  fw::ui::TextField& code() { return code_; }
  fw::ui::TextField& taxId() { return taxId_; }
  fw::ui::TextField& email() { return email_; }
  fw::ui::TextField& terms() { return terms_; }
  NoteArea& notes() { return notes_; }
  fw::ui::Chip& category(const std::string& code);
  void save() override;

 private:
  void chooseCategory(const std::string& code, bool on);
  bool checkFields();
  static fw::Task<void> saving(SupplierFormDialog* self, fw::LifetimeToken alive);

  fw::ProviderContainer* container_;
  std::string language_;
  std::optional<Supplier> before_;
  std::optional<std::int64_t> version_;
  SupplierDraft draft_;
  IdempotencyKeys keys_;

  fw::ui::TextField name_;
  fw::ui::TextField phone_;
  fw::ui::TextField contact_;
  std::vector<std::pair<std::string, fw::ui::Chip*>> chips_;
  fw::ui::TextField code_;
  fw::ui::TextField taxId_;
  fw::ui::TextField registry_;
  fw::ui::TextField email_;
  NoteArea address_;
  fw::ui::TextField terms_;
  NoteArea notes_;
  fw::Lifetime lifetime_;
};

// Opens the form over the window of `context` and gives its result (see above).
fw::Task<std::optional<std::string>> openSupplierForm(Gtk::Widget& context, fw::ProviderContainer& container,
                                                      std::optional<Supplier> supplier);

}  // namespace app::office
