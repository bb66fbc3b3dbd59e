/*
 * Turns the watched providers into the chat list: build() settles the title, the button and the
 * organisation, then buildList() swaps the body for a loading, failure or empty view or for a
 * column of rows. build() is the one place that writes orgId_, and the click, sheet and reload
 * paths read it from there. Opening a row leaves the organisation in threadOf_, and onLocation()
 * takes it out again to reload the list once the router is back at "/chat".
 */
#include "features/chat/conversations_screen.h"

#include <async/spawn.h>
#include <gtkmm/button.h>
#include <gtkmm/label.h>
#include <gtkmm/scrolledwindow.h>
#include <log/debug_log.h>
#include <router/router.h>
#include <state/state.h>
#include <ui/badge.h>
#include <ui/icon.h>
#include <ui/lucide.h>

#include <nlohmann/json.hpp>

#include "base/api/api_failure.h"
#include "base/api/record_route.h"
#include "base/i18n/locale_provider.h"
#include "base/i18n/tr.h"
#include "base/time/org_time.h"
#include "components/alerts_bell_action.h"
#include "components/fixed_style.h"
#include "components/live_empty.h"
#include "components/live_loading.h"
#include "components/ops_app_bar.h"
#include "components/pull_list.h"
#include "components/resolve_avatar_url.h"
#include "components/role_aware_error.h"
#include "components/show_ops_sheet.h"
#include "components/theme/ops_dark.h"
#include "components/user_avatar.h"
#include "data/chat/chat_providers.h"
#include "data/chat/conversation_preview_text.h"
#include "data/orgs/org_providers.h"
#include "data/provider_future.h"
#include "data/sync/store_providers.h"
#include "features/chat/chat_faces.h"
#include "features/chat/new_conversation_sheet.h"
#include "navigation/router/route_opening.h"

namespace app {

namespace {

constexpr const char* kLogPrefix = "chat: ";

// Builds the bar in one call because bar_ is a reference and must be bound in the constructor's
// initializer list. The title is read just once here; build() watches the locale and sets it
// again.
fw::ui::AppBar& conversationsBar(fw::ProviderContainer& container) {
  OpsAppBarParts parts;
  auto* bell = Gtk::make_managed<AlertsBellAction>(container);
  bell->set_margin_end(8);
  parts.actions.push_back(bell);
  return opsAppBar("conv-bar", tr("convTitle", container.read(localeProvider)), parts);
}

// The unread count of a row: the count up to 99, "99+" from 100, read out as
// "<count> unread".
Gtk::Widget& unreadBadge(const Conversation& c, const std::string& language) {
  auto& badge = *Gtk::make_managed<fw::ui::Badge>();
  badge.set_name("conv-unread-" + c.id);
  // The cap is applied in 64 bits, before the cast, so a huge count can't overflow the int. With
  // 5000 unread the badge is given 1000, while the accessible name below still says 5000.
  badge.setCount(static_cast<int>(std::min<std::int64_t>(c.unreadCount, 1000)));
  badge.get_accessible()->set_name(std::to_string(c.unreadCount) + " " + tr("w9cUnread", language));
  applyFixedStyle(badge, "* { background-color: #F79527; color: #FFFFFF; }");
  badge.set_valign(Gtk::ALIGN_CENTER);
  return badge;
}

}  // namespace

// The first rebuild comes last, when the bar, the body and the button are in place for build() to
// fill. Members are destroyed in reverse order, so lifetime_, ref_ and location_ go before the
// widgets their callbacks touch; keep them at the end of the class.
ConversationsScreen::ConversationsScreen(fw::ProviderContainer& container, fw::Router& router)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 0),
      container_(container),
      router_(router),
      bar_(conversationsBar(container)),
      new_("", fw::ui::ActionButton::Kind::fab, fw::ui::lucide::pencil),
      ref_(container, [this] { build(); }) {
  set_name("conversations-screen");
  applyFixedStyle(*this, "* { background-color: #0F172A; }");
  bar_.showBack(offersBackStep(container_, router_));
  bar_.signalBack().connect([this] { takeBackStep(container_, router_); });
  new_.set_name("conv-new");
  // Keeps show_all_children() below from showing the button; its visibility is decided in build()
  // alone.
  new_.set_no_show_all(true);
  new_.set_halign(Gtk::ALIGN_END);
  new_.set_valign(Gtk::ALIGN_END);
  new_.set_margin_end(20);
  new_.set_margin_bottom(20);
  applyFixedStyle(new_, "* { background-color: #F79527; background-image: none; color: #FFFFFF; }");
  new_.signal_clicked().connect([this] { openNewConversation(); });
  opsDark(body_);
  overlay_.add(body_);
  overlay_.add_overlay(new_);
  pack_start(bar_, Gtk::PACK_SHRINK);
  pack_start(overlay_, Gtk::PACK_EXPAND_WIDGET);
  location_ = router_.locationChanges().subscribe([this](const fw::RouteMatch&) { onLocation(); });
  show_all_children();
  ref_.rebuild();
}

