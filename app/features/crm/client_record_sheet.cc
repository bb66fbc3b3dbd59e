/*
 * Shows one client in a tall sheet and lets managers change the contact details, the custom fields
 * and the log. The constructor assembles the fixed frame once; build() then fills it from the
 * watched providers and runs again when one of them changes. What is on screen comes from shown_,
 * which is the last loaded record or, before that, the client the sheet was opened with. Contact
 * and field writes go through the repository and then invalidate the record and the client list,
 * so fresh data comes back through build().
 */
#include "features/crm/client_record_sheet.h"

#include <async/spawn.h>
#include <gtkmm/separator.h>
#include <log/debug_log.h>
#include <ui/lucide.h>
#include <ui/modal_layer.h>

#include <exception>
#include <memory>
#include <utility>

#include "base/i18n/locale_provider.h"
#include "base/i18n/tr.h"
#include "components/failure_text.h"
#include "components/fixed_style.h"
#include "components/fleet_form_sheet.h"
#include "components/live_loading.h"
#include "components/modal_closed.h"
#include "components/pull_list.h"
#include "components/tall_sheet.h"
#include "data/crm/crm_fields.h"
#include "data/crm/crm_providers.h"
#include "features/crm/client_dossier_card.h"
#include "features/crm/client_record_parts.h"
#include "features/crm/crm_activity_row.h"
#include "features/crm/crm_display.h"
#include "features/crm/crm_fields_section.h"
#include "features/crm/crm_log_sheet.h"
#include "features/crm/crm_record_frame.h"

namespace app {

namespace {

constexpr const char* kLogPrefix = "crm client record: ";
// contactPatch() walks this list while contactFields() builds the form, so both must name the same
// keys: a key for which the form has no value goes out as null.
constexpr const char* kContactKeys[] = {"phone", "contactName", "contactPhone", "email", "address", "notes"};

// Takes its arguments by value: a coroutine keeps its parameters in its own frame, so the request
// does not depend on the submit lambda that started it. The client it gets back is dropped;
// editFlow() has the record loaded again instead.
fw::Task<void> sendContact(std::shared_ptr<const CrmRepository> repository, std::string id, fw::Json patch) {
  fw::Task<CrmClient> updating = repository->updateClientContact(std::move(id), std::move(patch));
  co_await std::move(updating);
}

// Waits for the log sheet and drops the activity it yields, which turns the task into the
// Task<void> handed to spawn().
fw::Task<void> waitLogged(fw::Task<std::optional<CrmActivity>> logging) { co_await std::move(logging); }

}  // namespace

// The order matters at the end: build() dereferences dossier_ and fields_, so both must exist
// before ref_.rebuild() asks for a build. Until then shown_ equals opening_, and either serves as
// the starting value.
CrmClientRecordSheet::CrmClientRecordSheet(fw::ProviderContainer& container, CrmClient opening)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 10),
      container_(container),
      opening_(std::move(opening)),
      shown_(opening_),
      edit_(fw::ui::lucide::pencil, ""),
      close_(fw::ui::lucide::x, ""),
      ref_(container, [this] { build(); }) {
  crm_ui::styleRecordName(name_, "crm-record-name");
  edit_.set_name("crm-edit-contact");
  // Keeps show_all_children() below from revealing the button; build() decides whether it is
  // visible.
  edit_.set_no_show_all(true);
  edit_.signal_clicked().connect([this] { editContact(); });
  crm_ui::closesItsSheet(close_, *this, "crm-record-close");
  header_.pack_start(name_, Gtk::PACK_EXPAND_WIDGET);
  header_.pack_start(edit_, Gtk::PACK_SHRINK);
  header_.pack_start(close_, Gtk::PACK_SHRINK);

  dossier_ = Gtk::make_managed<ClientDossierCard>(container_, opening_);
  const bool canManage = container_.read(canManageCrmProvider);
  // Captures the container and the id, not the sheet, so a save in flight does not reach into a
  // sheet that was closed meanwhile.
  CrmFieldsSection::Save save = [container = &container_, id = opening_.id](fw::Json patch) {
    return saveFields(container, id, std::move(patch));
  };
  fields_ = Gtk::make_managed<CrmFieldsSection>(container_, shown_.customFields, std::move(save), canManage,
                                                std::string("crmFieldsClientTitle"));
  log_.set_name("crm-record-log");
  journal_.set_name("crm-record-journal");
  column_.set_margin_bottom(24);
  column_.pack_start(identity_, Gtk::PACK_SHRINK);
  column_.pack_start(*dossier_, Gtk::PACK_SHRINK);
  column_.pack_start(*fields_, Gtk::PACK_SHRINK);
  column_.pack_start(logHead_, Gtk::PACK_SHRINK);
  column_.pack_start(log_, Gtk::PACK_SHRINK);
  column_.pack_start(journal_, Gtk::PACK_SHRINK);

  crm_ui::frameRecordSheet(*this, "crm-client-record", header_, callRow_, column_, "crm-record-list",
                           [this] { refresh(); });
  show_all_children();
  ref_.rebuild();
}

