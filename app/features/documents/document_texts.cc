/*
 * Sends a message to the snack bars of the widget's window host, if any.
 */
#include "features/documents/document_texts.h"

#include <ui/window_host.h>

namespace app {

void tellDocuments(Gtk::Widget& context, const std::string& text) {
  if (auto* host = fw::ui::WindowHost::of(context)) host->snackBars().showMessage(text);
}

}  // namespace app
