#pragma once

#include <string>
#include <string_view>

namespace fw::ui {
class Badge;
}

namespace app {

// The unread count on the chat tab's icon: shown above 0, "99+" from 100 on, its figures
// always left to right, placed at the icon's outer top corner (mirrored in right-to-left
// layouts). Its accessible label is the count and the word for "unread".
class ChatTabUnreadBadge {
 public:
  static constexpr const char* kKey = "chat-tab-unread";

  // Makes `badge` (the chat tab's own) show `count` in `language`.
  static void apply(fw::ui::Badge& badge, int count, std::string_view language);

  // "3 unread" in the language: the count, a space and the word.
  static std::string accessibleLabel(int count, std::string_view language);
};

}  // namespace app
