/*
 * Draws one entry of the conversation log as a card with icon, summary, details, tags, follow-up
 * date and pending badge. Two free functions turn an activity into the detail line and the tags
 * without touching widgets. The constructor lays out what stays the same for the activity, and
 * build() fills the three parts that depend on watched state such as language, user and pending
 * ids. Those parts are hidden when they have nothing to show, and the text getters report a hidden
 * part as empty.
 */
#include "features/crm/crm_activity_row.h"

#include <state/state.h>
#include <ui/icon.h>

#include <chrono>
#include <set>

#include "base/i18n/locale_provider.h"
#include "base/i18n/tr.h"
#include "base/time/iso_instant.h"
#include "base/time/org_time.h"
#include "components/fixed_style.h"
#include "components/pending_badge.h"
#include "data/crm/crm_keys.h"
#include "data/crm/crm_providers.h"
#include "data/crm/crm_text.h"
#include "data/orgs/org_providers.h"
#include "data/sync/sync_providers.h"
#include "features/crm/crm_call_clip_button.h"
#include "features/crm/crm_display.h"
#include "features/crm/crm_kinds.h"

namespace app {

namespace {

constexpr const char* kActivities = "crmActivities";
constexpr std::uint32_t kGold = 0xFFD4AF37;
constexpr std::uint32_t kRed = 0xFFDC3545;

// The buffer has room for a colour such as "#D4AF37", seven characters, and its terminator. The
// text is copied into the returned string before the buffer goes out of scope.
std::string cssOf(std::uint32_t color) {
  char buffer[8];
  return std::string(crmCssColor(color, buffer));
}

// style is pasted between the braces of a "label { }" rule, so callers pass bare declarations; the
// follow-up label relies on this to add a second rule.
Gtk::Label& textLabel(const std::string& name, const std::string& style) {
  auto& label = *Gtk::make_managed<Gtk::Label>();
  label.set_name(name);
  label.set_xalign(0);
  label.set_line_wrap(true);
  label.set_line_wrap_mode(Pango::WRAP_WORD_CHAR);
  applyFixedStyle(label, "label { " + style + " }");
  return label;
}

}  // namespace

// Collects the parts that are present and joins them at the end, so a missing one leaves no stray
// separator. With nothing to tell the result is empty, and build() hides the line.
std::string crmActivityMeta(const CrmActivity& activity, const std::string& age, bool pending,
                            const std::string& language) {
  std::vector<std::string> parts;
  if (!age.empty()) parts.push_back(age);
  if (activity.direction && !activity.direction->empty())
    parts.push_back(tr(crmDirectionKey(*activity.direction), language));
  if (activity.contactName && !activity.contactName->empty()) parts.push_back(*activity.contactName);
  if (activity.durationSec && *activity.durationSec > 0) {
    // Rounds up to whole minutes: 60 seconds give 119 / 60 = 1, 61 seconds give 120 / 60 = 2, and
    // a call of one second still counts as 1.
    const std::int64_t minutes = (*activity.durationSec + 59) / 60;
    // The two escapes are Unicode isolates that keep the number and "min" in left-to-right order
    // inside right-to-left text.
    parts.push_back("\u2066" + std::to_string(minutes) + " min\u2069");
  }
  // A recorded name wins. An entry without one is credited to the current user only while it is
  // pending; otherwise the author is left out.
  if (activity.loggedByName && !activity.loggedByName->empty())
    parts.push_back(*activity.loggedByName);
  else if (pending)
    parts.push_back(tr("crmLoggedByMe", language));
  std::string line;
  for (const std::string& part : parts) line += (line.empty() ? "" : " · ") + part;
  return line;
}

std::vector<CrmActivityTag> crmActivityTags(const CrmActivity& activity, const std::optional<std::string>& myId,
                                            const std::string& language) {
  std::vector<CrmActivityTag> tags;
  if (activity.outcome && !activity.outcome->empty()) tags.push_back({tr(crmOutcomeKey(*activity.outcome), language)});
  if (activity.raisedByRule()) tags.push_back({tr("crmRaisedByRule", language)});
  const std::vector<std::string> names = activity.mentionedNames();
  if (!names.empty()) {
    std::string text = tr("crmMentions", language) + ": ";
    // At most three names are written out and the rest are counted: five names end in "+2", three
    // names get no suffix.
    for (std::size_t i = 0; i < names.size() && i < 3; ++i) text += (i ? ", " : "") + names[i];
    if (names.size() > 3) text += " +" + std::to_string(names.size() - 3);
    tags.push_back({text});
  }
  if (activity.callSessionId && !activity.callSessionId->empty()) tags.push_back({tr("crmFromCall", language)});
  if (!tags.empty() && activity.namesUser(myId)) tags.push_back({tr("crmMentionsMe", language), true});
  return tags;
}

// The activity is moved into activity_, so the body reads the member and not the emptied
// parameter. ref_.rebuild() stands last because build() dereferences meta_, tags_ and followUp_.
CrmActivityRow::CrmActivityRow(fw::ProviderContainer& container, CrmActivity activity)
    : Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 10),
      container_(container),
      activity_(std::move(activity)),
      ref_(container, [this] { build(); }) {
  set_name("crm-entry-" + activity_.id);
  set_border_width(10);
  applyFixedStyle(*this, "box { background: #111A2C; border: 1px solid #273449; border-radius: 12px; }");
  const std::uint32_t color = crmKindColor(activity_.kind);
  auto& icon = *Gtk::make_managed<fw::ui::Icon>(crmKindIcon(activity_.kind));
  icon.set_valign(Gtk::ALIGN_START);
  applyFixedStyle(icon, "label { font-size: 20px; color: " + cssOf(color) + "; }");
  pack_start(icon, Gtk::PACK_SHRINK);

  auto& title = textLabel("crm-entry-title", "color: #FFFFFF; font-weight: 800;");
  title.set_text(activity_.summary);
  column_.pack_start(title, Gtk::PACK_SHRINK);
  meta_ = &textLabel("crm-entry-meta", "color: #94A3B8; font-size: 12px;");
  column_.pack_start(*meta_, Gtk::PACK_SHRINK);
  if (activity_.body && !activity_.body->empty()) {
    auto& body = textLabel("crm-entry-body", "color: #E2E8F0;");
    body.set_text(*activity_.body);
    column_.pack_start(body, Gtk::PACK_SHRINK);
  }
  tags_ = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 6);
  tags_->set_name("crm-entry-tags-" + activity_.id);
  column_.pack_start(*tags_, Gtk::PACK_SHRINK);
  // The clip button needs both the kind "call" and a session id, whereas the tag made from the
  // session id appears for other kinds too.
  if (activity_.kind == "call" && activity_.callSessionId && !activity_.callSessionId->empty())
    column_.pack_start(*Gtk::make_managed<CrmCallClipButton>(container_, activity_.id, *activity_.callSessionId),
                       Gtk::PACK_SHRINK);
  // Closes the rule that textLabel() opens and starts another for the class crm-late; textLabel()
  // adds the last brace. The label is gold by default and turns red when build() adds the class,
  // as the selector with the class is the more specific one.
  followUp_ = &textLabel("crm-entry-follow-up", "font-weight: 800; color: " + cssOf(kGold) +
                                                    "; }"
                                                    " label.crm-late { color: " +
                                                    cssOf(kRed) + ";");
  column_.pack_start(*followUp_, Gtk::PACK_SHRINK);
  pack_start(column_, Gtk::PACK_EXPAND_WIDGET);
  auto& badge = *Gtk::make_managed<PendingBadge>(container_, kActivities, activity_.id);
  badge.set_valign(Gtk::ALIGN_START);
  pack_end(badge, Gtk::PACK_SHRINK);
  show_all();
  // From here on a show_all() from a parent passes over these three parts, so it cannot reveal one
  // that build() has hidden.
  for (Gtk::Widget* part :
       {static_cast<Gtk::Widget*>(meta_), static_cast<Gtk::Widget*>(tags_), static_cast<Gtk::Widget*>(followUp_)})
    part->set_no_show_all(true);
  ref_.rebuild();
}

