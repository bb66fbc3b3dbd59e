/*
 * Shows a CRM contact as a row with WhatsApp and call buttons and, when the row is clicked, as a
 * sheet with its details. Edits reach the owner of the list through the `changed` callback, which
 * the row hands to the sheet. The sheet saves along two separate paths: the save button sends the
 * fixed fields that differ from `person_`, while the custom fields section sends its whole set
 * through saveFields(). The coroutines copy the callback and other things they need before they
 * suspend, because the row or the sheet may be gone when they resume.
 */
#include "features/crm/crm_people.h"

#include <async/spawn.h>
#include <text/trimmed_text.h>
#include <ui/icon.h>
#include <ui/icon_button.h>
#include <ui/lucide.h>
#include <ui/modal_layer.h>

#include <exception>
#include <utility>

#include "base/api/api_failure.h"
#include "base/i18n/locale_provider.h"
#include "base/i18n/tr.h"
#include "components/fixed_style.h"
#include "components/modal_closed.h"
#include "components/tall_sheet.h"
#include "data/crm/crm_fields.h"
#include "data/crm/crm_keys.h"
#include "data/crm/crm_providers.h"
#include "data/crm/crm_whatsapp.h"
#include "features/crm/crm_display.h"
#include "features/crm/crm_fields_section.h"
#include "features/crm/crm_kinds.h"
#include "features/crm/crm_reach.h"

namespace app {

namespace {

constexpr const char* kLogPrefix = "crm people: ";

// A missing value and a blank one come out alike. changes() relies on this: a field that had no
// value and is still empty is not an edit.
std::string shown(const std::optional<std::string>& text) { return text ? fw::trimmedText(*text) : std::string(); }

// The same keys name the fields in the patch that changes() builds. A key unknown here gives no
// value, so its field would show up empty.
std::optional<std::string> personValue(const CrmPerson& person, const std::string& key) {
  if (key == "fullName") return person.fullName;
  if (key == "jobTitle") return person.jobTitle;
  if (key == "phone") return person.phone;
  if (key == "whatsappNumber") return person.whatsappNumber;
  if (key == "email") return person.email;
  if (key == "notes") return person.notes;
  return std::nullopt;
}

const char* fieldLabelKey(const std::string& key) {
  if (key == "fullName") return "crmPersonField_name";
  if (key == "jobTitle") return "crmPersonField_job";
  if (key == "phone") return "crmPersonField_phone";
  if (key == "whatsappNumber") return "crmPersonField_whatsappNumber";
  if (key == "email") return "crmPersonField_email";
  // Every key not listed above gets the notes label, so a new field needs a line here as well as
  // in personValue().
  return "crmPersonField_notes";
}

// Drops the result of crmReach so that it can be spawned as a task without a value.
fw::Task<void> waitReached(fw::Task<bool> reaching) { co_await std::move(reaching); }

}  // namespace

CrmPersonRow::CrmPersonRow(fw::ProviderContainer& container, CrmPerson person, std::optional<std::string> leadId,
                           std::function<void()> changed)
    : container_(container), person_(std::move(person)), leadId_(std::move(leadId)), changed_(std::move(changed)) {
  set_name("crm-person-" + person_.id);
  const std::string language = container_.read(localeProvider);
  auto& row = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 10);
  applyFixedStyle(row, "box { background: #111A2C; border: 1px solid #273449; border-radius: 10px; padding: 8px; }");
  auto& icon = *Gtk::make_managed<fw::ui::Icon>(person_.isPrimary ? fw::ui::lucide::badgeCheck : fw::ui::lucide::user);
  applyFixedStyle(icon, "label { color: #5EEAD4; font-size: 18px; }");
  auto& texts = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
  auto& titleLine = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 6);
  auto& title = crm_ui::rowLine("crm-person-title", person_.fullName, "color: #FFFFFF; font-weight: bold;");
  titleLine.pack_start(title, Gtk::PACK_SHRINK);
  if (person_.buyingRole && !person_.buyingRole->empty())
    titleLine.pack_start(crm_ui::rowLine("crm-person-role-tag", tr(crmBuyingRoleKey(*person_.buyingRole), language),
                                         "color: #93C5FD; font-size: 12px;"),
                         Gtk::PACK_SHRINK);
  std::vector<std::string> parts{shown(person_.jobTitle), shown(person_.phone), shown(person_.email)};
  int extra = 0;
  for (const auto& [key, value] : person_.customFields.items()) {
    // Lists two custom fields at most: `extra` is 0 and 1 for the first two and 2 at the third,
    // which ends the loop.
    if (extra++ == 2) break;
    std::string label = key;
    // Keys are shown as words: "preferred_time" becomes "preferred time". Only this copy changes,
    // not the key itself.
    for (char& c : label)
      if (c == '_') c = ' ';
    parts.push_back(label + ": " + crmFieldsText(value));
  }
  subtitle_ =
      &crm_ui::rowLine("crm-person-subtitle", crm_ui::joinedParts(parts), "color: #94A3B8; font-size: 12px;", 2);
  texts.pack_start(titleLine, Gtk::PACK_SHRINK);
  texts.pack_start(*subtitle_, Gtk::PACK_SHRINK);
  row.pack_start(icon, Gtk::PACK_SHRINK);
  row.pack_start(texts, Gtk::PACK_EXPAND_WIDGET);
  // The button is offered only when a WhatsApp number can be made from the person's; reach()
  // derives the number again in the same way when clicked.
  if (crmWhatsAppNumber(person_.waNumber())) {
    auto& whatsApp = *Gtk::make_managed<fw::ui::IconButton>(crmKindIcon("whatsapp"), tr("crmPersonWhatsapp", language));
    whatsApp.set_name("crm-person-whatsapp-" + person_.id);
    applyFixedStyle(whatsApp.icon(), "label { color: #25D366; }");
    whatsApp.signal_clicked().connect([this] { reach(true); });
    row.pack_start(whatsApp, Gtk::PACK_SHRINK);
  }
  if (person_.hasPhone()) {
    auto& call = *Gtk::make_managed<fw::ui::IconButton>(fw::ui::lucide::phone, tr("crmPersonCall", language));
    call.set_name("crm-person-call-" + person_.id);
    call.signal_clicked().connect([this] { reach(false); });
    row.pack_start(call, Gtk::PACK_SHRINK);
  }
  add(row);
  signal_button_release_event().connect([this](GdkEventButton*) {
    openSheet();
    // Returning true ends the event here, so a widget around the row does not handle the same
    // release again.
    return true;
  });
  show_all();
}

