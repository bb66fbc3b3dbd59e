/*
 * Turns a failed save or action into something the user can read and, where there is a choice,
 * answer. ask() sorts the error: without a conflict it shows a snack, otherwise variantOf() picks
 * icon, texts and buttons and the dialog is awaited. Button names carry the answer, so
 * choiceName() and choiceOf() must stay inverse to each other. run() wraps a whole action, waits
 * for it and hands conflicts to the same dialog, while watching whether the calling widget still
 * exists.
 */
#include "components/office/office_conflict_dialog.h"

#include <gtkmm/box.h>
#include <gtkmm/label.h>
#include <gtkmm/scrolledwindow.h>
#include <state/state.h>
#include <ui/alert_dialog.h>
#include <ui/icon.h>
#include <ui/lucide.h>
#include <ui/window_host.h>

#include <any>
#include <stdexcept>

#include "base/api/api_failure.h"
#include "base/i18n/locale_provider.h"
#include "base/i18n/tr.h"
#include "components/fixed_style.h"
#include "components/modal_closed.h"
#include "components/supply/supply_actions.h"

namespace app::office {

namespace {

constexpr char kRed[] = "#DC3545";
constexpr char kAmber[] = "#F59E0B";

// What one dialog shows. `color` is a bare pointer, which works because it is set to the constants
// above, and these last for the whole program.
struct Variant {
  char32_t glyph;
  const char* color;
  std::string title;
  std::string body;
  bool matchList = false;
  // The buttons in order, the first one focused: (choice name, label, filled).
  std::vector<std::tuple<std::string, std::string, bool>> buttons;
};

std::string choiceName(ConflictChoice choice) {
  switch (choice) {
    case ConflictChoice::reload:
      return "reload";
    case ConflictChoice::applyAgain:
      return "applyAgain";
    case ConflictChoice::keepBoth:
      return "keepBoth";
    case ConflictChoice::none:
      break;
  }
  return "none";
}

// A name outside the three, "none" included, means no choice, so an unexpected answer does not
// lead to a save or a reload.
ConflictChoice choiceOf(const std::string& name) {
  if (name == "reload") return ConflictChoice::reload;
  if (name == "applyAgain") return ConflictChoice::applyAgain;
  if (name == "keepBoth") return ConflictChoice::keepBoth;
  return ConflictChoice::none;
}

// Chooses the dialog by the kind of conflict. The order of the buttons matters: the first gets the
// focus, so Enter cancels on a possible duplicate and reloads on a version conflict, though the
// filled button is the other one.
Variant variantOf(const OfficeConflict& conflict, const std::string& lang, bool offerKeepBoth) {
  // The lone "OK" carries the name of `none`, so pressing it and dismissing the dialog give the
  // caller the same result.
  const auto ok = std::make_tuple(choiceName(ConflictChoice::none), tr("supOk", lang), true);
  switch (conflict.kind) {
    case OfficeConflictKind::duplicate:
      return {fw::ui::lucide::circleX, kRed, tr("offDuplicateTitle", lang), tr("offDuplicateBody", lang), true, {ok}};
    case OfficeConflictKind::possibleDuplicate:
      if (!offerKeepBoth)
        return {fw::ui::lucide::circleHelp, kAmber, tr("offPossibleDupTitle", lang), tr("offPossibleDupBody", lang),
                true, {ok}};
      return {fw::ui::lucide::circleHelp,
              kAmber,
              tr("offPossibleDupTitle", lang),
              tr("offPossibleDupBody", lang),
              true,
              {{choiceName(ConflictChoice::none), tr("supCancel", lang), false},
               {choiceName(ConflictChoice::keepBoth), tr("offKeepBoth", lang), true}}};
    case OfficeConflictKind::versionConflict:
      return {fw::ui::lucide::refreshCw,
              kAmber,
              tr("offVersionTitle", lang),
              tr("offVersionBody", lang),
              false,
              {{choiceName(ConflictChoice::reload), tr("offVersionReload", lang), false},
               {choiceName(ConflictChoice::applyAgain), tr("offVersionApply", lang), true}}};
    case OfficeConflictKind::invoiceNumberTaken:
      return {fw::ui::lucide::circleAlert, kRed, tr("offNotSaved", lang), tr("offInvoiceNumberTaken", lang), false,
              {ok}};
    case OfficeConflictKind::invalidStatus:
      return {fw::ui::lucide::circleAlert, kRed, tr("offNotSaved", lang), tr("offInvalidStatus", lang), false, {ok}};
    case OfficeConflictKind::other:
      break;
  }
  // Reached by `other`: the conflict's own message is preferred, with a general text when it has
  // none.
  return {fw::ui::lucide::circleAlert, kRed, tr("offNotSaved", lang),
          conflict.message.value_or(tr("supErrConflict", lang)), false, {ok}};
}

// The subtitle of a match: the translated field when the dictionary has it, else the field.
std::string fieldText(const std::string& field, const std::string& lang) {
  // Relies on tr() giving back the key for a missing entry. For a field "x" without a translation,
  // the text equals "offDupField_x" and the plain "x" is shown.
  const std::string key = "offDupField_" + field;
  const std::string text = tr(key, lang);
  return text == key ? field : text;
}

Gtk::Widget& matchList(const OfficeConflict& conflict, const std::string& lang) {
  auto* rows = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 4);
  for (std::size_t i = 0; i < conflict.matches.size(); ++i) {
    const DuplicateMatch& match = conflict.matches[i];
    auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
    row->set_name("office-match-" + std::to_string(i));
    row->pack_start(*Gtk::make_managed<fw::ui::Icon>(fw::ui::lucide::copy), Gtk::PACK_SHRINK);
    auto* texts = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
    auto* title = Gtk::make_managed<Gtk::Label>(match.label);
    title->set_xalign(0);
    title->set_line_wrap(true);
    auto* subtitle = Gtk::make_managed<Gtk::Label>(fieldText(match.field, lang));
    subtitle->set_xalign(0);
    subtitle->get_style_context()->add_class("dim-label");
    texts->pack_start(*title, Gtk::PACK_SHRINK);
    texts->pack_start(*subtitle, Gtk::PACK_SHRINK);
    row->pack_start(*texts, Gtk::PACK_EXPAND_WIDGET);
    rows->pack_start(*row, Gtk::PACK_SHRINK);
  }
  auto* scroll = Gtk::make_managed<Gtk::ScrolledWindow>();
  // Never scrolls sideways, so long labels wrap. The list takes its natural height up to 280 and
  // scrolls beyond that, which keeps the buttons of a dialog with many matches in reach.
  scroll->set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  scroll->set_propagate_natural_height(true);
  scroll->set_max_content_height(280);
  // Keeps the scroll area itself out of the focus chain, so it does not take the focus meant for
  // the buttons.
  scroll->set_can_focus(false);
  scroll->add(*rows);
  return *scroll;
}

fw::Task<ConflictChoice> ask(Gtk::Widget* context, fw::ProviderContainer* container, std::exception_ptr error,
                             bool offerKeepBoth) {
  const std::string lang = container->read(localeProvider);
  std::optional<OfficeConflict> conflict = officeConflictOf(error);
  if (!conflict) {
    logUnlessCancelled("office: ", "the save failed", error);
    supply::showSupplySnack(*context, officeErrorText(lang, error), true);
    co_return ConflictChoice::none;
  }
  auto* host = fw::ui::WindowHost::of(*context);
  // A caller's mistake rather than a failed save, hence an exception; it is raised only for
  // conflicts, as the snack path above has already returned.
  if (!host) throw std::logic_error("resolveSaveError: the opening widget is not inside a window host");
  const Variant variant = variantOf(*conflict, lang, offerKeepBoth);
  fw::ui::AlertDialog& dialog = host->openDialog("office-conflict", variant.title, variant.body);
  auto* content = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 8);
  auto* icon = Gtk::make_managed<fw::ui::Icon>(variant.glyph);
  icon->set_name("office-conflict-icon");
  applyFixedStyle(*icon, std::string("label { font-size: 36px; color: ") + variant.color + "; }");
  icon->set_halign(Gtk::ALIGN_START);
  content->pack_start(*icon, Gtk::PACK_SHRINK);
  // A duplicate that arrives without matches shows its text alone instead of an empty list.
  if (variant.matchList && !conflict->matches.empty())
    content->pack_start(matchList(*conflict, lang), Gtk::PACK_SHRINK);
  content->show_all();
  dialog.setContent(*content);
  fw::ui::ActionButton* first = nullptr;
  for (const auto& [name, label, filled] : variant.buttons) {
    fw::ui::ActionButton& button =
        dialog.addButton(name, label, filled ? fw::ui::ActionButton::Kind::filled : fw::ui::ActionButton::Kind::text);
    if (!first) first = &button;
  }
  // The focus is taken when the button is mapped, because it may not be on screen yet at this
  // point. The raw pointer is good there, since the button itself emits the signal.
  if (first) first->signal_map().connect([first] { first->grab_focus(); });
  fw::Task<std::any> closing = modalClosed(dialog);
  const std::any answer = co_await std::move(closing);
  // The pointer form of any_cast gives null instead of throwing when the answer holds no string,
  // so a close without a button press ends as `none`.
  const auto* response = std::any_cast<std::string>(&answer);
  co_return response ? choiceOf(*response) : ConflictChoice::none;
}

