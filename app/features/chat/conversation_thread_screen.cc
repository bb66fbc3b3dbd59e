/*
 * Shows one conversation: a header with the peer or group, the message list, and the composer with
 * its dialogs. ConversationThreadState holds the messages, unsent items and recording; when it
 * changes it calls back, and build() runs again to redraw from the state and the watched
 * providers. User actions travel the other way, from widget signals into methods of the state, the
 * asynchronous ones as spawned coroutines. Coroutines that outlast a wait check a lifetime token
 * before touching the screen again. Outside a bubble the screen also enters itself in the shared
 * list of open threads and reports which thread has the focus.
 */
#include "features/chat/conversation_thread_screen.h"

#include <async/spawn.h>
#include <channels/image_picker.h>
#include <gtkmm/image.h>
#include <gtkmm/menuitem.h>
#include <gtkmm/spinner.h>
#include <log/debug_log.h>
#include <router/router.h>
#include <state/state.h>
#include <ui/action_button.h>
#include <ui/alert_dialog.h>
#include <ui/app_bar.h>
#include <ui/lucide.h>
#include <ui/menu_tooltip.h>
#include <ui/snack_bar_host.h>
#include <ui/switch_row.h>
#include <ui/window_host.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "base/i18n/locale_provider.h"
#include "base/i18n/tr.h"
#include "base/platform/app_lifecycle.h"
#include "base/platform/camera_still.h"
#include "base/platform/messenger_provider.h"
#include "base/platform/picked_images_folder_provider.h"
#include "base/time/org_time.h"
#include "components/failure_text.h"
#include "components/fixed_style.h"
#include "components/forbidden_error.h"
#include "components/live_empty.h"
#include "components/live_loading.h"
#include "components/modal_closed.h"
#include "components/ops_app_bar.h"
#include "components/resolve_avatar_url.h"
#include "components/role_aware_error.h"
#include "components/scroll_keeping.h"
#include "components/theme/ops_dark.h"
#include "data/calls/voip_call_notifier.h"
#include "data/chat/chat_providers.h"
#include "data/orgs/org_providers.h"
#include "data/sync/store_providers.h"
#include "data/sync/sync_providers.h"
#include "data/talk/media_upload_providers.h"
#include "features/chat/chat_faces.h"
#include "navigation/bubble/chat_alerts.h"
#include "navigation/router/route_opening.h"

