/*
 * Shows activity threads as cards under a row of lens chips. The chosen channel and the "names me"
 * switch are the only state; together with the organisation they form the key of the watched list,
 * so changing a lens sets the state and rebuilds, and the build then watches another list. The
 * build checks access first, then draws the chips, then shows a locked view, an error, a spinner
 * or the cards. A tap on a card leads to the record of the thread's client or lead.
 */
#include "features/crm/inbox_screen.h"

#include <gtkmm/scrolledwindow.h>
#include <log/debug_log.h>
#include <router/router.h>
#include <state/ref.h>
#include <text/trimmed_text.h>
#include <ui/icon.h>
#include <ui/lucide.h>

#include <vector>

#include "base/i18n/locale_provider.h"
#include "base/i18n/tr.h"
#include "components/fixed_style.h"
#include "components/forbidden_error.h"
#include "components/live_empty.h"
#include "components/live_error.h"
#include "components/live_loading.h"
#include "components/pull_list.h"
#include "components/role_locked_view.h"
#include "data/crm/crm_follow_up_providers.h"
#include "data/crm/crm_keys.h"
#include "data/crm/crm_providers.h"
#include "data/crm/crm_text.h"
#include "data/orgs/org_providers.h"
#include "features/crm/crm_display.h"
#include "features/crm/crm_kinds.h"
#include "features/crm/crm_record_sheets.h"
#include "navigation/router/route_opening.h"

namespace app {

namespace {

constexpr const char* kLogPrefix = "crm inbox: ";
// The channels a lens narrows to; notes, tasks and stage changes have none.
constexpr std::string_view kChannels[] = {"whatsapp", "call", "visit", "email", "meeting"};

// The colour text is written with the help of a buffer on this stack frame, so it is copied into a
// std::string at once. Eight characters hold a colour such as "#D4AF37", seven characters, and its
// terminator.
fw::ui::Icon& kindIcon(const std::string& kind, int size) {
  char buffer[8];
  auto& icon = *Gtk::make_managed<fw::ui::Icon>(crmKindIcon(kind));
  applyFixedStyle(icon, "label { color: " + std::string(crmCssColor(crmKindColor(kind), buffer)) +
                            "; font-size: " + std::to_string(size) + "px; }");
  return icon;
}

}  // namespace

// Trimming turns a name of blanks into an empty one, so the card falls back to its translated
// title. A customer name that is present wins over the contact name even when blank.
std::string ThreadCard::nameOf(const CrmThread& thread) {
  const CrmActivity& latest = thread.latest;
  return fw::trimmedText(latest.customerName ? *latest.customerName : latest.contactName.value_or(""));
}

ThreadCard::ThreadCard(fw::Ref& ref, const CrmThread& thread, std::function<void()> onOpen) {
  const std::string language = ref.watch(localeProvider);
  set_name("crm-thread-" + thread.key);
  set_relief(Gtk::RELIEF_NONE);
  applyFixedStyle(*this, "button { border-radius: 12px; }");
  auto& row = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 12);
  auto& lead = kindIcon(thread.latest.kind, 22);
  lead.set_valign(Gtk::ALIGN_START);
  row.pack_start(lead, Gtk::PACK_SHRINK);

  auto& column = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
  const std::string name = nameOf(thread);
  const std::string title =
      !name.empty() ? name : tr(thread.onLead() ? "crmFollowUpOnLead" : "crmInboxUnassigned", language);
  title_ = &crm_ui::rowLine("crm-thread-title", title, "color: #FFFFFF; font-weight: 800;");
  column.pack_start(*title_, Gtk::PACK_SHRINK);
  column.pack_start(crm_ui::rowLine("crm-thread-summary", thread.latest.summary, "color: #CBD5E1;", 2),
                    Gtk::PACK_SHRINK);
  const std::size_t count = thread.entries.size();
  // One entry takes the singular text; every other count takes the plural one with the number
  // filled in. The age is added only when the latest activity has a time.
  std::string meta = crmFill(ref, count == 1 ? "crmInboxEntry" : "crmInboxEntries", {{"n", std::to_string(count)}});
  if (!thread.latest.occurredAt.empty()) meta += " · " + crmAgo(ref, thread.latest.occurredAt);
  meta_ = &crm_ui::rowLine("crm-thread-meta", meta, "color: #94A3B8; font-size: 12px;");
  column.pack_start(*meta_, Gtk::PACK_SHRINK);
  row.pack_start(column, Gtk::PACK_EXPAND_WIDGET);

