/*
 * Tells the user why a dispatch is blocked and completes with the reason for overriding it, or
 * with none. canOverride selects the dialog: a notice with just a close button, or a
 * DispatchOverrideDialog whose closing value is the reason. Both show the blocks as the lines
 * built by dispatchBlockLines.
 */
#include "features/dispatch/ask_dispatch_override.h"

#include <gtkmm/widget.h>
#include <state/state.h>
#include <ui/window_host.h>

#include <any>
#include <stdexcept>

#include "components/modal_closed.h"
#include "base/i18n/locale_provider.h"
#include "base/i18n/tr.h"
#include "data/dispatch/dispatch_block_text.h"
#include "features/dispatch/dispatch_override_dialog.h"

namespace app {

namespace {

// The widget and the container are used only before the wait for the dialog, so neither is needed
// while it is open.
fw::Task<std::optional<std::string>> ask(Gtk::Widget* context, fw::ProviderContainer* container,
                                         std::vector<DispatchBlock> blocks, bool canOverride) {
  auto* host = fw::ui::WindowHost::of(*context);
  if (!host) throw std::logic_error("askDispatchOverride: the opening widget is not inside a window host");
  const std::string language = container->read(localeProvider);
  const std::string lines = dispatchBlockLines(blocks, language);
  if (!canOverride) {
    const std::string message = lines + "\n\n" + tr("hseDispatchNoOverride", language);
    fw::ui::AlertDialog& blocked =
        host->openDialog("hse-dispatch-blocked-dialog", tr("hseDispatchBlockedTitle", language), message);
    blocked.addButton("hse-close", tr("hseClose", language), fw::ui::ActionButton::Kind::text);
    fw::Task<std::any> closing = modalClosed(blocked);
    co_await std::move(closing);
    // A closed notice always means none, whatever value it closed with.
    co_return std::nullopt;
  }
  auto& dialog = *Gtk::make_managed<DispatchOverrideDialog>(language, lines);
  host->openModal(dialog);
  fw::Task<std::any> closing = modalClosed(dialog);
  const std::any answer = co_await std::move(closing);
  // An empty value or another type gives none, but an empty string is passed on as a reason.
  if (const auto* reason = std::any_cast<std::string>(&answer)) co_return *reason;
  co_return std::nullopt;
}

}  // namespace

fw::Task<std::optional<std::string>> askDispatchOverride(Gtk::Widget& context, fw::ProviderContainer& container,
                                                         std::vector<DispatchBlock> blocks, bool canOverride) {
  return ask(&context, &container, std::move(blocks), canOverride);
}

std::string dispatchBlockLines(const std::vector<DispatchBlock>& blocks, const std::string& language) {
  std::string lines;
  for (const DispatchBlock& block : blocks) {
    // Puts the break before every line but the first, so two blocks give "• a\n• b" with no
    // trailing break, and no blocks give an empty text.
    if (!lines.empty()) lines += "\n";
    lines += "• " + dispatchBlockText(language, block);
  }
  return lines;
}

}  // namespace app
