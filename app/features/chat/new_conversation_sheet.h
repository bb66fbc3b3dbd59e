#pragma once

#include <async/lifetime.h>
#include <async/task.h>
#include <gtkmm/box.h>
#include <gtkmm/entry.h>
#include <gtkmm/label.h>
#include <state/widget_ref.h>
#include <ui/action_button.h>
#include <ui/progress_line.h>
#include <ui/switch_row.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "components/view_slot.h"
#include "data/chat/directory_person.h"

namespace fw {
class Router;
}

namespace app {

class OpsSheet;

// The sheet that starts a conversation: a direct one with a person of the chat directory
// or, for a user who may manage channels, a named group. The search keeps the people whose
// display name holds the query (trimmed, any case); the first 100 are listed, never the
// user. A create reloads the list, closes the sheet and opens the thread; a failure says
// why and leaves the sheet as it was.
// Widget names: conv-group-toggle, conv-group-name, conv-group-count, conv-search,
// conv-busy, conv-pick-<id>, conv-person-<id>, conv-group-create.
class NewConversationSheet : public Gtk::Box {
 public:
  static constexpr int kNameMax = 80;
  static constexpr std::size_t kShownPeople = 100;

  // The container and the router must outlive the sheet.
  NewConversationSheet(fw::ProviderContainer& container, fw::Router& router, std::string orgId);

  bool busy() const { return busy_; }
  bool groupMode() const;
  const std::vector<std::string>& selection() const { return selection_; }
  std::string query() const { return query_; }

  // The people the sheet lists for `query` (trimmed and lower-cased already).
  static std::vector<DirectoryPerson> shownPeople(const std::vector<DirectoryPerson>& people, const std::string& query);

 private:
  using Create = std::function<fw::Task<std::string>()>;

  void build();
  void buildPeople(const std::string& language);
  void select(const std::string& userId, bool picked);
  void createGroup();
  void openDirect(const DirectoryPerson& person);
  static fw::Task<void> create(NewConversationSheet* self, Create action, fw::LifetimeToken alive);

  fw::ProviderContainer& container_;
  fw::Router& router_;
  std::string orgId_;
  std::string query_;
  bool busy_ = false;
  bool groupSwitch_ = false;
  bool mayManage_ = false;
  std::vector<std::string> selection_;  // in the order ticked
  OpsSheet* sheet_ = nullptr;
  fw::ui::SwitchRow toggle_;
  Gtk::Box nameRow_{Gtk::ORIENTATION_VERTICAL, 2};
  Gtk::Entry name_;
  Gtk::Label counter_;
  Gtk::Entry search_;
  fw::ui::ProgressLine progress_;
  ViewSlot people_;
  fw::ui::ActionButton create_;
  fw::WidgetRef ref_;
  fw::Lifetime lifetime_;
};

}  // namespace app
