/*
 * Lays out one client as a clickable row, entirely in the constructor. Nothing here updates a
 * finished row: the language and the ages are read through the ref while building, so a change
 * needs a new row. The few members that remain serve the accessors.
 */
#include "features/crm/crm_client_row.h"

#include <gtkmm/box.h>
#include <state/ref.h>
#include <ui/icon.h>
#include <ui/lucide.h>

#include <vector>

#include "base/i18n/locale_provider.h"
#include "base/i18n/plural.h"
#include "base/i18n/tr.h"
#include "base/time/rtl_text.h"
#include "components/fixed_style.h"
#include "data/crm/crm_keys.h"
#include "data/crm/crm_text.h"
#include "features/crm/crm_display.h"
#include "features/crm/crm_kinds.h"

namespace app {

namespace {

constexpr std::uint32_t kNeverCalled = 0xFFF79527;
constexpr const char* kOverdue = "#DC3545";
constexpr const char* kPending = "#D4AF37";
constexpr const char* kSlate = "#64748B";

}  // namespace

// The client, the ref and the facts are used only during construction. The row keeps the two
// callbacks and no reference to the client.
CrmClientRow::CrmClientRow(fw::Ref& ref, const CrmClient& client, Facts facts, std::function<void()> onOpen,
                           std::function<void()> onLog) {
  const std::string language = ref.watch(localeProvider);
  set_name("crm-client-" + client.id);
  set_relief(Gtk::RELIEF_NONE);
  // Decided by the missing call time alone: a client with a last kind but no time still counts as
  // never called, and the kind is then ignored.
  neverCalled_ = !client.lastCallAt.has_value();
  char buffer[8];
  const std::string kind = client.lastKind.value_or("");
  // Copied into a string, so the styles below do not depend on the buffer.
  const std::string color(crmCssColor(neverCalled_ ? kNeverCalled : crmKindColor(kind), buffer));
  if (neverCalled_) applyFixedStyle(*this, "button { border: 1px solid #F79527; border-radius: 12px; }");

  auto& row = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 12);
  auto& icon = *Gtk::make_managed<fw::ui::Icon>(neverCalled_ ? fw::ui::lucide::circleHelp : crmKindIcon(kind));
  icon.set_name("crm-row-icon");
  icon.set_valign(Gtk::ALIGN_START);
  applyFixedStyle(icon, "label { color: " + color + "; font-size: 22px; }");
  row.pack_start(icon, Gtk::PACK_SHRINK);

  auto& column = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
  column.pack_start(
      crm_ui::rowLine("crm-row-title", client.name.empty() ? "—" : client.name, "color: #FFFFFF; font-weight: 800;"),
      Gtk::PACK_SHRINK);
  if (neverCalled_) {
    column.pack_start(
        crm_ui::rowLine("crm-row-first", tr("crmNeverCalled", language), "color: " + color + "; font-weight: 700;"),
        Gtk::PACK_SHRINK);
  } else {
    // A call without a kind gives an empty label, which joinedParts skips, so the line shows the
    // age with no trailing separator.
    const std::string kindLabel = kind.empty() ? std::string() : tr(crmKindKey(kind), language);
    column.pack_start(crm_ui::rowLine("crm-row-first", crm_ui::joinedParts({crmAgo(ref, client.lastCallAt), kindLabel}),
                                      "color: " + color + ";"),
                      Gtk::PACK_SHRINK);
  }
  // The contact's phone stands in only when the client has no phone set. An empty number is left
  // unwrapped below, since isolation marks would make it non-empty and joinedParts would keep it.
  const std::string number = client.phone ? *client.phone : client.contactPhone.value_or("");
  // A number keeps its reading order inside right-to-left text.
  const std::string contact =
      crm_ui::joinedParts({number.empty() ? number : isolateLeftToRight(number), client.contactName.value_or("")});
  if (!contact.empty())
    column.pack_start(crm_ui::rowLine("crm-row-contact", contact, "color: #94A3B8;"), Gtk::PACK_SHRINK);

  // The parts are added in a fixed order: follow-up, orders, pending marker. A client with a
  // follow-up, an order count of 0 and nothing pending gets the follow-up alone.
  if (client.nextFollowUpAt || client.orderCount || facts.pending) {
    std::vector<std::string> parts;
    if (client.nextFollowUpAt) parts.push_back(tr("crmFollowUp", language) + " " + crmAgo(ref, client.nextFollowUpAt));
    if (client.orderCount && *client.orderCount > 0)
      parts.push_back(pluralText("orderCount", *client.orderCount, language));
    if (facts.pending) parts.push_back(tr("syncPendingBadge", language));
    // Overdue is tested first, so a client that is both late and waiting to be sent is red, while
    // the text still carries the pending marker. The time compared against is the caller's nowMs,
    // not a clock read here.
    statusColor_ = client.followUpOverdue(facts.nowMs) ? kOverdue : facts.pending ? kPending : kSlate;
    // The label belongs to the column it is packed into; status_ only points at it and stays null
    // when there is no status line.
    status_ = &crm_ui::rowLine("crm-row-status", crm_ui::joinedParts(parts), "color: " + statusColor_ + ";");
    column.pack_start(*status_, Gtk::PACK_SHRINK);
  }
  row.pack_start(column, Gtk::PACK_EXPAND_WIDGET);

  // Without the right to manage, log_ stays null and onLog is never connected, so callers of
  // logButton must allow for null.
  if (facts.canManage) {
    log_ = Gtk::make_managed<fw::ui::IconButton>(fw::ui::lucide::pencil,
                                                 crmFill(ref, "crmLogEntryFor", {{"name", client.name}}));
    log_->set_name("crm-quick-" + client.id);
    log_->set_valign(Gtk::ALIGN_CENTER);
    log_->signal_clicked().connect(std::move(onLog));
    row.pack_start(*log_, Gtk::PACK_SHRINK);
  } else {
    auto& chevron = *Gtk::make_managed<fw::ui::Icon>(fw::ui::lucide::chevronRight);
    chevron.set_name("crm-row-chevron");
    chevron.set_valign(Gtk::ALIGN_CENTER);
    applyFixedStyle(chevron, "label { color: #64748B; }");
    row.pack_start(chevron, Gtk::PACK_SHRINK);
  }
  add(row);
  // Shows the contents only; showing the button itself is left to whoever places the row.
  row.show_all();
  signal_clicked().connect(std::move(onOpen));
}

std::string CrmClientRow::statusText() const { return status_ ? status_->get_text().raw() : std::string(); }

}  // namespace app
