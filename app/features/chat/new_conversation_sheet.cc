/*
 * Lets the user start a direct conversation by tapping a person, or a group by ticking people and
 * naming it. The handlers change only a little state (the group switch, the query, the selection,
 * the busy flag) and ask for a rebuild; build() then derives every visible part from it. Both ways
 * of starting meet in create(), which blocks further input during the call and then either closes
 * the sheet and opens the thread or reports the failure.
 */
#include "features/chat/new_conversation_sheet.h"

#include <async/spawn.h>
#include <glib.h>
#include <gtkmm/button.h>
#include <gtkmm/checkbutton.h>
#include <log/debug_log.h>
#include <router/router.h>
#include <state/state.h>
#include <text/trimmed_text.h>
#include <ui/snack_bar_host.h>
#include <ui/window_host.h>

#include <algorithm>

#include "base/api/api_failure.h"
#include "base/api/record_route.h"
#include "base/i18n/locale_provider.h"
#include "base/i18n/tr.h"
#include "components/failure_text.h"
#include "components/fixed_style.h"
#include "components/forbidden_error.h"
#include "components/live_empty.h"
#include "components/modal_closed.h"
#include "components/ops_sheet.h"
#include "components/role_aware_error.h"
#include "data/chat/chat_providers.h"
#include "data/orgs/org_providers.h"
#include "features/chat/chat_faces.h"

namespace app {

namespace {

constexpr const char* kLogPrefix = "new conversation: ";

// Lowers by Unicode rules, so "ÉVA" becomes "éva", which a bytewise conversion would miss. GLib
// returns a new buffer that the caller must free, hence the copy. The query and the names both
// pass through here, which makes them comparable.
std::string lowered(const std::string& text) {
  gchar* folded = g_utf8_strdown(text.c_str(), -1);
  std::string out = folded;
  g_free(folded);
  return out;
}

}  // namespace

// The sections are members handed to the sheet by pointer, so build() can update them in place and
// typed text survives a rebuild. The name and search fields rebuild on each change because the
// counter, the create button and the list of people depend on them.
NewConversationSheet::NewConversationSheet(fw::ProviderContainer& container, fw::Router& router, std::string orgId)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 0),
      container_(container),
      router_(router),
      orgId_(std::move(orgId)),
      toggle_("conv-group-toggle", tr("w9cNewGroup", container.read(localeProvider))),
      create_("", fw::ui::ActionButton::Kind::filled),
      ref_(container, [this] { build(); }) {
  set_name("new-conversation-sheet");
  toggle_.set_no_show_all(true);
  toggle_.signalToggled().connect([this](bool on) {
    groupSwitch_ = on;
    ref_.rebuild();
  });
  name_.set_name("conv-group-name");
  name_.set_max_length(kNameMax);
  name_.signal_changed().connect([this] { ref_.rebuild(); });
  counter_.set_name("conv-group-count");
  counter_.set_xalign(1);
  nameRow_.pack_start(name_, Gtk::PACK_SHRINK);
  nameRow_.pack_start(counter_, Gtk::PACK_SHRINK);
  nameRow_.set_no_show_all(true);
  search_.set_name("conv-search");
  search_.set_icon_from_icon_name("system-search-symbolic", Gtk::ENTRY_ICON_PRIMARY);
  search_.signal_changed().connect([this] {
    // Stored trimmed and lowered, ready for shownPeople(): " Ann " becomes "ann", and a field
    // holding only spaces gives an empty query, which filters nothing.
    query_ = lowered(fw::trimmedText(search_.get_text().raw()));
    ref_.rebuild();
  });
  progress_.set_name("conv-busy");
  progress_.set_no_show_all(true);
  create_.set_name("conv-group-create");
  create_.set_no_show_all(true);
  create_.signal_clicked().connect([this] { createGroup(); });
  sheet_ = Gtk::make_managed<OpsSheet>(
      container_, tr("convNew", container.read(localeProvider)),
      std::vector<Gtk::Widget*>{&toggle_, &nameRow_, &search_, &progress_, &people_, &create_});
  pack_start(*sheet_, Gtk::PACK_EXPAND_WIDGET);
  show_all_children();
  ref_.rebuild();
}

// The switch alone is not enough. If the permission goes while the switch is on, the sheet falls
// back to direct mode, but the switch and the selection are kept and count again if the permission
// returns.
bool NewConversationSheet::groupMode() const { return groupSwitch_ && mayManage_; }