// crmReach takes a client, so the person is dressed up as one, with the full name as both client
// name and contact name. Without a customer the id stays empty.
void CrmPersonRow::reach(bool whatsApp) {
  const bool canManage = container_.read(canManageCrmProvider);
  CrmClient target;
  target.id = person_.customerId.value_or(std::string());
  target.name = person_.fullName;
  target.contactName = person_.fullName;
  const std::string number =
      whatsApp ? crmWhatsAppNumber(person_.waNumber()).value_or(std::string()) : person_.phone.value_or(std::string());
  // The lead is passed on only for a person without a customer, so customer and lead are not both
  // given.
  std::optional<std::string> leadId = person_.customerId ? std::nullopt : leadId_;
  // The token goes along because the row may be destroyed while the task is still running.
  fw::spawn(waitReached(crmReach(*this, container_, lifetime_.token(), canManage, std::move(target), number, whatsApp,
                                 std::move(leadId))),
            kLogPrefix);
}

void CrmPersonRow::openSheet() { fw::spawn(sheetFlow(this), kLogPrefix); }

fw::Task<void> CrmPersonRow::sheetFlow(CrmPersonRow* self) {
  // Copied before the await, as `self` may be gone once the sheet closes.
  std::function<void()> changed = self->changed_;
  fw::Task<void> showing =
      showCrmPersonSheet(*self, self->container_, self->person_, self->container_.read(canManageCrmProvider), changed);
  co_await std::move(showing);
  // Runs each time the sheet closes, whether or not something was edited, and saves in the sheet
  // call it too. The callback must therefore cope with repeated calls.
  if (changed) changed();
}

