/*
 * Builds the modal form that creates or edits a supplier and carries its save through to the end.
 * Field handlers copy what the user types into one draft, while the record as loaded is kept apart
 * so that an edit can be sent as a difference. save() checks the fields, marks the form busy and
 * starts a coroutine that sends the request, puts a failure to the user and may send again. After
 * a suspension that coroutine looks at its lifetime token before it touches the dialog.
 * openSupplierForm() puts the form over a window and waits for its result.
 */
#include "features/supplier_register/supplier_form_dialog.h"

#include <async/spawn.h>
#include <gtkmm/flowbox.h>
#include <json/json_numbers.h>
#include <log/debug_log.h>
#include <state/provider_container.h>
#include <text/trimmed_text.h>
#include <ui/style_class.h>
#include <ui/window_host.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <any>
#include <stdexcept>

#include "base/i18n/locale_provider.h"
#include "base/i18n/tr.h"
#include "components/modal_closed.h"
#include "components/more_details.h"
#include "components/office/office_conflict_dialog.h"
#include "components/office/office_field_row.h"
#include "components/office/office_note.h"
#include "components/office/office_width.h"
#include "components/supply/supply_actions.h"
#include "data/office/office_conflict.h"
#include "data/office/office_providers.h"
#include "data/orgs/org_providers.h"

namespace app::office {

namespace {

constexpr int kMaxWidth = 620;

void limit(fw::ui::TextField& field, int characters) {
  field.setMaxLength(characters);
  field.showCounter(false);
}

std::string trimmed(const Glib::ustring& text) { return fw::trimmedText(text.raw()); }

}  // namespace

// The view scrolls inside a box of fixed height: the minimum and maximum are the same 22 pixels
// per line, so 3 lines give 66 pixels however long the text grows.
NoteArea::NoteArea(const std::string& key, const std::string& label, int lines, int limit)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 4), limit_(limit), label_(label) {
  label_.set_xalign(0.0f);
  label_.get_style_context()->add_class(fw::ui::style::fieldLabel);
  view_.set_name(key);
  view_.set_wrap_mode(Gtk::WRAP_WORD_CHAR);
  // Tab moves the focus to the next widget instead of being typed into the text.
  view_.set_accepts_tab(false);
  view_.get_buffer()->signal_changed().connect([this] {
    // The erase below changes the buffer and so runs this handler again from within; the flag
    // makes that inner run return at once, and listeners are not told about the cut separately.
    if (clipping_) return;
    auto buffer = view_.get_buffer();
    // The count is in characters, not bytes, as is the offset used for the cut. With a limit of
    // 300, pasting up to 305 characters erases offsets 300 to 305 and leaves the first 300.
    if (buffer->get_char_count() > limit_) {
      // Cut what goes beyond the limit, as a one-line field refuses it.
      clipping_ = true;
      buffer->erase(buffer->get_iter_at_offset(limit_), buffer->end());
      clipping_ = false;
    }
    // Emitted after the cut, so a listener that calls text() reads what is within the limit.
    changed_.emit();
  });
  const int height = 22 * lines;
  scroller_.set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  scroller_.set_min_content_height(height);
  scroller_.set_max_content_height(height);
  scroller_.set_shadow_type(Gtk::SHADOW_IN);
  scroller_.add(view_);
  pack_start(label_, Gtk::PACK_SHRINK);
  pack_start(scroller_, Gtk::PACK_SHRINK);
}

std::string NoteArea::text() const { return view_.get_buffer()->get_text().raw(); }

// Goes through the buffer's changed handler like typing does, so a longer text is cut here too and
// listeners connected by then are told.
void NoteArea::setText(const std::string& text) { view_.get_buffer()->set_text(text); }

