/*
 * Builds a button that sums up one lead, and the pill that names its status. The constructor does
 * the work once: it reads the lead, the facts and the texts, packs the lines and keeps pointers to
 * the labels for the getters. Neither the lead nor ref is stored, so changed data needs a new row.
 */
#include "features/crm/crm_lead_row.h"

#include <gtkmm/box.h>
#include <state/ref.h>
#include <text/trimmed_text.h>
#include <ui/icon.h>

#include <vector>

#include "base/i18n/locale_provider.h"
#include "base/i18n/tr.h"
#include "base/time/rtl_text.h"
#include "components/fixed_style.h"
#include "data/crm/crm_keys.h"
#include "data/crm/crm_text.h"
#include "features/crm/crm_display.h"
#include "features/crm/crm_kinds.h"
#include "features/crm/crm_vocabulary.h"

namespace app {

namespace {

constexpr const char* kOverdue = "#DC3545";
constexpr const char* kPending = "#D4AF37";
constexpr const char* kGrey = "#64748B";

}  // namespace

CrmLeadStatusPill::CrmLeadStatusPill(fw::Ref& ref, const std::string& status)
    : crm_ui::Pill(tr(crmLeadStatusKey(status), ref.watch(localeProvider)), crmLeadStatusColor(status),
                   "crm-lead-status-" + status) {}

CrmLeadRow::CrmLeadRow(fw::Ref& ref, const CrmLead& lead, Facts facts, std::function<void()> onOpen) {
  const std::string language = ref.watch(localeProvider);
  set_name("crm-lead-card-" + lead.id);
  set_relief(Gtk::RELIEF_NONE);
  // An open follow-up takes precedence over the lead's next planned one.
  const std::optional<std::string> followUpAt = lead.openFollowUpAt ? lead.openFollowUpAt : lead.nextFollowUpAt;
  overdue_ = lead.followUpOverdue(facts.nowMs);
  applyFixedStyle(*this, overdue_ ? "button { border: 1px solid #DC3545; border-radius: 12px; }"
                                  : "button { border-radius: 12px; }");
  if (lead.isWon() || lead.isLost()) set_opacity(0.72);

  auto& row = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 12);
  // The buffer backs the view from crmCssColor, which is copied into a std::string while the style
  // text is put together.
  char buffer[8];
  auto& icon = *Gtk::make_managed<fw::ui::Icon>(crmLeadSourceIcon(lead.source));
  icon.set_name("crm-lead-icon");
  icon.set_valign(Gtk::ALIGN_START);
  applyFixedStyle(icon, "label { color: " + std::string(crmCssColor(crmLeadStatusColor(lead.status), buffer)) +
                            "; font-size: 22px; }");
  row.pack_start(icon, Gtk::PACK_SHRINK);

  auto& column = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
  // A company that is present but empty counts as none, so the title falls back to the lead's
  // name.
  const bool hasCompany = lead.companyName && !lead.companyName->empty();
  title_ = &crm_ui::rowLine("crm-lead-title", hasCompany ? *lead.companyName : lead.name, "color: #FFFFFF; font-weight: 800;");
  column.pack_start(*title_, Gtk::PACK_SHRINK);
  const std::string phone = fw::trimmedText(lead.phone.value_or(""));
  // An empty phone is passed on as it is, so that it stays an empty part and is not wrapped in
  // direction marks.
  first_ = &crm_ui::rowLine("crm-lead-first",
                 crm_ui::joinedParts({lead.name, phone.empty() ? phone : isolateLeftToRight(phone),
                         tr(crmLeadSourceKey(lead.source), language)}),
                 "color: #94A3B8;", 2);
  column.pack_start(*first_, Gtk::PACK_SHRINK);
  std::vector<std::string> last;
  if (lead.lastActivityAt)
    last.push_back(tr("crmLeadLastWord", language) + " " + crmAgo(ref, lead.lastActivityAt));
  else
    last.push_back(tr(facts.pending ? "crmLeadNeverCalled" : "crmLeadNoLog", language));
  // The entry count needs both a lead without a company and at least one entry, so a zero is not
  // shown.
  if (!hasCompany && lead.activityCount > 0)
    last.push_back(crmFill(ref, "crmEntriesN", {{"n", std::to_string(lead.activityCount)}}));
  last_ = &crm_ui::rowLine("crm-lead-last", crm_ui::joinedParts(last), "color: #94A3B8;");
  column.pack_start(*last_, Gtk::PACK_SHRINK);
  // An unsent lead gets this line even without a follow-up, holding only the pending badge.
  if (followUpAt || facts.pending) {
    std::vector<std::string> parts;
    if (followUpAt) {
      parts.push_back(tr("crmFollowUp", language) + " " + crmAgo(ref, followUpAt));
      if (overdue_) parts.push_back(tr("crmOverdue", language));
    }
    if (facts.pending) parts.push_back(tr("syncPendingBadge", language));
    // Overdue wins over pending: a lead that is both is red, though its text still carries the
    // pending badge.
    followUpColor_ = overdue_ ? kOverdue : facts.pending ? kPending : kGrey;
    followUp_ = &crm_ui::rowLine("crm-lead-follow-up", crm_ui::joinedParts(parts), "color: " + followUpColor_ + "; font-weight: 700;");
    column.pack_start(*followUp_, Gtk::PACK_SHRINK);
  }
  row.pack_start(column, Gtk::PACK_EXPAND_WIDGET);
  auto& pill = *Gtk::make_managed<CrmLeadStatusPill>(ref, lead.status);
  pill.set_valign(Gtk::ALIGN_CENTER);
  row.pack_start(pill, Gtk::PACK_SHRINK);
  add(row);
  // This shows the content only; showing the button itself is left to whoever places it.
  row.show_all();
  signal_clicked().connect(std::move(onOpen));
}

// followUp_ stays null when the lead has neither a follow-up nor unsent changes.
std::string CrmLeadRow::followUpText() const { return followUp_ ? followUp_->get_text().raw() : std::string(); }

}  // namespace app
