/*
 * Shows a JSON object of custom fields as editable rows and sends each change as a one-key patch
 * through the owner's save action. Switches, entries and the adding row lead to submit or addOne,
 * which start a coroutine around write. That sets busy_, waits for the owner, then replaces
 * fields_ with the returned set and lays the rows out. layoutRows builds widgets only when keys or
 * kinds differ, while refreshState derives visibility, locking and switch positions from fields_,
 * canEdit_, busy_ and adding_. After a change to one of these, one of the two has to run, or the
 * screen stays behind.
 */
#include "features/crm/crm_fields_section.h"

#include <async/spawn.h>
#include <text/trimmed_text.h>
#include <ui/lucide.h>

#include <exception>
#include <utility>

#include "base/api/api_failure.h"
#include "base/i18n/locale_provider.h"
#include "base/i18n/tr.h"
#include "components/fixed_style.h"
#include "data/crm/crm_fields.h"

namespace app {

namespace {

constexpr const char* kLogPrefix = "crm fields: ";

// The row's label: the key with every "_" shown as a blank.
std::string shownLabel(const std::string& key) {
  std::string label = key;
  for (char& c : label)
    if (c == '_') c = ' ';
  return label;
}

// A missing key gives a JSON null, so callers need no separate test for absence.
fw::Json valueOf(const fw::Json& fields, const std::string& key) {
  const auto found = fields.find(key);
  return found == fields.end() ? fw::Json() : *found;
}

}  // namespace

// Anything but a JSON object is taken as an empty set, since the rest of the class looks fields up
// by key. Texts and rows are filled in by the rebuild that ends the body, once the widgets are
// wired and packed.
CrmFieldsSection::CrmFieldsSection(fw::ProviderContainer& container, fw::Json fields, Save save, bool canEdit,
                                   std::optional<std::string> titleKey)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 6),
      container_(container),
      fields_(fields.is_object() ? std::move(fields) : fw::Json::object()),
      save_(std::move(save)),
      canEdit_(canEdit),
      titleKey_(std::move(titleKey)),
      add_(fw::ui::lucide::plus, ""),
      newSaveIcon_(fw::ui::lucide::check),
      ref_(container, [this] { build(); }) {
  set_name("crm-fields");
  auto& icon = *Gtk::make_managed<fw::ui::Icon>(fw::ui::lucide::fileText);
  applyFixedStyle(icon, "label { color: #94A3B8; }");
  title_.set_name("crm-fields-title");
  title_.set_xalign(0);
  applyFixedStyle(title_, "label { color: #FFFFFF; font-weight: bold; }");
  add_.set_name("crm-fields-add");
  // refreshState decides whether this button shows, so show_all_children below must not reveal it.
  // The other widgets with this flag are kept out for the same reason.
  add_.set_no_show_all(true);
  add_.signal_clicked().connect([this] { openAdding(); });
  head_.pack_start(icon, Gtk::PACK_SHRINK);
  head_.pack_start(title_, Gtk::PACK_EXPAND_WIDGET);
  head_.pack_end(add_, Gtk::PACK_SHRINK);
  empty_.set_name("crm-fields-empty");
  empty_.set_xalign(0);
  empty_.set_no_show_all(true);
  applyFixedStyle(empty_, "label { color: #94A3B8; }");

  newRow_.set_name("crm-fields-new");
  newRow_.set_no_show_all(true);
  newKey_.set_name("crm-fields-new-key");
  newValue_.set_name("crm-fields-new-value");
  newKey_.signal_activate().connect([this] { newValue_.grab_focus(); });
  newValue_.signal_activate().connect([this] { addOne(); });
  newSave_.set_name("crm-fields-new-save");
  auto& saveFace = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 0);
  saveFace.pack_start(newSaveIcon_, Gtk::PACK_SHRINK);
  saveFace.pack_start(newSpinner_, Gtk::PACK_SHRINK);
  newSpinner_.set_no_show_all(true);
  newSave_.add(saveFace);
  newSave_.signal_clicked().connect([this] { addOne(); });
  newRow_.pack_start(newKey_, Gtk::PACK_EXPAND_WIDGET);
  newRow_.pack_start(newValue_, Gtk::PACK_EXPAND_WIDGET);
  newRow_.pack_start(newSave_, Gtk::PACK_SHRINK);
  // show_all stops at newRow_ because of its flag and does not reach the children, so they are
  // shown by hand. The spinner is left out: refreshState shows it during a save.
  for (Gtk::Widget* w : std::initializer_list<Gtk::Widget*>{&newKey_, &newValue_, &newSave_, &saveFace, &newSaveIcon_})
    w->show();
  error_.set_name("crm-fields-error");
  error_.set_xalign(0);
  error_.set_line_wrap(true);
  error_.set_no_show_all(true);
  applyFixedStyle(error_, "label { color: #F87171; }");

  pack_start(head_, Gtk::PACK_SHRINK);
  pack_start(empty_, Gtk::PACK_SHRINK);
  pack_start(rows_, Gtk::PACK_SHRINK);
  pack_start(newRow_, Gtk::PACK_SHRINK);
  pack_start(error_, Gtk::PACK_SHRINK);
  show_all_children();
  ref_.rebuild();
}

