#pragma once

#include <async/broadcast.h>
#include <async/lifetime.h>
#include <async/task.h>
#include <gtkmm/box.h>
#include <gtkmm/overlay.h>
#include <state/widget_ref.h>
#include <ui/action_button.h>
#include <ui/app_bar.h>

#include <optional>
#include <string>

#include "components/view_slot.h"
#include "data/chat/conversation.h"

namespace fw {
class Router;
}

namespace app {

// The screen of "/chat": the effective organisation's conversations, newest activity
// first, each with its title, last message, time and unread count. A row opens the
// thread at "/chat/<id>" and the list reloads when that page closes; pulled down, the list
// reloads. The floating button (with an organisation and a chat permission) opens the
// new-conversation sheet. Without an organisation the body says so.
// Widget names: conversations-screen, conv-bar, conv-list, conv-row-<id>,
// conv-unread-<id>, conv-new.
class ConversationsScreen : public Gtk::Box {
 public:
  // The container and the router must outlive the screen.
  ConversationsScreen(fw::ProviderContainer& container, fw::Router& router);

  fw::ui::ActionButton& newButton() { return new_; }
  void openNewConversation();
  // Pull-to-refresh: completes when the reloaded list is in (or failed).
  static fw::Task<void> refresh(ConversationsScreen* self);

 private:
  void build();
  void buildList(const std::string& orgId, const std::string& language);
  Gtk::Widget& row(const Conversation& conversation, const std::optional<std::string>& userId,
                   const std::map<std::string, std::string>& names, const std::map<std::string, std::string>& avatars,
                   const std::string& zone, const std::string& language);
  void open(const std::string& conversationId);
  void onLocation();

  fw::ProviderContainer& container_;
  fw::Router& router_;
  fw::ui::AppBar& bar_;
  Gtk::Overlay overlay_;
  ViewSlot body_;
  fw::ui::ActionButton new_;
  std::optional<std::string> orgId_;
  // The organisation whose thread this screen opened, until that page closes.
  std::optional<std::string> threadOf_;
  fw::Subscription location_;
  fw::WidgetRef ref_;
  fw::Lifetime lifetime_;
};

}  // namespace app
