/*
 * Lists promised call-backs. The screen watches the organisation's follow-ups, the covered ids,
 * the user's rights and the clock, and hands the results to one row per follow-up with an open and
 * a log callback. A click on a row leads to the client's or the lead's record, the log button to a
 * log sheet for the same party; the row's static helpers pick the party in both cases, so title
 * and target agree. Refreshing only invalidates providers; the list itself is drawn again from
 * what they deliver.
 */
#include "features/crm/follow_ups_screen.h"

#include <state/ref.h>
#include <ui/icon.h>
#include <ui/lucide.h>

#include <vector>

#include "base/i18n/locale_provider.h"
#include "base/i18n/tr.h"
#include "base/time/org_time.h"
#include "components/fixed_style.h"
#include "data/crm/crm_follow_up_providers.h"
#include "data/crm/crm_providers.h"
#include "data/crm/crm_text.h"
#include "data/orgs/org_providers.h"
#include "features/crm/crm_display.h"
#include "features/crm/crm_record_sheets.h"

namespace app {

// The contact name is used when there is no customer name at all, not when it is empty: a customer
// name of "" gives an empty name, and the row then shows a translated title.
CrmClient FollowUpRow::clientOf(const CrmActivity& followUp) {
  CrmClient client;
  client.id = followUp.customerId;
  client.name = followUp.customerName ? *followUp.customerName : followUp.contactName.value_or("");
  return client;
}

// The client wins when a follow-up carries both ids. A true result guarantees that `leadId` holds
// a non-empty value, which `open` relies on when it dereferences it.
bool FollowUpRow::onLead(const CrmActivity& followUp) {
  return followUp.customerId.empty() && followUp.leadId && !followUp.leadId->empty();
}

FollowUpRow::FollowUpRow(fw::Ref& ref, const CrmActivity& followUp, Facts facts, std::function<void()> onOpen,
                         std::function<void()> onLog) {
  const std::string language = ref.watch(localeProvider);
  const std::string zone = ref.watch(orgTimezoneProvider);
  set_name("crm-followup-" + followUp.id);
  set_relief(Gtk::RELIEF_NONE);
  const bool overdue = followUp.followUpOverdue(facts.nowMs);
  // Being covered outranks urgency and lateness: an urgent, overdue, covered promise gets no red
  // border, a grey icon and 0.55 opacity. Its text line still says urgent and overdue, as those
  // parts don't look at `superseded`.
  alert_ = !facts.superseded && (followUp.isUrgent() || overdue);
  applyFixedStyle(
      *this, alert_ ? "button { border: 1px solid #DC3545; border-radius: 12px; }" : "button { border-radius: 12px; }");
  if (facts.superseded) set_opacity(0.55);

  auto& row = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 12);
  auto& icon = *Gtk::make_managed<fw::ui::Icon>(alert_ ? fw::ui::lucide::circleAlert : fw::ui::lucide::bellRing);
  icon.set_name("crm-followup-icon");
  icon.set_valign(Gtk::ALIGN_START);
  const char* iconColor = facts.superseded ? "#6B7280" : alert_ ? "#DC3545" : "#D4AF37";
  applyFixedStyle(icon, std::string("label { color: ") + iconColor + "; font-size: 22px; }");
  row.pack_start(icon, Gtk::PACK_SHRINK);

  auto& column = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
  const CrmClient client = clientOf(followUp);
  const std::string title =
      !client.name.empty() ? client.name : tr(onLead(followUp) ? "crmFollowUpOnLead" : "crmClientsTitle", language);
  title_ = &crm_ui::rowLine("crm-followup-title", title, "color: #FFFFFF; font-weight: 800;");
  column.pack_start(*title_, Gtk::PACK_SHRINK);
  column.pack_start(crm_ui::rowLine("crm-followup-summary", followUp.summary, "color: #CBD5E1;", 2), Gtk::PACK_SHRINK);
  // The order of the parts is the order on screen. An urgent promise that is late and not covered
  // gives four: due day, urgent, overdue, when promised.
  std::vector<std::string> parts{tr("crmFollowUp", language) + " " + crmDueDay(followUp.dueAt, zone, language)};
  if (followUp.isUrgent()) parts.push_back(tr("crmUrgent", language));
  if (overdue) parts.push_back(tr("crmOverdue", language));
  parts.push_back(tr("crmFollowUpPromised", language) + " " + crmAgo(ref, followUp.occurredAt));
  if (facts.superseded) parts.push_back(tr("crmFollowUpSuperseded", language));
  line_ = &crm_ui::rowLine(
      "crm-followup-line", crm_ui::joinedParts(parts),
      alert_ ? "color: #DC3545; font-weight: 700; font-size: 12px;" : "color: #94A3B8; font-size: 12px;");
  column.pack_start(*line_, Gtk::PACK_SHRINK);
  row.pack_start(column, Gtk::PACK_EXPAND_WIDGET);
  // Without the right to manage, `log_` stays null and `onLog` is dropped, so users of
  // `logButton()` must check for null.
  if (facts.canManage) {
    log_ = Gtk::make_managed<fw::ui::IconButton>(fw::ui::lucide::pencil, tr("crmFollowUpLogCall", language));
    log_->set_name("crm-followup-log-" + followUp.id);
    log_->set_valign(Gtk::ALIGN_CENTER);
    log_->signal_clicked().connect(std::move(onLog));
    row.pack_start(*log_, Gtk::PACK_SHRINK);
  }
  add(row);
  row.show_all();
  signal_clicked().connect(std::move(onOpen));
}

