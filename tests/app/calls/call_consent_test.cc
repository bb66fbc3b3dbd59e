// The customer's recording consent: its reader, both requests against a loopback server
// and the provider that reads it.
#include <async/run_sync.h>
#include <glib.h>
#include <gtest/gtest.h>
#include <state/state.h>

#include <nlohmann/json.hpp>

#include "app/support/auth_harness.h"
#include "data/calls/call_consent_api.h"

using fw::Json;
using testsupport::LoopbackReply;

TEST(ClientCallConsentTest, ReadsTheConsentObjectOrTheAnswer) {
  // The inner object wins over its siblings: the outer text "outer" must not replace "Oui".
  const auto nested = app::ClientCallConsent::fromJson(Json::parse(
      R"({"required": true, "consent": {"consentedAt": "2026-03-05T09:15:02+01:00", "text": "Oui", "lang": ""},
          "text": "outer"})"));
  ASSERT_TRUE(nested.consentedAt);
  // The offset is converted, not dropped: 09:15:02 at +01:00 is 08:15:02 in UTC.
  EXPECT_EQ(nested.consentedAt->format_iso8601(), "2026-03-05T08:15:02Z");
  EXPECT_EQ(nested.text, "Oui");
  EXPECT_FALSE(nested.lang) << "an empty lang";

  const auto flat = app::ClientCallConsent::fromJson(
      Json::parse(R"({"consent": "given", "consentedAt": 1767225600, "text": "", "lang": "ar"})"));
  EXPECT_FALSE(flat.consentedAt) << "a number is no date";
  EXPECT_FALSE(flat.text);
  EXPECT_EQ(flat.lang, "ar") << "a text consent: read from the top level";

  // A root that is an array has no keys to read, so the reader has to give an empty consent
  // instead of throwing.
  const auto none = app::ClientCallConsent::fromJson(Json::parse("[1]"));
  EXPECT_FALSE(none.consentedAt || none.text || none.lang);
}

TEST(ClientCallConsentTest, RequestsAndTheProvider) {
  apptest::AuthHarness h;
  h.storeTokens();
  // The replies are handed out in order and differ in lang, so a value tells which of the two
  // requests it came from: the first has none, the second has "fr".
  h.server.on("GET", "/api/v1/client/call-consent",
              testsupport::LoopbackServer::sequence(
                  {LoopbackReply::json(200, R"({"required": true, "consent": {}})"),
                   LoopbackReply::json(200, R"({"consent": {"lang": "fr", "text": "Oui"}})")}));
  h.server.on("POST", "/api/v1/client/call-consent",
              LoopbackReply::json(200, R"({"consent": {"lang": "fr", "consentedAt": "2026-03-05T08:15:02Z"}})"));
  auto& container = h.container();
  const auto api = container.read(app::callConsentApiProvider);

  const auto given = fw::runSync(api->give("fr"));
  EXPECT_EQ(h.server.requests().back().body, R"({"lang":"fr"})");
  EXPECT_EQ(h.server.requests().back().header("Authorization"), "Bearer access-1");
  ASSERT_TRUE(given.consentedAt);

  {
    // The subscription lives only as long as this block. Leaving it drops the last watcher, which
    // the second half of the test depends on.
    auto watching = container.listen(app::clientCallConsentProvider, [](const auto&, const auto&) {});
    ASSERT_TRUE(fw::runLoopUntil([&] { return container.read(app::clientCallConsentProvider).hasValue(); }));
    EXPECT_FALSE(container.read(app::clientCallConsentProvider).requireValue().lang);
  }
  // Nobody watches it any more: it is disposed on a later turn, and the next watcher reads anew.
  while (g_main_context_iteration(nullptr, false)) {
  }
  auto again = container.listen(app::clientCallConsentProvider, [](const auto&, const auto&) {});
  // Waiting for hasValue alone would also accept the first, empty consent if it were still held.
  // Only the second reply has a lang, so this ends once a new request was answered.
  ASSERT_TRUE(fw::runLoopUntil([&] {
    const auto value = container.read(app::clientCallConsentProvider);
    return value.hasValue() && value.requireValue().lang;
  }));
  // One GET for each of the two watchers; the reads in between cause none, and the POST above is
  // counted apart by its method.
  EXPECT_EQ(h.server.countOf("GET", "/api/v1/client/call-consent"), 2u);
}