CrmFieldsSection::~CrmFieldsSection() {
  // Taking the editors out fires their focus handlers: nothing may save from now on.
  ending_ = true;
  // The entries belong to editors_ and not to their rows, so each is detached before the members
  // are destroyed.
  for (auto& [key, entry] : editors_)
    if (auto* parent = entry->get_parent()) parent->remove(*entry);
}

// Sets every text that depends on the language. Run again with the same fields, it ends in the
// short path of layoutRows, so editors keep their text and focus while refreshState renews the yes
// and no texts of the switches.
void CrmFieldsSection::build() {
  language_ = ref_.watch(localeProvider);
  title_.set_text(tr(titleKey_ ? *titleKey_ : std::string("crmFieldsTitle"), language_));
  add_.setTooltip(tr("crmFieldsAdd", language_));
  newSave_.set_tooltip_text(tr("crmFieldsAdd", language_));
  empty_.set_text(tr("crmFieldsEmpty", language_));
  newKey_.set_placeholder_text(tr("crmFieldsKey", language_));
  newValue_.set_placeholder_text(tr("crmFieldsAnswer", language_));
  layoutRows();
}

void CrmFieldsSection::setFields(fw::Json fields) {
  fields_ = fields.is_object() ? std::move(fields) : fw::Json::object();
  layoutRows();
}

void CrmFieldsSection::setCanEdit(bool canEdit) {
  if (canEdit_ == canEdit) return;
  canEdit_ = canEdit;
  // Losing the right closes the adding row, but what was typed there stays and shows again when
  // the row is reopened.
  if (!canEdit_) adding_ = false;
  refreshState();
}

Gtk::Entry* CrmFieldsSection::editor(const std::string& key) const {
  const auto found = editors_.find(key);
  return found == editors_.end() ? nullptr : found->second.get();
}

// Gives the editor of a key, making it at the first request. The handlers capture the key by value
// and look the entry up again when they fire.
Gtk::Entry& CrmFieldsSection::editorFor(const std::string& key) {
  auto& slot = editors_[key];
  if (slot) return *slot;
  slot = std::make_unique<Gtk::Entry>();
  Gtk::Entry& entry = *slot;
  entry.set_name("crm-fields-field");
  entry.set_has_frame(false);
  entry.set_no_show_all(true);  // shown or replaced by its dash in refreshState
  // The text is set before the changed handler is connected, so filling a new editor does not call
  // refreshState halfway through layoutRows.
  entry.set_text(crmFieldsText(valueOf(fields_, key)));
  applyFixedStyle(entry, "entry { color: #FFFFFF; background: transparent; border: none; box-shadow: none; }");
  entry.signal_activate().connect([this, key] {
    if (auto* e = editor(key)) submit(key, e->get_text().raw());
  });
  entry.signal_focus_out_event().connect([this, key](GdkEventFocus*) {
    // Detaching a focused entry in the destructor also ends here, which is why ending_ is tested
    // before anything else.
    if (!ending_)
      if (auto* e = editor(key)) submit(key, e->get_text().raw());
    // Returning false lets GTK go on with its own focus handling.
    return false;
  });
  // Whether an entry gives way to its dash depends on its text, so each change of text has to
  // refresh the state.
  entry.signal_changed().connect([this] { refreshState(); });
  return entry;
}

