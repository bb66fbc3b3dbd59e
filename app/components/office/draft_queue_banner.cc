/*
 * Turns the queue of unsent office drafts into a card of rows and starts the work its buttons ask
 * for. Control begins in the constructor, whose rebuild runs build(); that watches the locale and
 * the drafts, throws the old rows away and makes new ones through addRow(). The button handlers do
 * not edit the rows themselves: they spawn tasks on the office API, and the card follows when the
 * watched drafts change. Those tasks can outlast the widget, so sendAndTell() checks a lifetime
 * token before it touches the banner again.
 */
#include "components/office/draft_queue_banner.h"

#include <async/spawn.h>
#include <gtkmm/button.h>
#include <gtkmm/label.h>
#include <state/state.h>
#include <ui/action_button.h>
#include <ui/icon.h>
#include <ui/lucide.h>

#include "base/api/api_failure.h"
#include "base/i18n/locale_provider.h"
#include "base/i18n/tr.h"
#include "components/fixed_style.h"
#include "components/supply/supply_actions.h"
#include "data/office/office_providers.h"
#include "data/supply/supply_labels.h"

namespace app::office {

namespace {

// Two codes have a text of their own; any other code, and the empty one draftSubtitle() passes
// when a draft has none, gets the general refusal text.
std::string reasonOf(const std::string& errorCode, const std::string& lang) {
  if (errorCode == "duplicate") return tr("offDuplicateTitle", lang);
  if (errorCode == "possibleDuplicate") return tr("offPossibleDupTitle", lang);
  return tr("offDraftRefused", lang);
}

// The label is managed, so the caller must put it in a container, which then owns it.
Gtk::Label& label(const std::string& text) {
  auto* l = Gtk::make_managed<Gtk::Label>(text);
  l->set_xalign(0);
  l->set_line_wrap(true);
  return *l;
}

// The subtitle of a refused draft: its reason
// and, when it has matches, their labels joined by ", ", the two joined by " — ".
std::string draftSubtitle(const OfficeDraft& draft, const std::string& lang) {
  std::string text = reasonOf(draft.errorCode.value_or(""), lang);
  if (draft.matches.empty()) return text;
  std::string labels;
  // The separator goes in front of a label once there is text before it: labels "A" and "B" give
  // "A, B".
  for (const DuplicateMatch& match : draft.matches) labels += (labels.empty() ? "" : ", ") + match.label;
  return text + " — " + labels;
}

}  // namespace

DraftQueueBanner::DraftQueueBanner(fw::ProviderContainer& container, std::string kind,
                                   std::function<void(const OfficeDraft&)> correct)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 0),
      kind_(std::move(kind)),
      correct_(std::move(correct)),
      ref_(container, [this] { build(); }) {
  set_name("draft-queue-banner");
  // Keeps a show_all() of the surrounding screen from revealing an empty banner; build() alone
  // decides between show() and hide().
  set_no_show_all(true);
  applyFixedStyle(card_, "box { background-color: rgba(37, 99, 235, 0.08); border-radius: 8px; padding: 8px 12px; }");
  pack_start(card_, Gtk::PACK_SHRINK);
  // The first build comes last because it fills card_ and reads kind_ and correct_, which must be
  // ready by then.
  ref_.rebuild();
}

