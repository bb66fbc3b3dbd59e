#pragma once

#include <async/lifetime.h>
#include <async/task.h>
#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/entry.h>
#include <gtkmm/label.h>
#include <gtkmm/spinner.h>
#include <gtkmm/switch.h>
#include <state/widget_ref.h>
#include <ui/icon.h>
#include <ui/icon_button.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "json/json.h"

namespace app {

// The free custom fields of a client, deal or person as label and answer rows that a
// user with the right edits in place, and the row on which a new question is added with
// its first answer. The section knows nothing of the record: its owner gives the field set
// and a save action, which receives a patch (key to new value, null removing the field)
// and gives the whole field set as stored afterwards. One editor per key is made the first
// time the key is shown and kept until the section goes; only the save that touched a key
// refills its editor. One save runs at a time and locks every row meanwhile. Widget names:
// crm-fields, crm-fields-title, crm-fields-add, crm-fields-empty, crm-fields-<key> around
// each row, crm-fields-bool, crm-fields-field, crm-fields-dash, crm-fields-new,
// crm-fields-new-key, crm-fields-new-value, crm-fields-new-save, crm-fields-error.
class CrmFieldsSection : public Gtk::Box {
 public:
  using Save = std::function<fw::Task<fw::Json>(fw::Json patch)>;
  // What a write came to: saved, refused, or the section went while it ran (then
  // nothing of it may be touched).
  enum class Write { done, failed, gone };

  // The container must outlive the section. `title` replaces "Other fields".
  CrmFieldsSection(fw::ProviderContainer& container, fw::Json fields, Save save, bool canEdit,
                   std::optional<std::string> titleKey = std::nullopt);
  ~CrmFieldsSection() override;

  // The owner's new field set and rights: the rows follow its keys; editors keep their text.
  void setFields(fw::Json fields);
  void setCanEdit(bool canEdit);
  const fw::Json& fields() const { return fields_; }

  Gtk::Entry* editor(const std::string& key) const;
  Gtk::Entry& newKeyEditor() { return newKey_; }
  Gtk::Entry& newValueEditor() { return newValue_; }
  bool busy() const { return busy_; }
  bool adding() const { return adding_; }
  std::string errorText() const { return error_.get_visible() ? error_.get_text().raw() : std::string(); }

  void openAdding();
  // Saves one field's typed text: nothing when it equals the stored text, removes the
  // field when it is blank.
  void submit(const std::string& key, const std::string& text);
  // Adds the new field when both its name and answer are given.
  void addOne();

 private:
  void build();
  void layoutRows();
  void refreshState();
  Gtk::Entry& editorFor(const std::string& key);
  static fw::Task<Write> write(CrmFieldsSection* self, fw::Json patch, fw::LifetimeToken alive);
  static fw::Task<void> submitFlow(CrmFieldsSection* self, fw::Json patch, fw::LifetimeToken alive);
  static fw::Task<void> addFlow(CrmFieldsSection* self, fw::Json patch, fw::LifetimeToken alive);

  fw::ProviderContainer& container_;
  fw::Json fields_;
  Save save_;
  bool canEdit_;
  std::optional<std::string> titleKey_;
  std::string language_;
  bool busy_ = false;
  bool adding_ = false;
  bool ending_ = false;
  std::string layoutShown_;

  Gtk::Box head_{Gtk::ORIENTATION_HORIZONTAL, 8};
  Gtk::Label title_;
  fw::ui::IconButton add_;
  Gtk::Label empty_;
  Gtk::Box rows_{Gtk::ORIENTATION_VERTICAL, 4};
  Gtk::Box newRow_{Gtk::ORIENTATION_HORIZONTAL, 8};
  Gtk::Entry newKey_;
  Gtk::Entry newValue_;
  Gtk::Button newSave_;
  fw::ui::Icon newSaveIcon_;
  Gtk::Spinner newSpinner_;
  Gtk::Label error_;
  std::map<std::string, std::unique_ptr<Gtk::Entry>> editors_;
  struct Shown {
    Gtk::Switch* toggle = nullptr;
    Gtk::Label* toggleText = nullptr;
    Gtk::Label* dash = nullptr;
  };
  std::map<std::string, Shown> shown_;
  bool syncing_ = false;
  fw::WidgetRef ref_;
  fw::Lifetime lifetime_;
};

}  // namespace app