void NewConversationSheet::build() {
  const std::string language = ref_.watch(localeProvider);
  // Must be set before groupMode() is called, which reads it.
  mayManage_ = ref_.watch(hasOrgPermissionProvider(std::string("communications.ptt.channels.manage")));
  const bool group = groupMode();
  toggle_.setTitle(tr("w9cNewGroup", language));
  toggle_.set_visible(mayManage_);
  // Written only when the two differ, so a rebuild that the toggle itself caused does not set it a
  // second time.
  if (toggle_.active() != groupSwitch_) toggle_.setActive(groupSwitch_);
  toggle_.set_sensitive(!busy_);
  nameRow_.set_visible(group);
  // The row is marked no-show-all, so the constructor's show_all_children() passed over its
  // children; they need showing by hand.
  if (group) {
    name_.show();
    counter_.show();
  }
  name_.set_placeholder_text(tr("w9cGroupName", language));
  // Counts characters, not bytes, which is also how the entry applies its maximum length: "Équipe"
  // counts as 6 although it takes 7 bytes in UTF-8.
  counter_.set_text(std::to_string(g_utf8_strlen(name_.get_text().c_str(), -1)) + "/" + std::to_string(kNameMax));
  search_.set_placeholder_text(tr("convSearchPeople", language));
  progress_.set_visible(busy_);
  buildPeople(language);
  create_.set_visible(group);
  // The number covers every person picked, including those the current search hides from the list.
  create_.setLabel(tr("w9cCreateGroup", language) + " (" + std::to_string(selection_.size()) + ")");
  // These are the conditions createGroup() checks again. A name of spaces alone leaves the button
  // off.
  create_.set_sensitive(!busy_ && !selection_.empty() && !fw::trimmedText(name_.get_text().raw()).empty());
}

// Keeps the directory's order, leaves out the user and matches anywhere in the name, so "an" finds
// "Diana". The query must already be lowered. The limit counts matches, not people looked at, so a
// search can reach someone far down a long directory.
std::vector<DirectoryPerson> NewConversationSheet::shownPeople(const std::vector<DirectoryPerson>& people,
                                                               const std::string& query) {
  std::vector<DirectoryPerson> shown;
  for (const DirectoryPerson& p : people) {
    if (p.self) continue;
    if (!query.empty() && lowered(p.displayName).find(query) == std::string::npos) continue;
    shown.push_back(p);
    if (shown.size() == kShownPeople) break;
  }
  return shown;
}

// Shows the failure or the progress line only while there is no directory to list. An empty
// directory and a search without matches lead to the same empty view.
void NewConversationSheet::buildPeople(const std::string& language) {
  const auto directory = ref_.watch(conversationDirectoryProvider(orgId_));
  if (!directory.hasValue()) {
    if (directory.hasError()) {
      auto& error = *Gtk::make_managed<RoleAwareError>(
          container_, directory.exception(), [this] { container_.invalidate(conversationDirectoryProvider(orgId_)); });
      error.set_size_request(-1, 220);
      return people_.display(error);
    }
    auto& loading = *Gtk::make_managed<fw::ui::ProgressLine>();
    loading.set_name("conv-directory-loading");
    return people_.display(loading);
  }
  const auto shown = shownPeople(directory.requireValue(), query_);
  if (shown.empty()) {
    auto& empty = *Gtk::make_managed<LiveEmpty>(container_, "convNoPeople");
    empty.set_size_request(-1, 160);
    return people_.display(empty);
  }
  const bool group = groupMode();
  auto& column = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 4);
  for (const DirectoryPerson& person : shown) {
    auto& line = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 10);
    line.pack_start(presenceDot(ref_, person), Gtk::PACK_SHRINK);
    auto& texts = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
    auto& name = *Gtk::make_managed<Gtk::Label>(person.displayName);
    name.set_xalign(0);
    texts.pack_start(name, Gtk::PACK_SHRINK);
    if (!group && person.presence == "online") {
      auto& online = *Gtk::make_managed<Gtk::Label>(tr("w9cOnline", language));
      online.set_xalign(0);
      applyFixedStyle(online, "* { color: #16A34A; font-size: smaller; }");
      texts.pack_start(online, Gtk::PACK_SHRINK);
    }
    line.pack_start(texts, Gtk::PACK_EXPAND_WIDGET);
    const std::string id = person.userId;
    if (group) {
      auto& pick = *Gtk::make_managed<Gtk::CheckButton>();
      pick.set_name("conv-pick-" + id);
      // The tick is restored from selection_ before the toggled handler is connected, so restoring
      // it doesn't call select() and start another rebuild.
      pick.set_active(std::find(selection_.begin(), selection_.end(), id) != selection_.end());
      pick.set_sensitive(!busy_);
      pick.add(line);
      // Holding pick by reference works because the handler belongs to that same button and goes
      // with it.
      pick.signal_toggled().connect([this, &pick, id] { select(id, pick.get_active()); });
      column.pack_start(pick, Gtk::PACK_SHRINK);
    } else {
      auto& row = *Gtk::make_managed<Gtk::Button>();
      row.set_name("conv-person-" + id);
      row.set_relief(Gtk::RELIEF_NONE);
      row.set_sensitive(!busy_);
      row.add(line);
      // The person is captured by value, since the list it comes from is local to this build.
      row.signal_clicked().connect([this, person] { openDirect(person); });
      column.pack_start(row, Gtk::PACK_SHRINK);
    }
  }
  column.show_all();
  people_.display(column);
}