// Rebuilds the card from scratch on each run. A queue that could not be read and has no earlier
// value leaves `mine` empty, so the banner hides just as it does for a queue without drafts of
// this kind.
void DraftQueueBanner::build() {
  const std::string lang = ref_.watch(localeProvider);
  const auto drafts = ref_.watch(officeDraftsProvider);
  // While the queue is read again, the last rows stay rather than blink away.
  if (drafts.isLoading() && !drafts.hasValue()) return;
  // These are plain pointers to children of card_, so they are dropped before the children are
  // removed; otherwise the fold could reach destroyed widgets.
  waitingRows_.clear();
  for (Gtk::Widget* child : card_.get_children()) card_.remove(*child);
  std::vector<OfficeDraft> mine;
  if (drafts.hasValue())
    for (const OfficeDraft& draft : drafts.requireValue())
      if (draft.kind == kind_) mine.push_back(draft);
  if (mine.empty()) {
    hide();
    return;
  }
  // Counts this kind's waiting drafts only; refused ones are left out. With three drafts of which
  // one was refused, the line says 2.
  const auto waiting = std::count_if(mine.begin(), mine.end(), [](const OfficeDraft& d) { return d.waiting(); });
  if (waiting > 0) {
    auto* line = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
    line->pack_start(*Gtk::make_managed<fw::ui::Icon>(fw::ui::lucide::clock), Gtk::PACK_SHRINK);
    Gtk::Label& count = label(supply::trArgs(lang, "offDraftsWaiting", {{"n", std::to_string(waiting)}}));
    count.set_name("offDraftsWaiting");
    auto* toggle = Gtk::make_managed<Gtk::Button>();
    toggle->set_name("offShowWaiting");
    toggle->set_relief(Gtk::RELIEF_NONE);
    toggle->add(count);
    // The flag is a member, so an opened fold stays open when a later build replaces the rows.
    toggle->signal_clicked().connect([this] {
      showWaiting_ = !showWaiting_;
      showWaitingRows();
    });
    line->pack_start(*toggle, Gtk::PACK_EXPAND_WIDGET);
    auto* send = Gtk::make_managed<fw::ui::ActionButton>(tr("offSendNow", lang), fw::ui::ActionButton::Kind::text);
    send->set_name("offSendNow");
    send->signal_clicked().connect([this] { sendNow(); });
    line->pack_end(*send, Gtk::PACK_SHRINK);
    card_.pack_start(*line, Gtk::PACK_SHRINK);
  }
  // Rows keep the order of the queue, waiting and refused mixed. Two waiting drafts put four
  // widgets into waitingRows_, since addRow() answers a row and its actions for each.
  for (const OfficeDraft& draft : mine) {
    if (!draft.waiting()) {
      addRow(draft, draftSubtitle(draft, lang), lang);
      continue;
    }
    for (Gtk::Widget* part : addRow(draft, tr("offDraftQueued", lang), lang)) {
      // Its insides are shown now: show_all stops at a widget kept out of it, so the
      // fold only shows or hides the part itself.
      part->show_all();
      part->set_no_show_all(true);
      waitingRows_.push_back(part);
    }
  }
  card_.show_all();
  // Must follow the loop, which collects the parts, and gives the new ones the state the user last
  // chose.
  showWaitingRows();
  show();
}

void DraftQueueBanner::showWaitingRows() {
  for (Gtk::Widget* part : waitingRows_) part->set_visible(showWaiting_);
}

// One draft: its label, why it is there (queued, or the reason of its refusal), "Save
// anyway" for a possible duplicate and "Discard".
std::vector<Gtk::Widget*> DraftQueueBanner::addRow(const OfficeDraft& draft, const std::string& subtitleText,
                                                   const std::string& lang) {
  // errorCode is optional; comparing an empty one with the text is simply false, so a waiting
  // draft without a code does not count as possible duplicate.
  const bool possible = draft.errorCode == "possibleDuplicate";
  auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  row->set_name("draft-" + draft.key);
  const bool refused = !draft.waiting();
  auto* icon = Gtk::make_managed<fw::ui::Icon>(!refused   ? fw::ui::lucide::clock
                                               : possible ? fw::ui::lucide::circleHelp
                                                          : fw::ui::lucide::circleAlert);
  if (refused) applyFixedStyle(*icon, std::string("label { color: ") + (possible ? "#F59E0B" : "#DC3545") + "; }");
  row->pack_start(*icon, Gtk::PACK_SHRINK);
  auto* texts = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  Gtk::Label& title = label(draft.label);
  title.set_name("draft-title-" + draft.key);
  Gtk::Label& subtitle = label(subtitleText);
  subtitle.set_name("draft-subtitle-" + draft.key);
  subtitle.get_style_context()->add_class("dim-label");
  texts->pack_start(title, Gtk::PACK_SHRINK);
  texts->pack_start(subtitle, Gtk::PACK_SHRINK);
  row->pack_start(*texts, Gtk::PACK_EXPAND_WIDGET);
  card_.pack_start(*row, Gtk::PACK_SHRINK);
  // The actions are a second child of card_ beneath the row, not part of it, which is why both are
  // returned and folded together.
  auto* actions = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 4);
  actions->set_halign(Gtk::ALIGN_END);
  if (possible) {
    auto* keep = Gtk::make_managed<fw::ui::ActionButton>(tr("offKeepBoth", lang), fw::ui::ActionButton::Kind::text);
    keep->set_name("offKeepBoth-" + draft.key);
    // The key is copied into the handler because the draft belongs to a list that is local to
    // build() and gone by the time of the click.
    keep->signal_clicked().connect([this, key = draft.key] { keepBoth(key); });
    actions->pack_start(*keep, Gtk::PACK_SHRINK);
  }
  // Correcting is offered for a waiting draft and only if the owner gave a callback; an empty
  // std::function would throw when called.
  if (!refused && correct_) {
    auto* fix = Gtk::make_managed<fw::ui::ActionButton>(tr("offCorrect", lang), fw::ui::ActionButton::Kind::text);
    fix->set_name("offCorrect-" + draft.key);
    // Captures the whole draft by value, as the callback needs more than the key and the list in
    // build() no longer exists then.
    fix->signal_clicked().connect([this, draft] { correct_(draft); });
    actions->pack_start(*fix, Gtk::PACK_SHRINK);
  }
  auto* drop = Gtk::make_managed<fw::ui::ActionButton>(tr("offDiscard", lang), fw::ui::ActionButton::Kind::text);
  drop->set_name("offDiscard-" + draft.key);
  drop->signal_clicked().connect([this, key = draft.key] { discard(key); });
  actions->pack_start(*drop, Gtk::PACK_SHRINK);
  card_.pack_start(*actions, Gtk::PACK_SHRINK);
  return {row, actions};
}

