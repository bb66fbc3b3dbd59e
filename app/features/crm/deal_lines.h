#pragma once

#include <async/lifetime.h>
#include <async/task.h>
#include <gtkmm/box.h>

#include <optional>
#include <string>
#include <vector>

#include "components/fleet_form_rules.h"
#include "data/concrete/domain/concrete_plan.h"
#include "data/crm/crm_records.h"

namespace fw {
class ProviderContainer;
class Ref;
}  // namespace fw

namespace app {

// What a mix is called on a line: its trimmed code when it has one, else its name; empty
// for no id or an id no mix has.
std::string crmDealMixLabel(const std::vector<NamedRef>& mixes, const std::optional<std::string>& mixId);
// A number as a form shows it: 12 for twelve, 12.5 for twelve and a half.
std::string crmPlainNumber(double value);
// The line made of the line form's values: numbers read with a decimal comma, "m3"
// without a unit, the chosen mix ("" for none) or, without a mix field or choice, the
// previous line's.
CrmDealLine crmDealLineFrom(const FleetFormResult& values, const std::optional<CrmDealLine>& previous);
// The lines as sent after `line` replaced the one at `index`, or was appended for an
// index outside the list.
fw::Json crmDealSheetAfter(const std::vector<CrmDealLine>& lines, int index, const CrmDealLine& line);
// The lines as sent without the one at `index`, the others in their order.
fw::Json crmDealSheetWithout(const std::vector<CrmDealLine>& lines, int index);
// What the stock check of a line says: unknown, short, or short with the first shortage
// and how many more.
std::string crmDealStockText(const CrmLineStock& stock, const std::string& language);

// What a deal sells: the head with "Add a line" for managers, its rows with their stock
// checks, the server's totals and the warning when they disagree with the deal's amount.
// Prices and amounts are in the deal's currency ("DA" without one). Every change sends the
// whole list with the deal's version. Widget names: crm-deal-lines, crm-deal-add-line,
// crm-deal-no-lines, crm-deal-line-<index> (its crm-deal-line-title, crm-deal-line-qty,
// crm-deal-line-mix, crm-deal-line-stock, crm-deal-line-amount), crm-deal-edit-<index>,
// crm-deal-drop-<index>, crm-deal-lines-totals, crm-deal-lines-differ.
class CrmDealLines : public Gtk::Box {
 public:
  // The container must outlive the section. The section is rebuilt with each record:
  // what follows a question asked from it runs from `anchor` (the sheet that holds it)
  // while `anchorAlive` holds.
  CrmDealLines(fw::Ref& ref, fw::ProviderContainer& container, const CrmDealRecord& record,
               std::vector<NamedRef> mixes, bool canManage, Gtk::Widget& anchor, fw::LifetimeToken anchorAlive);

  static fw::Task<void> writeLine(CrmDealLines* self, int index, fw::LifetimeToken alive);
  static fw::Task<void> removeLine(CrmDealLines* self, int index, fw::LifetimeToken alive);

 private:
  fw::ProviderContainer& container_;
  CrmDealRecord record_;
  std::vector<NamedRef> mixes_;
  Gtk::Widget& anchor_;
  fw::LifetimeToken anchorAlive_;
  fw::Lifetime lifetime_;
};

}  // namespace app