namespace app {

namespace {

constexpr const char* kLogPrefix = "chat thread: ";
constexpr int kColumnMax = 760;

std::optional<Conversation> threadIn(const std::vector<Conversation>& conversations, const std::string& id) {
  for (const Conversation& c : conversations)
    if (c.id == id) return c;
  return std::nullopt;
}

// A messenger that is absent or fails to be read gives no value, and the failure is only logged.
// Callers therefore treat the platform's chat alerts as optional.
std::optional<ChatAlerts> chatAlerts(fw::ProviderContainer& container) {
  try {
    if (auto* messenger = container.read(messengerProvider)) return ChatAlerts(*messenger);
  } catch (const std::exception& e) {
    fw::debugLog(kLogPrefix, e.what());
  }
  return std::nullopt;
}

// A free coroutine that takes its inputs by value, so after a wait it depends on nothing in the
// screen. The messenger is the exception: it is a plain pointer and has to outlive the pick.
fw::Task<std::optional<ConversationThreadState::PickedPhoto>> pickWith(engine::Messenger* messenger, std::string folder,
                                                                       std::string label,
                                                                       ConversationThreadState::PhotoSource source,
                                                                       std::int64_t nowMs) {
  if (source == ConversationThreadState::PhotoSource::camera) {
    // The desktop's camera when it has one; no image otherwise. The still is ours, made
    // to the picker's size and quality.
    auto still = co_await takeCameraStill(folder, nowMs);
    if (!still) co_return std::nullopt;
    // The re-encoding reads the still, so the still may be removed only afterwards. The overload
    // with an error code does not throw, so a failed removal does not cost the user the photo.
    std::string sized = fw::ImagePicker::reencode(*still, folder);
    std::error_code error;
    std::filesystem::remove(*still, error);
    co_return ConversationThreadState::PickedPhoto{sized, true};
  }
  // The camera path above works without a messenger; the gallery needs one and otherwise ends as
  // if nothing had been picked.
  if (!messenger) co_return std::nullopt;
  // The chooser re-encodes every picked image into the application's own folder, so the
  // file the thread sends (and later deletes) is always a copy of ours.
  const fw::ImagePicker picker(*messenger, folder);
  auto path = co_await picker.pick(fw::ImageSource::gallery, label);
  if (!path) co_return std::nullopt;
  co_return ConversationThreadState::PickedPhoto{*path, true};
}

}  // namespace

// The result goes straight into a size request, where -1 means no request. A width of 760 still
// gives -1 and fills the window, while 761 gives 760.
int ConversationThreadScreen::threadColumnMaxWidth(int width) { return width > kColumnMax ? kColumnMax : -1; }

// Builds the lasting widgets, then the options of the state, then the state itself, and starts it
// last. build() dereferences `state_`, so the first rebuild is requested only when the state
// exists.
ConversationThreadScreen::ConversationThreadScreen(fw::ProviderContainer& container, fw::Router& router,
                                                   std::string conversationId, bool bubble)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 0),
      container_(container),
      openThreads_(container.read(openChatThreadsProvider)),
      router_(router),
      conversationId_(std::move(conversationId)),
      bubble_(bubble),
      call_(fw::ui::lucide::phone, ""),
      refresh_(fw::ui::lucide::refreshCw, ""),
      help_(fw::ui::lucide::bell, ""),
      bar_(opsAppBar("conv-thread-bar", tr("convTitle", container.read(localeProvider)),
                     OpsAppBarParts{{&call_, &refresh_, &help_}, &face_, nullptr, {}})),
      mic_(fw::ui::lucide::mic, ""),
      send_(fw::ui::lucide::send, ""),
      ref_(container, [this] { build(); }) {
  set_name("thread-screen");
  applyFixedStyle(*this, "* { background-color: #0F172A; }");
  bar_.showBack(offersBackStep(container_, router_));
  bar_.signalBack().connect([this] { takeBackStep(container_, router_); });
  face_.set_name("conv-face");
  call_.set_name("conv-call");
  // Widgets marked this way are skipped by the show_all_children() call at the end. Their
  // visibility is decided in build() and its helpers, and a blanket show would reveal them too
  // early.
  call_.set_no_show_all(true);
  call_.signal_clicked().connect([this] {
    // The peer is read at the click and not when connecting, because each build sets it anew.
    if (peer_) callPeer(*peer_);
  });
  refresh_.set_name("conv-refresh");
  refresh_.signal_clicked().connect([this] { state_->refreshAction(); });
  help_.set_name("conv-bubble");
  help_.set_no_show_all(true);
  help_.signal_clicked().connect([this] { fw::spawn(showAlertHelp(), kLogPrefix); });

  attach_.set_name("conv-attach");
  attach_.set_relief(Gtk::RELIEF_NONE);
  attach_.add(*Gtk::make_managed<fw::ui::Icon>(fw::ui::lucide::paperclip));
  attach_.set_popup(attachMenu_);
  // The composer sits at the window's bottom: the menu opens upwards, inside the window.
  attach_.set_direction(Gtk::ARROW_UP);
  fw::ui::quietTooltipWhileOpen(attach_);
  mic_.set_name("conv-mic");
  mic_.signal_clicked().connect([this] { fw::spawn(state_->toggleRecording(), kLogPrefix); });
  clock_.set_name("conv-rec-clock");
  clock_.set_no_show_all(true);
  applyFixedStyle(clock_, "* { color: #DC3545; font-weight: bold; font-size: smaller; }");
  input_.set_name("conv-input");
  input_.set_wrap_mode(Gtk::WRAP_WORD_CHAR);
  input_.set_accepts_tab(false);
  // The final `false` connects this handler ahead of the text view's own. Returning true for Enter
  // then keeps the line break out of the text, even if the text is not accepted for sending;
  // Shift+Enter falls through and breaks the line.
  input_.signal_key_press_event().connect(
      [this](GdkEventKey* key) {
        const bool enter = key->keyval == GDK_KEY_Return || key->keyval == GDK_KEY_KP_Enter;
        if (!enter || (key->state & GDK_SHIFT_MASK)) return false;
        submit();
        return true;
      },
      false);
  inputScroll_.add(input_);
  // With no horizontal scrolling the text has to wrap, and the field grows with its natural height
  // up to 88 pixels, after which it scrolls vertically.
  inputScroll_.set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  inputScroll_.set_propagate_natural_height(true);
  inputScroll_.set_max_content_height(4 * 22);  // one to four lines
  send_.set_name("conv-send");
  send_.signal_clicked().connect([this] { submit(); });
  composer_.set_margin_start(8);
  composer_.set_margin_end(8);
  composer_.set_margin_top(6);
  composer_.set_margin_bottom(8);
  composer_.pack_start(attach_, Gtk::PACK_SHRINK);
  composer_.pack_start(mic_, Gtk::PACK_SHRINK);
  composer_.pack_start(clock_, Gtk::PACK_SHRINK);
  composer_.pack_start(inputScroll_, Gtk::PACK_EXPAND_WIDGET);
  composer_.pack_start(send_, Gtk::PACK_SHRINK);
  composer_.show_all_children();  // the bar itself shows only with the right to write
  composer_.set_no_show_all(true);
  applyFixedStyle(composer_, "* { background-color: #111827; }");
  readOnly_.set_name("conv-read-only");
  readOnly_.set_no_show_all(true);
  readOnly_.set_margin_bottom(12);
  applyFixedStyle(readOnly_, "* { color: #94A3B8; }");
  column_.set_halign(Gtk::ALIGN_FILL);
  opsDark(column_);
  column_.pack_start(area_, Gtk::PACK_EXPAND_WIDGET);
  column_.pack_start(composer_, Gtk::PACK_SHRINK);
  column_.pack_start(readOnly_, Gtk::PACK_SHRINK);
  pack_start(bar_, Gtk::PACK_SHRINK);
  pack_start(column_, Gtk::PACK_EXPAND_WIDGET);
  signal_size_allocate().connect(sigc::mem_fun(*this, &ConversationThreadScreen::onAllocated));

  // User and organisation are read once here, as they are when the thread opens, whereas build()
  // watches both. A missing organisation becomes an empty string.
  ConversationThreadState::Options o;
  o.conversationId = conversationId_;
  o.bubble = bubble_;
  o.userId = container.read(signedInUserIdProvider);
  o.orgId = container.read(effectiveOrgIdProvider).value_or("");
  o.repository = container.read(conversationRepositoryProvider);
  o.store = container.read(localStoreProvider);
  o.uploads = container.read(mediaUploadQueueProvider);
  o.lifecycle = container.read(appLifecycleProvider);
  if (!bubble_) o.comms = container.read(realtimeCommsProvider);
  o.uploaded = container.read(uploadedMediaProvider);
  o.localChanges = container.read(localChangesProvider);
  o.tempDir = container.read(appTempFolderProvider);
  engine::Messenger* messenger = nullptr;
  // A messenger that cannot be read must not keep the thread from opening. The pointer then stays
  // null, which pickWith handles.
  try {
    messenger = container.read(messengerProvider);
  } catch (const std::exception& e) {
    fw::debugLog(kLogPrefix, e.what());
  }
  // Copied for the photo callback, because `o` is moved into the state before any photo can be
  // picked.
  const std::string folder = o.tempDir;
  // `this` serves only to translate the label before the coroutine is created. The label thus
  // follows the language at the time of picking, and the coroutine itself does not hold the
  // screen.
  o.pickPhoto = [messenger, folder, this](ConversationThreadState::PhotoSource source) {
    const auto now =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    return pickWith(messenger, folder, tr("talkPhotoWord", container_.read(localeProvider)), source, now);
  };
  o.changed = [this] { ref_.rebuild(); };
  // Without a window host around the screen the message is dropped.
  o.notify = [this](std::string key) {
    if (auto* host = fw::ui::WindowHost::of(*this))
      host->snackBars().showMessage(tr(key, container_.read(localeProvider)));
  };
  o.notifyFailure = [this](std::exception_ptr failure, std::string key) {
    if (auto* host = fw::ui::WindowHost::of(*this)) host->snackBars().showMessage(failureLine(failure, key));
  };
  // The unread list is reloaded for the organisation given to the state, even if the effective one
  // has changed since.
  const std::string orgId = o.orgId;
  o.refreshUnreadList = [this, orgId] { reloadConversations(container_, orgId); };
  // The screen owns the decoded images, so the state has to ask for an entry to be dropped.
  o.evictDecoded = [this](const std::string& bytes) { images_.evict(bytes); };
  o.confirmRetract = [this] { return askRetract(this, lifetime_.token()); };
  state_ = std::make_unique<ConversationThreadState>(std::move(o));

  show_all_children();
  // A bubble takes no part in this bookkeeping, neither here nor in the destructor. The thread
  // joins the end of the list, where the destructor looks for the thread that gets the focus next.
  if (!bubble_) {
    auto alerts = chatAlerts(container_);
    if (alerts) fw::spawn(alerts->dismissChatHead(conversationId_), kLogPrefix);
    openThreads_->push_back(conversationId_);
    if (alerts) fw::spawn(alerts->setChatThreadFocus(conversationId_), kLogPrefix);
  }
  // `state_` is already assigned at this point, so a change reported during the start finds it in
  // build().
  state_->start();
  ref_.rebuild();
}

