// The drivers screen's rules without a window: the name and phone checks, the dialog's
// remembered save steps over fake steps, the invitation notice, and the driver file's
// incident and availability records and drafts.
#include <gtest/gtest.h>

#include <async/run_sync.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "data/fleet/algerian_phone.h"
#include "data/fleet/driver_file_drafts.h"
#include "data/fleet/driver_file_records.h"
#include "data/fleet/driver_save.h"
#include "data/fleet/driver_validation.h"

namespace {

std::string repeated(const std::string& piece, int times) {
  std::string text;
  for (int i = 0; i < times; ++i) text += piece;
  return text;
}

}  // namespace

TEST(DriverNameError, TrimmedLengthInUtf16UnitsFromOneToHundred) {
  struct Case {
    std::string name;
    bool accepted;
  };
  const std::string req = "driversNameReq";
  const Case cases[] = {
      {"", false},
      {"   \t ", false},
      {"K", true},
      {" abc ", true},
      {repeated("a", 100), true},
      {"  " + repeated("a", 100) + "\t ", true},
      {repeated("a", 101), false},
      {repeated("é", 100), true},                 // two bytes each, one unit each
      {repeated("a", 98) + "\U0001F69A", true},   // a truck above U+FFFF counts twice: 100
      {repeated("a", 99) + "\U0001F69A", false},  // 101
      {"\xff\xfe", false},                        // not UTF-8
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::optional<std::string> error = app::driverNameError(c.name);
    if (c.accepted)
      EXPECT_EQ(error, std::nullopt);
    else
      EXPECT_EQ(error, req);
  }
}

TEST(AlgerianPhoneError, AcceptsWhatNormalisesAndBlanks) {
  const char* accepted[] = {
      "",
      "   ",
      "0555 12 34 56",
      "555123456",
      "213555123456",
      "00213 555 12 34 56",
      "+213 555-12-34-56",
      "(0) 555.12.34.56",
      "\u0660\u0665\u0665\u0665 \u0661\u0662 \u0663\u0664 \u0665\u0666",  // Arabic-Indic 0555 12 34 56
      "\u06F0\u06F5\u06F5\u06F5\u06F1\u06F2\u06F3\u06F4\u06F5\u06F6",     // Eastern Arabic-Indic
      "+33612345678",
  };
  const char* refused[] = {
      "0055",
      "0155123",
      "05551234567",
      "955123456",
      "0000555123456",
      "no digits",
      "\u0660\u0661\u0665\u0665\u0661\u0662\u0663",  // 0155123 in Arabic-Indic digits
  };
  for (const char* text : accepted) {
    SCOPED_TRACE(text);
    EXPECT_EQ(app::algerianPhoneError(text), std::nullopt);
  }
  for (const char* text : refused) {
    SCOPED_TRACE(text);
    EXPECT_EQ(app::algerianPhoneError(text), std::optional<std::string>("driversPhoneInvalid"));
  }
}

namespace {

// Fake server steps: each records its call and fails when the test says so.
struct FakeSteps {
  std::vector<std::string> calls;
  std::set<std::string> failing;  // "create", "identity", "licence", "invite"
  app::DriverInviteResult inviteResult;
  int changes = 0;

  static fw::Task<std::string> created(FakeSteps* self, std::string call) {
    self->calls.push_back(call);
    if (self->failing.count("create")) throw std::runtime_error("create refused");
    co_return std::string("new-1");
  }
  static fw::Task<void> done(FakeSteps* self, std::string step, std::string call) {
    self->calls.push_back(call);
    if (self->failing.count(step)) throw std::runtime_error(step + " refused");
    co_return;
  }
  static fw::Task<app::DriverInviteResult> invited(FakeSteps* self, std::string call) {
    self->calls.push_back(call);
    if (self->failing.count("invite")) throw std::runtime_error("invite refused");
    co_return self->inviteResult;
  }

