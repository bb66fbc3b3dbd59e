/*
 * Holds what the user enters in the activity log form and turns it into a stored activity. The
 * setters store a value and call `changed`; the owner then reads the state back through the
 * getters, while suggestions are worked out afresh from the details text and the loaded lists.
 * Saving checks the summary, builds a draft, awaits the repository, and then chooses the message
 * and reloads the lists. The asynchronous steps are static coroutines given `self` and a lifetime
 * token, because the state may be destroyed while they are suspended: after an await, `self` is
 * touched only once the token has been tested.
 */
#include "features/crm/crm_log_sheet_state.h"

#include <async/spawn.h>
#include <log/debug_log.h>
#include <state/state.h>
#include <text/trimmed_text.h>

#include <charconv>
#include <chrono>
#include <exception>
#include <set>

#include "base/api/api_failure.h"
#include "base/i18n/locale_provider.h"
#include "base/i18n/tr.h"
#include "base/time/iso_instant.h"
#include "base/time/org_time.h"
#include "components/failure_text.h"
#include "data/crm/crm_follow_up_providers.h"
#include "data/crm/crm_keys.h"
#include "data/crm/crm_lead_providers.h"
#include "data/crm/crm_log_providers.h"
#include "data/crm/crm_mentions.h"
#include "data/crm/crm_providers.h"
#include "data/orgs/org_providers.h"
#include "data/provider_future.h"
#include "data/sync/sync_providers.h"

namespace app {

namespace {

constexpr const char* kLogPrefix = "crm log sheet: ";
constexpr const char* kActivities = "crmActivities";

std::optional<std::string> nonEmpty(const std::optional<std::string>& text) {
  if (!text || text->empty()) return std::nullopt;
  return text;
}

// The constructor's watch and people() both build their key here; with differing keys the watch
// would keep one list loaded while people() read another. An empty client id, which an opener
// without a client gives, becomes no id, so only the lead id is left in the key.
CrmContactsKey contactsKeyOf(const CrmLogSheetArgs& args) {
  return CrmContactsKey{nonEmpty(args.client.id), args.leadId, std::nullopt};
}

// A list without a value, such as one still loading, reads as empty, so callers show no
// suggestions instead of having to handle a loading state.
template <class T>
std::vector<T> valueOrEmpty(const fw::AsyncValue<std::vector<T>>& value) {
  return value.hasValue() ? value.requireValue() : std::vector<T>();
}

// A whole number of minutes typed in the duration field; none for anything else.
std::optional<std::int64_t> minutesOf(const std::string& field) {
  const std::string text = fw::trimmedText(field);
  if (text.empty()) return std::nullopt;
  std::int64_t minutes = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), minutes);
  // from_chars stops at the first character it cannot use and reports no error for it, so the end
  // is compared too: "15" gives 15, but "15 min" stops after the 5 and gives none. A number too
  // large for 64 bits sets the error. A negative number does pass; draft() drops it.
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return minutes;
}

// What a logged activity changes: the client's record, every client list and the open
// follow-ups.
void refreshAfterLog(fw::ProviderContainer& container, const std::string& clientId,
                     const std::optional<std::string>& leadId) {
  container.invalidate(crmClientRecordProvider(clientId));
  container.invalidate(crmClientsProvider);
  container.invalidate(crmOpenFollowUpsProvider);
  // The lists of leads and call-backs count the conversations too.
  container.invalidate(crmLeadsProvider);
  container.invalidate(crmFollowUpsProvider);
  container.invalidate(crmThreadsProvider);
  if (leadId) container.invalidate(crmLeadRecordProvider(*leadId));
}

}  // namespace