void CrmFieldsSection::layoutRows() {
  // Rows are laid out again only when the keys or their kinds change, so that an editor
  // being typed in keeps its place (and its focus).
  std::string layout;
  // Values stay out of this string: a text going from "a" to "b" leaves it equal, while a new key
  // or a number that became a text makes it differ.
  for (const auto& [key, value] : fields_.items())
    layout += key + (value.is_boolean() ? "\x01b" : value.is_number() ? "\x01n" : "\x01t") + "\x02";
  // A section that starts with no fields also comes through here, as both strings are empty, and
  // still gets its empty text from refreshState.
  if (layout == layoutShown_) {
    refreshState();
    return;
  }
  layoutShown_ = layout;
  // Editors outlive the rows, so they are taken out before the rows are dropped and are packed
  // into new ones below.
  for (auto& [key, entry] : editors_)
    if (auto* parent = entry->get_parent()) parent->remove(*entry);
  for (Gtk::Widget* child : rows_.get_children()) rows_.remove(*child);
  // The pointers in shown_ refer to widgets of the rows just removed and must go with them.
  shown_.clear();
  for (const auto& [key, value] : fields_.items()) {
    auto& row = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
    row.set_name("crm-fields-" + key);
    Shown& shown = shown_[key];
    if (value.is_boolean()) {
      auto& texts = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
      auto& label = *Gtk::make_managed<Gtk::Label>(shownLabel(key));
      label.set_xalign(0);
      applyFixedStyle(label, "label { color: #FFFFFF; }");
      shown.toggleText = Gtk::make_managed<Gtk::Label>();
      shown.toggleText->set_xalign(0);
      applyFixedStyle(*shown.toggleText, "label { color: #94A3B8; font-size: 12px; }");
      texts.pack_start(label, Gtk::PACK_SHRINK);
      texts.pack_start(*shown.toggleText, Gtk::PACK_SHRINK);
      shown.toggle = Gtk::make_managed<Gtk::Switch>();
      shown.toggle->set_name("crm-fields-bool");
      shown.toggle->set_valign(Gtk::ALIGN_CENTER);
      shown.toggle->property_active().signal_changed().connect([this, key] {
        const auto found = shown_.find(key);
        // refreshState moves the switch too, and syncing_ tells that apart from the user's hand.
        // The lookup by key avoids holding a pointer that a new layout has made stale.
        if (syncing_ || found == shown_.end() || !found->second.toggle) return;
        submit(key, found->second.toggle->get_active() ? "true" : "false");
      });
      row.pack_start(texts, Gtk::PACK_EXPAND_WIDGET);
      row.pack_end(*shown.toggle, Gtk::PACK_SHRINK);
    } else {
      auto& label = *Gtk::make_managed<Gtk::Label>(shownLabel(key));
      label.set_xalign(0);
      label.set_size_request(118, -1);
      label.set_line_wrap(true);
      applyFixedStyle(label, "label { color: #94A3B8; }");
      Gtk::Entry& entry = editorFor(key);
      // The purpose is a hint for input methods and does not reject letters. It is set at each
      // layout because a kept editor may now hold another kind of value.
      entry.set_input_purpose(value.is_number() ? Gtk::INPUT_PURPOSE_NUMBER : Gtk::INPUT_PURPOSE_FREE_FORM);
      shown.dash = Gtk::make_managed<Gtk::Label>("—");
      shown.dash->set_name("crm-fields-dash");
      shown.dash->set_xalign(0);
      shown.dash->set_no_show_all(true);
      applyFixedStyle(*shown.dash, "label { color: #94A3B8; }");
      row.pack_start(label, Gtk::PACK_SHRINK);
      row.pack_start(entry, Gtk::PACK_EXPAND_WIDGET);
      row.pack_start(*shown.dash, Gtk::PACK_EXPAND_WIDGET);
    }
    // This shows the row and its labels, but not the entry or the dash, which both carry the
    // no-show-all flag; refreshState below picks one of them.
    row.show_all();
    rows_.pack_start(row, Gtk::PACK_SHRINK);
  }
  refreshState();
}

// Brings the widgets in line with the state without making or removing any, so it can run on each
// keystroke.
void CrmFieldsSection::refreshState() {
  const bool locked = !canEdit_ || busy_;
  add_.set_visible(canEdit_ && !adding_);
  empty_.set_visible(fields_.empty() && !adding_);
  newRow_.set_visible(canEdit_ && adding_);
  newKey_.set_sensitive(!busy_);
  newValue_.set_sensitive(!busy_);
  newSave_.set_sensitive(!busy_);
  newSaveIcon_.set_visible(!busy_);
  newSpinner_.set_visible(busy_);
  if (busy_)
    newSpinner_.start();
  else
    newSpinner_.stop();
  for (auto& [key, shown] : shown_) {
    if (shown.toggle) {
      // While write refills an editor, this can run with the new fields_ and the old shown_. A key
      // that is gone or no longer boolean then counts as off, and get<bool> is not reached.
      const bool on = valueOf(fields_, key).is_boolean() && valueOf(fields_, key).get<bool>();
      // Without this guard set_active would fire the switch's handler and submit a change nobody
      // made. As the position comes from fields_, a switch whose save failed falls back to the
      // stored value.
      syncing_ = true;
      shown.toggle->set_active(on);
      syncing_ = false;
      shown.toggle->set_sensitive(!locked);
      shown.toggleText->set_text(tr(on ? "crmFieldsYes" : "crmFieldsNo", language_));
    } else if (Gtk::Entry* entry = editor(key)) {
      // The dash stands in only for an empty entry that cannot be edited; an empty but editable
      // one stays visible so that it can be filled.
      const bool dash = locked && entry->get_text().empty();
      // The entry is made read-only and not insensitive, so it can keep the focus while a save
      // locks it.
      entry->set_editable(!locked);
      entry->set_visible(!dash);
      shown.dash->set_visible(dash);
    }
  }
}