CrmPersonSheet::CrmPersonSheet(fw::ProviderContainer& container, CrmPerson person, bool canManage,
                               std::function<void()> changed)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 8),
      container_(container),
      person_(std::move(person)),
      canManage_(canManage),
      changed_(std::move(changed)),
      role_(person_.buyingRole) {
  set_name("crm-person-sheet");
  set_margin_start(16);
  set_margin_end(16);
  set_margin_bottom(12);
  const std::string language = container_.read(localeProvider);
  auto& head = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  head.pack_start(crm_ui::rowLine("crm-person-sheet-title", tr("crmPersonSheetTitle", language),
                                  "color: #FFFFFF; font-size: 18px; font-weight: 800;"),
                  Gtk::PACK_EXPAND_WIDGET);
  auto& close = *Gtk::make_managed<fw::ui::IconButton>(fw::ui::lucide::x, tr("crmClose", language));
  close.set_name("crm-person-close");
  close.signal_clicked().connect([this] {
    // The sheet may sit in no modal, or in one that is already closed; in both cases the click
    // does nothing.
    if (auto* modal = enclosingModal(*this); modal && !modal->closed()) modal->close();
  });
  head.pack_start(close, Gtk::PACK_SHRINK);
  pack_start(head, Gtk::PACK_SHRINK);
  for (const char* key : kFieldKeys) {
    // Notes get a multi-line view in place of an entry and are not put into fields_, which is why
    // refill() and changes() treat them apart.
    if (std::string_view(key) == "notes") {
      pack_start(
          crm_ui::rowLine("crm-person-label", tr(fieldLabelKey(key), language), "color: #94A3B8; font-size: 12px;"),
          Gtk::PACK_SHRINK);
      buildNotes(tr(fieldLabelKey(key), language));
      continue;
    }
    auto entry = std::make_unique<Gtk::Entry>();
    entry->set_name(std::string("crm-person-field-") + key);
    entry->set_placeholder_text(tr(fieldLabelKey(key), language));
    entry->set_tooltip_text(tr(fieldLabelKey(key), language));
    // Without the right to manage, the text can still be selected and copied, just not changed.
    entry->set_editable(canManage_);
    if (std::string_view(key) == "phone" || std::string_view(key) == "whatsappNumber")
      entry->set_input_purpose(Gtk::INPUT_PURPOSE_PHONE);
    auto& label =
        crm_ui::rowLine("crm-person-label", tr(fieldLabelKey(key), language), "color: #94A3B8; font-size: 12px;");
    pack_start(label, Gtk::PACK_SHRINK);
    pack_start(*entry, Gtk::PACK_SHRINK);
    fields_[key] = std::move(entry);
  }
  // Needs the entries and the notes view built above.
  refill(person_);
  if (canManage_) {
    roleChoice_ = std::make_unique<fw::ui::Dropdown>("crm-person-role", tr("crmPersonField_role", language));
    for (std::string_view role : kCrmBuyingRoles)
      roleChoice_->addOption(std::string(role), tr(crmBuyingRoleKey(role), language));
    if (role_) roleChoice_->setSelected(*role_);
    // Connected after the initial selection, so that chooseRole() answers to later choices and not
    // to the filling in of the stored role.
    roleChoice_->signalChanged().connect([this] { chooseRole(roleChoice_->selected()); });
    pack_start(*roleChoice_, Gtk::PACK_SHRINK);
  } else if (role_ && !role_->empty()) {
    pack_start(crm_ui::rowLine("crm-person-role-line",
                               tr("crmPersonField_role", language) + ": " + tr(crmBuyingRoleKey(*role_), language),
                               "color: #CBD5E1;"),
               Gtk::PACK_SHRINK);
  }
  save_.set_name("crm-person-save");
  auto& face = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 6);
  face.set_halign(Gtk::ALIGN_CENTER);
  face.pack_start(*Gtk::make_managed<fw::ui::Icon>(fw::ui::lucide::check), Gtk::PACK_SHRINK);
  face.pack_start(spinner_, Gtk::PACK_SHRINK);
  face.pack_start(*Gtk::make_managed<Gtk::Label>(tr("crmSave", language)), Gtk::PACK_SHRINK);
  // Keeps show_all_children() below from revealing the spinner; refreshSave() alone decides when
  // it shows.
  spinner_.set_no_show_all(true);
  save_.add(face);
  save_.signal_clicked().connect([this] { save(); });
  pack_start(save_, Gtk::PACK_SHRINK);
  error_.set_name("crm-person-error");
  error_.set_xalign(0);
  // Hidden in the same way until a save fails.
  error_.set_no_show_all(true);
  applyFixedStyle(error_, "label { color: #F87171; }");
  pack_start(error_, Gtk::PACK_SHRINK);
  // The server takes the whole set: each patch is laid over the set as last stored.
  auto current = std::make_shared<fw::Json>(person_.customFields);
  // Captures the container and copies, not `this`, so a field save still running can finish after
  // the sheet is gone. All saves share `current`, so the second patch is laid over what the first
  // one stored.
  CrmFieldsSection::Save saveValues = [container = &container_, id = person_.id, changed = changed_,
                                       current](fw::Json patch) {
    return saveFields(container, id, changed, current, std::move(patch));
  };
  pack_start(*Gtk::make_managed<CrmFieldsSection>(container_, person_.customFields, std::move(saveValues), canManage_),
             Gtk::PACK_SHRINK);
  show_all_children();
  // Comes after the showing, to set the spinner and the button from the present state.
  refreshSave();
}

