// The consent API against a scripted backend, and the switch and the notice's answers
// with a stand-in notice page and driver tracker.
#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "app/support/auth_harness.h"
#include "base/api/api_failure.h"
#include "base/i18n/locale_provider.h"
#include "data/fixes/driver_tracker.h"
#include "data/orgs/org_providers.h"
#include "data/provider_future.h"
#include "features/privacy/driver_tracker_link.h"
#include "features/privacy/tracking_consent_flow.h"
#include "features/privacy/tracking_consent_providers.h"

using fw::Json;
using testsupport::LoopbackReply;
using testsupport::RecordedRequest;

namespace {

// The account has no memberships, so the organisation these tests work in comes from the
// effectiveOrgIdProvider override in ConsentRig and not from this reply.
constexpr const char* kMe = R"({"user":{"id":42,"email":"dina@tolbrenn.dz"},"memberships":[]})";
const std::string kNoticePath = "/api/v1/privacy/tracking-notice";
const std::string kConsentPath = "/api/v1/privacy/tracking-consent";
const std::string kSaveFailed = "Your answer could not be saved. It will be asked again.";

// needsAnswer is derived from the state: all but "accepted" give true, so noticeJson("3",
// "declined") still asks for an answer. An empty driver stands for a member who is not a driver,
// whatever the state says.
std::string noticeJson(const std::string& version, const std::string& state = "pending",
                       const std::string& driver = "drv-1") {
  Json n = Json::object();
  n["orgId"] = "org-1";
  n["noticeVersion"] = version;
  n["text"] = "Notice " + version;
  n["driverId"] = driver;
  n["state"] = state;
  n["needsAnswer"] = state != "accepted";
  return n.dump();
}

// The counters and the flag are separate on purpose: a test can set sharing by hand to begin with
// a running tracker, and starts then still counts only what the consent flow did.
struct FakeTracker {
  int starts = 0;
  int stops = 0;
  bool sharing = false;
};

// Succeeds on every call, so a start count of 0 in a test means that the flow never asked. The
// task keeps a raw pointer, so the tracker has to outlive it.
fw::Task<bool> fakeStart(FakeTracker* t) {
  ++t->starts;
  t->sharing = true;
  co_return true;
}
fw::Task<void> fakeStop(FakeTracker* t) {
  ++t->stops;
  t->sharing = false;
  co_return;
}

struct Page {
  std::deque<std::optional<bool>> answers;
  std::vector<std::string> shownVersions;
};

// Records the version before it looks for an answer, so even a page the test did not expect leaves
// a trace. With the script used up it answers like "Later" and does not wait for ever. The notice
// is taken by value, which keeps it alive in the coroutine's own frame.
fw::Task<std::optional<bool>> scriptedPage(Page* page, app::TrackingNotice notice) {
  page->shownVersions.push_back(notice.noticeVersion);
  if (page->answers.empty()) co_return std::nullopt;
  auto answer = page->answers.front();
  page->answers.pop_front();
  co_return answer;
}

// A signed-out app on a scripted server, with the page, the messages and the tracker replaced by
// members a test can read. The usual order is: register the server's replies, signIn(), fill
// page.answers, toggle(), then check the members and consents().
class ConsentRig : public apptest::AuthHarness {
 public:
  ConsentRig() {
    server.on("GET", "/api/v1/me", LoopbackReply::json(200, kMe));
    extraOverrides.push_back(app::effectiveOrgIdProvider.overrideWithValue(std::optional<std::string>("org-1")));
    extraOverrides.push_back(app::localeProvider.overrideWithValue("en"));
    // The link's functions point back into this rig, so the rig has to stay in place while its
    // container is in use. Tests keep it as a local variable and never move it.
    extraOverrides.push_back(app::driverTrackerLinkProvider.overrideWith([this](fw::Ref&) {
      app::DriverTrackerLink link;
      FakeTracker* t = &tracker;
      link.start = [t] { return fakeStart(t); };
      link.stop = [t] { return fakeStop(t); };
      // Answers from the flag alone, so setting tracker.sharing in a test is enough to make the
      // flow believe that sharing runs.
      link.wantedOrSharing = [t] { return t->sharing; };
      link.refreshDriverSelf = [this] { ++driverSelfRefreshes; };
      return link;
    }));
    // Only stores the tokens; nobody is signed in until signIn() restores them. The provider test
    // at the end clears them to get a restore that signs nobody in.
    storeTokens();
  }
  // A failed ASSERT here leaves only this helper, not the calling test, which then goes on and
  // reports its own failures too.
  void signIn() {
    run(controller()->restore());
    ASSERT_EQ(state().status, app::AuthStatus::authenticated);
  }
  // Each call builds a new context with the screen's state at that moment. A context made while
  // screen is set carries a token of that lifetime; one made after the reset gets a default token,
  // so a test of a vanishing screen must take its context first.
  app::ConsentContext context() {
    app::ConsentContext c;
    c.container = &container();
    c.alive = screen ? screen->token() : fw::LifetimeToken();
    Page* p = &page;
    c.showPage = [p](app::TrackingNotice notice) { return scriptedPage(p, std::move(notice)); };
    c.showMessage = [this](std::string message) { messages.push_back(std::move(message)); };
    return c;
  }
  // Reads the recorded requests afresh on each call, so the result covers what was posted up to
  // now. Other requests, such as the sign-in and the notice, are left out, and the order is that
  // of the server's record.
  std::vector<Json> consents() const {
    std::vector<Json> out;
    for (const auto& r : server.requests())
      if (r.method == "POST" && r.path == kConsentPath) out.push_back(Json::parse(r.body));
    return out;
  }
  void toggle(bool enable) { run(app::toggleTrackingWithConsent(context(), enable)); }

