#pragma once

#include <async/broadcast.h>
#include <async/lifetime.h>
#include <async/task.h>
#include <glibmm/date.h>
#include <glibmm/datetime.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "components/phone_contacts.h"
#include "data/crm/crm_activity.h"
#include "data/crm/crm_activity_draft.h"
#include "data/crm/crm_client.h"
#include "data/crm/crm_person.h"

namespace fw {
class ProviderContainer;
}

namespace app {

// What the activity log sheet is opened with, fixed while it is open.
struct CrmLogSheetArgs {
  CrmClient client;  // an opener without a client gives one with an empty id and a name
  std::string kind = "whatsapp";
  std::optional<std::string> contactPhone;  // a number to prefill, such as the one dialled
  std::optional<std::string> leadId;
};

// The state and rules of the activity log sheet, without a window: the chosen kind,
// direction, outcome, follow-up and flags, the five texts, the mention suggestions, and
// the save that builds the activity and logs it through the CRM repository (online, or
// queued on this device when the local-first repository could not reach the server).
// "Now" is the instant clock of the container; "local" is the desktop's zone, and a
// follow-up falls due at 08:00 of its local calendar day in the organisation's zone.
//
// The state lives as long as its sheet. While it lives it keeps the contacts and the
// colleagues loaded and calls `changed` when they arrive. A save that is still running
// when the state goes finishes: its message is still shown and the CRM lists it changed
// are still refreshed; only the closing and the state's own fields are left alone.
class CrmLogSheetState {
 public:
  struct Hooks {
    // The device's contact picker; none when cancelled or when there is none.
    std::function<fw::Task<std::optional<PickedContact>>()> pickPhone;
    // The date picker starting on `start`, offering `first` to `last`; none when cancelled.
    std::function<fw::Task<std::optional<Glib::Date>>(Glib::Date start, Glib::Date first, Glib::Date last)> pickDate;
    // Shows a message to the user; may still be called once the sheet is gone.
    std::function<void(const std::string& text)> notify;
    // Closes the sheet with the logged activity.
    std::function<void(const CrmActivity& activity)> close;
    // Anything shown changed.
    std::function<void()> changed;
  };

  static constexpr std::size_t kSummaryMax = 300;
  static constexpr std::size_t kBodyMax = 4000;

  // The container must outlive the state and any save it started.
  CrmLogSheetState(fw::ProviderContainer& container, CrmLogSheetArgs args, Hooks hooks);
  ~CrmLogSheetState();
  CrmLogSheetState(const CrmLogSheetState&) = delete;
  CrmLogSheetState& operator=(const CrmLogSheetState&) = delete;

  const CrmLogSheetArgs& args() const { return args_; }
  const std::string& kind() const { return kind_; }
  const std::optional<std::string>& direction() const { return direction_; }
  const std::optional<std::string>& outcome() const { return outcome_; }
  const std::optional<Glib::DateTime>& followUp() const { return followUp_; }
  // The follow-up's local date as "yyyy-MM-dd"; empty without one.
  std::string followUpDay() const;
  bool urgent() const { return urgent_; }
  bool saveContactPhone() const { return saveContactPhone_; }
  bool saving() const { return saving_; }
  const std::optional<std::string>& error() const { return error_; }
  // Whether the client has no phone of its own: the sheet then offers to save the number.
  bool clientWithoutPhone() const;

  const std::string& summary() const { return summary_; }
  const std::string& body() const { return body_; }
  const std::string& contactName() const { return contactName_; }
  const std::string& contactPhone() const { return contactPhone_; }
  const std::string& duration() const { return duration_; }
  // Where the details' cursor belongs after a mention was completed (characters).
  long bodyCursor() const { return bodyCursor_; }

  // The controls. Each calls `changed`.
  void pickKind(const std::string& kind);            // "call" with no direction sets "outbound"
  void pickDirection(const std::string& direction);  // toggles
  void pickOutcome(const std::string& outcome);      // toggles
  void setUrgent(bool urgent);
  void setSaveContactPhone(bool save);
  void setSummary(std::string text);
  void setBody(std::string text);
  void setContactName(std::string text);
  void setContactPhone(std::string text);
  void setDuration(std::string text);
  void clearFollowUp();

  // The name being typed after "@" at the end of the details, and the contacts and the
  // colleagues it may be completed with (at most 5 each; none while they load or failed).
  std::optional<std::string> mentionToken() const;
  std::vector<CrmPerson> people() const;
  std::vector<CrmPerson> mentionHits() const;
  std::vector<CrmPerson> colleagueHits() const;
  // Completes the mention with the person's stored full name and a blank; the cursor at
  // the end.
  void pickMention(const std::string& fullName);

  // The follow-up: a preset is the current local time plus n × 24 h; without one, the
  // date picker from yesterday to a year ahead, starting tomorrow (cancel keeps the
  // value).
  fw::Task<void> pickFollowUp(std::optional<int> presetDays = std::nullopt);
  // Takes a number (and a name for a blank person field) from the device's contacts.
  fw::Task<void> importContactPhone();

  // Not saving, and a summary that is not blank or an outcome.
  bool canSave() const;
  // The summary a save would send: the trimmed field, else the outcome's label.
  std::string effectiveSummary() const;
  // The activity a save would send with that summary, at the clock's now.
  CrmActivityDraft draft(std::string summary) const;
  // Logs the activity; see the class comment for what follows.
  fw::Task<void> save();

 private:
  static fw::Task<void> pickFollowUpOf(CrmLogSheetState* self, std::optional<int> presetDays, fw::LifetimeToken alive);
  static fw::Task<void> importOf(CrmLogSheetState* self, fw::LifetimeToken alive);
  static fw::Task<void> saveOf(CrmLogSheetState* self, fw::LifetimeToken alive);
  // The screen clock's present instant on the organisation's wall clock: its day is the
  // day a follow-up preset counts from.
  Glib::DateTime nowOnOrgClock() const;
  std::string language() const;
  void changed();

  fw::ProviderContainer& container_;
  CrmLogSheetArgs args_;
  Hooks hooks_;
  std::string kind_;
  std::optional<std::string> direction_;
  std::optional<std::string> outcome_;
  std::optional<Glib::DateTime> followUp_;
  bool urgent_ = false;
  bool saveContactPhone_ = false;
  bool saving_ = false;
  std::optional<std::string> error_;
  std::string summary_;
  std::string body_;
  std::string contactName_;
  std::string contactPhone_;
  std::string duration_;
  long bodyCursor_ = 0;
  std::vector<fw::Subscription> watches_;
  fw::Lifetime lifetime_;
};

}  // namespace app