  app::DriverSaveSteps steps() {
    app::DriverSaveSteps s;
    s.create = [this](std::string name, std::string org, std::optional<std::string> phone) {
      return created(this, "create " + name + " " + org + " " + phone.value_or("-"));
    };
    s.updateIdentity = [this](std::string id, std::string name, std::optional<std::string> phone) {
      return done(this, "identity", "identity " + id + " " + name + " " + phone.value_or("null"));
    };
    s.uploadLicence = [this](std::string id, std::string photo, std::optional<std::string> expires) {
      return done(this, "licence", "licence " + id + " " + photo + " " + expires.value_or("-"));
    };
    s.invite = [this](std::string id, std::string email) { return invited(this, "invite " + id + " " + email); };
    s.driversChanged = [this] { ++changes; };
    return s;
  }
};

std::string joined(const std::vector<std::string>& calls) {
  std::string text;
  for (const auto& c : calls) text += (text.empty() ? "" : " | ") + c;
  return text;
}

app::DriverSaveState editing(std::optional<std::string> phone, std::optional<std::string> email) {
  app::DriverSaveState state;
  state.savedId = "d1";
  state.savedName = "Karim";
  state.savedPhone = std::move(phone);
  state.invitedEmail = std::move(email);
  return state;
}

app::DriverSaveInput input(std::string name, std::optional<std::string> phone, std::string email, bool mayUpdate,
                           std::optional<std::string> photo = std::nullopt) {
  app::DriverSaveInput in;
  in.orgId = "o1";
  in.name = std::move(name);
  in.phone = std::move(phone);
  in.email = std::move(email);
  in.mayUpdate = mayUpdate;
  in.licencePhoto = std::move(photo);
  if (in.licencePhoto) in.licenceExpiry = "2030-01-01T00:00:00.000Z";
  return in;
}

}  // namespace