// Keeps selection_ free of duplicates and in the order of picking. Picking someone already there,
// or dropping someone who isn't, changes nothing.
void NewConversationSheet::select(const std::string& userId, bool picked) {
  const auto at = std::find(selection_.begin(), selection_.end(), userId);
  if (picked && at == selection_.end()) selection_.push_back(userId);
  if (!picked && at != selection_.end()) selection_.erase(at);
  // After the toggle's own handler: the rebuild replaces the check button.
  Glib::signal_idle().connect_once([this, alive = lifetime_.token()] {
    // The idle call can come after the sheet is gone, so the token is checked before this is
    // touched.
    if (alive) ref_.rebuild();
  });
}

// The name and the picks are copied into the action, so the request doesn't depend on the sheet's
// fields while it runs. The checks are repeated here and not left to the button's sensitivity
// alone.
void NewConversationSheet::createGroup() {
  const std::string name = fw::trimmedText(name_.get_text().raw());
  if (name.empty() || selection_.empty() || busy_) return;
  auto repository = container_.read(conversationRepositoryProvider);
  const std::string orgId = orgId_;
  const std::vector<std::string> ids = selection_;
  fw::spawn(create(
                this, [repository, orgId, name, ids] { return repository->createGroup(orgId, name, ids); },
                lifetime_.token()),
            kLogPrefix);
}

// The busy check stops a second tap from starting another conversation while one is being created.
void NewConversationSheet::openDirect(const DirectoryPerson& person) {
  if (busy_) return;
  auto repository = container_.read(conversationRepositoryProvider);
  const std::string orgId = orgId_;
  const std::string memberId = person.userId;
  fw::spawn(
      create(
          this, [repository, orgId, memberId] { return repository->createDirect(orgId, memberId); }, lifetime_.token()),
      kLogPrefix);
}

// Waiting for the action may outlast the sheet, so afterwards self is used only behind the alive
// token, and everything else goes through the locals below. The action is taken by value and so
// lives in the coroutine's frame.
fw::Task<void> NewConversationSheet::create(NewConversationSheet* self, Create action, fw::LifetimeToken alive) {
  // What the later steps need, taken before anything else.
  fw::ui::WindowHost* host = fw::ui::WindowHost::of(*self);
  fw::LifetimeToken hostAlive = host ? host->lifetimeToken() : fw::LifetimeToken();
  fw::Router* router = &self->router_;
  fw::ProviderContainer* container = &self->container_;
  const std::string orgId = self->orgId_;
  const std::string language = container->read(localeProvider);
  // Set before the rebuild, so that build() turns off the controls and shows the progress before
  // the request starts.
  self->busy_ = true;
  self->ref_.rebuild();
  std::string id;
  std::exception_ptr failure;
  try {
    id = co_await action();
  } catch (...) {
    failure = std::current_exception();
  }
  if (!failure) {
    // The reload and the push don't depend on the sheet: the conversation exists by now even if
    // the user has closed it. After close() the sheet may be gone, so only locals are used from
    // there on.
    reloadConversations(*container, orgId);
    if (alive)
      if (auto* modal = enclosingModal(*self)) modal->close();
    if (const std::string route = recordRoute("/chat/", id); !route.empty()) router->push(route);
    co_return;
  }
  logUnlessCancelled(kLogPrefix, "the conversation was not created", failure);
  if (alive) {
    // Released on failure only, so the user can try again with the name and picks still in place.
    // After a success the sheet closes while still busy, which leaves no moment for a second
    // request.
    self->busy_ = false;
    self->ref_.rebuild();
  }
  const std::string text =
      isForbiddenError(failure) ? tr("opsNoPermission", language) : failureText(language, failure, "convSendFailed");
  // The message goes to the window and not the sheet, so it can appear after the sheet has closed.
  // The window may be missing or have gone during the wait, hence both checks.
  if (host && hostAlive) host->snackBars().showMessage(text);
}

}  // namespace app