// The state's callbacks capture this screen, so it is destroyed by hand while the widgets, the
// image store and the ref they use still exist.
ConversationThreadScreen::~ConversationThreadScreen() {
  state_.reset();  // timers, subscriptions, the recorder and the player go first
  if (!bubble_) {
    // Removes a single entry and then reports the last one left. With A and B open, closing B
    // moves the focus to A, closing A keeps it on B, and closing both reports no thread at all.
    const auto at = std::find(openThreads_->begin(), openThreads_->end(), conversationId_);
    if (at != openThreads_->end()) openThreads_->erase(at);
    std::optional<std::string> focus;
    if (!openThreads_->empty()) focus = openThreads_->back();
    if (auto alerts = chatAlerts(container_)) fw::spawn(alerts->setChatThreadFocus(focus), kLogPrefix);
  }
}

std::string ConversationThreadScreen::failureLine(const std::exception_ptr& failure,
                                                  const std::string& fallbackKey) const {
  return failureText(container_.read(localeProvider), failure, fallbackKey);
}

// Changing the size request and rebuilding both lead to further allocations. Stopping at an
// unchanged width is what ends that circle. A width of 1000 gives a centred column of 760; a width
// of 600 gives a column that fills the window.
void ConversationThreadScreen::onAllocated(Gtk::Allocation& allocation) {
  const int width = allocation.get_width();
  if (width == width_) return;
  width_ = width;
  const int max = threadColumnMaxWidth(width);
  column_.set_size_request(max, -1);
  column_.set_halign(max > 0 ? Gtk::ALIGN_CENTER : Gtk::ALIGN_FILL);
  // The bubbles' widths follow the window's; redrawn once the loop is idle.
  Glib::signal_idle().connect_once([this, alive = lifetime_.token()] {
    // Replacing children in the middle of an allocation would disturb the layout under way, hence
    // the wait. The screen may be destroyed before the loop is idle, which the token reveals.
    if (alive) ref_.rebuild();
  });
}

