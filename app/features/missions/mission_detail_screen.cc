/*
 * Shows one mission, looked up by its id, and gives a manager the buttons to assign it, move its
 * status or edit it. build() is the rebuild callback of ref_ and puts an error, a loading view or
 * body() into the slot below the bar. body() makes its cards anew from the mission each time, so
 * the widgets hold nothing that has to survive a rebuild. The buttons keep their own copy of the
 * mission and pass a new sheet to open().
 */
#include "features/missions/mission_detail_screen.h"

#include <async/spawn.h>
#include <gtkmm/label.h>
#include <log/debug_log.h>
#include <router/router.h>
#include <ui/action_button.h>
#include <ui/centred_column.h>

#include "base/i18n/locale_provider.h"
#include "base/i18n/tr.h"
#include "components/fixed_style.h"
#include "components/live_error.h"
#include "components/live_loading.h"
#include "components/ops_app_bar.h"
#include "components/ops_chip.h"
#include "components/pending_badge.h"
#include "components/show_ops_sheet.h"
#include "components/wrapped_label.h"
#include "data/concrete/concrete_labels.h"
#include "data/missions/mission_labels.h"
#include "data/missions/mission_lifecycle.h"
#include "data/missions/mission_providers.h"
#include "data/orgs/org_providers.h"
#include "features/missions/mission_assign_sheet.h"
#include "features/missions/mission_edit_sheet.h"
#include "features/missions/mission_transition_sheet.h"
#include "navigation/router/route_opening.h"

namespace app {

namespace {

constexpr const char* kLogPrefix = "missions: ";
constexpr int kContentWidth = 720;
constexpr char kCardCss[] = "* { background-color: #1E293B; border-radius: 16px; padding: 16px; }";
constexpr char kPrimaryCss[] = "* { background-color: #F79527; background-image: none; color: #FFFFFF; }";

Gtk::Box& card(const std::string& name) {
  auto& box = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 8);
  box.set_name(name);
  applyFixedStyle(box, kCardCss);
  return box;
}

// A label and its value: the label in a column 120 wide.
Gtk::Widget& row(const std::string& key, const std::string& label, const std::string& value) {
  auto& line = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 12);
  line.set_name("mission-row-" + key);
  Gtk::Label& name = wrappedLabel(label, "* { color: #94A3B8; font-size: 13px; }");
  name.set_size_request(120, -1);
  Gtk::Label& shown = wrappedLabel(value, "* { color: #FFFFFF; font-size: 14px; font-weight: 600; }");
  shown.set_name("mission-row-" + key + "-value");
  line.pack_start(name, Gtk::PACK_SHRINK);
  line.pack_start(shown, Gtk::PACK_EXPAND_WIDGET);
  return line;
}

// "Truck 4" with the detail "AB 12" gives "Truck 4 • AB 12"; a missing or empty detail gives the
// name alone, without a dangling dot.
std::string withDetail(const MissionRef& ref, const std::optional<std::string>& detail) {
  if (detail && !detail->empty()) return ref.name + " • " + *detail;
  return ref.name;
}

// A site whose name is empty counts as not chosen, so the row is never blank.
std::string siteText(const std::optional<MissionRef>& site, const std::string& language) {
  if (!site || site->name.empty()) return tr("missionsNotChosen", language);
  return site->name;
}

// Waits for the sheet to close and drops its result, which this screen does not use.
fw::Task<void> waitClosed(fw::Task<std::any> closing) { co_await std::move(closing); }

}  // namespace

MissionsDetailScreen::MissionsDetailScreen(fw::ProviderContainer& container, fw::Router& router, std::string missionId)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 0),
      container_(container),
      router_(router),
      missionId_(std::move(missionId)),
      bar_(opsAppBar("mission-detail-bar", tr("missionsTitleDetail", container.read(localeProvider)))),
      ref_(container, [this] { build(); }) {
  set_name("mission-detail");
  applyFixedStyle(*this, "* { background-color: #0F172A; }");
  // Decided once, when the screen is made; build() changes only the bar's title.
  bar_.showBack(offersBackStep(container_, router_));
  bar_.signalBack().connect([this] { takeBackStep(container_, router_); });
  pack_start(bar_, Gtk::PACK_SHRINK);
  pack_start(slot_, Gtk::PACK_EXPAND_WIDGET);
  show_all_children();
  // The first build waits until the bar and the slot are packed, as it writes to both.
  ref_.rebuild();
}

