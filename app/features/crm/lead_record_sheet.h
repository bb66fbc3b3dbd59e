#pragma once

#include <async/lifetime.h>
#include <async/task.h>
#include <gtkmm/box.h>
#include <gtkmm/label.h>
#include <state/widget_ref.h>
#include <ui/icon_button.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "components/fleet_field.h"
#include "components/fleet_form_rules.h"
#include "components/view_slot.h"
#include "data/crm/crm_records.h"
#include "json/json.h"

namespace app {

class CrmInlineField;

// One lead in one tall sheet: its name, company and status; call and WhatsApp; then,
// pulled to reload, the five statuses to move it between (a reason asked for "lost"), the
// conversion into a client (or the note of the client it became), the qualification card
// with its seven lines edited in place, the log, its deals and the people to talk to.
// Readers see it all without a control that writes. Until the record has loaded the lead
// that opened the sheet is shown, and a failed reload keeps the last record. Widget names:
// crm-lead-record, crm-lead-name, crm-lead-company, crm-lead-record-close, crm-lead-call,
// crm-lead-whatsapp, crm-lead-record-list, crm-lead-stage-<status>, crm-lead-convert-card,
// crm-lead-convert, crm-lead-converted, crm-lead-qualification, crm-lead-inline-<key>,
// crm-lead-log, crm-lead-record-log, crm-lead-record-failed, crm-lead-log-empty,
// crm-lead-new-deal, crm-lead-deal-<id>, crm-lead-no-deals, crm-lead-no-people,
// crm-lead-add-person.
class CrmLeadRecordSheet : public Gtk::Box {
 public:
  static constexpr const char* kInlineKeys[] = {"companyName", "phone",   "email",  "industry",
                                                "companySize", "website", "address"};

  // The container must outlive the sheet.
  CrmLeadRecordSheet(fw::ProviderContainer& container, CrmLead opening);

  const CrmLead& shownLead() const { return shown_; }
  CrmInlineField* inlineField(const std::string& key) const;

  // The add-contact form and its body ("leadId" first, then the fields with a value).
  static std::vector<FleetField> personFields(const std::string& language);
  static fw::Json personBody(const std::string& leadId, const FleetFormResult& values);

  void move(const std::string& status);
  void convert();
  void logEntry();
  void openDeal();
  void addPerson();

 private:
  void build();
  void buildCallRow(const std::string& language, bool canManage);
  void buildStages(const std::string& language, bool canManage);
  void buildConversion(const std::string& language, bool canManage);
  void buildQualification(const std::string& language, bool canManage);
  void refresh();
  static fw::Task<void> moveFlow(CrmLeadRecordSheet* self, CrmLead lead, std::string status, fw::LifetimeToken alive);
  static fw::Task<void> convertFlow(CrmLeadRecordSheet* self, CrmLead lead, fw::LifetimeToken alive);
  // Reads the sheet only before the form opens: the sheet may go while it is open.
  static fw::Task<void> addPersonFlow(CrmLeadRecordSheet* self, std::string leadId);

  fw::ProviderContainer& container_;
  CrmLead opening_;
  CrmLead shown_;
  std::optional<CrmLeadRecord> last_;
  Gtk::Box header_{Gtk::ORIENTATION_HORIZONTAL, 8};
  Gtk::Box titles_{Gtk::ORIENTATION_VERTICAL, 2};
  Gtk::Label name_;
  Gtk::Label company_;
  ViewSlot pill_;
  fw::ui::IconButton close_;
  ViewSlot callRow_;
  Gtk::Box column_{Gtk::ORIENTATION_VERTICAL, 12};
  ViewSlot stages_;
  ViewSlot conversion_;
  Gtk::Box qualification_{Gtk::ORIENTATION_VERTICAL, 6};
  ViewSlot stats_;
  std::map<std::string, CrmInlineField*> inline_;
  Gtk::Label note_;
  ViewSlot logHead_;
  ViewSlot log_;
  ViewSlot dealsHead_;
  ViewSlot deals_;
  ViewSlot people_;
  fw::WidgetRef ref_;
  fw::Lifetime lifetime_;
};

// Opens the record sheet of `lead` over the window of `context`, at 92 % of its height
// (dragged between half and 98 %); completes when it closes.
fw::Task<void> showCrmLeadRecordSheet(Gtk::Widget& context, fw::ProviderContainer& container, CrmLead lead);

}  // namespace app
