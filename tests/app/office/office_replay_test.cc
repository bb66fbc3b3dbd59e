// The office's part of a synchronisation trigger against the scripted backend over a real
// encrypted store: the waiting drafts go by themselves, and when the server is back a
// shown list that came from the saved copy is read again from the server.
#include <async/run_sync.h>
#include <async/spawn.h>
#include <gtest/gtest.h>
#include <state/provider_container.h>

#include <chrono>

#include "app/office/office_backend.h"
#include "data/office/office_replay.h"

namespace {

using apptest::OfficeBackend;
using testsupport::LoopbackReply;

using OrdersValue = fw::AsyncValue<app::office::Cached<std::vector<app::office::OrderSummary>>>;

// Whether the list has come: from the server or the copy, or as a failure.
bool settled(const std::optional<OrdersValue>& value) {
  return value && !value->isLoading() && (value->hasValue() || value->hasError());
}

TEST(OfficeReplay, TheWaitingDraftsGoAndAShownSavedCopyIsReadAgainWhenTheServerIsBack) {
  struct Case {
    const char* name;
    bool serverBack;
    bool draft;
    bool readAgain;  // a draft that went reads the lists again in any case
  };
  const Case cases[] = {{"the server is back, nothing waits", true, false, true},
                        {"the server is back with a draft", true, true, true},
                        {"a timer run, nothing waits", false, false, false},
                        {"a timer run with a draft", false, true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OfficeBackend backend;
    backend.server.on(
        "GET", backend.api("/purchasing/orders"),
        testsupport::LoopbackServer::sequence(
            {LoopbackReply::json(200, R"({"orders": [{"id": "o1", "number": "BC-1"}]})"), LoopbackReply::dropped(),
             LoopbackReply::json(200, R"({"orders": [{"id": "o1", "number": "BC-1"}, {"id": "o2"}]})")}));
    backend.server.on("POST", backend.api("/suppliers"), LoopbackReply::json(201, R"({"supplier": {"id": "s1"}})"));
    fw::ProviderContainer& container = backend.container();
    std::optional<OrdersValue> shown;
    fw::Subscription watching = container.listen(
        app::office::officeOrdersProvider,
        [&shown](const std::optional<OrdersValue>&, const OrdersValue& next) { shown = next; }, true);
    ASSERT_TRUE(fw::runLoopUntil([&] { return settled(shown); }, std::chrono::seconds(10)));
    // The server stops: the list is shown from the saved copy.
    container.invalidate(app::office::officeOrdersProvider);
    ASSERT_TRUE(fw::runLoopUntil([&] { return settled(shown) && shown->hasValue() && shown->requireValue().cachedAt; },
                                 std::chrono::seconds(10)));
    if (c.draft)
      backend.setMeta("office.drafts",
                      R"([{"key": "k-1", "kind": "supplier", "path": "/suppliers", "label": "Cosider",
                         "body": {"name": "Cosider"}, "createdAt": "2026-01-01T09:00:00Z", "matches": []}])");

    fw::runSync(app::office::replayOfficeDrafts(container, c.serverBack));

    std::size_t posts = 0;
    for (const auto& request : backend.server.requests())
      if (request.method == "POST") {
        ++posts;
        EXPECT_EQ(request.header("Idempotency-Key"), "k-1");
      }
    EXPECT_EQ(posts, c.draft ? 1u : 0u);
    EXPECT_FALSE(backend.meta("office.drafts")) << "nothing waits any more";
    const auto fresh = [&] { return settled(shown) && shown->hasValue() && !shown->requireValue().cachedAt; };
    if (c.readAgain) {
      ASSERT_TRUE(fw::runLoopUntil(fresh, std::chrono::seconds(10)));
      EXPECT_EQ(shown->requireValue().data.size(), 2u);
    } else {
      fw::runLoopUntil([] { return !g_main_context_pending(nullptr); }, std::chrono::seconds(2));
      EXPECT_FALSE(fresh()) << "the saved copy stays until the server is known to be back";
    }
    // A list that came from the server starts a flush of its own.
    EXPECT_TRUE(fw::runLoopUntil([] { return fw::detachedTasksRunning() == 0; }, std::chrono::seconds(10)));
  }
}

}  // namespace