// The client list is dropped along with the record, so the two do not go on showing different
// states of the same client.
void CrmClientRecordSheet::refresh() {
  container_.invalidate(crmClientRecordProvider(opening_.id));
  container_.invalidate(crmClientsProvider);
}

// The call bar, identity, log heading and journal are created anew on each run, whereas the
// dossier card and the fields section stay the same widgets and are handed the new values.
void CrmClientRecordSheet::build() {
  const std::string language = ref_.watch(localeProvider);
  const bool canManage = ref_.watch(canManageCrmProvider);
  const auto record = ref_.watch(crmClientRecordProvider(opening_.id));
  // A reload, or a failed one, keeps the last record on screen.
  if (record.hasValue()) last_ = record.requireValue();
  shown_ = last_ ? last_->client : opening_;

  name_.set_text(shown_.name.empty() ? tr("crmClientsTitle", language) : shown_.name);
  edit_.setTooltip(tr("crmEditContact", language));
  edit_.set_visible(canManage);
  close_.setTooltip(tr("crmClose", language));
  callRow_.display(*Gtk::make_managed<CrmCallRow>(ref_, container_, shown_, canManage), false);
  identity_.display(*Gtk::make_managed<CrmClientIdentity>(ref_, shown_), false);
  dossier_->setClient(shown_);
  fields_->setCanEdit(canManage);
  fields_->setFields(shown_.customFields);

  // Without the right to manage, the action label is empty; button() can be null, hence the check
  // before it is named.
  auto& head = *Gtk::make_managed<crm_ui::CrmSheetSectionHead>(
      tr("crmLogSection", language), canManage ? tr("crmLogEntry", language) : std::string(), [this] { logEntry(); });
  if (head.button()) head.button()->set_name("crm-log-again");
  logHead_.display(head, false);

  // No record has arrived yet: the log slot shows the wait or, given an exception, the failure.
  // Once last_ is set this branch is not taken again, so a later failed reload does not replace
  // the log with an error.
  if (!last_) {
    journal_.clear();
    crm_ui::showRecordLogWaiting(log_, container_, ref_, record.hasError() ? record.exception() : nullptr,
                                 "crm-record-failed", kLogPrefix);
    return;
  }
  const CrmClientRecord& shown = *last_;
  crm_ui::showRecordLog(log_, container_, shown.log, "crm-log-empty", tr("crmLogEmpty", language));

  auto& journal = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 8);
  journal.pack_start(*Gtk::make_managed<crm_ui::CrmSheetSectionHead>(tr("crmJournalSection", language)),
                     Gtk::PACK_SHRINK);
  // The two notes are independent: a record that is offline and has no changes shows both, one
  // under the other.
  if (!shown.online)
    journal.pack_start(crm_ui::noteLine("crm-journal-offline", tr("crmJournalOffline", language), "#FBBF24"), Gtk::PACK_SHRINK);
  if (shown.changes.empty())
    journal.pack_start(crm_ui::noteLine("crm-journal-empty", tr("crmJournalEmpty", language)), Gtk::PACK_SHRINK);
  for (const CrmChange& change : shown.changes)
    journal.pack_start(*Gtk::make_managed<CrmChangeRow>(ref_, change), Gtk::PACK_SHRINK);
  journal.show_all();
  journal_.display(journal, false);
}