// kind_ is initialised from args_, not from the parameter, which has been moved from by then. This
// relies on args_ being declared before kind_ in the class.
CrmLogSheetState::CrmLogSheetState(fw::ProviderContainer& container, CrmLogSheetArgs args, Hooks hooks)
    : container_(container), args_(std::move(args)), hooks_(std::move(hooks)), kind_(args_.kind) {
  const CrmClient& client = args_.client;
  if (kind_ == "call") direction_ = "outbound";
  contactName_ = client.contactName.value_or(std::string());
  // The first source that holds a value wins: the number passed in, then the client's contact
  // phone, then the client's own phone. Only presence is tested, so an empty string passed in
  // still ends the search.
  if (args_.contactPhone)
    contactPhone_ = *args_.contactPhone;
  else if (client.contactPhone)
    contactPhone_ = *client.contactPhone;
  else
    contactPhone_ = client.phone.value_or(std::string());
  // Starts ticked only for a client with an id and no phone: there is a record to save the number
  // to, and no number of its own to replace.
  saveContactPhone_ = !client.id.empty() && clientWithoutPhone();
  // The suggestions follow the people as they load; the watches keep them loaded.
  watches_.push_back(
      container_.listen(crmContactsProvider(contactsKeyOf(args_)), [this](const auto&, const auto&) { changed(); }));
  // This must be the same key that colleagueHits() reads, for the same reason as with the
  // contacts.
  watches_.push_back(container_.listen(crmTeammatesProvider(std::optional<std::string>()),
                                       [this](const auto&, const auto&) { changed(); }));
  // colleagueHits() depends on the user's own id as well, so its arrival can change the
  // suggestions.
  watches_.push_back(container_.listen(crmMyIdProvider, [this](const auto&, const auto&) { changed(); }));
}

CrmLogSheetState::~CrmLogSheetState() = default;

// A phone of nothing but blanks counts as none.
bool CrmLogSheetState::clientWithoutPhone() const {
  return !args_.client.phone || fw::trimmedText(*args_.client.phone).empty();
}

std::string CrmLogSheetState::followUpDay() const {
  if (!followUp_) return {};
  return followUp_->format("%Y-%m-%d").raw();
}

void CrmLogSheetState::changed() {
  if (hooks_.changed) hooks_.changed();
}

std::string CrmLogSheetState::language() const { return container_.read(localeProvider); }

Glib::DateTime CrmLogSheetState::nowOnOrgClock() const {
  const InstantClock clock = container_.read(instantClockProvider);
  // The provider may hold an empty clock, in which case the system time is used.
  const auto now = clock ? clock() : std::chrono::system_clock::now();
  const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(now.time_since_epoch()).count();
  // The instant is split because create_now_utc takes whole seconds while add takes microseconds:
  // 1'500'000 µs becomes 1 s plus 500'000 µs.
  return toOrgLocal(Glib::DateTime::create_now_utc(micros / 1'000'000).add(micros % 1'000'000),
                    container_.read(orgTimezoneProvider));
}

void CrmLogSheetState::pickKind(const std::string& kind) {
  kind_ = kind;
  // Only a missing direction is filled in; one already chosen survives every change of kind.
  if (kind == "call" && !direction_) direction_ = "outbound";
  changed();
}

void CrmLogSheetState::pickDirection(const std::string& direction) {
  if (direction_ == direction)
    direction_.reset();
  else
    direction_ = direction;
  changed();
}

void CrmLogSheetState::pickOutcome(const std::string& outcome) {
  if (outcome_ == outcome)
    outcome_.reset();
  else
    outcome_ = outcome;
  changed();
}

void CrmLogSheetState::setUrgent(bool urgent) {
  urgent_ = urgent;
  changed();
}

void CrmLogSheetState::setSaveContactPhone(bool save) {
  saveContactPhone_ = save;
  changed();
}

void CrmLogSheetState::setSummary(std::string text) {
  summary_ = std::move(text);
  changed();
}

void CrmLogSheetState::setBody(std::string text) {
  body_ = std::move(text);
  // Counted in characters, not bytes, as GTK text positions are: "é" takes two bytes but moves the
  // cursor by one.
  bodyCursor_ = g_utf8_strlen(body_.c_str(), static_cast<gssize>(body_.size()));
  changed();
}

void CrmLogSheetState::setContactName(std::string text) {
  contactName_ = std::move(text);
  changed();
}

void CrmLogSheetState::setContactPhone(std::string text) {
  contactPhone_ = std::move(text);
  changed();
}

void CrmLogSheetState::setDuration(std::string text) {
  duration_ = std::move(text);
  changed();
}

void CrmLogSheetState::clearFollowUp() {
  followUp_.reset();
  changed();
}

std::optional<std::string> CrmLogSheetState::mentionToken() const { return crmMentionToken(body_); }

std::vector<CrmPerson> CrmLogSheetState::people() const {
  return valueOrEmpty(container_.read(crmContactsProvider(contactsKeyOf(args_))));
}

