/*
 * Exercises tile addressing, fetching, caching and cancelling against a loopback server and a
 * temporary directory. A fetcher test sets up replies or cache files, builds a fetcher on a
 * source, requests a tile and waits for its status to settle before checking the result. A request
 * gives back an image, a ticket for a running load, or neither. Tickets stay in local variables
 * because a load is cancelled when its last holder lets go. Two fetchers in one test share nothing
 * but the server and the files on disk.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "async/run_sync.h"
#include "async/sleep.h"
#include "map/tile_disk_cache.h"
#include "map/tile_fetcher.h"
#include "support/loopback_server.h"
#include "support/map_test_support.h"

namespace {

using fw::map::Rgba;
using fw::map::TileFetcher;
using fw::map::TileFetcherOptions;
using fw::map::TileId;
using fw::map::TileSource;
using fw::map::TileStatus;
using testsupport::LoopbackReply;
using testsupport::LoopbackServer;

// Column x comes before row y here, while the satellite template has them the other way round.
// Testing both shows that the placeholder names decide, not their positions.
constexpr char streetTemplate[] = "/{z}/{x}/{y}.png";
constexpr char satelliteTemplate[] = "/ArcGIS/rest/services/World_Imagery/MapServer/tile/{z}/{y}/{x}";

// An empty host is accepted here and gives a source whose enabled() is false, which the tests
// without a server use.
TileSource sourceAt(const std::string& host, const std::string& pathTemplate = streetTemplate) {
  TileSource s;
  s.id = "street";
  s.host = host;
  s.pathTemplate = pathTemplate;
  s.userAgent = "tolbrenn (com.example.test)";
  s.attributionText = "Test data";
  return s;
}

LoopbackReply png(Rgba color) {
  LoopbackReply r;
  r.body = map_test::pngTile(color);
  r.contentType = "image/png";
  return r;
}

// True for failure as well as success, so a wait on it ends as soon as the load does; the tests
// then check which of the two states was reached.
bool settled(const TileFetcher& f, TileId t) {
  const TileStatus s = f.status(t);
  return s == TileStatus::ready || s == TileStatus::failed;
}

TEST(TileSource, TemplatesPutColumnAndRowWhereTheyAsk) {
  // The order is zoom, column, row: x is 2135 and y is 1596. As the two differ, a swap in the
  // address cannot go unnoticed.
  const TileId tile{12, 2135, 1596};
  EXPECT_EQ(sourceAt("https://tiles.example").urlFor(tile), "https://tiles.example/12/2135/1596.png");
  EXPECT_EQ(sourceAt("https://imagery.example", satelliteTemplate).urlFor(tile),
            "https://imagery.example/ArcGIS/rest/services/World_Imagery/MapServer/tile/12/1596/2135");
  // Unknown placeholders stay as they are. With zoom 3, column 1 and row 2, "{y}-{x}@{z}" becomes
  // "2-1@3" and "{q}" is left alone.
  EXPECT_EQ(fw::map::expandTileTemplate("/t/{y}-{x}@{z}/{q}", {3, 1, 2}), "/t/2-1@3/{q}");
}

TEST(TileSource, DisabledOrIncompleteSourceRefusesToBuildAddresses) {
  EXPECT_FALSE(sourceAt("").enabled());
  EXPECT_THROW(sourceAt("").urlFor({1, 0, 0}), std::logic_error);
  // The host is fine here, but the template has no {y}. Tiles of different rows would share one
  // address, so building it throws just as it does for an empty host.
  EXPECT_THROW(sourceAt("https://tiles.example", "/{z}/{x}.png").urlFor({1, 0, 0}), std::logic_error);
}

// gtest builds a new fixture for each test, so directory and server are not shared between tests.
// Fetchers are locals of the test body and are therefore destroyed before both of these members.
class TileFetcherTest : public ::testing::Test {
 protected:
  TileFetcherOptions options(bool disk = true) {
    TileFetcherOptions o;
    // The tests build their expected file names on this "/street" part. With disk false the
    // directory keeps its default value, and a test then works with memory and server alone.
    if (disk) o.cacheDirectory = dir.path() + "/street";
    o.connectTimeout = std::chrono::milliseconds(2000);
    o.receiveTimeout = std::chrono::milliseconds(2000);
    return o;
  }

  map_test::TempDir dir;
  LoopbackServer server;
};

TEST_F(TileFetcherTest, LoadsFromTheServerWithTheClientIdentificationAndKeepsItInMemory) {
  server.on("GET", "/12/2135/1596.png", png(Rgba::hex(0xFF0000)));
  TileFetcher fetcher(sourceAt(server.baseUrl()), options(false));
  const TileId tile{12, 2135, 1596};
  int changes = 0;
  // The comparison binds tighter than +=, so a notice for this tile adds 1 and one for another
  // tile adds 0.
  auto subscription = fetcher.onTileChanged([&](const TileId& t) { changes += t == tile; });

  // request() does not wait for the server: it returns without an image, and the ticket stands for
  // the load that has just begun.
  TileFetcher::Lookup first = fetcher.request(tile);
  EXPECT_FALSE(first.image);
  ASSERT_TRUE(first.ticket);
  EXPECT_EQ(fetcher.status(tile), TileStatus::loading);
  ASSERT_TRUE(LoopbackServer::waitUntil([&] { return settled(fetcher, tile); }));
  EXPECT_EQ(fetcher.status(tile), TileStatus::ready);
  EXPECT_EQ(changes, 1);
  ASSERT_EQ(server.requests().size(), 1u);
  EXPECT_EQ(server.requests()[0].header("User-Agent"), "tolbrenn (com.example.test)");

  // Now the tile is in memory, so the image comes back directly, no ticket is needed and the
  // server's request count stays at 1.
  TileFetcher::Lookup again = fetcher.request(tile);
  ASSERT_TRUE(again.image);
  EXPECT_FALSE(again.ticket);
  EXPECT_EQ(again.image->get_width(), 256);
  EXPECT_EQ(map_test::pixelAt(again.image, 128, 128), 0xFF0000u);
  EXPECT_EQ(server.requests().size(), 1u);
}

TEST_F(TileFetcherTest, SatelliteRequestsPutTheRowBeforeTheColumn) {
  // Tile {5, 14, 8} is column 14 and row 8, so with the satellite template its path has to end in
  // 5/8/14.
  server.on("GET", "/ArcGIS/rest/services/World_Imagery/MapServer/tile/5/8/14", png(Rgba::hex(0x00FF00)));
  TileFetcher fetcher(sourceAt(server.baseUrl(), satelliteTemplate), options(false));
  auto lookup = fetcher.request({5, 14, 8});
  ASSERT_TRUE(LoopbackServer::waitUntil([&] { return settled(fetcher, {5, 14, 8}); }));
  EXPECT_EQ(fetcher.status({5, 14, 8}), TileStatus::ready);
  EXPECT_EQ(server.countOf("GET", "/ArcGIS/rest/services/World_Imagery/MapServer/tile/5/8/14"), 1u);
}

TEST_F(TileFetcherTest, TwoViewsAskingForOneTileShareOneRequest) {
  // The delay keeps the first load running while the second request is made. Without it the tile
  // might already be in memory, and nothing would be shared.
  server.on("GET", "/3/1/2.png", png(Rgba::hex(0x0000FF)).after(std::chrono::milliseconds(100)));
  TileFetcher fetcher(sourceAt(server.baseUrl()), options(false));
  auto a = fetcher.request({3, 1, 2});
  auto b = fetcher.request({3, 1, 2});
  ASSERT_TRUE(a.ticket && b.ticket);
  // Equal tickets mean that both callers hold the same load, so one of them can let go without
  // taking the tile from the other.
  EXPECT_EQ(a.ticket, b.ticket);
  EXPECT_EQ(fetcher.loadsInFlight(), 1u);
  ASSERT_TRUE(LoopbackServer::waitUntil([&] { return settled(fetcher, {3, 1, 2}); }));
  EXPECT_EQ(server.countOf("GET", "/3/1/2.png"), 1u);
}

TEST_F(TileFetcherTest, DiskCacheServesATileASecondTimeWithoutARequest) {
  server.on("GET", "/7/64/40.png", png(Rgba::hex(0x123456)));
  const TileId tile{7, 64, 40};
  {
    TileFetcher first(sourceAt(server.baseUrl()), options());
    auto lookup = first.request(tile);
    // A tile can be ready before its file is written. Waiting for pendingWrites() to reach 0 as
    // well keeps the check for the file below from running too early.
    ASSERT_TRUE(LoopbackServer::waitUntil([&] { return settled(first, tile) && first.pendingWrites() == 0; }));
    ASSERT_EQ(first.status(tile), TileStatus::ready);
  }
  const std::string file = dir.path() + "/street/7/64/40.png";
  ASSERT_TRUE(std::filesystem::exists(file));
  ASSERT_EQ(server.requests().size(), 1u);

  // A new fetcher has an empty memory: only the disk can answer.
  TileFetcher second(sourceAt(server.baseUrl()), options());
  auto lookup = second.request(tile);
  ASSERT_TRUE(LoopbackServer::waitUntil([&] { return settled(second, tile); }));
  EXPECT_EQ(second.status(tile), TileStatus::ready);
  EXPECT_EQ(map_test::pixelAt(second.request(tile).image, 3, 3), 0x123456u);
  // The single request is the one made by the first fetcher, so the second one sent none.
  EXPECT_EQ(server.requests().size(), 1u);
}

TEST_F(TileFetcherTest, StaleDiskCopyIsRefreshedAndServesWhenTheServerCannotBeReached) {
  const TileId tile{9, 158, 349};
  const std::string file = dir.path() + "/street/9/158/349.png";
  std::filesystem::create_directories(std::filesystem::path(file).parent_path());
  // The stream is a temporary that closes the file at the end of this statement. That has to
  // happen before the next line, as a later write would renew the modification time set there.
  std::ofstream(file, std::ios::binary) << map_test::pngTile(Rgba::hex(0x00AA00));
  // Thirty days is more than the default options accept as fresh, which is what triggers the
  // request counted below.
  std::filesystem::last_write_time(file, std::filesystem::file_time_type::clock::now() - std::chrono::hours(24 * 30));

  // Online: the old copy is replaced by the server's.
  server.on("GET", "/9/158/349.png", png(Rgba::hex(0xAA0000)));
  {
    TileFetcher online(sourceAt(server.baseUrl()), options());
    auto lookup = online.request(tile);
    ASSERT_TRUE(LoopbackServer::waitUntil([&] { return settled(online, tile) && online.pendingWrites() == 0; }));
    EXPECT_EQ(server.countOf("GET", "/9/158/349.png"), 1u);
    // The colours tell the copies apart: 0x00AA00 was put on disk by hand, 0xAA0000 comes from the
    // server.
    EXPECT_EQ(map_test::pixelAt(online.request(tile).image, 0, 0), 0xAA0000u);
  }
  // Storing the server's copy gave the file a new time, so it has to be aged again for the offline
  // fetcher to find a stale one.
  std::filesystem::last_write_time(file, std::filesystem::file_time_type::clock::now() - std::chrono::hours(24 * 30));

  // Offline: the old copy is better than nothing.
  TileFetcher offline(sourceAt("http://127.0.0.1:" + std::to_string(map_test::closedPort())), options());
  auto lookup = offline.request(tile);
  ASSERT_TRUE(LoopbackServer::waitUntil([&] { return settled(offline, tile); }));
  ASSERT_EQ(offline.status(tile), TileStatus::ready);
  // Getting the server's colour also proves that the refresh above reached the disk, since the
  // file began as 0x00AA00.
  EXPECT_EQ(map_test::pixelAt(offline.request(tile).image, 0, 0), 0xAA0000u);
}

TEST_F(TileFetcherTest, OfflineMissFailsQuicklyAndIsNotAskedAgainAtOnce) {
  TileFetcher fetcher(sourceAt("http://127.0.0.1:" + std::to_string(map_test::closedPort())), options());
  const TileId tile{4, 3, 5};
  auto lookup = fetcher.request(tile);
  ASSERT_TRUE(lookup.ticket);
  ASSERT_TRUE(LoopbackServer::waitUntil([&] { return settled(fetcher, tile); }));
  EXPECT_EQ(fetcher.status(tile), TileStatus::failed);
  // The failed load no longer counts as in flight, although its ticket is still held in lookup.
  EXPECT_EQ(fetcher.loadsInFlight(), 0u);
  // Every frame asks again; within the retry delay that starts nothing.
  auto again = fetcher.request(tile);
  EXPECT_FALSE(again.image);
  EXPECT_FALSE(again.ticket);
  EXPECT_EQ(fetcher.loadsInFlight(), 0u);
}

TEST_F(TileFetcherTest, ServerErrorsAndBytesThatAreNoImageFail) {
  server.on("GET", "/2/0/0.png", LoopbackReply::text(404, "no such tile"));
  // The status is 200 but the body is no image. A success code alone must not make a tile ready;
  // its bytes have to decode too.
  server.on("GET", "/2/1/0.png", LoopbackReply::text(200, "<html>not a tile</html>"));
  TileFetcher fetcher(sourceAt(server.baseUrl()), options());
  auto a = fetcher.request({2, 0, 0});
  auto b = fetcher.request({2, 1, 0});
  ASSERT_TRUE(LoopbackServer::waitUntil([&] { return settled(fetcher, {2, 0, 0}) && settled(fetcher, {2, 1, 0}); }));
  EXPECT_EQ(fetcher.status({2, 0, 0}), TileStatus::failed);
  EXPECT_EQ(fetcher.status({2, 1, 0}), TileStatus::failed);
  // Nothing broken was written to the cache.
  EXPECT_FALSE(std::filesystem::exists(dir.path() + "/street/2/1/0.png"));
}

TEST_F(TileFetcherTest, DroppingTheLastTicketCancelsTheLoad) {
  // A stalled reply leaves the load open, so it is still running when the tickets are dropped.
  server.on("GET", "/6/10/20.png", LoopbackReply::stalled());
  TileFetcher fetcher(sourceAt(server.baseUrl()), options(false));
  auto lookup = fetcher.request({6, 10, 20});
  auto shared = lookup.ticket;
  // Only after the server has seen the request is it certain that a transfer under way gets
  // cancelled, and not a load that has yet to start.
  ASSERT_TRUE(server.waitForRequests(1));
  // The copy in shared keeps the load alive, so the count stays at 1. It drops to 0 as soon as
  // that copy is reset too, with no wait in between.
  lookup.ticket.reset();
  EXPECT_EQ(fetcher.loadsInFlight(), 1u) << "another holder still wants it";
  shared.reset();
  EXPECT_EQ(fetcher.loadsInFlight(), 0u);
  EXPECT_EQ(fetcher.status({6, 10, 20}), TileStatus::absent);
  // The cancelled load ends quietly: no failure is recorded, and a new request starts a
  // fresh load at once.
  fw::runSync(fw::sleepFor(std::chrono::milliseconds(50)));
  // The pause before this check gives the cancelled load time to end. If it reported an error
  // late, the status would be failed here, and the retry delay would hold back the next request.
  EXPECT_EQ(fetcher.status({6, 10, 20}), TileStatus::absent);
  auto fresh = fetcher.request({6, 10, 20});
  EXPECT_TRUE(fresh.ticket);
  EXPECT_EQ(fetcher.loadsInFlight(), 1u);
}

TEST_F(TileFetcherTest, WithoutAHostOnlyTheDiskAnswers) {
  // With neither host nor cache directory there is nowhere to look, so the request gives no image
  // and starts no load.
  TileFetcher noDisk(sourceAt(""), options(false));
  auto none = noDisk.request({1, 0, 0});
  EXPECT_FALSE(none.image);
  EXPECT_FALSE(none.ticket);

  const std::string file = dir.path() + "/street/1/0/0.png";
  std::filesystem::create_directories(std::filesystem::path(file).parent_path());
  std::ofstream(file, std::ios::binary) << map_test::pngTile(Rgba::hex(0x445566));
  TileFetcher diskOnly(sourceAt(""), options());
  auto lookup = diskOnly.request({1, 0, 0});
  ASSERT_TRUE(LoopbackServer::waitUntil([&] { return settled(diskOnly, {1, 0, 0}); }));
  EXPECT_EQ(diskOnly.status({1, 0, 0}), TileStatus::ready);
  // This tile was never requested, and loading its neighbour has not changed its status.
  EXPECT_EQ(diskOnly.status({1, 1, 0}), TileStatus::absent);
}

TEST(TileDiskCache, DefaultDirectoryIsUnderTheUserCacheDirectory) {
  // The first argument names the folder inside the user's cache directory, the second the last
  // folder below "tiles".
  const std::string path = fw::map::TileDiskCache::defaultDirectory("com.example.app", "satellite");
  EXPECT_EQ(path, std::string(g_get_user_cache_dir()) + "/com.example.app/tiles/satellite");
  fw::map::TileDiskCache cache("/c/street", std::chrono::hours(1));
  // Zoom and column become folders and the row the file name, the same layout that the tests above
  // write by hand.
  EXPECT_EQ(cache.pathOf({14, 8000, 6000}), "/c/street/14/8000/6000.png");
}

}  // namespace