// The base class is built first and tests `supplier` for the title before before_ takes it over by
// move. The members then follow their order in the class: language_ before the fields that
// translate with it, and before_ before version_ and draft_, which are read from it. Keep that
// order when adding members.
SupplierFormDialog::SupplierFormDialog(fw::ProviderContainer& container, Gtk::Widget& context,
                                       std::optional<Supplier> supplier)
    : OfficeFormDialog("supplier-form", context, container.read(localeProvider),
                       tr(supplier ? "offSupplierEdit" : "offSupplierNew", container.read(localeProvider)), kMaxWidth),
      container_(&container),
      language_(container.read(localeProvider)),
      before_(std::move(supplier)),
      version_(before_ ? std::optional(before_->version) : std::nullopt),
      draft_(before_ ? SupplierDraft::of(*before_) : SupplierDraft{}),
      name_("supplier-name", tr("offName", language_) + " *"),
      phone_("supplier-phone", tr("offPhone", language_)),
      contact_("supplier-contact", tr("offContactName", language_)),
      code_("supplier-code", tr("offCode", language_)),
      taxId_("supplier-tax-id", tr("offTaxId", language_)),
      registry_("supplier-registry", tr("offRegistry", language_)),
      email_("supplier-email", tr("offEmail", language_)),
      address_("supplier-address", tr("offAddress", language_), 2, 300),
      terms_("supplier-terms", tr("offPaymentTerms", language_)),
      notes_("supplier-notes", tr("offNotes", language_), 3, 1000) {
  // Ties a one-line field to a string of the draft. The field is filled before the handler is
  // connected, so the first filling does not write back into the draft. The handler holds
  // references to the field and the string, which are both members of this dialog.
  const auto bind = [](fw::ui::TextField& field, int characters, const std::string& value, std::string& into) {
    limit(field, characters);
    field.setText(value);
    field.signalChanged().connect([&field, &into] { into = field.text().raw(); });
  };
  bind(name_, 200, draft_.name, draft_.name);
  bind(phone_, 40, draft_.phone, draft_.phone);
  phone_.entry().set_input_purpose(Gtk::INPUT_PURPOSE_PHONE);
  bind(contact_, 120, draft_.contactName, draft_.contactName);
  bind(code_, 40, draft_.code, draft_.code);
  bind(taxId_, 60, draft_.taxId, draft_.taxId);
  bind(registry_, 60, draft_.registryNumber, draft_.registryNumber);
  bind(email_, 200, draft_.email, draft_.email);
  email_.entry().set_input_purpose(Gtk::INPUT_PURPOSE_EMAIL);
  address_.setText(draft_.address);
  // The note areas are tied by hand because they are not TextFields; as in bind, the text goes in
  // before the handler is connected.
  address_.signalChanged().connect([this] { draft_.address = address_.text(); });
  limit(terms_, 3);
  terms_.entry().set_input_purpose(Gtk::INPUT_PURPOSE_DIGITS);
  if (draft_.paymentTermsDays) terms_.setText(std::to_string(*draft_.paymentTermsDays));
  // The draft holds the number that supplierTermsValue makes of the text, not the text itself.
  // checkFields() therefore judges the field's own text.
  terms_.signalChanged().connect([this] { draft_.paymentTermsDays = supplierTermsValue(terms_.text().raw()); });
  notes_.setText(draft_.notes);
  notes_.signalChanged().connect([this] { draft_.notes = notes_.text(); });

  content().pack_start(name_, Gtk::PACK_SHRINK);
  content().pack_start(*Gtk::make_managed<OfficeFieldRow>(std::vector<Gtk::Widget*>{&phone_, &contact_}),
                       Gtk::PACK_SHRINK);
  auto& categoriesLabel = *Gtk::make_managed<Gtk::Label>(tr("offCategories", language_));
  categoriesLabel.set_xalign(0.0f);
  categoriesLabel.get_style_context()->add_class(fw::ui::style::fieldLabel);
  content().pack_start(categoriesLabel, Gtk::PACK_SHRINK);
  auto& chips = *Gtk::make_managed<Gtk::FlowBox>();
  chips.set_selection_mode(Gtk::SELECTION_NONE);
  chips.set_column_spacing(6);
  chips.set_row_spacing(6);
  chips.set_max_children_per_line(5);
  chips.set_homogeneous(false);
  for (const std::string& code : supplierCategoryCodes()) {
    auto& chip = *Gtk::make_managed<fw::ui::Chip>(tr("offSupCat_" + code, language_));
    chip.set_name("supplier-cat-" + code);
    // Set before the toggle handler is connected, so showing the loaded categories does not run
    // chooseCategory().
    chip.setSelected(std::find(draft_.categories.begin(), draft_.categories.end(), code) != draft_.categories.end());
    chip.signal_toggled().connect([this, code, &chip] { chooseCategory(code, chip.selected()); });
    // The chips belong to the flow box; this list holds plain pointers to them in the order of the
    // codes, for category() to look up.
    chips_.emplace_back(code, &chip);
    chips.add(chip);
  }
  content().pack_start(chips, Gtk::PACK_SHRINK);
  auto& idRow = *Gtk::make_managed<OfficeFieldRow>(std::vector<Gtk::Widget*>{&code_, &taxId_, &registry_});
  content().pack_start(*Gtk::make_managed<MoreDetails>(
                           tr("moreDetails", language_),
                           std::vector<Gtk::Widget*>{&idRow, &email_, &address_, &terms_, &notes_}, editing()),
                       Gtk::PACK_SHRINK);
  // Shown for a new supplier only, since only a create can end up queued, and left out in the
  // compact layout.
  if (!editing() && !isOfficeCompact(context)) {
    auto& note = *Gtk::make_managed<OfficeNote>(tr("offSupplierQueueNote", language_));
    note.set_name("supplier-queue-note");
    content().pack_start(note, Gtk::PACK_SHRINK);
  }
  finish();
  if (!isOfficeCompact(context))
    name_.entry().grab_focus();
  else
    focusPanel();
}

