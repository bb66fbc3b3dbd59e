#pragma once

#include <async/lifetime.h>
#include <async/task.h>
#include <gtkmm/box.h>
#include <gtkmm/label.h>
#include <gtkmm/scrolledwindow.h>
#include <state/widget_ref.h>
#include <ui/icon_button.h>

#include <optional>
#include <string>

#include "data/crm/crm_records.h"

namespace fw {
class ProviderContainer;
}

namespace app {

// The account a deal's sheet leads to: its client, else its lead, else a lead made of the
// deal's lead id and name; none without any. `name` is what the card shows.
struct CrmDealAccount {
  std::optional<CrmClient> client;
  std::optional<CrmLead> lead;
  std::string name;
};
std::optional<CrmDealAccount> crmDealAccount(const CrmDealRecord& record);

// One deal in one sheet: the header (title, account, stage pill, close), then, once the
// record is there, the stage stepper, the next step, the properties, the lines, the
// account card, the quotes with the button that draws one up, the log and the people.
// A pull at the top reloads the record and the deals. Until a record has loaded: a
// spinner, or the failure in red; a failed reload keeps the record shown.
// Widget names: crm-deal-sheet, crm-deal-title, crm-deal-subtitle, crm-deal-close,
// crm-deal-body, crm-deal-loading, crm-deal-failure, crm-deal-stepper, crm-deal-move-<stage>,
// crm-deal-stage-line, crm-deal-next-late / crm-deal-next-open, crm-deal-lines,
// crm-deal-account, crm-deal-quotes, crm-deal-no-quotes, crm-deal-quote-<id>,
// crm-deal-to-quote, crm-deal-log, crm-deal-log-empty, crm-deal-people.
class CrmDealRecordSheet : public Gtk::Box {
 public:
  static constexpr const char* kKey = "crm-deal-sheet";

  // The container must outlive the sheet.
  CrmDealRecordSheet(fw::ProviderContainer& container, std::string dealId, CrmDeal deal);
  ~CrmDealRecordSheet() override;

  // The deal shown: the record's, else the one the sheet was opened with.
  const CrmDeal& shownDeal() const { return shown_; }
  void moveTo(const std::string& stage);
  void toQuote();
  void openAccount();
  void refresh();

 private:
  static fw::Task<void> move(CrmDealRecordSheet* self, std::string stage, fw::LifetimeToken alive);
  static fw::Task<void> makeQuote(CrmDealRecordSheet* self, fw::LifetimeToken alive);
  static fw::Task<void> logEntry(CrmDealRecordSheet* self, fw::LifetimeToken alive);
  void build();
  void buildHeader(const std::string& language);
  void buildRecord(const CrmDealRecord& record, bool canManage, const std::string& language);
  void close();

  fw::ProviderContainer& container_;
  std::string dealId_;
  CrmDeal opened_;
  CrmDeal shown_;
  std::optional<CrmDealRecord> record_;
  Gtk::Box header_{Gtk::ORIENTATION_HORIZONTAL, 8};
  Gtk::Box heading_{Gtk::ORIENTATION_VERTICAL, 2};
  Gtk::Label title_;
  Gtk::Label subtitle_;
  Gtk::Box pill_{Gtk::ORIENTATION_HORIZONTAL, 0};
  fw::ui::IconButton close_;
  Gtk::ScrolledWindow scroll_;
  Gtk::Box body_{Gtk::ORIENTATION_VERTICAL, 12};
  fw::WidgetRef ref_;
  fw::Lifetime lifetime_;
};

// Opens the deal's sheet over the window of `context`, 92 % of the window's height;
// completes when it closes.
fw::Task<void> showCrmDealRecordSheet(Gtk::Widget& context, fw::ProviderContainer& container, CrmDeal deal);

}  // namespace app