// One press and, where a step failed, the press after it: which steps each sends.
TEST(DriverSave, RunsOnlyTheStepsNotYetRecorded) {
  struct Case {
    const char* name;
    app::DriverSaveState start;
    app::DriverSaveInput in;
    std::set<std::string> failFirst;  // failing on the first press only
    std::string firstCalls;
    bool firstFails;
    std::optional<std::string> notice;  // of the press that succeeded
    std::string secondCalls;            // "" when the first press succeeded (no second press)
  };
  const std::string photo = "/tmp/lic.jpg";
  const Case cases[] = {
      {"create without the update right: one request",
       {},
       input("Amel", "+213555123456", "a@b.dz", false, photo),
       {},
       "create Amel o1 +213555123456",
       false,
       std::nullopt,
       ""},
      {"create without a phone",
       {},
       input("Amel", std::nullopt, "", true),
       {},
       "create Amel o1 -",
       false,
       std::nullopt,
       ""},
      {"create, photo and invitation",
       {},
       input("Amel", "+213555123456", "a@b.dz", true, photo),
       {},
       "create Amel o1 +213555123456 | licence new-1 /tmp/lic.jpg 2030-01-01T00:00:00.000Z | invite new-1 a@b.dz",
       false,
       "driversInviteEmailSent",
       ""},
      {"a refused invitation after a create: the retry sends only the invitation",
       {},
       input("Amel", "+213555123456", "a@b.dz", true, photo),
       {"invite"},
       "create Amel o1 +213555123456 | licence new-1 /tmp/lic.jpg 2030-01-01T00:00:00.000Z | invite new-1 a@b.dz",
       true,
       "driversInviteEmailSent",
       "invite new-1 a@b.dz"},
      {"a refused photo: the retry uploads it and invites, never creates again",
       {},
       input("Amel", std::nullopt, "a@b.dz", true, photo),
       {"licence"},
       "create Amel o1 - | licence new-1 /tmp/lic.jpg 2030-01-01T00:00:00.000Z",
       true,
       "driversInviteEmailSent",
       "licence new-1 /tmp/lic.jpg 2030-01-01T00:00:00.000Z | invite new-1 a@b.dz"},
      {"a refused create: the retry creates",
       {},
       input("Amel", std::nullopt, "", true),
       {"create"},
       "create Amel o1 -",
       true,
       std::nullopt,
       "create Amel o1 -"},
      {"an edit without changes sends nothing",
       editing("+213555123456", "k@b.dz"),
       input("Karim", "+213555123456", "k@b.dz", true),
       {},
       "",
       false,
       std::nullopt,
       ""},
      {"an emptied phone is sent as null",
       editing("+213555123456", std::nullopt),
       input("Karim", std::nullopt, "", true),
       {},
       "identity d1 Karim null",
       false,
       std::nullopt,
       ""},
      {"an edit without the update right sends nothing",
       editing(std::nullopt, std::nullopt),
       input("Other", "+213555123456", "k@b.dz", false),
       {},
       "",
       false,
       std::nullopt,
       ""},
      {"a refused invitation after a rename: the retry invites only",
       editing(std::nullopt, std::nullopt),
       input("Karim B", std::nullopt, "k@b.dz", true),
       {"invite"},
       "identity d1 Karim B null | invite d1 k@b.dz",
       true,
       "driversInviteEmailSent",
       "invite d1 k@b.dz"},
      {"a refused rename: the retry renames and invites",
       editing(std::nullopt, std::nullopt),
       input("Karim B", std::nullopt, "k@b.dz", true),
       {"identity"},
       "identity d1 Karim B null",
       true,
       "driversInviteEmailSent",
       "identity d1 Karim B null | invite d1 k@b.dz"},
      {"another address is invited again",
       editing(std::nullopt, "old@b.dz"),
       input("Karim", std::nullopt, "new@b.dz", true),
       {},
       "invite d1 new@b.dz",
       false,
       "driversInviteEmailSent",
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeSteps fake;
    fake.inviteResult.setupEmailQueued = true;
    fake.failing = c.failFirst;
    auto state = std::make_shared<app::DriverSaveState>(c.start);
    std::optional<std::string> notice;
    bool failed = false;
    try {
      notice = fw::runSync(app::runDriverSave(state, c.in, fake.steps()));
    } catch (const std::runtime_error&) {
      failed = true;
    }
    EXPECT_EQ(joined(fake.calls), c.firstCalls);
    ASSERT_EQ(failed, c.firstFails);
    if (!failed) {
      EXPECT_EQ(notice, c.notice);
      continue;
    }
    fake.calls.clear();
    fake.failing.clear();
    notice = fw::runSync(app::runDriverSave(state, c.in, fake.steps()));
    EXPECT_EQ(joined(fake.calls), c.secondCalls);
    EXPECT_EQ(notice, c.notice);
    // A third press has nothing left to do.
    fake.calls.clear();
    EXPECT_EQ(fw::runSync(app::runDriverSave(state, c.in, fake.steps())), std::nullopt);
    EXPECT_EQ(joined(fake.calls), "");
  }
}

TEST(DriverSave, TheListIsRefreshedAfterEachStepThatChangedIt) {
  FakeSteps fake;
  auto state = std::make_shared<app::DriverSaveState>();
  fw::runSync(app::runDriverSave(state, input("Amel", std::nullopt, "a@b.dz", true, "/tmp/p.jpg"), fake.steps()));
  EXPECT_EQ(fake.changes, 2);  // the create and the invitation; the photo is not in the list
  EXPECT_EQ(state->savedId, std::optional<std::string>("new-1"));
  EXPECT_EQ(state->savedName, "Amel");
  EXPECT_TRUE(state->licenceUploaded);
  EXPECT_EQ(state->invitedEmail, std::optional<std::string>("a@b.dz"));
}

TEST(DriverSave, TheNoticeFollowsTheInvitationsAnswer) {
  struct Case {
    bool created;
    bool queued;
    const char* key;
  };
  const Case cases[] = {{true, true, "driversInviteEmailSent"},
                        {false, true, "driversInviteEmailSent"},
                        {true, false, "driversInviteNoEmail"},
                        {false, false, "driversInviteLinkedExisting"}};
  for (const Case& c : cases) {
    EXPECT_EQ(app::inviteNoticeKey(app::DriverInviteResult{c.created, c.queued}), c.key)
        << c.created << " " << c.queued;
  }
}

TEST(DriverIncident, ReadsLenientlyWithItsDefaults) {
  const auto full = app::DriverIncident::fromJson(fw::Json::parse(R"({
      "id": 7, "incidentType": "speeding", "severity": "high", "verificationStatus": "confirmed",
      "occurredAt": "2026-03-01T00:00:00Z", "description": " late ", "version": 4.9,
      "vehicle": {"name": "Mixer 3", "plate": " 123-45 "}})"));
  EXPECT_EQ(full.id, "7");
  EXPECT_EQ(full.incidentType, "speeding");
  EXPECT_EQ(full.severity, "high");
  EXPECT_EQ(full.verificationStatus, "confirmed");
  EXPECT_EQ(full.occurredAt, "2026-03-01T00:00:00Z");
  EXPECT_EQ(full.description, std::optional<std::string>(" late "));
  EXPECT_EQ(full.vehicleLabel, std::optional<std::string>("Mixer 3 · 123-45"));
  EXPECT_EQ(full.version, std::optional<std::int64_t>(4));

  const auto bare = app::DriverIncident::fromJson(
      fw::Json::parse(R"({"description": "   ", "version": "3", "vehicle": [1], "severity": null})"));
  EXPECT_EQ(bare.id, "");
  EXPECT_EQ(bare.severity, "medium");
  EXPECT_EQ(bare.verificationStatus, "unverified");
  EXPECT_EQ(bare.occurredAt, "");
  EXPECT_EQ(bare.description, std::nullopt);
  EXPECT_EQ(bare.vehicleLabel, std::nullopt);
  EXPECT_EQ(bare.version, std::nullopt);
  EXPECT_EQ(app::DriverIncident::fromJson(fw::Json::parse(R"({"vehicle": {"name": " ", "plate": 5}})")).vehicleLabel,
            std::nullopt);
}

TEST(AvailabilityEntry, ReadsAnOpenEndedPeriod) {
  const auto open = app::AvailabilityEntry::fromJson(
      fw::Json::parse(R"({"id": "p1", "status": "leave", "startsAt": "2026-01-01T00:00:00Z", "endsAt": " ",
                          "reason": "  "})"));
  EXPECT_EQ(open.status, "leave");
  EXPECT_EQ(open.endsAt, std::nullopt);
  EXPECT_EQ(open.reason, std::nullopt);
  const auto closed =
      app::AvailabilityEntry::fromJson(fw::Json::parse(R"({"endsAt": "2026-02-01T00:00:00Z", "reason": "Hajj"})"));
  EXPECT_EQ(closed.status, "");
  EXPECT_EQ(closed.startsAt, "");
  EXPECT_EQ(closed.endsAt, std::optional<std::string>("2026-02-01T00:00:00Z"));
  EXPECT_EQ(closed.reason, std::optional<std::string>("Hajj"));
}

TEST(DriverHistoryDrafts, SendTrimmedValuesAndLeaveBlanksOut) {
  struct Case {
    const char* name;
    fw::Json body;
    const char* expected;
  };
  const Case cases[] = {
      {"incident with everything",
       app::IncidentDraft{" speeding ", "high", "2026-03-01T00:00:00.000Z", " at night ", "v1"}.toJson(),
       R"({"incidentType":"speeding","severity":"high","occurredAt":"2026-03-01T00:00:00.000Z","source":"manager",)"
       R"("description":"at night","vehicleId":"v1"})"},
      {"incident with a blank description and an empty vehicle",
       app::IncidentDraft{"late", "medium", "2026-03-01T00:00:00.000Z", "   ", ""}.toJson(),
       R"({"incidentType":"late","severity":"medium","occurredAt":"2026-03-01T00:00:00.000Z","source":"manager"})"},
      {"open-ended period without a reason", app::AvailabilityDraft{"leave", std::nullopt, " \n "}.toJson(),
       R"({"status":"leave"})"},
      {"period with an end and a reason",
       app::AvailabilityDraft{"unavailable", "2026-04-01T00:00:00.000Z", " sick "}.toJson(),
       R"({"status":"unavailable","endsAt":"2026-04-01T00:00:00.000Z","reason":"sick"})"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.body.dump(), c.expected) << c.name;
}
