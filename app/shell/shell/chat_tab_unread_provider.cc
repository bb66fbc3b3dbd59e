/*
 * Defines a provider family that yields 0 for every key.
 */
#include "shell/shell/chat_tab_unread_provider.h"

namespace app {

const fw::ProviderFamily<int, std::string> chatTabUnreadProvider([](fw::Ref&, const std::string&) { return 0; });

}  // namespace app
