#pragma once

#include <async/lifetime.h>
#include <async/task.h>
#include <gtkmm/box.h>
#include <gtkmm/entry.h>
#include <gtkmm/label.h>
#include <gtkmm/spinner.h>

#include <functional>
#include <optional>
#include <string>

namespace fw {
class ProviderContainer;
}

namespace app {

// One fact of a lead or a deal edited in place: a grey label in a 118 px column and a
// borderless input (a thin rounded border while focused) that sends its trimmed text on
// Enter or when the focus leaves it, unless it equals the trimmed value or a save runs.
// A spinner shows while saving; a failure keeps the typed text and shows its failure
// text ("Could not save." when the server said nothing) until the next tap or key. The
// owner keeps one line per fact across its rebuilds and hands it each new value: the
// input takes it only while it still holds the previous one. Widget names are the owner's
// key on the line, crm-inline-input, crm-inline-spinner, crm-inline-error.
class CrmInlineField : public Gtk::Box {
 public:
  using Save = std::function<fw::Task<void>(std::string text)>;

  // The container must outlive the line. `afterSave` runs once a save succeeded.
  CrmInlineField(fw::ProviderContainer& container, std::string label, std::optional<std::string> value, bool enabled,
                 Save save, std::function<void()> afterSave);

  // The parent's value and rights at its rebuild.
  void update(std::optional<std::string> value, bool enabled);
  void setSave(Save save) { save_ = std::move(save); }
  // `afterSave` may run after the line has gone: it must not reach the line or its owner.
  void setAfterSave(std::function<void()> afterSave) { afterSave_ = std::move(afterSave); }

  Gtk::Entry& input() { return input_; }
  bool saving() const { return saving_; }
  std::string errorText() const { return error_.get_visible() ? error_.get_text().raw() : std::string(); }
  void commit();

 private:
  static fw::Task<void> commitFlow(CrmInlineField* self, std::string text, fw::LifetimeToken alive);
  void clearError();

  fw::ProviderContainer& container_;
  std::string value_;
  Save save_;
  std::function<void()> afterSave_;
  bool saving_ = false;
  Gtk::Label label_;
  Gtk::Box column_{Gtk::ORIENTATION_VERTICAL, 2};
  Gtk::Box line_{Gtk::ORIENTATION_HORIZONTAL, 6};
  Gtk::Entry input_;
  Gtk::Spinner spinner_;
  Gtk::Label error_;
  fw::Lifetime lifetime_;
};

}  // namespace app
