/*
 * Edits one text value in place and saves it through an action given by the owner. Enter and loss
 * of focus both call commit, which filters out needless saves and starts commitFlow; that shows
 * the spinner, awaits the action and then reports back. The stored value in value_ changes only
 * through update, so the owner has to pass the new value in after a save. Until then commit still
 * compares with the old one.
 */
#include "features/crm/crm_inline_field.h"

#include <async/spawn.h>
#include <text/trimmed_text.h>

#include <exception>
#include <utility>

#include "base/api/api_failure.h"
#include "base/i18n/locale_provider.h"
#include "base/i18n/tr.h"
#include "components/failure_text.h"
#include "components/fixed_style.h"

namespace app {

namespace {

constexpr const char* kLogPrefix = "crm inline field: ";

}  // namespace

CrmInlineField::CrmInlineField(fw::ProviderContainer& container, std::string label, std::optional<std::string> value,
                               bool enabled, Save save, std::function<void()> afterSave)
    : Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 8),
      container_(container),
      value_(value.value_or(std::string())),
      save_(std::move(save)),
      afterSave_(std::move(afterSave)) {
  label_.set_text(label);
  label_.set_xalign(0);
  label_.set_size_request(118, -1);
  label_.set_line_wrap(true);
  label_.set_valign(Gtk::ALIGN_CENTER);
  applyFixedStyle(label_, "label { color: #94A3B8; font-size: 12px; }");
  input_.set_name("crm-inline-input");
  input_.set_text(value_);
  // The language is read once here, so this placeholder does not follow a later change of locale.
  input_.set_placeholder_text(tr("crmLeadEmptyField", container_.read(localeProvider)));
  input_.set_sensitive(enabled);
  applyFixedStyle(input_,
                  "entry { color: #FFFFFF; background: transparent; border: 1px solid transparent; box-shadow: none;"
                  " border-radius: 8px; } entry:focus { border-color: #273449; }");
  input_.signal_activate().connect([this] { commit(); });
  input_.signal_focus_out_event().connect([this](GdkEventFocus*) {
    commit();
    return false;
  });
  // This fires for text set by update as well, so a new value from the owner also clears an old
  // error.
  input_.signal_changed().connect([this] { clearError(); });
  // The false at the end connects this ahead of the entry's own handler, which would otherwise
  // consume the click first. Returning false passes the click on, so the cursor is still placed.
  input_.signal_button_press_event().connect(
      [this](GdkEventButton*) {
        clearError();
        return false;
      },
      false);
  spinner_.set_name("crm-inline-spinner");
  spinner_.set_no_show_all(true);
  error_.set_name("crm-inline-error");
  error_.set_xalign(0);
  error_.set_line_wrap(true);
  error_.set_no_show_all(true);
  applyFixedStyle(error_, "label { color: #F87171; font-size: 12px; }");
  line_.pack_start(input_, Gtk::PACK_EXPAND_WIDGET);
  line_.pack_start(spinner_, Gtk::PACK_SHRINK);
  column_.pack_start(line_, Gtk::PACK_SHRINK);
  column_.pack_start(error_, Gtk::PACK_SHRINK);
  pack_start(label_, Gtk::PACK_SHRINK);
  pack_start(column_, Gtk::PACK_EXPAND_WIDGET);
  show_all_children();
}

void CrmInlineField::update(std::optional<std::string> value, bool enabled) {
  const std::string next = value.value_or(std::string());
  // The comparison needs the old value_, so it comes before the assignment. With "A" stored and
  // "A" shown, a new "B" appears; with "Ab" typed, the input keeps "Ab" and commit later compares
  // it with "B".
  if (next != value_ && input_.get_text().raw() == value_) input_.set_text(next);
  value_ = next;
  input_.set_sensitive(enabled);
}

void CrmInlineField::clearError() {
  if (error_.get_visible()) error_.hide();
}

void CrmInlineField::commit() {
  const std::string text = fw::trimmedText(input_.get_text().raw());
  // Both sides are trimmed, so a stored "A " and a typed "A" count as equal. A blanked input is
  // sent as an empty string if the stored value was not blank.
  if (saving_ || !input_.get_sensitive() || text == fw::trimmedText(value_)) return;
  fw::spawn(commitFlow(this, text, lifetime_.token()), kLogPrefix);
}

fw::Task<void> CrmInlineField::commitFlow(CrmInlineField* self, std::string text, fw::LifetimeToken alive) {
  self->saving_ = true;
  self->clearError();
  self->spinner_.show();
  self->spinner_.start();
  // Both actions are copied because the setters may replace them, or the line may go, while the
  // save is awaited.
  Save save = self->save_;
  std::function<void()> afterSave = self->afterSave_;
  std::exception_ptr failure;
  try {
    fw::Task<void> saving = save(text);
    co_await std::move(saving);
  } catch (...) {
    failure = std::current_exception();
    logUnlessCancelled(kLogPrefix, "the line did not save", failure);
  }
  // This runs ahead of the alive test on purpose: the save succeeded, and its follow-up is due
  // even when the line is gone. Nothing here may use self.
  if (!failure && afterSave) afterSave();
  if (!alive) co_return;
  self->saving_ = false;
  self->spinner_.stop();
  self->spinner_.hide();
  if (failure) {
    self->error_.set_text(failureText(self->container_.read(localeProvider), failure, "ffSaveFailed"));
    self->error_.show();
  }
}

}  // namespace app
