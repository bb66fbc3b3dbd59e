#pragma once

#include <string>
#include <string_view>

namespace fw::ui {
class Badge;
}

namespace app {

// The unread count on the chat tab's icon: shown above 0, "99+" from 100 on, its figures
// always left to right, placed kOffset pixels outward of the icon's trailing edge and
// kOffset pixels above its top (outward is to the left in right-to-left layouts). Its
// accessible label is the count and the word for "unread".
class ChatTabUnreadBadge {
 public:
  static constexpr const char* kKey = "chat-tab-unread";
  static constexpr int kOffset = 6;

  // Makes `badge` (the chat tab's own) show `count` in `language`.
  static void apply(fw::ui::Badge& badge, int count, std::string_view language);

  // "3 unread" in the language: the count, a space and the word.
  static std::string accessibleLabel(int count, std::string_view language);
};

}  // namespace app
