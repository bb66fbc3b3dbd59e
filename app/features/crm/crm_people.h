#pragma once

#include <async/lifetime.h>
#include <async/task.h>
#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/entry.h>
#include <gtkmm/eventbox.h>
#include <gtkmm/label.h>
#include <gtkmm/scrolledwindow.h>
#include <gtkmm/spinner.h>
#include <gtkmm/textview.h>
#include <state/widget_ref.h>
#include <ui/dropdown.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/crm/crm_person.h"
#include "json/json.h"

namespace app {

class CrmFieldsSection;

// The parts a person plays in a purchase, in the order the choice lists show them; each
// is shown through crmBuyingRoleKey.
inline constexpr std::string_view kCrmBuyingRoles[] = {"decision_maker", "buyer",     "billing",
                                                       "dispatcher",     "technical", "other"};

// One contact person: the primary contact's icon, the name with the role in light blue,
// the job, phone, email and first two custom fields, then WhatsApp (when the WhatsApp
// number, else the phone, is one WhatsApp can take) and call (with a phone). The rights
// are read at the tap; the lead id goes to the log sheet only for a person on no client.
// A tap on the row opens the person's sheet; `changed` runs after it closes. Widget
// names: crm-person-<id>, crm-person-title, crm-person-subtitle, crm-person-whatsapp-<id>,
// crm-person-call-<id>.
class CrmPersonRow : public Gtk::EventBox {
 public:
  // The container must outlive the row.
  CrmPersonRow(fw::ProviderContainer& container, CrmPerson person, std::optional<std::string> leadId,
               std::function<void()> changed);

  std::string subtitle() const { return subtitle_ ? subtitle_->get_text().raw() : std::string(); }
  void openSheet();

 private:
  void reach(bool whatsApp);
  // Copies what it needs before its first wait: the row may go while the sheet is open.
  static fw::Task<void> sheetFlow(CrmPersonRow* self);

  fw::ProviderContainer& container_;
  CrmPerson person_;
  std::optional<std::string> leadId_;
  std::function<void()> changed_;
  Gtk::Label* subtitle_ = nullptr;
  fw::Lifetime lifetime_;
};

// A person's own sheet: six inputs, the buying role (a choice for managers, a line for
// readers), the save of what changed, and the custom fields section. `changed` runs after
// each successful save. Widget names: crm-person-sheet, crm-person-close,
// crm-person-field-<key>, crm-person-role, crm-person-role-line, crm-person-save,
// crm-person-error.
class CrmPersonSheet : public Gtk::Box {
 public:
  static constexpr const char* kFieldKeys[] = {"fullName", "jobTitle", "phone", "whatsappNumber", "email", "notes"};

  // The container must outlive the sheet.
  CrmPersonSheet(fw::ProviderContainer& container, CrmPerson person, bool canManage, std::function<void()> changed);

  // The one-line inputs; the notes are `notes()`.
  Gtk::Entry& input(const std::string& key) { return *fields_.at(key); }
  // Grows with its text up to three lines, then scrolls.
  Gtk::TextView& notes() { return notes_; }
  std::string errorText() const { return error_.get_visible() ? error_.get_text().raw() : std::string(); }
  bool saving() const { return saving_; }
  // The changes against the person as opened: each changed field's trimmed text ("" when
  // emptied) and the role when another was chosen.
  fw::Json changes() const;
  void chooseRole(const std::string& role);
  void save();

 private:
  static fw::Task<void> saveFlow(CrmPersonSheet* self, fw::Json changes, fw::LifetimeToken alive);
  static fw::Task<fw::Json> saveFields(fw::ProviderContainer* container, std::string id, std::function<void()> changed,
                                       std::shared_ptr<fw::Json> current, fw::Json patch);
  void buildNotes(const std::string& label);
  void fitNotesScrollbar();
  void refill(const CrmPerson& person);
  void refreshSave();

  static constexpr int kNotesLines = 3;

  fw::ProviderContainer& container_;
  CrmPerson person_;
  bool canManage_;
  std::function<void()> changed_;
  std::optional<std::string> role_;
  bool saving_ = false;
  std::map<std::string, std::unique_ptr<Gtk::Entry>> fields_;
  Gtk::ScrolledWindow notesScroller_;
  Gtk::TextView notes_;
  std::unique_ptr<fw::ui::Dropdown> roleChoice_;
  Gtk::Button save_;
  Gtk::Spinner spinner_;
  Gtk::Label error_;
  fw::Lifetime lifetime_;
};

// Opens the person's sheet at 70 % of the window (dragged between 40 % and 95 %).
fw::Task<void> showCrmPersonSheet(Gtk::Widget& context, fw::ProviderContainer& container, CrmPerson person,
                                  bool canManage, std::function<void()> changed);

}  // namespace app
