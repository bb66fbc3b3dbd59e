#pragma once

#include <state/provider.h>

#include <functional>
#include <string>

namespace app {

// Puts a plain text on the desktop's clipboard. Tests give their own.
using TextClipboard = std::function<void(const std::string& text)>;

// GTK's clipboard of the default display.
extern const fw::Provider<TextClipboard> textClipboardProvider;

}  // namespace app
