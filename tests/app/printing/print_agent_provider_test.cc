// The print agent's provider: an agent only for a signed-in user with an organisation,
// and a new one when the organisation changes.
#include <gtest/gtest.h>
#include <state/state_provider.h>

#include "app/support/auth_harness.h"
#include "data/orgs/org_providers.h"
#include "features/printing/desktop_print_agent_provider.h"

using testsupport::LoopbackReply;

namespace {

// The memberships are empty, so the organisation can come only from the override in the rig.
constexpr const char* kMe = R"({"user":{"id":42,"email":"sam@tolbrenn.dz"},"memberships":[]})";

// The organisation as the test sets it.
const fw::StateProvider<std::optional<std::string>> testOrgProvider([](fw::Ref&) {
  return std::optional<std::string>("org-1");
});

// The overrides and routes are set in the constructor, before a test first asks for the container.
// The empty 204 to a claim lets an agent run without ever getting a job.
struct ProviderRig : apptest::AuthHarness {
  ProviderRig() {
    server.on("GET", "/api/v1/me", LoopbackReply::json(200, kMe));
    server.on("POST", "/api/v1/print-jobs/claim", LoopbackReply::json(204, ""));
    extraOverrides.push_back(
        app::effectiveOrgIdProvider.overrideWith([](fw::Ref& ref) { return ref.watch(testOrgProvider); }));
  }
  // The tokens have to be stored first: restore() without them ends signed out, as the first test
  // shows.
  void signIn() {
    storeTokens();
    run(controller()->restore());
    ASSERT_EQ(state().status, app::AuthStatus::authenticated);
  }
  // Counts by the start of the path, so claims, downloads and reports are all included.
  std::size_t printJobRequests() const {
    std::size_t n = 0;
    for (const auto& r : server.requests())
      if (r.path.starts_with("/api/v1/print-jobs")) ++n;
    return n;
  }
};

TEST(PrintAgentProvider, SignedOutOrWithoutOrganisationThereIsNoAgent) {
  ProviderRig rig;
  rig.run(rig.controller()->restore());  // no tokens: signed out
  ASSERT_EQ(rig.state().status, app::AuthStatus::unauthenticated);
  // The returned handle is held to the end of the test, so the provider stays listened to while it
  // is read.
  auto watching = rig.container().listen(app::desktopPrintAgentProvider, [](auto&&, auto&&) {}, true);
  EXPECT_EQ(rig.container().read(app::desktopPrintAgentProvider), nullptr);

  ProviderRig noOrg;
  noOrg.signIn();
  noOrg.container().read(testOrgProvider.notifier())->set(std::nullopt);
  EXPECT_EQ(noOrg.container().read(app::desktopPrintAgentProvider), nullptr);
  // An empty string has to count as no organisation, just like nullopt.
  noOrg.container().read(testOrgProvider.notifier())->set(std::string());
  EXPECT_EQ(noOrg.container().read(app::desktopPrintAgentProvider), nullptr);
  // The condition is never true, so this waits the full 300 ms, in which a request from an
  // unwanted agent could arrive.
  testsupport::LoopbackServer::waitUntil([] { return false; }, std::chrono::milliseconds(300));
  EXPECT_EQ(rig.printJobRequests(), 0u);
  EXPECT_EQ(noOrg.printJobRequests(), 0u);
}

TEST(PrintAgentProvider, ASignedInUserWithAnOrganisationGetsARunningAgent) {
  ProviderRig rig;
  rig.signIn();
  auto watching = rig.container().listen(app::desktopPrintAgentProvider, [](auto&&, auto&&) {}, true);
  auto first = rig.container().read(app::desktopPrintAgentProvider);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->orgId(), "org-1");
  EXPECT_TRUE(first->running());

  rig.container().read(testOrgProvider.notifier())->set(std::string("org-2"));
  std::shared_ptr<app::DesktopPrintAgent> second;
  // Any change of the pointer ends the wait, even one to null, hence the check after it. Holding
  // first keeps the old agent alive, so it can still be asked whether it runs.
  testsupport::LoopbackServer::waitUntil([&] {
    second = rig.container().read(app::desktopPrintAgentProvider);
    return second != first;
  });
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->orgId(), "org-2");
  EXPECT_TRUE(second->running());
  EXPECT_FALSE(first->running());  // the old one stopped when it was disposed
}

}  // namespace