namespace {

// What "Send now" tells: a lost connection as such, a server that stopped the flush by
// its own text, and nothing when drafts were only refused (their rows show) or another
// flush was running.
fw::Task<void> sendAndTell(std::shared_ptr<OfficeApi> api, fw::ProviderContainer* container, Gtk::Widget* banner,
                           fw::LifetimeToken alive, std::function<fw::Task<FlushResult>()> flush) {
  // The failure is kept rather than handled in the catch block, so that success and failure both
  // pass the lifetime check below. `api` and `flush` are held by value in the coroutine and
  // therefore last as long as the flush they started.
  std::exception_ptr failure;
  FlushResult result;
  try {
    result = co_await flush();
  } catch (...) {
    failure = std::current_exception();
  }
  // From here on the raw container and banner pointers are used, so a banner that went away during
  // the wait ends the task here, without a message or a log entry.
  if (!alive) co_return;
  const std::string lang = container->read(localeProvider);
  if (failure) {
    logUnlessCancelled("office: ", "the drafts were not sent", failure);
    supply::showSupplySnack(*banner, officeErrorText(lang, failure), true);
  } else if (result.sent == 0 && result.stop == FlushStop::offline) {
    supply::showSupplySnack(*banner, tr("supErrOffline", lang), true);
  } else if (result.sent == 0 && result.stop == FlushStop::server) {
    supply::showSupplySnack(*banner, officeErrorText(lang, result.failure), true);
  }
}

}  // namespace

// The lambda holds its own reference to the API, so the flush does not depend on the banner; the
// banner is passed along just for showing the outcome.
void DraftQueueBanner::sendNow() {
  auto api = ref_.container().read(officeApiProvider);
  fw::spawn(sendAndTell(api, &ref_.container(), this, lifetime_.token(), [api] { return api->flushDrafts(); }),
            "office: send now");
}

// Confirms the one draft with this key and reports through sendAndTell(), so its outcome is told
// by the same rules as "Send now".
void DraftQueueBanner::keepBoth(std::string key) {
  auto api = ref_.container().read(officeApiProvider);
  fw::spawn(sendAndTell(api, &ref_.container(), this, lifetime_.token(),
                        [api, key] { return api->confirmDraftDuplicate(key); }),
            "office: save anyway");
}

// Nothing here refers to the banner, so the task may finish after it has closed; no snack follows.
void DraftQueueBanner::discard(std::string key) {
  auto api = ref_.container().read(officeApiProvider);
  fw::spawn(api->discardDraft(std::move(key)), "office: discard a draft");
}

}  // namespace app::office
