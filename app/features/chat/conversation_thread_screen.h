#pragma once

#include <async/lifetime.h>
#include <gtkmm/box.h>
#include <gtkmm/label.h>
#include <gtkmm/menubutton.h>
#include <gtkmm/scrolledwindow.h>
#include <gtkmm/textview.h>
#include <state/widget_ref.h>
#include <ui/icon_button.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "components/view_slot.h"
#include "data/chat/conversation.h"
#include "data/chat/conversation_thread_state.h"
#include "features/chat/thread_bubbles.h"

namespace fw {
class Router;
namespace ui {
class AppBar;
}
}  // namespace fw

namespace app {

// The screen of one conversation, at "/chat/<id>" inside the chat tab and at
// "/chat/bubble/<id>" on its own (bubble mode): the header with the title, face and
// actions, the column of messages growing from the bottom with the user's sends still
// on their way, and the composer (or the read-only notice without
// "communications.messages.use"). A 403 or 404 of the newest page seals the thread: its
// messages go and only the failure and the pending sends stay, until the refresh action
// or the retry unseals it. What the thread does below the layout is its state's.
// Widget names: thread-screen, conv-thread-bar, conv-face, conv-call, conv-refresh,
// conv-bubble, conv-messages, conv-load-older, conv-older-spinner, conv-attach,
// conv-mic, conv-rec-clock, conv-input, conv-send, conv-read-only, conv-sealed,
// conv-image-close-<id>, and those of the bubbles (thread_bubbles.h).
class ConversationThreadScreen : public Gtk::Box {
 public:
  // The container and the router must outlive the screen.
  ConversationThreadScreen(fw::ProviderContainer& container, fw::Router& router, std::string conversationId,
                           bool bubble);
  ~ConversationThreadScreen() override;

  ConversationThreadState& state() { return *state_; }
  Gtk::TextView& input() { return input_; }

  // The column's width limit in a window `width` wide: 760 above 760, else none (-1).
  static int threadColumnMaxWidth(int width);

  void submit();
  fw::Task<void> showAlertHelp();

 private:
  void build();
  void buildHeader(const std::optional<Conversation>& conversation, const std::optional<std::string>& userId,
                   const std::string& language);
  void buildBody(const std::optional<Conversation>& conversation, const std::optional<std::string>& userId,
                 const std::string& language);
  Gtk::Widget& messageList(const std::optional<Conversation>& conversation, const std::optional<std::string>& userId,
                           const std::string& language);
  Gtk::Widget& sealedView(const std::string& language);
  // A failure above the user's own sends that are still on their way or waiting, the
  // newest first.
  Gtk::Widget& withOwnSends(Gtk::Widget& failure, const std::string& language);
  Gtk::Widget& pendingItem(const OutgoingMessage& message, const std::string& language);
  void buildComposer(const std::string& language);
  void callPeer(const std::string& peer);
  void openAttachment(const ChatMessage& message);
  static fw::Task<void> showImage(ConversationThreadScreen* self, std::string messageId, fw::LifetimeToken alive);
  static fw::Task<void> previewBubble(ConversationThreadScreen* self, fw::LifetimeToken alive);
  static fw::Task<bool> askRetract(ConversationThreadScreen* self, fw::LifetimeToken alive);
  std::string failureLine(const std::exception_ptr& failure, const std::string& fallbackKey) const;
  void onAllocated(Gtk::Allocation& allocation);

  fw::ProviderContainer& container_;
  std::shared_ptr<std::vector<std::string>> openThreads_;  // openChatThreadsProvider's
  fw::Router& router_;
  std::string conversationId_;
  bool bubble_;
  // The bar's parts come first: the bar is built with them.
  Gtk::Box face_;
  fw::ui::IconButton call_;
  fw::ui::IconButton refresh_;
  fw::ui::IconButton help_;
  fw::ui::AppBar& bar_;
  Gtk::Box column_{Gtk::ORIENTATION_VERTICAL, 0};
  ViewSlot area_;
  Gtk::Box composer_{Gtk::ORIENTATION_HORIZONTAL, 6};
  Gtk::MenuButton attach_;
  fw::ui::IconButton mic_;
  Gtk::Label clock_;
  Gtk::ScrolledWindow inputScroll_;
  Gtk::TextView input_;
  fw::ui::IconButton send_;
  Gtk::Label readOnly_;
  Gtk::Menu attachMenu_;
  int width_ = 0;
  // The reader's distance from the bottom of the messages, kept across rebuilds.
  std::shared_ptr<double> fromBottom_ = std::make_shared<double>(0);
  bool stickToBottom_ = true;
  std::optional<std::string> peer_;
  DecodedImageCache images_;
  std::unique_ptr<ConversationThreadState> state_;
  fw::WidgetRef ref_;
  fw::Lifetime lifetime_;
};

}  // namespace app