// Uses watch() rather than read() so that a change of language, organisation or permission leads
// to a new build.
void ConversationsScreen::build() {
  const std::string language = ref_.watch(localeProvider);
  bar_.setTitle(tr("convTitle", language));
  new_.set_tooltip_text(tr("convNew", language));
  orgId_ = ref_.watch(effectiveOrgIdProvider);
  // A missing and an empty organisation id count as the same thing. In both cases the button is
  // hidden and buildList() isn't reached, so the conversations are not requested for an empty id.
  const bool hasOrg = orgId_ && !orgId_->empty();
  const bool mayStart = ref_.watch(canReadDirectoryProvider);
  new_.set_visible(hasOrg && mayStart);
  if (!hasOrg) return body_.display(*Gtk::make_managed<LiveEmpty>(container_, "emptyOrgs"));
  buildList(*orgId_, language);
}

// A value is looked for first, so an error or the loading view shows only while there is no list
// to display. Each branch replaces the whole body, and rows are made anew on each build.
void ConversationsScreen::buildList(const std::string& orgId, const std::string& language) {
  const auto userId = ref_.watch(signedInUserIdProvider);
  const std::string zone = ref_.watch(orgTimezoneProvider);
  const auto names = ref_.watch(directoryNamesProvider);
  const auto avatars = ref_.watch(directoryAvatarsProvider);
  const auto list = ref_.watch(conversationsProvider(orgId));
  if (!list.hasValue()) {
    if (list.hasError()) {
      logUnlessCancelled(kLogPrefix, "the conversations did not load", list.exception());
      // The retry keeps its own copy of the id: orgId refers to a member that a later build may
      // overwrite, and the retry belongs to the organisation whose load failed.
      return body_.display(*Gtk::make_managed<RoleAwareError>(
          container_, list.exception(), [this, orgId] { container_.invalidate(conversationsProvider(orgId)); }));
    }
    return body_.display(*Gtk::make_managed<LiveLoading>(container_));
  }
  const auto& conversations = list.requireValue();
  if (conversations.empty()) return body_.display(*Gtk::make_managed<LiveEmpty>(container_, "convEmpty"));
  auto& column = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 10);
  column.set_margin_start(12);
  column.set_margin_end(12);
  column.set_margin_top(8);
  column.set_margin_bottom(88);  // room for the floating button
  for (const Conversation& c : conversations)
    column.pack_start(row(c, userId, names, avatars, zone, language), Gtk::PACK_SHRINK);
  body_.display(pullList("conv-list", column, [this] { fw::spawn(refresh(this), kLogPrefix); }));
}

