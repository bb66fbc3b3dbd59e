#pragma once

#include <async/lifetime.h>
#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/label.h>

#include <optional>
#include <string>

#include "data/crm/crm_change.h"
#include "data/crm/crm_client.h"

namespace fw {
class ProviderContainer;
class Ref;
}  // namespace fw

// The parts of a client's record sheet: the call bar, the identity from the ERP and the
// rows of the change journal.
namespace app {

// The number a client is reached on: "phone", else "contactPhone".
std::optional<std::string> crmReachNumber(const CrmClient& client);

// The label of a journal action: the text of "crmAct_" + the action with "." made "_" when
// the dictionary holds it, else the raw action.
std::string crmChangeActionLabel(const std::string& action, const std::string& language);
// A journal value as shown: "—" for none or empty, the date of an ISO date and time.
std::string crmChangeValueText(const std::optional<std::string>& value);

// Call and WhatsApp side by side, both disabled without a reach number; the call button
// reads the number as written. After a launch by a manager the log sheet opens for the
// client. Widget names: crm-call-row, crm-call, crm-whatsapp.
class CrmCallRow : public Gtk::Box {
 public:
  // The container must outlive the row.
  CrmCallRow(fw::Ref& ref, fw::ProviderContainer& container, const CrmClient& client, bool canManage);

  Gtk::Button& callButton() { return call_; }
  Gtk::Button& whatsAppButton() { return whatsApp_; }

 private:
  void reach(bool whatsApp);

  fw::ProviderContainer& container_;
  CrmClient client_;
  bool canManage_;
  Gtk::Button call_;
  Gtk::Button whatsApp_;
  fw::Lifetime lifetime_;
};

// Three figures (last contact, entries, orders when known), the non-empty identity lines
// and the note that the ERP owns the name, NIF and code. Widget names: crm-identity,
// crm-stat-value (each figure), crm-value (each line), crm-identity-readonly.
class CrmClientIdentity : public Gtk::Box {
 public:
  CrmClientIdentity(fw::Ref& ref, const CrmClient& client);
};

// One journal entry: its action, author and organisation time in teal, then one line per
// changed field. Widget names: crm-change-<id>, crm-change-head, crm-change-field.
class CrmChangeRow : public Gtk::Box {
 public:
  CrmChangeRow(fw::Ref& ref, const CrmChange& change);

  std::string headText() const { return head_->get_text(); }

 private:
  Gtk::Label* head_ = nullptr;
};

}  // namespace app