// Assigning leads when no status can follow or when the vehicle or the driver is missing. A
// mission with a vehicle but no driver gives true; one with both and a possible next status gives
// false, and the status change leads instead.
bool MissionsDetailScreen::assignIsPrimary(const Mission& mission) {
  return allowedMissionTransitions(mission.status).empty() || !mission.vehicleId || !mission.driverId;
}

void MissionsDetailScreen::build() {
  const std::string language = ref_.watch(localeProvider);
  bar_.setTitle(tr("missionsTitleDetail", language));
  const auto mission = ref_.watch(missionProvider(missionId_));
  // The value is tested before the error, so if both are present the mission stays on the screen.
  if (!mission.hasValue()) {
    if (mission.hasError()) {
      fw::debugLog(kLogPrefix, "the mission did not load");
      // Retrying drops the provider's state; this screen watches the same provider and id, so the
      // new load comes back through build().
      auto& error =
          *Gtk::make_managed<LiveError>(container_, [this] { container_.invalidate(missionProvider(missionId_)); });
      error.set_name("mission-detail-error");
      return slot_.display(error);
    }
    auto& loading = *Gtk::make_managed<LiveLoading>(container_);
    loading.set_name("mission-detail-loading");
    return slot_.display(loading);
  }
  slot_.display(body(mission.requireValue(), language));
}

Gtk::Widget& MissionsDetailScreen::body(const Mission& mission, const std::string& language) {
  auto& scroller = *Gtk::make_managed<Gtk::ScrolledWindow>();
  // Scrolls up and down only. The content has to fit the width, which is why long texts use
  // wrapped labels.
  scroller.set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  auto& column = *Gtk::make_managed<fw::ui::CentredColumn>(kContentWidth, 16);
  column.set_margin_top(16);
  column.set_margin_bottom(24);
  column.set_margin_start(16);
  column.set_margin_end(16);
  column.pack_start(headerCard(mission, language), Gtk::PACK_SHRINK);
  // Watched on its own line: inside the condition, a finished mission would skip the watch and the
  // screen would not follow this provider.
  const bool manager = ref_.watch(canManageMissionsProvider);
  // A mission in a terminal status gets no buttons at all, not even the one for editing.
  if (manager && !isTerminalMission(mission.status)) addActions(column, mission, language);
  column.pack_start(scheduleCard(mission, language), Gtk::PACK_SHRINK);
  column.pack_start(historyCard(mission, language), Gtk::PACK_SHRINK);
  scroller.add(column);
  scroller.show_all();
  return scroller;
}

Gtk::Widget& MissionsDetailScreen::headerCard(const Mission& mission, const std::string& language) {
  Gtk::Box& box = card("mission-header");
  auto& head = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 12);
  const std::string number = mission.missionNumber.empty() ? tr("missionsDetail", language) : mission.missionNumber;
  Gtk::Label& title = wrappedLabel(number, "* { color: #FFFFFF; font-size: 18px; font-weight: 800; }");
  title.set_name("mission-number");
  auto& chip = *Gtk::make_managed<OpsChip>(missionStatusLabelIn(mission.status, language),
                                           fw::ui::Color::rgb(missionStatusColor(mission.status) & 0xFFFFFF));
  chip.set_name("mission-status");
  head.pack_start(title, Gtk::PACK_EXPAND_WIDGET);
  // The chip is packed from the end first and so takes the outer edge; the badge packed after it
  // sits between the title and the chip.
  head.pack_end(chip, Gtk::PACK_SHRINK);
  // A change queued here and not yet on the server is marked as on the list's card.
  head.pack_end(*Gtk::make_managed<PendingBadge>(container_, "missions", mission.id), Gtk::PACK_SHRINK);
  box.pack_start(head, Gtk::PACK_SHRINK);
  // A missing vehicle shows a dash, a missing driver the word for unassigned.
  const std::string vehicle = mission.vehicle ? withDetail(*mission.vehicle, mission.vehicle->plate) : "—";
  const std::string driver =
      mission.driver ? withDetail(*mission.driver, mission.driver->phone) : tr("missionsUnassigned", language);
  box.pack_start(row("type", tr("missionsType", language), tr(missionTypeKey(mission.missionType), language)),
                 Gtk::PACK_SHRINK);
  box.pack_start(row("vehicle", tr("missionsVehicle", language), vehicle), Gtk::PACK_SHRINK);
  box.pack_start(row("driver", tr("missionsDriver", language), driver), Gtk::PACK_SHRINK);
  box.pack_start(row("origin", tr("missionsLeavingFrom", language), siteText(mission.originSite, language)),
                 Gtk::PACK_SHRINK);
  // Without a destination site the mission goes to its construction site, as its card says.
  const std::optional<MissionRef>& destination = mission.destinationSite && !mission.destinationSite->name.empty()
                                                     ? mission.destinationSite
                                                     : mission.constructionSite;
  box.pack_start(row("destination", tr("missionsDestination", language), siteText(destination, language)),
                 Gtk::PACK_SHRINK);
  // Shown even when the destination row has fallen back to this same site, so the two rows can
  // read alike.
  box.pack_start(row("site", tr("missionsSite", language), siteText(mission.constructionSite, language)),
                 Gtk::PACK_SHRINK);
  return box;
}

