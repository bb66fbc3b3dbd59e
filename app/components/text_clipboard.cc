/*
 * Supplies clipboard access as plain functions held by two providers; the reader wraps GTK's
 * callback in a task that finishes once the text has arrived.
 */
#include "components/text_clipboard.h"

#include <async/callback_awaiter.h>
#include <gtkmm/clipboard.h>

namespace app {

const fw::Provider<TextClipboard> textClipboardProvider([](fw::Ref&) -> TextClipboard {
  return [](const std::string& text) { Gtk::Clipboard::get()->set_text(text); };
});

const fw::Provider<TextClipboardReader> textClipboardReaderProvider([](fw::Ref&) -> TextClipboardReader {
  return []() -> fw::Task<std::optional<std::string>> {
    co_return co_await fw::awaitCallback<std::optional<std::string>>(
        [](fw::Resolver<std::optional<std::string>> done) {
          // `done` is captured by value, because GTK may call back after the enclosing lambda has
          // returned.
          Gtk::Clipboard::get()->request_text([done](const Glib::ustring& text) {
            // GTK hands an empty text when the clipboard holds none.
            done.resolve(text.empty() ? std::nullopt : std::optional<std::string>(text.raw()));
          });
        });
  };
});

}  // namespace app
