#pragma once

#include <async/task.h>
#include <state/provider.h>

#include <functional>
#include <optional>
#include <string>

namespace app {

// Puts a plain text on the desktop's clipboard. Tests give their own.
using TextClipboard = std::function<void(const std::string& text)>;

// GTK's clipboard of the default display.
extern const fw::Provider<TextClipboard> textClipboardProvider;

// Reads the plain text on the desktop's clipboard: none when it holds no text.
using TextClipboardReader = std::function<fw::Task<std::optional<std::string>>()>;

// GTK's clipboard of the default display, read without blocking the loop.
extern const fw::Provider<TextClipboardReader> textClipboardReaderProvider;

}  // namespace app