// Adds the buttons in order of weight. Exactly one of assign and change status is filled and
// stands first: if assigning does not lead, assignIsPrimary() has already found a next status, so
// the status button is sure to be there.
void MissionsDetailScreen::addActions(Gtk::Box& column, const Mission& mission, const std::string& language) {
  const std::vector<std::string> next = allowedMissionTransitions(mission.status);
  const bool assignFirst = assignIsPrimary(mission);
  // Captures by reference, which is fine as it is called only within this method; the click
  // handlers connected to its buttons run later and need copies.
  auto button = [&](const char* name, const char* key, bool primary) -> fw::ui::ActionButton& {
    using Kind = fw::ui::ActionButton::Kind;
    auto& action = *Gtk::make_managed<fw::ui::ActionButton>(tr(key, language), primary ? Kind::filled : Kind::outlined);
    action.set_name(name);
    action.set_size_request(-1, primary ? 52 : 48);
    if (primary) applyFixedStyle(action, kPrimaryCss);
    column.pack_start(action, Gtk::PACK_SHRINK);
    return action;
  };
  // Copies the mission, because a click comes long after this call and the reference may be gone
  // by then. The sheet, too, is made only on the click, so each opening starts from the values
  // shown when the button was built.
  auto assign = [this, mission] { open(*Gtk::make_managed<MissionAssignSheet>(container_, mission)); };
  // This line and its counterpart below exclude each other, so there is one assign button, placed
  // above or below the status button.
  if (assignFirst) button("mission-assign", "missionsAssign", true).signal_clicked().connect(assign);
  // Without a next status there is nothing to choose, and assign is then the filled button.
  if (!next.empty())
    button("mission-change-status", "missionsChangeStatus", !assignFirst)
        .signal_clicked()
        .connect(
            [this, mission, next] { open(*Gtk::make_managed<MissionTransitionSheet>(container_, mission, next)); });
  if (!assignFirst) button("mission-assign", "missionsAssign", false).signal_clicked().connect(assign);
  auto& edit =
      *Gtk::make_managed<fw::ui::ActionButton>(tr("w9oMissionEdit", language), fw::ui::ActionButton::Kind::text);
  edit.set_name("mission-edit");
  edit.set_size_request(-1, 48);
  edit.signal_clicked().connect([this, mission] { open(*Gtk::make_managed<MissionEditSheet>(container_, mission)); });
  column.pack_start(edit, Gtk::PACK_SHRINK);
}