  auto& kinds = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
  kinds.set_valign(Gtk::ALIGN_CENTER);
  // Shows at most three icons, from the front of the list: of five kinds, those at 0, 1 and 2.
  for (std::size_t i = 0; i < thread.kinds.size() && i < 3; ++i) {
    auto& icon = kindIcon(thread.kinds[i], 14);
    icon.set_name("crm-thread-kind-" + thread.kinds[i]);
    kinds.pack_start(icon, Gtk::PACK_SHRINK);
  }
  row.pack_start(kinds, Gtk::PACK_SHRINK);
  add(row);
  row.show_all();
  // `opens_` records whether a click is connected, using the same two tests that
  // `CrmInboxScreen::open` uses to choose its target. A new kind of target has to be added in both
  // places.
  opens_ = thread.onClient() || thread.onLead();
  if (opens_) signal_clicked().connect(std::move(onOpen));
}

// The texts set here are read once, without watching; `build` sets title and tooltip again
// whenever the language changes. `ref_` is the last member, so it is constructed after the widgets
// its callback uses and destroyed before them.
CrmInboxScreen::CrmInboxScreen(fw::ProviderContainer& container, fw::Router& router)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 0),
      container_(container),
      router_(router),
      bar_("crm-inbox-bar", tr("crmInboxTitle", container.read(localeProvider)),
           tr("routeBack", container.read(localeProvider))),
      refresh_(fw::ui::lucide::refreshCw, tr("offRetry", container.read(localeProvider))),
      ref_(container, [this] { build(); }) {
  set_name("crm-inbox-screen");
  bar_.showBack(offersBackStep(container_, router_));
  bar_.signalBack().connect([this] { takeBackStep(container_, router_); });
  refresh_.set_name("crm-inbox-refresh");
  // Invalidates without a key, so the retry is not limited to the lens now chosen.
  refresh_.signal_clicked().connect([this] { container_.invalidate(crmThreadsProvider); });
  bar_.addAction(refresh_);
  lenses_.set_margin_start(16);
  lenses_.set_margin_end(16);
  lenses_.set_margin_top(8);
  // Must come before `show_all_children`, which would otherwise show the button and the lenses
  // before `build` has decided whether the user may see them. From then on `build` shows and hides
  // both explicitly.
  refresh_.set_no_show_all(true);
  lenses_.set_no_show_all(true);
  pack_start(bar_, Gtk::PACK_SHRINK);
  pack_start(lenses_, Gtk::PACK_SHRINK);
  pack_start(body_, Gtk::PACK_EXPAND_WIDGET);
  show_all_children();
  ref_.rebuild();
}

// Both halves of the lens change before the single rebuild, so no list is watched for a
// half-changed lens. The kind comes by value and so doesn't depend on the chip whose callback
// passed it, which the rebuild replaces.
void CrmInboxScreen::setLens(std::optional<std::string> kind, bool namedMe) {
  kind_ = std::move(kind);
  namedMe_ = namedMe;
  ref_.rebuild();
}