// Runs again when a watched provider changes or the state reports a change. The conversation stays
// empty without an organisation, while the list has no value, or when the list does not contain
// this id; the helpers accept that, so a thread can show its messages before its conversation is
// known.
void ConversationThreadScreen::build() {
  const std::string language = ref_.watch(localeProvider);
  const auto orgId = ref_.watch(effectiveOrgIdProvider);
  const auto userId = ref_.watch(signedInUserIdProvider);
  std::optional<Conversation> conversation;
  if (orgId && !orgId->empty()) {
    const auto list = ref_.watch(conversationsProvider(*orgId)).valueOrNull();
    if (list) conversation = threadIn(*list, conversationId_);
  }
  buildHeader(conversation, userId, language);
  buildBody(conversation, userId, language);
  const bool sealed = state_->sealed();
  const bool mayWrite = ref_.watch(hasOrgPermissionProvider(std::string("communications.messages.use")));
  // A sealed thread shows neither the composer nor the read-only line. Otherwise exactly one of
  // them is visible, depending on the permission.
  composer_.set_visible(!sealed && mayWrite);
  readOnly_.set_visible(!sealed && !mayWrite);
  readOnly_.set_text(tr("convReadOnly", language));
  buildComposer(language);
}

void ConversationThreadScreen::buildHeader(const std::optional<Conversation>& conversation,
                                           const std::optional<std::string>& userId, const std::string& language) {
  // Set only for a direct conversation. The call button, its click handler and the bubble preview
  // all rely on this value, so it is refreshed before the button's visibility is decided.
  peer_ = conversation && !conversation->isGroup() ? conversation->directPeerId(userId) : std::nullopt;
  const auto names = ref_.watch(directoryNamesProvider);
  const std::string title = conversation ? conversation->title(userId, names) : tr("convTitle", language);
  bar_.setTitle(title);
  // Each build packs a new face, so the previous one has to go first or the faces would pile up in
  // the bar.
  for (Gtk::Widget* child : face_.get_children()) face_.remove(*child);
  if (conversation) {
    if (conversation->isGroup())
      face_.pack_start(groupFace(15), Gtk::PACK_SHRINK);
    else
      face_.pack_start(personFace(ref_, ref_.watch(directoryAvatarsProvider), peer_.value_or(""), title, 15),
                       Gtk::PACK_SHRINK);
    // The new face was created after the constructor showed its children, so it needs showing
    // here.
    face_.show_all();
  }
  face_.set_visible(conversation.has_value());
  call_.set_visible(peer_ && !bubble_ && canOpenRoute(ref_, "/call"));
  call_.setTooltip(tr("voipTitle", language));
  refresh_.setTooltip(tr("convRefresh", language));
  help_.set_visible(!bubble_);
  help_.setTooltip(tr("convBubble", language));
}

// The order of the checks sets the precedence. Sealing hides even messages already loaded, and
// loading comes before any error. A load error takes over the body only while there are no
// messages; once some are there, a later failure leaves the list standing. The empty notice needs
// messages, pending and queued all to be empty.
void ConversationThreadScreen::buildBody(const std::optional<Conversation>& conversation,
                                         const std::optional<std::string>& userId, const std::string& language) {
  const ConversationThreadState& s = *state_;
  if (s.sealed()) return area_.display(sealedView(language));
  if (s.loading()) return area_.display(*Gtk::make_managed<LiveLoading>(container_));
  if (s.loadError() && s.messages().empty()) {
    auto& error = *Gtk::make_managed<RoleAwareError>(container_, s.loadError(), [this] { state_->retryLoad(); });
    if (s.queued().empty()) return area_.display(error);
    // Offline with texts still waiting: they stand below the failure.
    return area_.display(withOwnSends(error, language));
  }
  if (s.messages().empty() && s.pending().empty() && s.queued().empty())
    return area_.display(*Gtk::make_managed<LiveEmpty>(container_, "convThreadEmpty"));
  area_.display(messageList(conversation, userId, language));
}

