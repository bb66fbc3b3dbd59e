/*
 * Decides what a deal's sheet should suggest next and draws that suggestion as a card.
 * crmDealNextStep finds the earliest open follow-up, counts the quotes and fills a plain
 * CrmDealNextStep from the first case that fits; the current time and the wording of due times
 * come in as arguments. The card reads nothing but that result, taking its colours from the tone
 * and its glyph from the case.
 */
#include "features/crm/deal_next_step.h"

#include <gtkmm/label.h>
#include <ui/icon.h>
#include <ui/lucide.h>

#include <algorithm>

#include "base/i18n/tr.h"
#include "components/fixed_style.h"
#include "data/crm/crm_text.h"

namespace app {

namespace {

// Two absent or two empty ids are not a match; otherwise a deal without a lead would claim every
// follow-up that has none.
bool sameId(const std::optional<std::string>& a, const std::optional<std::string>& b) {
  return a && b && !a->empty() && *a == *b;
}

// Grey breaks out to the last return, which also serves any value outside the enum, so each path
// returns a colour.
const char* cssOf(CrmDealNextStep::Tone tone) {
  switch (tone) {
    case CrmDealNextStep::Tone::green:
      return "#16A34A";
    case CrmDealNextStep::Tone::red:
      return "#DC3545";
    case CrmDealNextStep::Tone::amber:
      return "#F59E0B";
    case CrmDealNextStep::Tone::grey:
      break;
  }
  return "#94A3B8";
}

// The colours of cssOf in decimal at 12% opacity, #16A34A being 22, 163, 74. Change the two
// functions together.
const char* tintOf(CrmDealNextStep::Tone tone) {
  switch (tone) {
    case CrmDealNextStep::Tone::green:
      return "rgba(22, 163, 74, 0.12)";
    case CrmDealNextStep::Tone::red:
      return "rgba(220, 53, 69, 0.12)";
    case CrmDealNextStep::Tone::amber:
      return "rgba(245, 158, 11, 0.12)";
    case CrmDealNextStep::Tone::grey:
      break;
  }
  return "rgba(148, 163, 184, 0.12)";
}

char32_t glyphOf(CrmDealNextStep::Case kind) {
  switch (kind) {
    case CrmDealNextStep::Case::won:
      return fw::ui::lucide::circleCheck;
    case CrmDealNextStep::Case::lost:
      return fw::ui::lucide::circleX;
    case CrmDealNextStep::Case::quoteSent:
      return fw::ui::lucide::fileText;
    case CrmDealNextStep::Case::due:
      return fw::ui::lucide::bellRing;
    case CrmDealNextStep::Case::nothing:
      break;
  }
  return fw::ui::lucide::clock;
}

}  // namespace

CrmDealNextStep crmDealNextStep(const CrmDeal& deal, const std::vector<CrmActivity>& activities,
                                const std::vector<CrmQuote>& quotes, std::int64_t nowMs,
                                const std::function<std::string(const std::optional<std::string>&)>& ago,
                                const std::string& language) {
  // Points into `activities`, so it must not outlive this call.
  std::vector<const CrmActivity*> open;
  for (const CrmActivity& activity : activities) {
    if (!activity.isOpenFollowUp()) continue;
    // Either id is enough, and an activity that matches on both is still added once.
    if (sameId(deal.customerId, activity.customerId) || sameId(deal.leadId, activity.leadId))
      open.push_back(&activity);
  }
  // Due times are compared as text, so the order follows time only while they share one sortable
  // format. Equal ones keep their order in the log.
  std::stable_sort(open.begin(), open.end(), [](const CrmActivity* a, const CrmActivity* b) {
    return a->dueAt.value_or("") < b->dueAt.value_or("");
  });
  const CrmActivity* next = open.empty() ? nullptr : open.front();
  std::int64_t sent = 0;
  std::int64_t accepted = 0;
  // Counts every quote it is given without looking at which deal it belongs to, so the caller has
  // to pass this deal's quotes only.
  for (const CrmQuote& quote : quotes) {
    if (quote.isSent()) ++sent;
    if (quote.isAccepted()) ++accepted;
  }

  CrmDealNextStep step;
  // Set before the cases are tried, so a won deal with an overdue follow-up is still keyed as
  // late.
  step.late = next && next->followUpOverdue(nowMs);
  // The order of the tests is the priority. A closed deal hides its follow-ups, and a follow-up
  // hides sent quotes: one follow-up and two sent quotes end in `due`, not `quoteSent`.
  if (deal.stage == "won") {
    step.kind = CrmDealNextStep::Case::won;
    step.tone = CrmDealNextStep::Tone::green;
    step.title = tr("crmNextWon", language);
    step.body = crmFill("crmNextWonBody", {{"n", std::to_string(accepted)}}, language);
  } else if (deal.isLost()) {
    step.kind = CrmDealNextStep::Case::lost;
    step.tone = CrmDealNextStep::Tone::red;
    step.title = tr("crmNextLost", language);
    step.body = deal.lostReason && !deal.lostReason->empty() ? *deal.lostReason : tr("crmNextLostNoReason", language);
  } else if (!next && sent > 0) {
    step.kind = CrmDealNextStep::Case::quoteSent;
    step.tone = CrmDealNextStep::Tone::amber;
    step.title = crmFill("crmNextQuoteSent", {{"n", std::to_string(sent)}}, language);
    step.body = tr("crmNextQuoteSentBody", language);
  } else if (!next) {
    step.kind = CrmDealNextStep::Case::nothing;
    step.tone = CrmDealNextStep::Tone::grey;
    step.title = tr("crmNextNone", language);
    step.body = tr("crmNextNoneBody", language);
  } else {
    step.kind = CrmDealNextStep::Case::due;
    step.tone = step.late ? CrmDealNextStep::Tone::red : CrmDealNextStep::Tone::amber;
    step.title = crmFill("crmNextDue", {{"day", ago(next->dueAt)}}, language);
    step.body = next->summary;
  }
  return step;
}

// The widget's name depends on lateness alone, while colour and icon depend on the case shown.
CrmDealNextStepCard::CrmDealNextStepCard(const CrmDealNextStep& step) : Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 12) {
  set_name(step.key());
  const std::string color = cssOf(step.tone);
  applyFixedStyle(*this, std::string("box { background: ") + tintOf(step.tone) +
                             "; border-radius: 12px; padding: 12px; }");
  auto& icon = *Gtk::make_managed<fw::ui::Icon>(glyphOf(step.kind));
  icon.set_valign(Gtk::ALIGN_START);
  applyFixedStyle(icon, "label { color: " + color + "; font-size: 20px; }");
  pack_start(icon, Gtk::PACK_SHRINK);
  auto& column = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
  auto& title = *Gtk::make_managed<Gtk::Label>(step.title);
  title.set_name("crm-deal-next-title");
  title.set_xalign(0);
  title.set_line_wrap(true);
  applyFixedStyle(title, "label { color: " + color + "; font-weight: 800; }");
  column.pack_start(title, Gtk::PACK_SHRINK);
  // A follow-up with an empty summary gives no body, and then no widget named crm-deal-next-body
  // exists.
  if (!step.body.empty()) {
    auto& body = *Gtk::make_managed<Gtk::Label>(step.body);
    body.set_name("crm-deal-next-body");
    body.set_xalign(0);
    body.set_line_wrap(true);
    applyFixedStyle(body, "label { color: #CBD5E1; }");
    column.pack_start(body, Gtk::PACK_SHRINK);
  }
  pack_start(column, Gtk::PACK_EXPAND_WIDGET);
  show_all();
}

}  // namespace app