// Finds the chip by its category code and throws std::out_of_range for a code that has no chip, so
// a caller need not test for null.
fw::ui::Chip& SupplierFormDialog::category(const std::string& code) {
  for (auto& [c, chip] : chips_)
    if (c == code) return *chip;
  throw std::out_of_range("no supplier category " + code);
}

// Brings the draft in line with a chip. Repeating a state changes nothing: with [a, b], turning b
// on again adds no second b, and turning a off leaves [b]. A newly chosen code goes to the end of
// the list.
void SupplierFormDialog::chooseCategory(const std::string& code, bool on) {
  auto& list = draft_.categories;
  const auto found = std::find(list.begin(), list.end(), code);
  if (on && found == list.end()) list.push_back(code);
  if (!on && found != list.end()) list.erase(found);
}

// Runs through all three checks without stopping at the first error, so the user sees each wrong
// field marked at once. A field that passes loses the mark of an earlier attempt.
bool SupplierFormDialog::checkFields() {
  bool ok = true;
  const auto check = [&](fw::ui::TextField& field, bool required,
                         std::optional<std::string> (*rule)(const std::string&)) {
    const std::string text = trimmed(field.text());
    std::optional<std::string> error;
    // The text is trimmed first, so a name of blanks counts as missing. The name has no further
    // rule, hence the null pointer tested below.
    if (required && text.empty())
      error = "supRequired";
    else if (rule)
      error = rule(text);
    if (error) {
      field.setError(tr(*error, language_));
      ok = false;
    } else {
      field.clearError();
    }
  };
  check(name_, true, nullptr);
  check(email_, false, &supplierEmailError);
  check(terms_, false, &supplierTermsError);
  return ok;
}

// The busy test turns away a second save while one is under way. The field checks come next
// because they mark the fields; the draft is then checked once more, since it is the draft that is
// sent.
void SupplierFormDialog::save() {
  if (busy()) return;
  if (!checkFields()) return;
  if (!draft_.isValid()) return;
  std::optional<std::string> error = supplierEmailError(fw::trimmedText(draft_.email));
  if (!error)
    error = supplierTermsError(draft_.paymentTermsDays ? std::to_string(*draft_.paymentTermsDays) : std::string());
  // Also clears the form's message from an earlier attempt when there is no error now.
  setError(error ? std::optional(tr(*error, language_)) : std::nullopt);
  if (error) return;
  // Set before the coroutine starts, so that another call to save() finds the form busy.
  setBusy(true);
  fw::spawn(saving(this, lifetime_.token()), "office: the supplier save");
}

