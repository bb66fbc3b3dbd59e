/*
 * Small helpers that let office dialogs adapt their save label and margins to a compact window and
 * recognise the save shortcut.
 */
#include "components/office/office_dialog_style.h"

#include <gdk/gdkkeysyms.h>

#include "base/i18n/tr.h"
#include "components/office/office_width.h"

namespace app::office {

std::string officeSaveLabel(const Gtk::Widget& context, const std::string& language) {
  return tr(isOfficeCompact(context) ? "save" : "offSave", language);
}

void applyOfficeDialogInset(Gtk::Widget& panel, const Gtk::Widget& context) {
  const bool compact = isOfficeCompact(context);
  panel.set_margin_start(compact ? 12 : 0);
  panel.set_margin_end(compact ? 12 : 0);
  panel.set_margin_top(compact ? 24 : 0);
  panel.set_margin_bottom(compact ? 24 : 0);
}

bool isOfficeSaveKey(const GdkEventKey* event) {
  if (!event) return false;
  // The mask drops lock keys, so Ctrl+Enter counts with Num Lock on; the exact comparison below
  // refuses Ctrl+Shift+Enter.
  const auto modifiers = event->state & gtk_accelerator_get_default_mod_mask();
  return modifiers == GDK_CONTROL_MASK &&
         (event->keyval == GDK_KEY_Return || event->keyval == GDK_KEY_KP_Enter || event->keyval == GDK_KEY_ISO_Enter);
}

}  // namespace app::office