// Builds the bubble of an unsent message. No error gives an empty line, a forbidden send gives the
// permission text, and other errors give their own failure text. A forbidden send also gets an
// empty retry function, while discarding stays possible in each case.
Gtk::Widget& ConversationThreadScreen::pendingItem(const OutgoingMessage& message, const std::string& language) {
  const bool forbidden = message.error && isForbiddenError(message.error);
  const std::string line = !message.error ? std::string()
                           : forbidden    ? tr("opsNoPermission", language)
                                          : failureLine(message.error, "convSendFailed");
  // The buttons may be pressed after the state has changed its lists, so they carry a copy of the
  // id and not a reference to the message.
  const std::string localId = message.localId;
  std::function<void()> retry;
  if (!forbidden) retry = [this, localId] { state_->retry(localId); };
  // Until onAllocated has recorded a width, the widget's own allocated width stands in.
  const int window = width_ > 0 ? width_ : get_allocated_width();
  // The bubble may not exceed the column: in a window of 1000 the upper limit is 760, in one of
  // 600 it is the window's 600.
  return pendingBubble(message,
                       std::min(pendingBubbleWidth(window), threadColumnMaxWidth(window) > 0 ? kColumnMax : window),
                       language, line, retry, [this, localId] { state_->discard(localId); });
}

// Builds the whole list anew on each call, from top to bottom: the control for older messages, the
// messages, then queued and pending sends. The scroller is new each time too, so the reading
// position is kept in the member `fromBottom_`, which outlives it.
Gtk::Widget& ConversationThreadScreen::messageList(const std::optional<Conversation>& conversation,
                                                   const std::optional<std::string>& userId,
                                                   const std::string& language) {
  const ConversationThreadState& s = *state_;
  const std::string zone = ref_.watch(orgTimezoneProvider);
  const auto names = ref_.watch(directoryNamesProvider);
  const auto avatars = ref_.watch(directoryAvatarsProvider);
  const bool moderate = ref_.watch(hasOrgPermissionProvider(std::string("communications.ptt.channels.manage")));
  const int window = width_ > 0 ? width_ : get_allocated_width();
  auto& items = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 6);
  items.set_valign(Gtk::ALIGN_END);  // the newest at the bottom
  items.set_margin_start(12);
  items.set_margin_end(12);
  items.set_margin_top(8);
  items.set_margin_bottom(8);
  // A cursor means an older page can be requested. While that page loads, the spinner takes the
  // button's place, so the button cannot be pressed a second time.
  if (s.olderCursor()) {
    if (s.loadingOlder()) {
      auto& spinner = *Gtk::make_managed<Gtk::Spinner>();
      spinner.set_name("conv-older-spinner");
      spinner.start();
      items.pack_start(spinner, Gtk::PACK_SHRINK);
    } else {
      auto& older = *Gtk::make_managed<Gtk::Button>(tr("convLoadOlder", language));
      older.set_name("conv-load-older");
      older.set_relief(Gtk::RELIEF_NONE);
      older.set_halign(Gtk::ALIGN_CENTER);
      older.signal_clicked().connect([this] { fw::spawn(state_->loadOlder(), kLogPrefix); });
      items.pack_start(older, Gtk::PACK_SHRINK);
    }
  }
  for (const ChatMessage& m : s.messages()) {
    MessageBubbleInput in;
    in.message = m;
    // False when either the sender or the signed-in user is unknown, so two missing ids do not
    // count as a match. The seen mark below builds on it and appears on own messages only.
    in.own = m.senderId && userId && *m.senderId == *userId;
    in.time = formatOrgIsolated(m.createdAt, zone, language);
    in.seen = in.own && conversation && seenByOthers(m, *conversation, userId);
    in.group = conversation && conversation->isGroup();
    in.playing = s.playingId() == m.id;
    if (m.senderId) {
      // The directory's name wins. A sender who is not in the directory, or a message without a
      // sender id, falls back to the email further down.
      if (auto n = names.find(*m.senderId); n != names.end()) in.senderName = n->second;
      if (auto a = avatars.find(*m.senderId); a != avatars.end())
        in.senderPhoto = resolveAvatarUrl(ref_, nlohmann::json(a->second));
      in.photoLoader = ref_.read(avatarPhotoLoaderProvider);
    }
    if (!in.senderName) in.senderName = m.senderEmail;
    in.maxWidth = messageBubbleWidth(window);
    in.language = language;
    in.bytes = [this](std::string id) { return state_->mediaBytes(std::move(id)); };
    // Captures a copy of the message, since the state's list may have been replaced by the time
    // the bubble is clicked.
    in.open = [this, m] { openAttachment(m); };
    const std::string id = m.id;
    // Offered to the sender and to those who may manage channels. For a message already deleted
    // the function stays empty.
    if (!m.deletedAt && (in.own || moderate))
      in.retract = [this, id] { fw::spawn(state_->confirmRetract(id), kLogPrefix); };
    // The images belong to the screen and are lent by pointer, because the bubbles themselves are
    // thrown away with each build.
    in.images = &images_;
    items.pack_start(messageBubble(in), Gtk::PACK_SHRINK);
  }
  for (const OutgoingMessage& q : s.queued()) items.pack_start(pendingItem(q, language), Gtk::PACK_SHRINK);
  for (const OutgoingMessage& p : s.pending()) items.pack_start(pendingItem(p, language), Gtk::PACK_SHRINK);
  auto& scroller = *Gtk::make_managed<Gtk::ScrolledWindow>();
  scroller.set_name("conv-messages");
  scroller.set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  scroller.add(items);
  // Opened at the bottom and kept there while the user has not scrolled up; an older page
  // loaded above leaves the reader on the messages they were reading.
  keepPlaceFromBottom(scroller, fromBottom_);
  scroller.show_all();
  return scroller;
}