// Static, with the dialog as a plain pointer, because the dialog may be destroyed while the
// coroutine is suspended. After a co_await `alive` has to be tested before `self` is used, which
// is why it stands first in the conditions below.
fw::Task<void> SupplierFormDialog::saving(SupplierFormDialog* self, fw::LifetimeToken alive) {
  std::shared_ptr<OfficeApi> api = self->container_->read(officeApiProvider);
  // Lives outside the loop: once the user has agreed to a possible duplicate, later rounds are
  // sent as confirmed too.
  bool confirm = false;
  for (;;) {
    // A co_await is not allowed inside a catch block, so the exception is kept here and the
    // question to the user is asked after the handler has ended.
    std::exception_ptr failure;
    try {
      if (!self->editing()) {
        // This body serves to derive the idempotency key; the call below is given the draft and
        // the flag. Adding the confirmation to it makes the confirmed attempt a different request
        // in the eyes of keyFor().
        fw::Json body = self->draft_.toCreateJson(self->container_->read(effectiveOrgIdProvider));
        if (confirm) body["confirmDuplicate"] = true;
        std::string key = self->keys_.keyFor(body);
        fw::Task<SaveOutcome> creating = api->createSupplier(self->draft_, confirm, std::move(key));
        const SaveOutcome outcome = co_await std::move(creating);
        if (!alive || self->closed()) co_return;
        const bool compact = isOfficeCompact(*self);
        supply::showSupplySnack(self->saveButton(), tr(outcome == SaveOutcome::saved ? "offSavedOk"
                                                       : compact                     ? "offQueuedPlain"
                                                                                     : "offQueuedOk",
                                                       self->language_));
        // A create gives an empty string, which still differs from a cancelled form, where there
        // is no value at all.
        self->close(std::any(std::string()));
        co_return;
      }
      fw::Json patch = self->draft_.patchFrom(*self->before_);
      // version_ starts as the loaded version and is replaced when the user applies the changes
      // again over a newer record.
      patch["expectedVersion"] = self->version_.value_or(self->before_->version);
      // The patch now holds at least expectedVersion, so a size of 1 means that no field differs.
      // The form closes with the id and sends nothing; with a changed name the size would be 2 and
      // the request would go out.
      if (patch.size() == 1) {
        self->setBusy(false);
        self->close(std::any(self->before_->id));
        co_return;
      }
      // The confirmation goes into a copy used for the key, because updateSupplier() takes it as
      // an argument of its own and the patch stays as it was.
      fw::Json keyed = patch;
      if (confirm) keyed["confirmDuplicate"] = true;
      std::string key = self->keys_.keyFor(keyed);
      fw::Task<Supplier> updating = api->updateSupplier(self->before_->id, patch, std::move(key), confirm);
      const Supplier saved = co_await std::move(updating);
      if (!alive || self->closed()) co_return;
      supply::showSupplySnack(self->saveButton(), tr("offSavedOk", self->language_));
      // Falls back to the id being edited when the answer carries none.
      self->close(std::any(saved.id.empty() ? self->before_->id : saved.id));
      co_return;
    } catch (...) {
      failure = std::current_exception();
    }
    if (!alive || self->closed()) co_return;
    ConflictChoice choice = ConflictChoice::none;
    std::exception_ptr dialogFailure;
    try {
      fw::Task<ConflictChoice> asking = resolveSaveError(self->saveButton(), *self->container_, failure);
      choice = co_await std::move(asking);
    } catch (...) {
      dialogFailure = std::current_exception();
    }
    if (!alive) co_return;
    // Tested before closed(), so a failure of the question itself is passed on even when the form
    // has been closed meanwhile. Busy is lifted first, since nothing after the throw would do it.
    if (dialogFailure) {
      self->setBusy(false);
      std::rethrow_exception(dialogFailure);
    }
    if (self->closed()) co_return;
    // Goes round again with the same draft, this time confirmed.
    if (choice == ConflictChoice::keepBoth) {
      confirm = true;
      continue;
    }
    // Takes over the version of the server's current record and sends again. Loaded at version 4
    // with the server now at 6, the next patch carries expectedVersion 6 and still holds just the
    // differences from the loaded record. If the conflict brings no readable version, the loop
    // ends and the form stays open.
    if (choice == ConflictChoice::applyAgain) {
      const std::optional<OfficeConflict> conflict = officeConflictOf(failure);
      if (conflict && conflict->current) {
        if (const std::optional<std::int64_t> version =
                fw::json::optionalTruncatedInteger(*conflict->current, "version")) {
          self->version_ = *version;
          continue;
        }
      }
    }
    // Drops the cached record so that it is read anew, and gives up the user's changes by closing.
    // For a new supplier the id is empty and there is nothing to invalidate.
    if (choice == ConflictChoice::reload) {
      const std::string id = self->before_ ? self->before_->id : std::string();
      if (!id.empty()) self->container_->invalidate(officeSupplierProvider(id));
      self->setBusy(false);
      self->close(std::any(id));
      co_return;
    }
    break;
  }
  // Reached when no choice led to another attempt: the form stays open with the draft intact and
  // can be saved again.
  self->setBusy(false);
}

// A coroutine that takes its widgets by reference, so `context` and `container` must live until it
// ends. It throws std::logic_error when `context` is not inside a window host.
fw::Task<std::optional<std::string>> openSupplierForm(Gtk::Widget& context, fw::ProviderContainer& container,
                                                      std::optional<Supplier> supplier) {
  auto* host = fw::ui::WindowHost::of(context);
  if (!host) throw std::logic_error("openSupplierForm: the opening widget is not inside a window host");
  auto& dialog = *Gtk::make_managed<SupplierFormDialog>(container, context, std::move(supplier));
  host->openModal(dialog);
  fw::Task<std::optional<std::string>> closing = closedWithId(dialog);
  co_return co_await std::move(closing);
}

}  // namespace app::office