FollowUpsScreen::FollowUpsScreen(fw::ProviderContainer& container, fw::Router& router)
    : CrmListScreen(container, router,
                    {"crm-follow-ups-screen", "crm-follow-ups-bar", "crmFollowUpsTitle", "crm-follow-ups-refresh",
                     nullptr, nullptr, nullptr, nullptr, false}) {
  // Called from this constructor because virtual calls made while the base is being constructed
  // would not reach this class's overrides.
  start();
}

void FollowUpsScreen::refresh() {
  container_.invalidate(crmFollowUpsProvider);
  container_.invalidate(crmOpenFollowUpsProvider);
  container_.invalidate(crmSupersededFollowUpIdsProvider);
}

void FollowUpsScreen::buildContent(const std::string& language) {
  const std::optional<std::string> orgId = ref_.watch(effectiveOrgIdProvider);
  const auto followUps = ref_.watch(crmFollowUpsProvider(orgId));
  if (!settled(
          followUps, [this] { container_.invalidate(crmFollowUpsProvider); }, "the follow-ups"))
    return;
  // Covered promises lose only their greying while this set loads or after it failed.
  const auto superseded = ref_.watch(crmSupersededFollowUpIdsProvider(orgId));
  // A null pointer means the covered set is unknown, and every row then counts as not covered. A
  // value that comes with an error is treated as unknown too. The pointer leads into `superseded`,
  // which must therefore stay in scope for the whole loop.
  const std::set<std::string>* covered =
      superseded.hasValue() && !superseded.hasError() ? &superseded.requireValue() : nullptr;
  const bool canManage = ref_.watch(canManageCrmProvider);
  // One reading of the clock serves all rows, so two promises due at the same moment can't differ
  // in being overdue.
  const std::int64_t nowMs = crmNowMs(ref_);

  Gtk::Box& column = listColumn(8, "crm-follow-ups-intro", "crmFollowUpsIntro", language);
  if (followUps.requireValue().empty()) packEmpty(column, "crmNoFollowUps");
  for (const CrmActivity& followUp : followUps.requireValue()) {
    FollowUpRow::Facts facts;
    facts.superseded = covered && covered->contains(followUp.id);
    facts.canManage = canManage;
    facts.nowMs = nowMs;
    // Both callbacks hold their own copy of the follow-up, since a click comes long after the
    // loop's reference has ended.
    column.pack_start(
        *Gtk::make_managed<FollowUpRow>(
            ref_, followUp, facts, [this, followUp] { open(followUp); }, [this, followUp] { log(followUp); }),
        Gtk::PACK_SHRINK);
  }
  // A pull leaves the covered set as it is; the refresh button asks for it again too.
  showList("crm-follow-ups-list", column, [this] {
    container_.invalidate(crmFollowUpsProvider);
    container_.invalidate(crmOpenFollowUpsProvider);
  });
}

void FollowUpsScreen::open(const CrmActivity& followUp) {
  if (FollowUpRow::onLead(followUp)) {
    CrmLead lead;
    lead.id = *followUp.leadId;
    return openCrmLeadRecord(*this, container_, lead, FollowUpRow::clientOf(followUp).name);
  }
  openCrmClientRecord(*this, container_, FollowUpRow::clientOf(followUp));
}

// Logging leaves the promise as it is: the new activity covers it through the revision of
// the activities.
void FollowUpsScreen::log(const CrmActivity& followUp) {
  // The lead id goes along only when the follow-up has no client; with a client id present the
  // entry is logged for the client alone.
  openCrmLogSheet(*this, container_, FollowUpRow::clientOf(followUp), followUp.kind, followUp.contactPhone,
                  FollowUpRow::onLead(followUp) ? followUp.leadId : std::nullopt);
}

}  // namespace app