// Shown in place of the thread while it is sealed. The error's button unseals it, and the user's
// unsent items stay below with their retry and discard actions.
Gtk::Widget& ConversationThreadScreen::sealedView(const std::string& language) {
  auto& error = *Gtk::make_managed<RoleAwareError>(container_, state_->loadError(), [this] { state_->unseal(); });
  Gtk::Widget& column = withOwnSends(error, language);
  column.set_name("conv-sealed");
  return column;
}

// Lists the unsent items in the reverse of the order used by messageList. With queued q1, q2 and
// pending p1, p2, the thread shows q1, q2, p1, p2 from the top, and this column shows p2, p1, q2,
// q1 under the failure, so the latest stands nearest to it.
Gtk::Widget& ConversationThreadScreen::withOwnSends(Gtk::Widget& failure, const std::string& language) {
  auto& column = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 6);
  column.pack_start(failure, Gtk::PACK_EXPAND_WIDGET);
  const auto& pending = state_->pending();
  for (auto it = pending.rbegin(); it != pending.rend(); ++it)
    column.pack_start(pendingItem(*it, language), Gtk::PACK_SHRINK);
  const auto& queued = state_->queued();
  for (auto it = queued.rbegin(); it != queued.rend(); ++it)
    column.pack_start(pendingItem(*it, language), Gtk::PACK_SHRINK);
  column.show_all();
  return column;
}

// Refreshes what depends on the language or on the recording. The text in the input is left alone,
// so a draft survives each rebuild.
void ConversationThreadScreen::buildComposer(const std::string& language) {
  attach_.set_tooltip_text(tr("convAttach", language));
  // The menu outlives the builds, so its old items are taken out before the translated ones are
  // added; otherwise each build would add two more.
  for (Gtk::Widget* item : attachMenu_.get_children()) attachMenu_.remove(*item);
  for (const auto& [key, source] : {std::pair{"convCamera", ConversationThreadState::PhotoSource::camera},
                                    std::pair{"convGallery", ConversationThreadState::PhotoSource::gallery}}) {
    auto& item = *Gtk::make_managed<Gtk::MenuItem>(tr(key, language));
    item.set_name(source == ConversationThreadState::PhotoSource::camera ? "conv-attach-camera"
                                                                         : "conv-attach-gallery");
    item.set_size_request(-1, 48);
    // `source` is a structured binding, which a lambda cannot capture before C++20, so a plain
    // copy is captured instead.
    const auto chosen = source;
    item.signal_activate().connect([this, chosen] { fw::spawn(state_->pickPhoto(chosen), kLogPrefix); });
    attachMenu_.append(item);
  }
  attachMenu_.show_all();
  const bool recording = state_->recording();
  mic_.setGlyph(recording ? fw::ui::lucide::circleX : fw::ui::lucide::mic);
  mic_.setTooltip(tr(recording ? "convStopRecording" : "convRecord", language));
  applyFixedStyle(mic_, recording ? "* { color: #DC3545; }" : "* { color: #FFFFFF; }");
  clock_.set_visible(recording);
  clock_.set_text(ConversationThreadState::clock(state_->recordingSeconds()));
  input_.get_accessible()->set_name(tr("convComposeHint", language));
  send_.setTooltip(tr("convSend", language));
  applyFixedStyle(send_.icon(), "* { color: #F79527; }");
}

// Serves both the Enter key and the send button. The input is cleared only when the state accepts
// the text; otherwise it stays for the user to change or send again.
void ConversationThreadScreen::submit() {
  auto buffer = input_.get_buffer();
  const std::string text = buffer->get_text().raw();
  if (state_->sendText(text)) buffer->set_text("");
}