// The whole row is one button holding the face, the two lines of text and, at the far end, a badge
// or a chevron. The title also goes to the face of a direct conversation.
Gtk::Widget& ConversationsScreen::row(const Conversation& c, const std::optional<std::string>& userId,
                                      const std::map<std::string, std::string>& names,
                                      const std::map<std::string, std::string>& avatars, const std::string& zone,
                                      const std::string& language) {
  const std::string title = c.title(userId, names);
  auto& button = *Gtk::make_managed<Gtk::Button>();
  button.set_name("conv-row-" + c.id);
  button.set_relief(Gtk::RELIEF_NONE);
  applyFixedStyle(button,
                  "* { background-color: #1E293B; background-image: none; border-radius: 12px; "
                  "padding: 10px; border: none; }");
  auto& line = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 12);
  if (c.isGroup()) {
    line.pack_start(groupFace(22), Gtk::PACK_SHRINK);
  } else {
    const auto peer = c.directPeerId(userId);
    // Without a peer id an empty map is passed, so no picture from the directory can end up on
    // this row.
    line.pack_start(personFace(ref_, peer ? avatars : std::map<std::string, std::string>{}, peer, title, 22),
                    Gtk::PACK_SHRINK);
  }
  auto& texts = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
  auto& titleLabel = *Gtk::make_managed<Gtk::Label>(title);
  titleLabel.set_name("conv-row-title");
  titleLabel.set_xalign(0);
  titleLabel.set_ellipsize(Pango::ELLIPSIZE_END);
  applyFixedStyle(titleLabel, c.unreadCount >= 1 ? "* { color: #FFFFFF; font-weight: 800; }"
                                                 : "* { color: #FFFFFF; font-weight: normal; }");
  std::string subtitle = conversationPreviewText(language, c, userId);
  // The last message's time wins and updatedAt stands in when there is none. With neither, the
  // subtitle is the preview text alone, without the separator.
  if (const auto& at = c.lastMessageAt ? c.lastMessageAt : c.updatedAt)
    subtitle += " · " + formatOrgIsolated(*at, zone, language);
  auto& subtitleLabel = *Gtk::make_managed<Gtk::Label>(subtitle);
  subtitleLabel.set_name("conv-row-subtitle");
  subtitleLabel.set_xalign(0);
  subtitleLabel.set_lines(2);
  subtitleLabel.set_line_wrap(true);
  subtitleLabel.set_ellipsize(Pango::ELLIPSIZE_END);
  applyFixedStyle(subtitleLabel, "* { color: #94A3B8; }");
  texts.pack_start(titleLabel, Gtk::PACK_SHRINK);
  texts.pack_start(subtitleLabel, Gtk::PACK_SHRINK);
  line.pack_start(texts, Gtk::PACK_EXPAND_WIDGET);
  // This is the counterpart of the title's weight above: a count of 0 gives a normal title and a
  // chevron, a count of 1 a bold title and a badge.
  if (c.unreadCount < 1) {
    // Pointing forward in the reading direction.
    auto& chevron =
        *Gtk::make_managed<fw::ui::Icon>(language == "ar" ? fw::ui::lucide::chevronLeft : fw::ui::lucide::chevronRight);
    chevron.set_name("conv-chevron");
    line.pack_end(chevron, Gtk::PACK_SHRINK);
  } else {
    line.pack_end(unreadBadge(c, language), Gtk::PACK_SHRINK);
  }
  button.add(line);
  // The handler lives as long as the button, so it holds a copy of the id and not a reference into
  // the list it was built from.
  const std::string id = c.id;
  button.signal_clicked().connect([this, id] { open(id); });
  button.show_all();
  return button;
}

// threadOf_ is set before the push, so the location changes that follow find it. It keeps the
// organisation of this moment, since orgId_ may change while the thread is open. An empty route
// pushes nothing.
void ConversationsScreen::open(const std::string& conversationId) {
  if (conversationId.empty()) return;
  threadOf_ = orgId_;
  if (const std::string route = recordRoute("/chat/", conversationId); !route.empty()) router_.push(route);
}

void ConversationsScreen::onLocation() {
  // The thread this screen opened has closed once the list is in view again.
  if (!threadOf_ || router_.location().path() != "/chat") return;
  // The exchange clears threadOf_ before the reload, so one opened thread gives one reload.
  // Opening "c1" in organisation A stores A; "/chat/c1" is passed over above; back at "/chat", A
  // is taken and reloaded, and the next arrival there does nothing.
  const std::string orgId = *std::exchange(threadOf_, std::nullopt);
  reloadConversations(container_, orgId);
}

// Checks the organisation itself because it is public and can be called without the button being
// visible.
void ConversationsScreen::openNewConversation() {
  if (!orgId_ || orgId_->empty()) return;
  try {
    // The sheet's task is a parameter of the lambda, not a capture: parameters move into the
    // coroutine's frame, while captures would die with the temporary lambda at the first
    // suspension. The wrapper also drops the std::any result.
    fw::spawn(
        [](fw::Task<std::any> closing) -> fw::Task<void> {
          co_await std::move(closing);
        }(showOpsSheet(*this, *Gtk::make_managed<NewConversationSheet>(container_, router_, *orgId_))),
        kLogPrefix);
  } catch (const std::exception& e) {
    // Reached when making or showing the sheet throws at once, before there is a task to wait for.
    fw::debugLog(kLogPrefix, e.what());
  }
}

// The container and the id are taken from self at the start, and self is not used once the
// coroutine has been suspended, since the screen may be gone by then. The container outlives the
// screen, so the pointer stays valid.
fw::Task<void> ConversationsScreen::refresh(ConversationsScreen* self) {
  fw::ProviderContainer* container = &self->container_;
  const std::string orgId = self->orgId_.value_or("");
  if (orgId.empty()) co_return;
  container->refresh(conversationsProvider(orgId));
  try {
    // Waiting starts after refresh() has been called, so it is the new load that is waited for.
    // The wait is tied to lifetime_, and a failure ends here, so the pull completes either way.
    co_await awaitSettled(*container, conversationsProvider(orgId), self->lifetime_.cancellable());
  } catch (...) {
    // the list shows the failure through the provider's state
    logUnlessCancelled(kLogPrefix, "the conversations were not refreshed", std::current_exception());
  }
}

}  // namespace app