void CrmPersonSheet::buildNotes(const std::string& label) {
  notes_.set_name("crm-person-field-notes");
  notes_.set_tooltip_text(label);
  notes_.set_wrap_mode(Gtk::WRAP_WORD_CHAR);
  notes_.set_editable(canManage_);
  notes_.set_cursor_visible(canManage_);
  notes_.set_left_margin(6);
  notes_.set_right_margin(6);
  notes_.set_top_margin(4);
  notes_.set_bottom_margin(4);
  // As tall as its text, from one line up to three; past that it scrolls.
  const int line = notes_.create_pango_layout("Ag")->get_logical_extents().get_height() / Pango::SCALE;
  // With the external policy no scrollbar is drawn, yet the box need not fit its content, so the
  // maximum height below holds. With "never", the box would grow with the whole text.
  notesScroller_.set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_EXTERNAL);
  // The adjustment changes when the text or the box changes size, which is just when the need for
  // a scrollbar may change.
  notesScroller_.get_vadjustment()->signal_changed().connect([this] { fitNotesScrollbar(); });
  notesScroller_.set_shadow_type(Gtk::SHADOW_IN);
  notesScroller_.set_propagate_natural_height(true);
  notesScroller_.set_min_content_height(line + 8);
  notesScroller_.set_max_content_height(kNotesLines * line + 8);
  notesScroller_.add(notes_);
  pack_start(notesScroller_, Gtk::PACK_SHRINK);
}

// A scrollbar that may show makes the box at least as tall as the scrollbar's own least
// height, more than one line; so it is offered only once the text outgrows the box.
void CrmPersonSheet::fitNotesScrollbar() {
  const auto adjustment = notesScroller_.get_vadjustment();
  // Text 80 high in a box showing 59 gets a scrollbar; text that just fits does not.
  const auto policy =
      adjustment->get_upper() > adjustment->get_page_size() ? Gtk::POLICY_AUTOMATIC : Gtk::POLICY_EXTERNAL;
  Gtk::PolicyType horizontal = Gtk::POLICY_NEVER;
  Gtk::PolicyType vertical = Gtk::POLICY_NEVER;
  notesScroller_.get_policy(horizontal, vertical);
  // Setting a policy can cause a new layout, which changes the adjustment and leads back here.
  // Comparing first keeps an unchanged policy from starting another round.
  if (vertical != policy) notesScroller_.set_policy(Gtk::POLICY_NEVER, policy);
}

// Fields without a value are emptied, so no earlier text is left standing.
void CrmPersonSheet::refill(const CrmPerson& person) {
  for (auto& [key, entry] : fields_) entry->set_text(personValue(person, key).value_or(std::string()));
  notes_.get_buffer()->set_text(personValue(person, "notes").value_or(std::string()));
}

// Must be called after each change of saving_, since the button and the spinner do not follow it
// by themselves.
void CrmPersonSheet::refreshSave() {
  save_.set_sensitive(canManage_ && !saving_);
  spinner_.set_visible(saving_);
  if (saving_)
    spinner_.start();
  else
    spinner_.stop();
}

void CrmPersonSheet::chooseRole(const std::string& role) {
  // An empty selection is ignored: a role can be replaced here but not removed.
  if (!role.empty()) role_ = role;
}

