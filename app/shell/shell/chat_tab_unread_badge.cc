/*
 * Puts a count on a badge and gives it an accessible name from the unshortened number, so 250 is
 * read out as 250.
 */
#include "shell/shell/chat_tab_unread_badge.h"

#include <ui/badge.h>

#include "base/i18n/tr.h"

namespace app {

void ChatTabUnreadBadge::apply(fw::ui::Badge& badge, int count, std::string_view language) {
  badge.set_name(kKey);
  badge.setCount(count);
  badge.get_accessible()->set_name(accessibleLabel(count, language));
}

std::string ChatTabUnreadBadge::accessibleLabel(int count, std::string_view language) {
  return std::to_string(count) + " " + tr("w9cUnread", language);
}

}  // namespace app