// The call is placed without waiting for it; the call screen shows how it goes.
void ConversationThreadScreen::callPeer(const std::string& peer) {
  auto notifier = container_.read(voipCallProvider.notifier());
  // This coroutine lambda captures nothing on purpose of lifetime: captures live in the lambda
  // object, which is gone when callPeer returns. Parameters are copied into the coroutine's frame,
  // so the notifier and the id last until the call is placed, even if a rebuild changes `peer_`
  // meanwhile.
  auto placing = [](std::shared_ptr<VoipCallNotifier> n, std::string id) -> fw::Task<void> {
    auto work = n->place(std::move(id));
    co_await std::move(work);
  };
  fw::spawn(placing(notifier, peer), kLogPrefix);
  openRoute(container_, router_, "/call");
}

// Only the first attachment decides. Audio toggles playback, an image opens the viewer, and other
// kinds do nothing.
void ConversationThreadScreen::openAttachment(const ChatMessage& message) {
  if (message.attachments.empty()) return;
  const std::string kind = message.attachments.front().kind;
  if (kind == "audio") fw::spawn(state_->togglePlayback(message.id), kLogPrefix);
  if (kind == "image") fw::spawn(showImage(this, message.id, lifetime_.token()), kLogPrefix);
}

// Static, with the screen passed as a pointer that may be used after a wait only once the token
// has been checked. Between the first check and the wait for the dialog nothing suspends, so one
// check covers that whole stretch.
fw::Task<void> ConversationThreadScreen::showImage(ConversationThreadScreen* self, std::string messageId,
                                                   fw::LifetimeToken alive) {
  const std::optional<std::string> bytes = co_await self->state_->mediaBytes(messageId);
  if (!alive) co_return;
  auto* host = fw::ui::WindowHost::of(*self);
  // Missing bytes and bytes that do not decode both leave the image null, and the user gets the
  // same message for either.
  auto image = bytes ? self->images_.image(*bytes, 0) : Glib::RefPtr<Gdk::Pixbuf>();
  const std::string language = self->container_.read(localeProvider);
  if (!image || !host) {
    if (host) host->snackBars().showMessage(tr("convOpenFailed", language));
    co_return;
  }
  fw::ui::AlertDialog& dialog = host->openDialog("conv-image", "", "");
  auto& content = *Gtk::make_managed<Gtk::Overlay>();
  // Leaves 40 pixels around the picture, measured on the shorter side of the host, but does not go
  // below 200. A host of 1000 by 700 gives room for 660.
  const int room = std::max(200, std::min(host->get_allocated_width(), host->get_allocated_height()) - 40);
  // The longer side has to fit the room, and the cap of 1.0 keeps small pictures at their own
  // size. With a room of 660, a picture of 1320 by 660 is scaled by 0.5 to 660 by 330.
  const double scale = std::min(1.0, static_cast<double>(room) / std::max(image->get_width(), image->get_height()));
  // Truncation could turn the short side of a very narrow picture into 0, which is not a valid
  // size for scaling, so each side is at least 1.
  content.add(*Gtk::make_managed<Gtk::Image>(
      image->scale_simple(std::max(1, static_cast<int>(image->get_width() * scale)),
                          std::max(1, static_cast<int>(image->get_height() * scale)), Gdk::INTERP_BILINEAR)));
  auto& close = *Gtk::make_managed<fw::ui::IconButton>(fw::ui::lucide::x, tr("convPhotoClose", language));
  close.set_name("conv-image-close-" + messageId);
  close.set_halign(Gtk::ALIGN_END);
  close.set_valign(Gtk::ALIGN_START);
  content.add_overlay(close);
  content.show_all();
  dialog.setContent(content);
  // The close button and the state both keep a way to close the dialog, and either may be used
  // after it has closed. The flag is shared by value among the closures, so they can test it
  // without touching the dialog.
  auto closed = std::make_shared<bool>(false);
  dialog.signalClosed().connect([closed](const std::any&) { *closed = true; });
  fw::ui::AlertDialog* shown = &dialog;
  close.signal_clicked().connect([shown, closed] {
    if (!*closed) shown->close();
  });
  // Gives the state a means to close the viewer from its side. It is reported closed once the
  // dialog ends, provided the screen still exists.
  self->state_->viewerOpened(messageId, [shown, closed] {
    if (!*closed) shown->close();
  });
  co_await modalClosed(dialog);
  if (alive) self->state_->viewerClosed(messageId);
}

// Resolves to true only for the delete button. A missing window host, a screen destroyed during
// the question, and any other way of closing the dialog all count as a refusal.
fw::Task<bool> ConversationThreadScreen::askRetract(ConversationThreadScreen* self, fw::LifetimeToken alive) {
  auto* host = fw::ui::WindowHost::of(*self);
  if (!host) co_return false;
  const std::string language = self->container_.read(localeProvider);
  fw::ui::AlertDialog& dialog =
      host->openDialog("conv-retract", tr("convRetractTitle", language), tr("convRetractBody", language));
  dialog.addButton("cancel", tr("fcCancel", language));
  auto& remove = dialog.addButton("delete", tr("gfDelete", language), fw::ui::ActionButton::Kind::filled);
  remove.set_size_request(120, 48);
  applyFixedStyle(remove, "* { background-color: #DC3545; background-image: none; color: #FFFFFF; }");
  const std::any answer = co_await modalClosed(dialog);
  if (!alive) co_return false;
  // The pointer form of any_cast gives null instead of throwing when the answer holds no string,
  // as may happen when the dialog closes without a button.
  const auto* response = std::any_cast<std::string>(&answer);
  co_return response&&* response == "delete";
}