// The planned start and end have a row even when unset, while the actual times appear only once
// they exist.
Gtk::Widget& MissionsDetailScreen::scheduleCard(const Mission& mission, const std::string& language) {
  Gtk::Box& box = card("mission-schedule");
  box.pack_start(wrappedLabel(tr("missionsSchedule", language), "* { color: #FFFFFF; font-weight: 700; }"),
                 Gtk::PACK_SHRINK);
  box.pack_start(row("start", tr("missionsStart", language), formatMissionTime(ref_, mission.scheduledStart)),
                 Gtk::PACK_SHRINK);
  box.pack_start(row("end", tr("missionsEnd", language), formatMissionTime(ref_, mission.scheduledEnd)),
                 Gtk::PACK_SHRINK);
  if (mission.actualStart)
    box.pack_start(
        row("actual-start", tr("missionsActualStart", language), formatMissionTime(ref_, mission.actualStart)),
        Gtk::PACK_SHRINK);
  if (mission.actualEnd)
    box.pack_start(row("actual-end", tr("missionsActualEnd", language), formatMissionTime(ref_, mission.actualEnd)),
                   Gtk::PACK_SHRINK);
  // Pairs each heading's key with a pointer to its text, so the texts are not copied; the mission
  // outlives the loop.
  const std::pair<const char*, const std::optional<std::string>*> texts[] = {
      {"missionsInstructions", &mission.instructions}, {"missionsNotes", &mission.notes}};
  for (const auto& [key, text] : texts) {
    // The first test is for no text, the second for an empty one; either way the heading is left
    // out as well.
    if (!*text || (*text)->empty()) continue;
    box.pack_start(wrappedLabel(tr(key, language), "* { color: #94A3B8; font-size: 13px; }"), Gtk::PACK_SHRINK);
    box.pack_start(wrappedLabel(**text, "* { color: #CBD5E1; }"), Gtk::PACK_SHRINK);
  }
  return box;
}

Gtk::Widget& MissionsDetailScreen::historyCard(const Mission& mission, const std::string& language) {
  Gtk::Box& box = card("mission-history");
  box.pack_start(wrappedLabel(tr("missionsHistory", language), "* { color: #FFFFFF; font-weight: 700; }"),
                 Gtk::PACK_SHRINK);
  // An empty history still gets its card, with a line that says so.
  if (mission.statusHistory.empty()) {
    Gtk::Label& none = wrappedLabel(tr("missionsNoHistory", language), "* { color: #94A3B8; }");
    none.set_name("mission-no-history");
    box.pack_start(none, Gtk::PACK_SHRINK);
    return box;
  }
  // The arrow points the way the text is read, from the old status to the new one. Either a
  // right-to-left widget or Arabic as the language turns it round.
  const std::string arrow = get_direction() == Gtk::TEXT_DIR_RTL || language == "ar" ? " ← " : " → ";
  // Entries appear in the order the mission holds them, and the index makes the widget names: the
  // first is mission-history-0, its text mission-history-0-text.
  for (std::size_t i = 0; i < mission.statusHistory.size(); ++i) {
    const MissionHistoryEntry& entry = mission.statusHistory[i];
    std::string text = missionStatusLabelIn(entry.newStatus, language);
    // An entry without a previous status shows the new one alone; otherwise "A" followed by "B"
    // reads "A → B".
    if (entry.previousStatus) text = missionStatusLabelIn(*entry.previousStatus, language) + arrow + text;
    auto& line = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 10);
    line.set_name("mission-history-" + std::to_string(i));
    // The dot takes the colour of the status that was entered, not the one that was left.
    const std::string colour = fw::ui::Color::rgb(missionStatusColor(entry.newStatus) & 0xFFFFFF).css();
    line.pack_start(wrappedLabel("●", "* { color: " + colour + "; font-size: 8px; }"), Gtk::PACK_SHRINK);
    auto& texts = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
    Gtk::Label& step = wrappedLabel(text, "* { color: #FFFFFF; }");
    step.set_name("mission-history-" + std::to_string(i) + "-text");
    texts.pack_start(step, Gtk::PACK_SHRINK);
    texts.pack_start(wrappedLabel(formatMissionTime(ref_, entry.changedAt), "* { color: #94A3B8; font-size: 12px; }"),
                     Gtk::PACK_SHRINK);
    line.pack_start(texts, Gtk::PACK_EXPAND_WIDGET);
    box.pack_start(line, Gtk::PACK_SHRINK);
  }
  return box;
}

// Shows the sheet and returns at once; the spawned task does the waiting.
void MissionsDetailScreen::open(Gtk::Widget& sheet) {
  // showOpsSheet() is called before the task is spawned, so an exception from the call itself
  // arrives here. It is logged and the screen stays usable.
  try {
    fw::spawn(waitClosed(showOpsSheet(*this, sheet)), kLogPrefix);
  } catch (const std::exception& e) {
    fw::debugLog(kLogPrefix, std::string("the mission sheet did not open: ") + e.what());
  }
}

}  // namespace app
