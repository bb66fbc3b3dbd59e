// The directory client against the scripted backend over a real encrypted store: the path
// (ids encoded), query, body and key of every operation, and the saved copies of reads.
#include <async/run_sync.h>
#include <gtest/gtest.h>
#include <http/http_exception.h>

#include <nlohmann/json.hpp>

#include <functional>
#include <regex>

#include "app/office/office_backend.h"
#include "base/api/api_failure.h"
#include "data/local/store_time.h"
#include "data/online/online_provider.h"
#include "data/suppliers/supplier_directory_providers.h"

namespace {

using namespace app::suppliers;
using apptest::OfficeBackend;
using testsupport::LoopbackReply;
using testsupport::RecordedRequest;

// The form of a random (version 4) UUID in lower case: the third group starts with 4, the fourth
// with 8, 9, a or b.
const std::regex kUuid("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}");

// Takes the client from the backend's own container, so it talks to the scripted server; the
// backend has to outlive the reference.
SupplierDirectoryApi& directoryOf(OfficeBackend& backend) {
  return *backend.container().read(supplierDirectoryApiProvider);
}

TEST(SupplierDirectoryApi, EveryOperationOnTheWire) {
  OfficeBackend backend;
  // The general patterns answer whatever a row has no special reply for; an empty object is enough
  // for the reads to parse.
  backend.server.on("GET", "/*", LoopbackReply::json(200, "{}"));
  // The order's id is a number here, while the client returns text: the conversion row below
  // expects "42".
  backend.server.on("POST", backend.api("/purchasing/orders"), LoopbackReply::json(201, R"({"order": {"id": 42}})"));
  backend.server.on("POST", "/*", LoopbackReply::json(201, R"({"offer": {"id": "o9", "status": ""}})"));
  backend.server.on("DELETE", "/*", LoopbackReply::json(200, "{}"));
  SupplierDirectoryApi& api = directoryOf(backend);

  struct Row {
    const char* name;
    std::function<void()> run;
    std::string method;
    std::string path;
    std::string query;
    std::string body;                // "" for none
    std::optional<std::string> key;  // "uuid" for a fresh one
  };
  // The limit is not set, so the limit=50 in the expected query is the default; the offset of 50
  // then asks for the second page.
  DirectoryQuery page;
  page.q = "a b";
  page.status = "ACTIVE";
  page.offset = 50;
  // Each row pairs one call with what it must put on the wire. A slash in an id becomes %2F, so
  // "../x" stays the single segment "..%2Fx". The query starts with the organisation, and a space
  // in a value is written as a plus sign.
  const std::vector<Row> rows{
      {"directory", [&] { fw::runSync(api.directory(page)); }, "GET", "/suppliers",
       "orgId=org-1&q=a+b&status=ACTIVE&limit=50&offset=50", "", std::nullopt},
      {"supplier360", [&] { fw::runSync(api.supplier360("a/b")); }, "GET", "/suppliers/a%2Fb", "orgId=org-1", "",
       std::nullopt},
      {"itemSuppliers", [&] { fw::runSync(api.itemSuppliers("../x")); }, "GET", "/stock/items/..%2Fx/suppliers",
       "orgId=org-1", "", std::nullopt},
      {"crossOffers",
       [&] {
         // The empty second value adds no parameter, and the true becomes validOnly=1.
         fw::runSync(api.crossOffers(CrossOfferQuery{"i 1", "", true, 50}));
       },
       "GET", "/purchasing/offers", "orgId=org-1&stockItemId=i+1&validOnly=1&limit=50", "", std::nullopt},
      {"setOfferStatus", [&] { fw::runSync(api.setOfferStatus("q/1", "ACCEPTED")); }, "POST",
       "/purchasing/offers/q%2F1/status", "orgId=org-1", R"({"status":"ACCEPTED"})", "uuid"},
      {"logOffer",
       [&] {
         // The server sent an empty status for the new offer, and the client reads that as
         // RECEIVED.
         const SupplierOffer offer = fw::runSync(api.logOffer("s1", fw::Json{{"lines", fw::Json::array()}}, "k1"));
         EXPECT_EQ(offer.id, "o9");
         EXPECT_EQ(offer.status, "RECEIVED");
       },
       "POST", "/suppliers/s1/offers", "orgId=org-1", R"({"lines":[]})", "k1"},
      {"addCatalogItem",
       [&] {
         fw::runSync(api.addCatalogItem("s/1", fw::Json{{"stockItemId", "i1"}}, "k2"));
       },
       "POST", "/suppliers/s%2F1/catalog", "orgId=org-1", R"({"stockItemId":"i1"})", "k2"},
      {"removeCatalogItem", [&] { fw::runSync(api.removeCatalogItem("../suppliers/X")); }, "DELETE",
       "/supplier-catalog/..%2Fsuppliers%2FX", "orgId=org-1", "", std::nullopt},
      {"convertOfferToOrder", [&] { EXPECT_EQ(fw::runSync(api.convertOfferToOrder("s1", "q1", "k3")), "42"); }, "POST",
       "/purchasing/orders", "orgId=org-1", R"({"orgId":"org-1","supplierId":"s1","quoteId":"q1"})", "k3"},
  };
  // The calls run one after another and each waits for its answer, so the last recorded request
  // belongs to the row just run.
  for (const Row& row : rows) {
    row.run();
    const RecordedRequest& sent = backend.server.requests().back();
    EXPECT_EQ(sent.method, row.method) << row.name;
    EXPECT_EQ(sent.path, "/api/v1" + row.path) << row.name;
    EXPECT_EQ(sent.rawQuery, row.query) << row.name;
    EXPECT_EQ(sent.body, row.body) << row.name;
    const std::optional<std::string> key = sent.header("Idempotency-Key");
    // A status change makes its own key, so only its form can be checked. The other writes send
    // the key their caller gave, which lets a caller repeat a write under the same one.
    if (row.key == "uuid") {
      ASSERT_TRUE(key) << row.name;
      EXPECT_TRUE(std::regex_match(*key, kUuid)) << *key;
    } else {
      // For the reads and the removal both sides are empty, which means that no key header was
      // sent.
      EXPECT_EQ(key, row.key) << row.name;
    }
  }
  // Two status changes never share a key.
  fw::runSync(api.setOfferStatus("q1", "REJECTED"));
  const auto first = backend.server.requests().back().header("Idempotency-Key");
  // The same call with the same values still gets a new key, so it counts as a new change and not
  // as a repeat.
  fw::runSync(api.setOfferStatus("q1", "REJECTED"));
  EXPECT_NE(backend.server.requests().back().header("Idempotency-Key"), first);
  // An id that would leave its segment is refused before anything is sent.
  const std::size_t before = backend.server.requests().size();
  // Encoding leaves dots as they are, so a bare ".." would step out of the path, and an empty id
  // would address the list instead of one record. Both are turned down by an exception, and the
  // request count shows that nothing went out.
  EXPECT_THROW(fw::runSync(api.removeCatalogItem("..")), std::invalid_argument);
  EXPECT_THROW(fw::runSync(api.supplier360("")), std::invalid_argument);
  EXPECT_EQ(backend.server.requests().size(), before);
}

TEST(SupplierDirectoryApi, ConversionAnswers) {
  OfficeBackend backend;
  // The id is read from the order, or from the top level when there is no order around it. An
  // order without an id and an answer that is not an object both give an empty string, not an
  // error.
  backend.server.on("POST", backend.api("/purchasing/orders"),
                    testsupport::LoopbackServer::sequence({LoopbackReply::json(201, R"({"id": "o1"})"),
                                                           LoopbackReply::json(201, R"({"order": {"number": "BC"}})"),
                                                           LoopbackReply::json(201, "[]")}));
  SupplierDirectoryApi& api = directoryOf(backend);
  EXPECT_EQ(fw::runSync(api.convertOfferToOrder("s1", "q1", "k")), "o1");
  EXPECT_EQ(fw::runSync(api.convertOfferToOrder("s1", "q1", "k")), "");
  EXPECT_EQ(fw::runSync(api.convertOfferToOrder("s1", "q1", "k")), "");
}

TEST(SupplierDirectoryApi, SavedCopies) {
  OfficeBackend backend;
  const std::string raw = R"({"suppliers": [{"id": "s1", "name": "Atlas"}], "meta": {"kpis": {"openPos": 2}}})";
  // Used in order by the three reads of the list: a good answer that gets saved, a lost connection
  // that falls back to the copy, and a 500 that must not.
  backend.server.on("GET", backend.api("/suppliers"),
                    testsupport::LoopbackServer::sequence(
                        {LoopbackReply::json(200, raw), LoopbackReply::dropped(), LoopbackReply::json(500, "{}")}));
  backend.server.on("GET", backend.api("/suppliers/*"), LoopbackReply::dropped());
  SupplierDirectoryApi& api = directoryOf(backend);
  DirectoryQuery active;
  active.status = "ACTIVE";

  const auto fresh = fw::runSync(api.directory(active));
  // An answer straight from the server has no cachedAt; a value there marks the data as a saved
  // copy.
  EXPECT_FALSE(fresh.cachedAt);
  ASSERT_EQ(fresh.data.suppliers.size(), 1u);
  // The entry is named after the filters and not the page, which is why a read with another offset
  // finds the same copy further down.
  const auto entry = fw::Json::parse(backend.meta("supdir.cache.directory.||ACTIVE|false|").value());
  // What is saved is the server's answer as received, meta included, beside the time in UTC.
  EXPECT_EQ(entry["data"], fw::Json::parse(raw));
  EXPECT_TRUE(entry["at"].get<std::string>().ends_with("Z"));
  EXPECT_FALSE(backend.meta("office.cache.directory.||ACTIVE|false|"));

  // Offline: the copy of the same filters, whichever page asks, with its time.
  const std::int64_t yesterday = app::storeNowMs() - 24 * 3600 * 1000;
  // Rewrites the copy with a time one day back, so the date read later clearly comes from the
  // entry and not from the clock.
  backend.setMeta("supdir.cache.directory.||ACTIVE|false|",
                  fw::Json{{"at", app::isoUtcText(yesterday)}, {"data", fw::Json::parse(raw)}}.dump());
  active.offset = 50;
  const auto copy = fw::runSync(api.directory(active));
  ASSERT_TRUE(copy.cachedAt);
  // The stored time is in milliseconds and to_unix() gives seconds, hence the division by 1000.
  EXPECT_EQ(copy.cachedAt->to_unix(), yesterday / 1000);
  EXPECT_EQ(copy.data.kpis.openPos, 2);
  // The lost connection also switched the shared online state to false.
  EXPECT_FALSE(backend.container().read(app::onlineProvider));
  // A refusal never falls back to the copy.
  EXPECT_THROW(fw::runSync(api.directory(active)), fw::HttpException);

  // A copy without "at" is dated now; no copy passes the failure on.
  backend.setMeta("supdir.cache.supplier360.s1", R"({"data": {"supplier": {"id": "s1", "name": "Atlas"}}})");
  // Taken before the read, so a copy dated at the time of reading cannot be earlier than this.
  const auto before = Glib::DateTime::create_now_local();
  const auto head = fw::runSync(api.supplier360("s1"));
  ASSERT_TRUE(head.cachedAt);
  EXPECT_GE(head.cachedAt->to_unix(), before.to_unix());
  EXPECT_EQ(head.data.supplier.name, "Atlas");
  // Caught by hand because the check concerns the kind of failure, which a predicate decides, and
  // not one exception type. Nothing was saved for s2, so the lost connection has to come through.
  try {
    fw::runSync(api.supplier360("s2"));
    ADD_FAILURE() << "no copy: the failure passes on";
  } catch (const std::exception& e) {
    EXPECT_TRUE(app::isConnectivityError(e));
  }
}

TEST(SupplierDirectoryApi, NoStoreNoCopy) {
  // Without a store the first answer is kept nowhere, so the lost connection that follows reaches
  // the caller as an exception.
  OfficeBackend backend(false);
  backend.server.on("GET", backend.api("/suppliers"),
                    testsupport::LoopbackServer::sequence(
                        {LoopbackReply::json(200, R"({"suppliers": []})"), LoopbackReply::dropped()}));
  SupplierDirectoryApi& api = directoryOf(backend);
  EXPECT_TRUE(fw::runSync(api.directory({})).data.suppliers.empty());
  EXPECT_THROW(fw::runSync(api.directory({})), fw::HttpException);
}

// The item's suppliers through the provider: an item the server does not know has none.
TEST(SupplierDirectoryProviders, UnknownItemHasNoSuppliers) {
  OfficeBackend backend;
  // Three items for three outcomes: unknown to the server, a server error, and one with a
  // supplier.
  backend.server.on("GET", backend.api("/stock/items/gone/suppliers"), LoopbackReply::json(404, "{}"));
  backend.server.on("GET", backend.api("/stock/items/bad/suppliers"), LoopbackReply::json(500, "{}"));
  backend.server.on("GET", backend.api("/stock/items/i1/suppliers"),
                    LoopbackReply::json(200, R"({"suppliers": [{"supplierId": "s1"}], "offers": []})"));
  // Listens to the provider of one item and runs the loop until it has a result. Loading states
  // are skipped, so what is returned is either a value or an error.
  const auto settle = [&](const std::string& id) {
    std::optional<fw::AsyncValue<Cached<ItemSuppliers>>> seen;
    auto subscription = backend.container().listen(
        itemSuppliersProvider(id),
        [&](const auto&, const fw::AsyncValue<Cached<ItemSuppliers>>& next) {
          if (!next.isLoading()) seen = next;
        },
        true);
    EXPECT_TRUE(fw::runLoopUntil([&] { return seen.has_value(); })) << id;
    return *seen;
  };
  const auto gone = settle("gone");
  ASSERT_TRUE(gone.hasValue());
  // The 404 becomes an empty list, and without a cachedAt it does not pass for a saved copy.
  EXPECT_TRUE(gone.requireValue().data.suppliers.empty());
  EXPECT_FALSE(gone.requireValue().cachedAt);
  // Only the unknown item is softened: a 500 remains an error, so a failing server is not mistaken
  // for an item without suppliers.
  EXPECT_TRUE(settle("bad").hasError());
  const auto known = settle("i1");
  ASSERT_TRUE(known.hasValue());
  EXPECT_EQ(known.requireValue().data.suppliers.size(), 1u);
}

}  // namespace
