#include "components/text_clipboard.h"

#include <gtkmm/clipboard.h>

namespace app {

const fw::Provider<TextClipboard> textClipboardProvider([](fw::Ref&) -> TextClipboard {
  return [](const std::string& text) { Gtk::Clipboard::get()->set_text(text); };
});

}  // namespace app
