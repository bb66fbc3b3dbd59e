/*
 * Shows a sheet with one translated message under a record's name and returns at once, while a
 * spawned task waits for the sheet to close.
 */
#include "features/crm/crm_placeholder_sheet.h"

#include <async/spawn.h>
#include <gtkmm/label.h>
#include <log/debug_log.h>

#include <any>
#include <exception>

#include "base/i18n/locale_provider.h"
#include "components/fixed_style.h"
#include "components/ops_sheet.h"
#include "components/show_ops_sheet.h"
#include "data/crm/crm_text.h"

namespace app {

namespace {

// Drops the sheet's result, which has no use here, and leaves a void task to spawn.
fw::Task<void> waitClosed(fw::Task<std::any> closing) { co_await std::move(closing); }

}  // namespace

void showCrmPlaceholderSheet(Gtk::Widget& context, fw::ProviderContainer& container, const std::string& name,
                             const std::string& messageKey) {
  const std::string language = container.read(localeProvider);
  // An empty name becomes a dash in both the title and the message.
  const std::string shown = name.empty() ? "—" : name;
  auto& message = *Gtk::make_managed<Gtk::Label>(crmFill(messageKey, {{"name", shown}}, language));
  message.set_name("crm-placeholder-message");
  message.set_line_wrap(true);
  message.set_xalign(0);
  applyFixedStyle(message, "label { color: #CBD5E1; }");
  auto& sheet = *Gtk::make_managed<OpsSheet>(container, shown, std::vector<Gtk::Widget*>{&message});
  // A std::exception from opening is logged and goes no further than this function.
  try {
    fw::spawn(waitClosed(showOpsSheet(context, sheet)), "crm placeholder sheet: ");
  } catch (const std::exception&) {
    fw::debugLog("crm: ", "the sheet did not open");
  }
}

}  // namespace app
