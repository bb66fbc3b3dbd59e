#pragma once

#include <async/lifetime.h>
#include <async/task.h>
#include <gtkmm/box.h>
#include <gtkmm/label.h>
#include <state/widget_ref.h>
#include <ui/icon_button.h>

#include <optional>
#include <vector>

#include "components/fleet_field.h"
#include "components/fleet_form_rules.h"
#include "components/view_slot.h"
#include "data/crm/crm_records.h"
#include "json/json.h"

namespace app {

class ClientDossierCard;
class CrmFieldsSection;

// One client in one tall sheet: the name with, for managers, the contact form; the call
// bar; then, pulled to reload, the identity from the ERP, the legal dossier,
// the custom fields edited in place, the conversation log with its "Log an entry" and the
// journal of changes on the server. Until the record has loaded, and when it cannot be
// loaded, the client that opened the sheet is shown; a failed reload keeps the last
// record. Widget names: crm-client-record, crm-record-name, crm-edit-contact,
// crm-record-close, crm-record-list, crm-dossier-card, crm-log-again, crm-record-log,
// crm-record-failed, crm-log-empty, crm-record-journal, crm-journal-offline,
// crm-journal-empty.
class CrmClientRecordSheet : public Gtk::Box {
 public:
  // The container must outlive the sheet.
  CrmClientRecordSheet(fw::ProviderContainer& container, CrmClient opening);

  const CrmClient& shownClient() const { return shown_; }
  CrmFieldsSection& fieldsSection() { return *fields_; }

  // The contact form's fields, prefilled from `client`, labels in `language`.
  static std::vector<FleetField> contactFields(const CrmClient& client, const std::string& language);
  // The patch of a submitted contact form: all six keys, an empty one as null.
  static fw::Json contactPatch(const FleetFormResult& values);

  void editContact();
  void logEntry();

 private:
  void build();
  void refresh();
  static fw::Task<void> editFlow(CrmClientRecordSheet* self, fw::LifetimeToken alive);
  static fw::Task<fw::Json> saveFields(fw::ProviderContainer* container, std::string clientId, fw::Json patch);

  fw::ProviderContainer& container_;
  CrmClient opening_;
  CrmClient shown_;
  std::optional<CrmClientRecord> last_;
  Gtk::Box header_{Gtk::ORIENTATION_HORIZONTAL, 8};
  Gtk::Label name_;
  fw::ui::IconButton edit_;
  fw::ui::IconButton close_;
  ViewSlot callRow_;
  Gtk::Box column_{Gtk::ORIENTATION_VERTICAL, 12};
  ViewSlot identity_;
  ClientDossierCard* dossier_ = nullptr;
  CrmFieldsSection* fields_ = nullptr;
  ViewSlot logHead_;
  ViewSlot log_;
  ViewSlot journal_;
  fw::WidgetRef ref_;
  fw::Lifetime lifetime_;
};

// Opens the record sheet of `client` over the window of `context`, at 92 % of its height
// (dragged between half and 98 %); completes when it closes.
fw::Task<void> showCrmClientRecordSheet(Gtk::Widget& context, fw::ProviderContainer& container, CrmClient client);

}  // namespace app