// Each chip changes its own half of the lens and passes the other on. With "call" chosen and the
// switch on, the all chip gives no kind with the switch still on, while the switch chip gives
// "call" with it off. Tapping the active channel keeps it; only the all chip clears it.
void CrmInboxScreen::buildLenses(const std::string& language) {
  auto& row = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  auto& all = *Gtk::make_managed<crm_ui::Chip>(tr("crmInboxAll", language), !kind_,
                                               [this] { setLens(std::nullopt, namedMe_); });
  all.set_name("crm-lens-all");
  row.pack_start(all, Gtk::PACK_SHRINK);
  for (std::string_view word : kChannels) {
    const std::string kind(word);
    auto& chip = *Gtk::make_managed<crm_ui::Chip>(
        tr(crmKindKey(kind), language), kind_ == kind, [this, kind] { setLens(kind, namedMe_); }, crmKindColor(kind));
    chip.set_name("crm-lens-" + kind);
    row.pack_start(chip, Gtk::PACK_SHRINK);
  }
  auto& named = *Gtk::make_managed<crm_ui::Chip>(
      tr("crmInboxNamedMe", language), namedMe_, [this] { setLens(kind_, !namedMe_); }, 0xFFD4AF37);
  named.set_name("crm-lens-named-me");
  named.set_image_from_icon_name("avatar-default-symbolic");
  named.set_always_show_image(true);
  row.pack_start(named, Gtk::PACK_SHRINK);
  auto& strip = *Gtk::make_managed<Gtk::ScrolledWindow>();
  // Scrolls sideways when the chips are wider than the window; without vertical scrolling the
  // strip keeps the full height of its row.
  strip.set_policy(Gtk::POLICY_AUTOMATIC, Gtk::POLICY_NEVER);
  strip.add(row);
  strip.show_all();
  lenses_.display(strip, false);
}

void CrmInboxScreen::build() {
  const std::string language = ref_.watch(localeProvider);
  bar_.setTitle(tr("crmInboxTitle", language));
  // Checked before the threads are watched, so a user without access doesn't cause them to be
  // requested from here.
  if (!ref_.watch(canUseCrmProvider)) {
    refresh_.hide();
    lenses_.hide();
    body_.display(*Gtk::make_managed<RoleLockedView>(container_));
    return;
  }
  refresh_.show();
  lenses_.show();
  refresh_.setTooltip(tr("offRetry", language));
  buildLenses(language);
  const std::optional<std::string> orgId = ref_.watch(effectiveOrgIdProvider);
  const auto threads = ref_.watch(crmThreadsProvider(CrmThreadsKey{kind_, namedMe_, orgId}));
  // An error counts only while there is no value, so a failed reload leaves the earlier threads on
  // screen.
  if (!threads.hasValue()) {
    if (threads.hasError()) {
      if (isForbiddenError(threads.exception())) return body_.display(*Gtk::make_managed<RoleLockedView>(container_));
      fw::debugLog(kLogPrefix, "the threads did not load");
      return body_.display(
          *Gtk::make_managed<LiveError>(container_, [this] { container_.invalidate(crmThreadsProvider); }));
    }
    return body_.display(*Gtk::make_managed<LiveLoading>(container_));
  }
  auto& column = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 8);
  column.set_margin_start(16);
  column.set_margin_end(16);
  column.set_margin_top(8);
  column.set_margin_bottom(24);
  auto& intro = *Gtk::make_managed<Gtk::Label>(tr("crmInboxIntro", language));
  intro.set_name("crm-inbox-intro");
  intro.set_xalign(0);
  intro.set_line_wrap(true);
  applyFixedStyle(intro, "label { color: #94A3B8; }");
  column.pack_start(intro, Gtk::PACK_SHRINK);
  if (threads.requireValue().empty())
    column.pack_start(*Gtk::make_managed<LiveEmpty>(container_, "crmInboxEmpty"), Gtk::PACK_EXPAND_WIDGET);
  // The callback copies the thread, since it runs after the loop's reference and the local
  // `threads` are gone.
  for (const CrmThread& thread : threads.requireValue())
    column.pack_start(*Gtk::make_managed<ThreadCard>(ref_, thread, [this, thread] { open(thread); }), Gtk::PACK_SHRINK);
  column.show_all();
  body_.display(pullList("crm-inbox-list", column, [this] { container_.invalidate(crmThreadsProvider); }));
}

// A thread on a client opens the client even if it has a lead as well. The lead id is dereferenced
// only after `onLead()` has held, and a thread on nobody does nothing.
void CrmInboxScreen::open(const CrmThread& thread) {
  if (thread.onClient()) {
    CrmClient client;
    client.id = thread.latest.customerId;
    client.name = ThreadCard::nameOf(thread);
    return openCrmClientRecord(*this, container_, client);
  }
  if (!thread.onLead()) return;
  CrmLead lead;
  lead.id = *thread.latest.leadId;
  openCrmLeadRecord(*this, container_, lead, ThreadCard::nameOf(thread));
}

}  // namespace app