void CrmFieldsSection::openAdding() {
  if (!canEdit_) return;
  adding_ = true;
  // The row is made visible first, so that the focus goes to an entry the user can see.
  refreshState();
  newKey_.grab_focus();
}

void CrmFieldsSection::submit(const std::string& key, const std::string& text) {
  if (!canEdit_ || busy_ || ending_) return;
  const fw::Json current = valueOf(fields_, key);
  const std::string typed = fw::trimmedText(text);
  // Leaving an unchanged editor ends here. Without this test each passing of the focus would start
  // a save.
  if (typed == crmFieldsText(current)) return;
  fw::Json patch = fw::Json::object();
  // The stored value is handed to the coercion along with the typed text, so the current kind of
  // the field can guide the new one.
  patch[key] = typed.empty() ? fw::Json() : crmFieldsCoerce(current, typed);
  fw::spawn(submitFlow(this, std::move(patch), lifetime_.token()), kLogPrefix);
}

// An incomplete pair is ignored without an error text. A name that already exists is not refused:
// the patch then sets that field, with its stored value passed to the coercion.
void CrmFieldsSection::addOne() {
  if (!canEdit_ || busy_ || ending_) return;
  const std::string key = crmFieldsKey(newKey_.get_text().raw());
  const std::string answer = fw::trimmedText(newValue_.get_text().raw());
  if (key.empty() || answer.empty()) return;
  fw::Json patch = fw::Json::object();
  patch[key] = crmFieldsCoerce(valueOf(fields_, key), answer);
  fw::spawn(addFlow(this, std::move(patch), lifetime_.token()), kLogPrefix);
}

fw::Task<void> CrmFieldsSection::submitFlow(CrmFieldsSection* self, fw::Json patch, fw::LifetimeToken alive) {
  fw::Task<Write> writing = write(self, std::move(patch), alive);
  co_await std::move(writing);
}

fw::Task<void> CrmFieldsSection::addFlow(CrmFieldsSection* self, fw::Json patch, fw::LifetimeToken alive) {
  fw::Task<Write> writing = write(self, std::move(patch), alive);
  const Write outcome = co_await std::move(writing);
  // After Write::gone self must not be touched, and after Write::failed the typed name and answer
  // stay for another try.
  if (outcome != Write::done) co_return;
  self->newKey_.set_text("");
  self->newValue_.set_text("");
  self->adding_ = false;
  self->refreshState();
}

// Runs one save from locking to unlocking and tells the caller whether self may still be used. The
// patch must hold at least one key, since the first is read without a test; both callers send
// exactly one.
fw::Task<CrmFieldsSection::Write> CrmFieldsSection::write(CrmFieldsSection* self, fw::Json patch,
                                                          fw::LifetimeToken alive) {
  // Copied now because the patch is moved into the save action below.
  const std::string key = patch.begin().key();
  self->busy_ = true;
  self->error_.hide();
  self->refreshState();
  // The section may go while the save is awaited, so the action is held in the coroutine's own
  // frame and not reached through self.
  Save save = self->save_;
  std::optional<fw::Json> stored;
  try {
    fw::Task<fw::Json> saving = save(std::move(patch));
    stored = co_await std::move(saving);
  } catch (...) {
    // A cancelled save also leaves stored empty, so if the section is still there it is handled as
    // a failure below.
    logUnlessCancelled(kLogPrefix, "the field did not save", std::current_exception());
  }
  // This has to come before any further use of self, which may have been destroyed during the
  // wait.
  if (!alive) co_return Write::gone;
  self->busy_ = false;
  if (!stored) {
    self->error_.set_text(tr("crmFieldsFailed", self->language_));
    self->error_.show();
    self->refreshState();
    co_return Write::failed;
  }
  // The answer replaces the whole set and is not merged with the patch, so changes the owner's
  // store made to other keys appear too.
  self->fields_ = crmFieldsValues(*stored);
  if (Gtk::Entry* entry = self->editor(key)) {
    const std::string text = crmFieldsText(valueOf(self->fields_, key));
    // Setting an equal text again would needlessly disturb the cursor.
    if (entry->get_text().raw() != text) entry->set_text(text);
  }
  // busy_ is already false here, so the refreshState that ends both paths of layoutRows unlocks
  // the rows.
  self->layoutRows();
  co_return Write::done;
}

}  // namespace app