void CrmActivityRow::build() {
  const std::string language = ref_.watch(localeProvider);
  const std::optional<std::string> myId = ref_.watch(crmMyIdProvider);
  const auto pendingIds = ref_.watch(pendingRowIdsProvider(std::string(kActivities)));
  // While the pending ids are not loaded the entry counts as not pending.
  const bool pending = pendingIds.hasValue() && pendingIds.requireValue().contains(activity_.id);
  const std::string age = activity_.occurredAt.empty() ? std::string() : crmAgo(ref_, activity_.occurredAt);
  const std::string meta = crmActivityMeta(activity_, age, pending, language);
  meta_->set_text(meta);
  meta_->set_visible(!meta.empty());

  // build() runs many times on the same box, so the old pills go first or the tags would pile up.
  // get_children() returns its own list, which makes removing during the loop possible.
  for (Gtk::Widget* child : tags_->get_children()) tags_->remove(*child);
  const std::uint32_t color = crmKindColor(activity_.kind);
  for (const CrmActivityTag& tag : crmActivityTags(activity_, myId, language)) {
    auto& pill = *Gtk::make_managed<crm_ui::Tag>(tag.text, tag.namesMe ? kGold : color);
    tags_->pack_start(pill, Gtk::PACK_SHRINK);
  }
  // The pills are shown one by one because show_all() on tags_ does nothing while its no-show-all
  // flag is set.
  for (Gtk::Widget* pill : tags_->get_children()) pill->show();
  tags_->set_visible(!tags_->get_children().empty());

  // The time zone and the clock are watched in this branch alone, so other entries are not rebuilt
  // when those change.
  if (activity_.isOpenFollowUp()) {
    const std::string zone = ref_.watch(orgTimezoneProvider);
    const InstantClock clock = ref_.watch(instantClockProvider);
    // The clock provider may hold an empty function; the system clock is used then.
    const auto now = clock ? clock() : std::chrono::system_clock::now();
    const std::int64_t nowMs = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count();
    const bool overdue = activity_.followUpOverdue(nowMs);
    std::string day = formatOrg(*activity_.dueAt, zone, language);
    // Keeps the text before the first space, the day without the time. If there is no space,
    // find() gives npos and the whole text stays.
    day = day.substr(0, day.find(' '));
    // The date reads left to right inside Arabic text.
    std::string text = tr("crmFollowUp", language) + ": \u2066" + day + "\u2069";
    if (overdue) text += " · " + tr("crmOverdue", language);
    followUp_->set_text(text);
    // The label is reused between builds, so the class has to be taken off again when the entry is
    // no longer overdue.
    if (overdue)
      followUp_->get_style_context()->add_class("crm-late");
    else
      followUp_->get_style_context()->remove_class("crm-late");
    followUp_->set_visible(true);
  } else {
    followUp_->set_visible(false);
  }
}

// Visibility is checked first because hiding a label does not clear its text.
std::string CrmActivityRow::metaText() const { return meta_->get_visible() ? meta_->get_text().raw() : ""; }

std::vector<std::string> CrmActivityRow::tagTexts() const {
  std::vector<std::string> out;
  if (!tags_->get_visible()) return out;
  for (const Gtk::Widget* child : tags_->get_children())
    if (const auto* label = dynamic_cast<const Gtk::Label*>(child)) out.push_back(label->get_text().raw());
  return out;
}

// build() hides this label without emptying it, so a follow-up that is no longer open would
// otherwise still report its old text.
std::string CrmActivityRow::followUpText() const { return followUp_->get_visible() ? followUp_->get_text().raw() : ""; }

}  // namespace app