fw::Json CrmPersonSheet::changes() const {
  fw::Json changes = fw::Json::object();
  for (const char* key : kFieldKeys) {
    // Both sides are compared trimmed, so "555 " against a stored "555" is no edit. A field that
    // was cleared is sent as an empty string, not left out.
    const std::string typed = fw::trimmedText(std::string_view(key) == "notes" ? notes_.get_buffer()->get_text().raw()
                                                                               : fields_.at(key)->get_text().raw());
    if (typed != shown(personValue(person_, key))) changes[key] = typed;
  }
  // role_ starts as the person's own role, so it is sent only after a different one was chosen.
  if (role_ && role_ != person_.buyingRole) changes["buyingRole"] = *role_;
  return changes;
}

void CrmPersonSheet::save() {
  if (!canManage_ || saving_) return;
  fw::Json pending = changes();
  // With nothing edited, no request is made and the sheet stays as it is.
  if (pending.empty()) return;
  fw::spawn(saveFlow(this, std::move(pending), lifetime_.token()), kLogPrefix);
}

fw::Task<void> CrmPersonSheet::saveFlow(CrmPersonSheet* self, fw::Json changes, fw::LifetimeToken alive) {
  // Set before the first await, so that save() turns away another click while this one runs.
  self->saving_ = true;
  self->error_.hide();
  self->refreshSave();
  std::shared_ptr<const CrmRepository> repository = self->container_.read(crmRepositoryProvider);
  std::function<void()> changed = self->changed_;
  std::optional<CrmPerson> saved;
  try {
    fw::Task<CrmPerson> updating = repository->updateContact(self->person_.id, std::move(changes));
    saved = co_await std::move(updating);
  } catch (...) {
    logUnlessCancelled(kLogPrefix, "the person did not save", std::current_exception());
  }
  // Comes before the lifetime test on purpose: the person is stored even if the sheet has closed,
  // and the list behind it must still hear of it.
  if (saved && changed) changed();
  if (!alive) co_return;
  if (saved) {
    self->refill(*saved);
  } else {
    // The typed text is left in the fields, so the user can try again without entering it anew.
    self->error_.set_text(tr("crmPersonSaveFailed", self->container_.read(localeProvider)));
    self->error_.show();
  }
  self->saving_ = false;
  self->refreshSave();
}

// Static, with its parameters taken by value, so the coroutine itself holds what it uses and does
// not depend on the sheet.
fw::Task<fw::Json> CrmPersonSheet::saveFields(fw::ProviderContainer* container, std::string id,
                                              std::function<void()> changed, std::shared_ptr<fw::Json> current,
                                              fw::Json patch) {
  std::shared_ptr<const CrmRepository> repository = container->read(crmRepositoryProvider);
  // Works on a copy, so `current` still holds the last stored set if the update fails.
  fw::Json values = *current;
  for (const auto& [key, value] : patch.items()) {
    // Null in the patch means remove: {a: 1, b: 2} with the patch {a: null, c: 3} sends {b: 2, c:
    // 3}.
    if (value.is_null())
      values.erase(key);
    else
      values[key] = value;
  }
  fw::Json body = fw::Json::object();
  body["customFields"] = std::move(values);
  fw::Task<CrmPerson> updating = repository->updateContact(std::move(id), std::move(body));
  // A failure is not caught here but passes to the awaiting caller, and then neither `current` nor
  // `changed` is touched. On success the set as returned by the repository becomes the base for
  // the next patch.
  const CrmPerson saved = co_await std::move(updating);
  *current = saved.customFields;
  if (changed) changed();
  co_return saved.customFields;
}

// Completes only when the sheet has closed, which sheetFlow() relies on for its final `changed`
// call. The closing value is dropped, since edits are reported through the callback.
fw::Task<void> showCrmPersonSheet(Gtk::Widget& context, fw::ProviderContainer& container, CrmPerson person,
                                  bool canManage, std::function<void()> changed) {
  auto& sheet = *Gtk::make_managed<CrmPersonSheet>(container, std::move(person), canManage, std::move(changed));
  fw::Task<std::any> closing = showTallSheet(context, sheet, 0.70, 0.4, 0.95);
  co_await std::move(closing);
}

}  // namespace app