// The token is taken before the first wait, since `this` may be gone afterwards. Without chat
// alerts the status keeps its default values, and the dialog opens all the same.
fw::Task<void> ConversationThreadScreen::showAlertHelp() {
  fw::LifetimeToken alive = lifetime_.token();
  auto alerts = chatAlerts(container_);
  ChatAlertStatus status;
  if (alerts) status = co_await alerts->chatAlertStatus();
  if (!alive) co_return;
  auto* host = fw::ui::WindowHost::of(*this);
  if (!host) co_return;
  const std::string language = container_.read(localeProvider);
  fw::ui::AlertDialog& dialog = host->openDialog("conv-alert-help", tr("convBubble", language),
                                                 tr(status.peek ? "convAlertHint" : "convAlertMuted", language));
  if (status.hasBubbles || status.floatSupported) {
    // Bubbles take precedence over floating heads, so one switch at most is shown. With bubbles
    // present but not allowed, for example, it is the heads switch with the text for heads being
    // off.
    const bool heads = status.hasBubbles;
    auto& row = *Gtk::make_managed<fw::ui::SwitchRow>(
        heads ? "conv-heads" : "conv-heads-float", tr(heads ? "convHeads" : "convHeadsFloat", language),
        tr(heads ? (status.allowed ? "convHeadsHint" : "convHeadsOff")
                 : (status.floatAllowed ? "convHeadsFloatHint" : "convHeadsFloatOff"),
           language));
    row.setActive(heads ? status.headsWanted : status.floatWanted);
    // The handler owns a copy of the alerts and does not reach into the screen. For the floating
    // variant that copy is passed on as a parameter, so it lives in the spawned coroutine's own
    // frame.
    row.signalToggled().connect([heads, alerts](bool on) {
      if (!alerts) return;
      if (heads)
        fw::spawn(alerts->setChatHeads(on), kLogPrefix);
      else
        fw::spawn([](ChatAlerts a, bool value) -> fw::Task<void> { co_await a.setFloatingHeads(value); }(*alerts, on),
                  kLogPrefix);
    });
    row.show_all();
    dialog.setContent(row);
  }
  dialog.addButton("try", tr("convBubbleTry", language)).set_name("conv-bubble-try");
  // Asks for the grant only where floating heads are the available kind and are not yet allowed.
  // The value is kept across the wait, so the button opens the page its label promised, whatever
  // has changed in the meantime.
  const bool grant = status.floatSupported && !status.hasBubbles && !status.floatAllowed;
  dialog.addButton("settings", tr(grant ? "convHeadsFloatGrant" : "convBubbleSettings", language))
      .set_name(grant ? "conv-heads-grant" : "conv-bubble-settings");
  dialog.addButton("close", tr("piClose", language)).set_name("conv-bubble-close");
  const std::any answer = co_await modalClosed(dialog);
  if (!alive) co_return;
  const auto* response = std::any_cast<std::string>(&answer);
  // Closing without a string answer ends here; the close button's answer matches neither test
  // below and has no further effect.
  if (!response) co_return;
  if (*response == "try") co_await previewBubble(this, alive);
  // `response` points into `answer`, which belongs to this coroutine's frame, so it can still be
  // read after the preview's wait.
  if (*response == "settings" && alerts) {
    if (grant)
      co_await alerts->openFloatingHeadSettings();
    else
      co_await alerts->openChatBubbleSettings();
  }
}

// Asks the platform for a sample bubble and tells the user the outcome. Like the other static
// coroutines, it uses `self` freely only up to its first wait.
fw::Task<void> ConversationThreadScreen::previewBubble(ConversationThreadScreen* self, fw::LifetimeToken alive) {
  auto alerts = chatAlerts(self->container_);
  // Copied before the wait, because a rebuild may assign `peer_` while the preview is being
  // posted.
  const std::optional<std::string> peer = self->peer_;
  // Without chat alerts nothing can be posted, so the user gets the same message as for a blocked
  // bubble.
  const bool posted = alerts ? co_await alerts->showChatBubblePreview(self->conversationId_, peer) : false;
  if (!alive) co_return;
  if (auto* host = fw::ui::WindowHost::of(*self))
    host->snackBars().showMessage(
        tr(posted ? "convBubblePosted" : "convBubbleBlocked", self->container_.read(localeProvider)));
}

}  // namespace app
