#pragma once

#include <async/lifetime.h>
#include <async/task.h>
#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/label.h>
#include <gtkmm/scrolledwindow.h>
#include <state/widget_ref.h>
#include <ui/icon_button.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "components/fleet_field.h"
#include "components/fleet_form_rules.h"
#include "data/crm/crm_records.h"
#include "features/crm/crm_display.h"

namespace Gtk {
class Widget;
}

namespace fw {
class ProviderContainer;
class Ref;
}  // namespace fw

namespace app {

// The colour of a quote status (0xAARRGGBB): grey draft and unknown, amber sent, green
// accepted, red refused, blue expired.
std::uint32_t crmQuoteStatusColor(std::string_view status);

// The quote to show: the loaded one, unless only the one at hand has its lines; the one
// at hand while nothing has loaded.
const CrmQuote& crmShownQuote(const std::optional<CrmQuote>& loaded, const CrmQuote& atHand);
// "#" and the first six characters of the deal's id (all of a shorter one); empty without.
std::string crmQuoteDealNumber(const std::optional<std::string>& opportunityId);

// The moves a quote offers from its status, in button order: (target, label key, colour,
// success key).
struct CrmQuoteMove {
  std::string target;
  std::string labelKey;
  std::uint32_t color;
  std::string okKey;
};
std::vector<CrmQuoteMove> crmQuoteMoves(std::string_view status);

// The status in its colour on a rounded tint. Widget name: crm-quote-status-<status>.
class CrmQuoteStatusPill : public crm_ui::Pill {
 public:
  CrmQuoteStatusPill(const std::string& language, const std::string& status);
};

// The moves of a quote for managers, each an outlined button crm-quote-to-<target>; a
// refusal asks an optional reason first; every move sends the quote's notes again. Readers
// read "crmQuoteReadOnly"; a quote with no move left says so. Widget names:
// crm-quote-actions, crm-quote-read-only, crm-quote-closed.
class CrmQuoteActions : public Gtk::Box {
 public:
  // The container must outlive the actions.
  CrmQuoteActions(fw::ProviderContainer& container, CrmQuote quote, bool canManage);

  static fw::Task<void> move(CrmQuoteActions* self, CrmQuoteMove move, fw::LifetimeToken alive);

 private:
  fw::ProviderContainer& container_;
  CrmQuote quote_;
  fw::Lifetime lifetime_;
};

// One quote in a list: its number, status, account, total and validity; a tap opens its
// sheet. Widget name: crm-quote-card-<id>, its line crm-quote-card-line.
class CrmQuoteRow : public Gtk::Button {
 public:
  // The container must outlive the row.
  CrmQuoteRow(fw::Ref& ref, fw::ProviderContainer& container, const CrmQuote& quote);

  std::string subtitle() const { return subtitle_->get_text(); }
  bool pastValidity() const { return past_; }

 private:
  Gtk::Label* subtitle_ = nullptr;
  bool past_ = false;
};

// One quote in one sheet: the heading with the status, then the validity, sent, answered
// and deal cells, the lines (added and removed while a loaded draft), the total, the
// moves and the note that a quote orders nothing. A pull at the top reloads it. Widget
// names: crm-quote-sheet, crm-quote-title, crm-quote-account, crm-quote-close,
// crm-quote-validity, crm-quote-lines-unloaded, crm-quote-no-lines, crm-quote-add-line,
// crm-quote-line-<index>, crm-quote-drop-<index>, crm-quote-total.
class CrmQuoteSheet : public Gtk::Box {
 public:
  static constexpr const char* kKey = "crm-quote-sheet";

  // The container must outlive the sheet.
  CrmQuoteSheet(fw::ProviderContainer& container, std::string quoteId, CrmQuote quote);
  ~CrmQuoteSheet() override;

  const CrmQuote& shownQuote() const { return shown_; }
  static fw::Task<void> addLine(CrmQuoteSheet* self, fw::LifetimeToken alive);
  static fw::Task<void> removeLine(CrmQuoteSheet* self, int index, fw::LifetimeToken alive);

 private:
  void build();

  fw::ProviderContainer& container_;
  std::string quoteId_;
  CrmQuote atHand_;
  CrmQuote shown_;
  bool built_ = false;
  std::string builtLanguage_;
  bool builtManage_ = false;
  std::string builtDealTitle_;
  Gtk::Box header_{Gtk::ORIENTATION_HORIZONTAL, 8};
  Gtk::Box heading_{Gtk::ORIENTATION_VERTICAL, 2};
  Gtk::Label title_;
  Gtk::Label account_;
  Gtk::Box pill_{Gtk::ORIENTATION_HORIZONTAL, 0};
  fw::ui::IconButton close_;
  Gtk::ScrolledWindow scroll_;
  Gtk::Box body_{Gtk::ORIENTATION_VERTICAL, 10};
  fw::WidgetRef ref_;
  fw::Lifetime lifetime_;
};

// Opens the quote's sheet over the window of `context`, 90 % of the window's height;
// completes when it closes. Logs and completes at once when `context` is in no window.
fw::Task<void> showCrmQuoteSheet(Gtk::Widget& context, fw::ProviderContainer& container, CrmQuote quote);

// The new quote form: the client (required when there is one; the first 200 offered),
// the validity day and notes.
std::vector<FleetField> crmNewQuoteFields(const std::vector<CrmClient>& clients, const std::string& language);
// The create body: the form's present, non-empty values.
fw::Json crmNewQuoteBody(const FleetFormResult& values);
// The quotes screen's new quote: the organisation's clients (none on a failure), the
// form, the create; the quotes reload, the new quote is not opened. True once created.
fw::Task<bool> runCrmNewQuote(Gtk::Widget& context, fw::ProviderContainer& container, fw::LifetimeToken alive,
                              std::optional<std::string> orgId);

}  // namespace app