fw::Task<bool> run(Gtk::Widget* context, fw::ProviderContainer* container, std::function<fw::Task<void>()> action,
                   std::string doneKey) {
  // The screen may close while the action runs: then nothing more is shown.
  auto shown = std::make_shared<bool>(true);
  // The widget's destruction clears the flag. GTK gets the bare address, while the shared pointer
  // in this coroutine keeps the flag alive during the wait.
  context->add_destroy_notify_callback(shown.get(), [](void* flag) -> void* {
    *static_cast<bool*>(flag) = false;
    return nullptr;
  });
  std::exception_ptr failure;
  // The action is called inside the try, so an exception thrown before its first suspension is
  // caught as well. The error is carried out of the handler because C++ forbids co_await inside a
  // catch block, and the conflict dialog has to be awaited.
  try {
    fw::Task<void> running = action();
    co_await std::move(running);
  } catch (...) {
    failure = std::current_exception();
  }
  // Done only while the widget lives, as `context` dangles afterwards. It has to happen before the
  // flag is freed, or a later destruction would write to released memory.
  if (*shown) context->remove_destroy_notify_callback(shown.get());
  // Read even if the widget has gone, so the container must outlive the action and not just the
  // screen.
  const std::string lang = container->read(localeProvider);
  if (!failure) {
    if (*shown) supply::showSupplySnack(*context, tr(doneKey, lang));
    // The result tells whether the action succeeded, not whether the user saw it: a closed screen
    // still gives true.
    co_return true;
  }
  logUnlessCancelled("office: ", "the action failed", failure);
  // The failure is logged before this point, so it leaves a trace even when there is no screen
  // left to show it on.
  if (!*shown) co_return false;
  if (officeConflictOf(failure)) {
    co_await resolveSaveError(*context, *container, failure);
    co_return false;
  }
  supply::showSupplySnack(*context, officeErrorText(lang, failure), true);
  co_return false;
}

}  // namespace

fw::Task<ConflictChoice> resolveSaveError(Gtk::Widget& context, fw::ProviderContainer& container,
                                          std::exception_ptr error, bool offerKeepBoth) {
  return ask(&context, &container, std::move(error), offerKeepBoth);
}

fw::Task<bool> runOnlineAction(Gtk::Widget& context, fw::ProviderContainer& container,
                               std::function<fw::Task<void>()> action, std::string doneKey) {
  return run(&context, &container, std::move(action), std::move(doneKey));
}

}  // namespace app::office
