#pragma once

#include <gtkmm/box.h>
#include <gtkmm/label.h>
#include <state/widget_ref.h>

#include <optional>
#include <string>
#include <vector>

#include "data/crm/crm_activity.h"

namespace app {

// The meta line of an activity: its age, direction, the person spoken to, the call's
// minutes rounded up (isolated left to right) and who logged it ("crmLoggedByMe" for an
// unnamed activity still waiting to be sent), joined with " · ".
std::string crmActivityMeta(const CrmActivity& activity, const std::string& age, bool pending,
                            const std::string& language);

// The tags of an activity in order: its outcome, "raised by a rule", the first three
// names with " +n" for the rest, "from a call"; then "names you" when any of those is
// shown and the activity names `myId`.
struct CrmActivityTag {
  std::string text;
  bool namesMe = false;  // the gold tag
};
std::vector<CrmActivityTag> crmActivityTags(const CrmActivity& activity, const std::optional<std::string>& myId,
                                            const std::string& language);

// The card of one logged activity: the kind's icon in its colour, the summary, the meta
// line, the details, the tags, the listen control of a recorded call, the follow-up still
// owed (red when late, gold otherwise) and the pending badge. No tap action. Widget names:
// crm-entry-<id>, crm-entry-title, crm-entry-meta, crm-entry-body, crm-entry-tags-<id>,
// crm-entry-follow-up.
class CrmActivityRow : public Gtk::Box {
 public:
  // The container must outlive the row.
  CrmActivityRow(fw::ProviderContainer& container, CrmActivity activity);

  std::string metaText() const;
  std::vector<std::string> tagTexts() const;
  std::string followUpText() const;

 private:
  void build();

  fw::ProviderContainer& container_;
  CrmActivity activity_;
  Gtk::Box column_{Gtk::ORIENTATION_VERTICAL, 4};
  Gtk::Box dynamic_{Gtk::ORIENTATION_VERTICAL, 4};
  Gtk::Label* meta_ = nullptr;
  Gtk::Box* tags_ = nullptr;
  Gtk::Label* followUp_ = nullptr;
  fw::WidgetRef ref_;
};

}  // namespace app