  FakeTracker tracker;
  Page page;
  std::vector<std::string> messages;
  int driverSelfRefreshes = 0;
  // Stands for the screen that holds the switch. Resetting it ends the lifetime whose token a
  // context carries.
  std::unique_ptr<fw::Lifetime> screen = std::make_unique<fw::Lifetime>();
};

// ---------------------------------------------------------------------------------------
TEST(TrackingConsentApi, OnlyAMissingNoticeCountsAsNoNotice) {
  struct Case {
    int status;
    bool failure;
  };
  // Only 404 means "there is no notice" and gives an empty result. The other statuses must throw,
  // so that a refusal or a broken server is not mistaken for a member with nothing to agree to.
  for (const auto& c : std::vector<Case>{{404, false}, {400, true}, {403, true}, {500, true}}) {
    // A new rig for each case gives an empty request record, which the count of one below relies
    // on. There is no sign-in either, as that would add a request of its own.
    ConsentRig rig;
    rig.server.on("GET", kNoticePath, LoopbackReply::json(c.status, R"({"error":"x"})"));
    auto api = rig.container().read(app::trackingConsentApiProvider);
    try {
      // The space in the id checks the encoding of the query: the server must read back exactly
      // "org 1".
      auto notice = rig.run(api->fetch("org 1"));
      EXPECT_FALSE(c.failure) << c.status << " gave no failure";
      EXPECT_FALSE(notice.has_value()) << c.status;
    } catch (const app::ApiFailure& failure) {
      EXPECT_TRUE(c.failure) << c.status << " failed";
      // A failure without a status becomes 0, which matches none of the cases, so it cannot pass
      // unnoticed.
      EXPECT_EQ(failure.statusCode().value_or(0), c.status);
    }
    ASSERT_EQ(rig.server.requests().size(), 1u);
    EXPECT_EQ(rig.server.requests()[0].queryValue("orgId").value_or(""), "org 1");
  }
}

TEST(TrackingConsentApi, SubmitSendsTheAnswerAndReadsTheOutcome) {
  struct Case {
    LoopbackReply reply;
    app::ConsentSubmitResult expected;
  };
  // Status and error code count together: 409 with "other" and 500 with "notice_changed" are both
  // plain failures, and only 409 with "notice_changed" asks for a new round. The 204 case shows
  // that an empty body is enough for a saved answer.
  const std::vector<Case> cases = {
      {LoopbackReply::json(200, "{}"), app::ConsentSubmitResult::saved},
      {LoopbackReply::json(204, ""), app::ConsentSubmitResult::saved},
      {LoopbackReply::json(409, R"({"error":"notice_changed"})"), app::ConsentSubmitResult::noticeChanged},
      {LoopbackReply::json(409, R"({"error":"other"})"), app::ConsentSubmitResult::failed},
      {LoopbackReply::json(500, R"({"error":"notice_changed"})"), app::ConsentSubmitResult::failed},
  };
  for (const auto& c : cases) {
    ConsentRig rig;
    rig.server.on("POST", kConsentPath, c.reply);
    auto api = rig.container().read(app::trackingConsentApiProvider);
    EXPECT_EQ(rig.run(api->submit(false, "3", "org-1")), c.expected) << c.reply.status << c.reply.body;
    ASSERT_EQ(rig.consents().size(), 1u);
    // The whole text is compared, so an added, missing or reordered key fails the test. A refusal
    // has to be sent as an explicit false, and the platform value ties this expectation to a Linux
    // build.
    EXPECT_EQ(rig.consents()[0].dump(), R"({"orgId":"org-1","noticeVersion":"3","accepted":false,"platform":"linux"})");
  }
}

// ---------------------------------------------------------------------------------------
TEST(TrackingConsentSwitch, AgreeingSavesTheAnswerThenStartsSharing) {
  ConsentRig rig;
  rig.server.on("GET", kNoticePath, LoopbackReply::json(200, noticeJson("3")));
  rig.server.on("POST", kConsentPath, LoopbackReply::json(200, "{}"));
  rig.signIn();
  rig.page.answers = {true};
  rig.toggle(true);
  EXPECT_EQ(rig.page.shownVersions, std::vector<std::string>{"3"});
  ASSERT_EQ(rig.consents().size(), 1u);
  EXPECT_EQ(rig.consents()[0]["accepted"], true);
  EXPECT_EQ(rig.consents()[0]["noticeVersion"], "3");
  EXPECT_EQ(rig.tracker.starts, 1);
  // The switch marks the notice as offered too, the same flag that the gate card sets when it
  // offers the notice by itself.
  EXPECT_TRUE(rig.container().read(app::trackingNoticePromptedProvider));
  EXPECT_EQ(rig.driverSelfRefreshes, 1);
}

TEST(TrackingConsentSwitch, NoPageWhenNothingIsToBeAgreed) {
  struct Case {
    const char* name;
    LoopbackReply notice;
  };
  // Three separate reasons to skip the page. In the second the state is pending and needsAnswer is
  // true, yet the missing driver id decides. In each case sharing starts at once, with no answer
  // asked for.
  const std::vector<Case> cases = {
      {"accepted already", LoopbackReply::json(200, noticeJson("3", "accepted"))},
      {"not a driver", LoopbackReply::json(200, noticeJson("3", "pending", ""))},
      {"no notice for this member", LoopbackReply::json(404, R"({"error":"not_found"})")},
  };
  for (const auto& c : cases) {
    ConsentRig rig;
    rig.server.on("GET", kNoticePath, c.notice);
    rig.signIn();
    rig.toggle(true);
    EXPECT_TRUE(rig.page.shownVersions.empty()) << c.name;
    EXPECT_EQ(rig.tracker.starts, 1) << c.name;
    EXPECT_TRUE(rig.messages.empty()) << c.name;
  }
}

TEST(TrackingConsentSwitch, ANoticeThatCannotBeReadKeepsSharingOffAndSaysWhy) {
  // Unlike a 404, these replies leave open whether an answer is due, so sharing must not start.
  for (int status : {500, 403, 400}) {
    ConsentRig rig;
    rig.server.on("GET", kNoticePath, LoopbackReply::json(status, R"({"message":"Notice service down"})"));
    rig.signIn();
    rig.toggle(true);
    EXPECT_EQ(rig.tracker.starts, 0) << status;
    EXPECT_TRUE(rig.page.shownVersions.empty()) << status;
    // Exactly one message is wanted, but its wording is not fixed here, only that it is not empty.
    ASSERT_EQ(rig.messages.size(), 1u) << status;
    EXPECT_FALSE(rig.messages[0].empty()) << status;
  }
}

// The gate of the driver tracker's resume after a sign-in reads the notice as the switch
// does: only a notice that asks for no answer first lets a saved choice start sharing.
TEST(TrackingConsentResume, OnlyANoticeWithNothingToAgreeLetsASavedChoiceResume) {
  struct Case {
    const char* name;
    LoopbackReply notice;
    bool resumes;
  };
  // noticeJson sets needsAnswer for "declined" as well, so an earlier refusal blocks a resume just
  // as a pending notice does. For the 500 the gate has to answer false and not throw, since an
  // exception would end the test.
  const std::vector<Case> cases = {
      {"accepted already", LoopbackReply::json(200, noticeJson("3", "accepted")), true},
      {"not a driver", LoopbackReply::json(200, noticeJson("3", "pending", "")), true},
      {"no notice for this member", LoopbackReply::json(404, R"({"error":"not_found"})"), true},
      {"still to be agreed", LoopbackReply::json(200, noticeJson("3", "pending")), false},
      {"declined", LoopbackReply::json(200, noticeJson("3", "declined")), false},
      {"a notice that cannot be read", LoopbackReply::json(500, R"({"message":"down"})"), false},
  };
  for (const auto& c : cases) {
    ConsentRig rig;
    // Added before the container is first used in this test, so that the gate provider read below
    // is the one under test.
    rig.extraOverrides.push_back(app::trackingResumeGateOverride());
    rig.server.on("GET", kNoticePath, c.notice);
    rig.signIn();
    auto gate = rig.container().read(app::trackingResumeGateProvider);
    EXPECT_EQ(rig.run(gate()), c.resumes) << c.name;
    EXPECT_TRUE(rig.page.shownVersions.empty()) << c.name << ": no page for a resume";
  }
}

TEST(TrackingConsentSwitch, DecliningStopsSharingOnlyWhenItRuns) {
  for (bool sharing : {true, false}) {
    ConsentRig rig;
    rig.server.on("GET", kNoticePath, LoopbackReply::json(200, noticeJson("4")));
    rig.server.on("POST", kConsentPath, LoopbackReply::json(200, "{}"));
    rig.signIn();
    // Set by hand and not through a start, so starts stays 0 in both rounds and the check on it
    // below keeps its meaning.
    rig.tracker.sharing = sharing;
    rig.page.answers = {false};
    rig.toggle(true);
    ASSERT_EQ(rig.consents().size(), 1u) << sharing;
    EXPECT_EQ(rig.consents()[0]["accepted"], false) << sharing;
    // The refusal is sent in both rounds, but stop is called only if wantedOrSharing said yes: one
    // stop for a running tracker, none for an idle one.
    EXPECT_EQ(rig.tracker.stops, sharing ? 1 : 0) << sharing;
    EXPECT_EQ(rig.tracker.starts, 0) << sharing;
    EXPECT_FALSE(rig.tracker.sharing);
  }
}

TEST(TrackingConsentSwitch, LaterSendsNothingAndLeavesSharingOff) {
  ConsentRig rig;
  rig.server.on("GET", kNoticePath, LoopbackReply::json(200, noticeJson("4")));
  rig.signIn();
  // One scripted "Later". It is no refusal: nothing is posted, and the tracker is not told to
  // stop.
  rig.page.answers = {std::nullopt};
  rig.toggle(true);
  EXPECT_EQ(rig.page.shownVersions.size(), 1u);
  EXPECT_TRUE(rig.consents().empty());
  EXPECT_EQ(rig.tracker.starts, 0);
  EXPECT_EQ(rig.tracker.stops, 0);
}

TEST(TrackingConsentSwitch, ANoticeChangedThreeTimesEndsWithoutAnAnswer) {
  ConsentRig rig;
  rig.server.on("GET", kNoticePath,
                testsupport::LoopbackServer::sequence({LoopbackReply::json(200, noticeJson("1")),
                                                       LoopbackReply::json(200, noticeJson("2")),
                                                       LoopbackReply::json(200, noticeJson("3")),
                                                       LoopbackReply::json(200, noticeJson("4"))}));
  // Each post is refused as outdated, so every round reads the notice again and shows the newer
  // version.
  rig.server.on("POST", kConsentPath, LoopbackReply::json(409, R"({"error":"notice_changed"})"));
  rig.signIn();
  // Four answers and four notices are ready although three rounds are expected. A fourth round
  // would therefore run and show up as version "4" instead of being hidden by a script that ran
  // out.
  rig.page.answers = {true, true, true, true};
  rig.toggle(true);
  EXPECT_EQ(rig.page.shownVersions, (std::vector<std::string>{"1", "2", "3"}));
  const auto sent = rig.consents();
  ASSERT_EQ(sent.size(), 3u);
  // Each answer must name the version that was on the page in its round: sent[0] carries "1",
  // sent[2] carries "3".
  for (std::size_t i = 0; i < sent.size(); ++i) EXPECT_EQ(sent[i]["noticeVersion"], std::to_string(i + 1));
  EXPECT_EQ(rig.tracker.starts, 0);
  EXPECT_EQ(rig.server.countOf("GET", kNoticePath), 3u);
}

TEST(TrackingConsentSwitch, AnAnswerThatCannotBeSavedIsSaidAndSharingStaysOff) {
  ConsentRig rig;
  rig.server.on("GET", kNoticePath, LoopbackReply::json(200, noticeJson("5")));
  rig.server.on("POST", kConsentPath, LoopbackReply::json(503, "{}"));
  rig.signIn();
  rig.page.answers = {true};
  rig.toggle(true);
  EXPECT_EQ(rig.messages, std::vector<std::string>{kSaveFailed});
  EXPECT_EQ(rig.tracker.starts, 0);
}

TEST(TrackingConsentSwitch, ScreenGoneWhileThePageWasOpenEndsEverything) {
  ConsentRig rig;
  rig.server.on("GET", kNoticePath, LoopbackReply::json(200, noticeJson("6")));
  rig.server.on("POST", kConsentPath, LoopbackReply::json(200, "{}"));
  rig.signIn();
  // Taken while the screen still exists, so its token belongs to the lifetime that is reset below.
  auto context = rig.context();
  Page* page = &rig.page;
  ConsentRig* r = &rig;
  // The screen goes while its page is shown; the answer that comes after is not sent.
  context.showPage = [page, r](app::TrackingNotice notice) {
    r->screen.reset();
    return scriptedPage(page, std::move(notice));
  };
  rig.page.answers = {true};
  // Called directly because toggle() would build its own context, without the page that ends the
  // screen.
  rig.run(app::toggleTrackingWithConsent(context, true));
  // A reply for the post is registered and the scripted answer is to agree, so only the ended
  // screen can explain that nothing was sent.
  EXPECT_TRUE(rig.consents().empty());
  EXPECT_EQ(rig.tracker.starts, 0);
}

TEST(TrackingConsentSwitch, SwitchingOffStopsSharingWithoutAsking) {
  ConsentRig rig;
  rig.signIn();
  rig.tracker.sharing = true;
  rig.toggle(false);
  EXPECT_EQ(rig.tracker.stops, 1);
  EXPECT_FALSE(rig.tracker.sharing);
  // Consent is needed only to begin sharing; switching off must work without reading the notice
  // first.
  EXPECT_EQ(rig.server.countOf("GET", kNoticePath), 0u);
}

TEST(TrackingNoticeProvider, NoRequestWithoutASignedInUser) {
  ConsentRig rig;
  rig.store.values.clear();  // no tokens: the restore signs nobody in
  // The notice is there to be read, so an empty result can only come from the provider not asking
  // for it.
  rig.server.on("GET", kNoticePath, LoopbackReply::json(200, noticeJson("1")));
  rig.run(rig.controller()->restore());
  auto notice = rig.run(app::awaitSettled(rig.container(), app::trackingNoticeProvider));
  EXPECT_FALSE(notice.has_value());
  EXPECT_EQ(rig.server.countOf("GET", kNoticePath), 0u);
}

}  // namespace