std::vector<CrmPerson> CrmLogSheetState::mentionHits() const {
  const std::optional<std::string> token = mentionToken();
  if (!token) return {};
  return crmContactHits(token, people());
}

std::vector<CrmPerson> CrmLogSheetState::colleagueHits() const {
  const std::optional<std::string> token = mentionToken();
  if (!token) return {};
  return crmTeammateHits(*token, container_.read(crmMyIdProvider),
                         valueOrEmpty(container_.read(crmTeammatesProvider(std::optional<std::string>()))));
}

// Going through setBody() also puts the cursor at the end and reports the change.
void CrmLogSheetState::pickMention(const std::string& fullName) { setBody(crmCompleteMention(body_, fullName)); }

fw::Task<void> CrmLogSheetState::pickFollowUp(std::optional<int> presetDays) {
  return pickFollowUpOf(this, presetDays, lifetime_.token());
}

fw::Task<void> CrmLogSheetState::pickFollowUpOf(CrmLogSheetState* self, std::optional<int> presetDays,
                                                fw::LifetimeToken alive) {
  const Glib::DateTime now = self->nowOnOrgClock();
  if (presetDays) {
    // A preset of 3 adds 259'200 seconds, so the time of day is carried along; draft() later uses
    // only the year, month and day.
    self->followUp_ = now.add_seconds(86'400.0 * *presetDays);
    self->changed();
    co_return;
  }
  if (!self->hooks_.pickDate) co_return;
  const auto dayOf = [](const Glib::DateTime& t) {
    return Glib::Date(static_cast<Glib::Date::Day>(t.get_day_of_month()), static_cast<Glib::Date::Month>(t.get_month()),
                      static_cast<Glib::Date::Year>(t.get_year()));
  };
  // The local copy keeps the callable, and whatever it captured, alive while its task is
  // suspended, even if the state and its hooks are destroyed meanwhile.
  auto pick = self->hooks_.pickDate;
  std::optional<Glib::Date> day;
  try {
    day = co_await pick(dayOf(now.add_seconds(86'400)), dayOf(now.add_seconds(-86'400)),
                        dayOf(now.add_seconds(86'400.0 * 365)));
  } catch (...) {
    // After a failure `day` is still empty, so it ends like a cancelled picker: the earlier
    // follow-up stays.
    logUnlessCancelled(kLogPrefix, "the date picker failed", std::current_exception());
  }
  if (!alive || !day) co_return;
  // Only the calendar day matters from here on. Noon is well away from both ends of the day,
  // whereas midnight may not exist on a day when the clocks change.
  self->followUp_ = Glib::DateTime::create_local(day->get_year(), day->get_month(), day->get_day(), 12, 0, 0);
  self->changed();
}

fw::Task<void> CrmLogSheetState::importContactPhone() { return importOf(this, lifetime_.token()); }

fw::Task<void> CrmLogSheetState::importOf(CrmLogSheetState* self, fw::LifetimeToken alive) {
  if (!self->hooks_.pickPhone) co_return;
  // Copied for the same reason as the date picker's hook.
  auto pick = self->hooks_.pickPhone;
  std::optional<PickedContact> picked;
  try {
    picked = co_await pick();
  } catch (...) {
    logUnlessCancelled(kLogPrefix, "no number was imported", std::current_exception());
  }
  if (!alive || !picked) co_return;
  self->contactPhone_ = picked->phone;
  // The imported number replaces the one in the field, but a name already typed is kept.
  if (fw::trimmedText(self->contactName_).empty() && !picked->name.empty()) self->contactName_ = picked->name;
  self->changed();
}

bool CrmLogSheetState::canSave() const {
  return !saving_ && (!fw::trimmedText(summary_).empty() || outcome_.has_value());
}

std::string CrmLogSheetState::effectiveSummary() const {
  std::string summary = fw::trimmedText(summary_);
  if (summary.empty() && outcome_) summary = tr(crmOutcomeKey(*outcome_), language());
  return summary;
}

CrmActivityDraft CrmLogSheetState::draft(std::string summary) const {
  CrmActivityDraft d;
  d.customerId = args_.client.id;
  d.leadId = args_.leadId;
  d.kind = kind_;
  d.summary = std::move(summary);
  d.direction = direction_;
  d.outcome = outcome_;
  d.body = fw::trimmedText(body_);
  d.contactName = fw::trimmedText(contactName_);
  d.contactPhone = fw::trimmedText(contactPhone_);
  const std::optional<std::int64_t> minutes = minutesOf(duration_);
  // The field holds minutes and the draft seconds: "5" on a call gives 300. For another kind, or
  // for zero, negative or unreadable input, the duration stays unset.
  if (kind_ == "call" && minutes && *minutes >= 1) d.durationSec = *minutes * 60;
  const InstantClock clock = container_.read(instantClockProvider);
  d.occurredAt = isoInstant(clock ? clock() : std::chrono::system_clock::now());
  if (followUp_) {
    const std::string zone = container_.read(orgTimezoneProvider);
    // Takes the day from followUp_ and ignores its time: with the organisation two hours ahead of
    // UTC, 10 March falls due at 06:00 UTC that day.
    const Glib::DateTime due =
        orgLocalToUtc(followUp_->get_year(), followUp_->get_month(), followUp_->get_day_of_month(), 8, 0, zone);
    d.dueAt = isoInstant(std::chrono::system_clock::time_point(std::chrono::seconds(due.to_unix())));
  }
  d.priority = urgent_ ? "urgent" : "normal";
  d.saveContactPhone = saveContactPhone_;
  d.loggedByName = container_.read(crmMyNameProvider);
  return d;
}

fw::Task<void> CrmLogSheetState::save() { return saveOf(this, lifetime_.token()); }

fw::Task<void> CrmLogSheetState::saveOf(CrmLogSheetState* self, fw::LifetimeToken alive) {
  std::string summary = self->effectiveSummary();
  // Checked here as well as in canSave(), so that a save without summary or outcome tells the user
  // what is needed.
  if (summary.empty()) {
    self->error_ = tr("crmNeedSummary", self->language());
    self->changed();
    co_return;
  }
  // Stops a second call while the first is suspended. It works because saving_ is set before the
  // first await.
  if (self->saving_) co_return;
  self->saving_ = true;
  self->error_.reset();
  self->changed();
  // What the rest needs once the sheet may be gone.
  fw::ProviderContainer& container = self->container_;
  // Two lifetimes matter below: the sheet's token guards `self`, and this one guards every use of
  // the container.
  const fw::LifetimeToken containerAlive = container.lifetimeToken();
  const std::string clientId = self->args_.client.id;
  const std::optional<std::string> leadId = self->args_.leadId;
  const auto notify = self->hooks_.notify;
  CrmActivityDraft draft = self->draft(std::move(summary));
  std::shared_ptr<const CrmRepository> repository = container.read(crmRepositoryProvider);
  std::exception_ptr failure;
  CrmActivity activity;
  try {
    activity = co_await repository->logActivity(std::move(draft));
  } catch (...) {
    failure = std::current_exception();
  }
  if (failure) {
    logUnlessCancelled(kLogPrefix, "the activity was not logged", failure);
    // The error text needs both: the sheet to show it and the container to give the language.
    if (!alive || !containerAlive) co_return;
    self->saving_ = false;
    self->error_ = failureText(self->language(), failure, "crmLogFailed");
    self->changed();
    co_return;
  }
  if (!containerAlive) co_return;
  // The activity is logged: a failed read of the outbox must not read as a failed save.
  bool queued = false;
  try {
    // Read afresh: a cached list may not hold the row just queued yet.
    container.refresh(pendingRowIdsProvider(std::string(kActivities)));
    const std::set<std::string> pending =
        co_await awaitSettled(container, pendingRowIdsProvider(std::string(kActivities)));
    // An id still among the pending rows means the activity waits on this device, which selects
    // the queued message.
    queued = pending.contains(activity.id);
  } catch (...) {
    // `queued` stays false here, so the user gets the plain saved message.
    logUnlessCancelled(kLogPrefix, "the unsent activities could not be read", std::current_exception());
  }
  // The second await gave the container another chance to go, so it is tested again.
  if (!containerAlive) co_return;
  if (notify) notify(tr(queued ? "crmQueuedOffline" : "crmSaved", container.read(localeProvider)));
  // The lists show the new activity whether or not the sheet is still open.
  refreshAfterLog(container, clientId, leadId);
  if (!alive) co_return;
  // Reset before closing, since the hook may end the state; nothing touches `self` after it.
  self->saving_ = false;
  if (self->hooks_.close) self->hooks_.close(activity);
}

}  // namespace app