// If the update throws, the exception leaves at the co_await and nothing is invalidated. The
// values returned are those of the client the repository answered with, not the patch, so the
// caller gets what the update resulted in.
fw::Task<fw::Json> CrmClientRecordSheet::saveFields(fw::ProviderContainer* container, std::string clientId,
                                                    fw::Json patch) {
  std::shared_ptr<const CrmRepository> repository = container->read(crmRepositoryProvider);
  fw::Json body = fw::Json::object();
  body["customFields"] = std::move(patch);
  fw::Task<CrmClient> updating = repository->updateClientContact(clientId, std::move(body));
  const CrmClient client = co_await std::move(updating);
  container->invalidate(crmClientRecordProvider(clientId));
  container->invalidate(crmClientsProvider);
  co_return crmFieldsValues(client.customFields);
}

std::vector<FleetField> CrmClientRecordSheet::contactFields(const CrmClient& client, const std::string& language) {
  // The key serves twice: "phone" identifies the value in the submitted form and, as
  // "crmField_phone", its label in the dictionary.
  const auto field = [&language](const char* key, FleetFieldKind kind, const std::optional<std::string>& value) {
    return FleetField{key, tr(std::string("crmField_") + key, language), kind, false, value, {}, std::nullopt};
  };
  return {field("phone", FleetFieldKind::phone, client.phone),
          field("contactName", FleetFieldKind::text, client.contactName),
          field("contactPhone", FleetFieldKind::phone, client.contactPhone),
          field("email", FleetFieldKind::text, client.email),
          field("address", FleetFieldKind::text, client.address),
          field("notes", FleetFieldKind::multiline, client.notes)};
}

fw::Json CrmClientRecordSheet::contactPatch(const FleetFormResult& values) {
  fw::Json patch = fw::Json::object();
  for (const char* key : kContactKeys) {
    const std::optional<std::string> value = fleetFormValue(values, key);
    // Sending null instead of skipping the key lets a cleared field reach the repository: emptying
    // the notes and keeping the phone gives a null "notes" next to the phone's text.
    patch[key] = value && !value->empty() ? fw::Json(*value) : fw::Json();
  }
  return patch;
}

// The right is read again here because the method is public and can be called while the button is
// hidden.
void CrmClientRecordSheet::editContact() {
  if (!container_.read(canManageCrmProvider)) return;
  fw::spawn(editFlow(this, lifetime_.token()), kLogPrefix);
}

// Copies what it needs out of the sheet before waiting; once the form has closed, self may be gone
// and is not used again. A form closed without saving, or a sheet that has ended, leaves the
// providers as they are.
fw::Task<void> CrmClientRecordSheet::editFlow(CrmClientRecordSheet* self, fw::LifetimeToken alive) {
  fw::ProviderContainer* container = &self->container_;
  const std::string language = container->read(localeProvider);
  const std::string id = self->opening_.id;
  std::shared_ptr<const CrmRepository> repository = container->read(crmRepositoryProvider);
  FleetSubmit submit = [repository, id](FleetFormResult values) {
    return sendContact(repository, id, contactPatch(values));
  };
  fw::Task<bool> showing = showFleetFormSheet(*self, *container, contactFields(self->shown_, language),
                                              std::move(submit), tr("crmEditContact", language), tr("crmSave", language));
  const bool saved = co_await std::move(showing);
  if (!saved || !alive) co_return;
  container->invalidate(crmClientRecordProvider(id));
  container->invalidate(crmClientsProvider);
}

void CrmClientRecordSheet::logEntry() {
  if (!container_.read(canManageCrmProvider)) return;
  // The try covers the call that opens the log sheet, which can throw before there is a task to
  // spawn; uncaught, the exception would leave through the button's handler.
  try {
    fw::spawn(waitLogged(showCrmLogSheet(*this, container_, shown_)), kLogPrefix);
  } catch (const std::exception&) {
    fw::debugLog(kLogPrefix, "the log sheet did not open");
  }
}

// The sheet is a managed widget, so the GTK parent it is placed in owns it and nothing is deleted
// here. The value the sheet closes with is dropped.
fw::Task<void> showCrmClientRecordSheet(Gtk::Widget& context, fw::ProviderContainer& container, CrmClient client) {
  auto& sheet = *Gtk::make_managed<CrmClientRecordSheet>(container, std::move(client));
  fw::Task<std::any> closing = showTallSheet(context, sheet, 0.92, 0.5, 0.98);
  co_await std::move(closing);
}

}  // namespace app
