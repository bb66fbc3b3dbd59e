/*
 * Brings tiles from disk or server into the memory cache and tells subscribers how each load
 * ended. request() answers from memory, joins a running load or starts a coroutine; the coroutine
 * finishes through settle() or fail(), which update the shared Core before announcing the tile.
 * Dropping the last ticket removes the load's entry and cancels it. Generation numbers tie an
 * entry to one particular load, so a late finisher cannot disturb its successor.
 */
#include "map/tile_fetcher.h"

#include <glib.h>

#include <optional>
#include <unordered_map>

#include "async/spawn.h"
#include "log/debug_log.h"
#include "map/tile_disk_cache.h"
#include "map/tile_image.h"
#include "map/tile_memory_cache.h"

namespace fw::map {

namespace {
constexpr char logPrefix[] = "map tiles: ";
}

// State shared by the fetcher and its running coroutines. Each coroutine holds a strong reference,
// so the state outlives the fetcher until the last of them ends.
struct TileFetcher::Core {
  struct Load {
    // Weak, because a strong reference here would keep the load wanted after the views had dropped
    // it.
    std::weak_ptr<Ticket> ticket;
    std::uint64_t generation = 0;
  };

  TileSource source;
  TileFetcherOptions options;
  std::shared_ptr<HttpClient> http;
  std::optional<TileDiskCache> disk;
  // Declared after `options`, from which the constructor takes its capacity; members are
  // initialised in declaration order.
  TileMemoryCache memory;
  std::unordered_map<TileId, Load> loads;
  std::unordered_map<TileId, gint64> failedAt;  // monotonic microseconds
  Broadcast<TileId> changed;
  std::uint64_t nextGeneration = 1;
  std::size_t writes = 0;
  bool closed = false;

  Core(TileSource s, TileFetcherOptions o, std::shared_ptr<HttpClient> h)
      : source(std::move(s)), options(std::move(o)), http(std::move(h)), memory(options.memoryTiles) {}

  // The fetcher went, or the load's last ticket did.
  bool abandoned(const Cancellable& cancellable) const { return closed || cancellable->is_cancelled(); }
  // Tells whether the tile's entry still belongs to this load. If load 5 is dropped and the tile
  // is requested again as load 6, load 5 no longer owns the entry and must leave it alone.
  bool owns(TileId tile, std::uint64_t generation) const {
    auto it = loads.find(tile);
    return it != loads.end() && it->second.generation == generation;
  }
  void endLoad(TileId tile, std::uint64_t generation) {
    if (owns(tile, generation)) loads.erase(tile);
  }
  // Decodes and keeps the tile; false when the bytes are not an image.
  bool settle(TileId tile, std::uint64_t generation, const std::string& bytes) {
    Cairo::RefPtr<Cairo::ImageSurface> image;
    try {
      image = decodeTileImage(bytes);
    } catch (const std::exception& e) {
      debugLog(logPrefix, source.id + " " + std::to_string(tile.z) + "/" + std::to_string(tile.x) + "/" +
                              std::to_string(tile.y) + ": " + e.what());
      // The load's entry stays, so the caller can still try another copy or call fail().
      return false;
    }
    memory.put(tile, std::move(image));
    failedAt.erase(tile);
    endLoad(tile, generation);
    // Emitted last, so a subscriber that calls back into the fetcher already finds the tile ready
    // and the load ended.
    changed.emit(tile);
    return true;
  }
  void fail(TileId tile, std::uint64_t generation) {
    // Monotonic, so that changing the system clock neither shortens nor stretches the wait before
    // a retry.
    failedAt[tile] = g_get_monotonic_time();
    endLoad(tile, generation);
    changed.emit(tile);
  }
};

// Stands for the interest in one load; its lifetime is what counts. It refers to the core weakly,
// so a ticket kept by a view does not hold the caches alive.
class TileFetcher::Ticket {
 public:
  Ticket(std::weak_ptr<Core> core, TileId tile, std::uint64_t generation)
      : core_(std::move(core)), tile_(tile), generation_(generation), cancellable_(Gio::Cancellable::create()) {}
  ~Ticket() {
    // The last holder is gone: a load still running is not wanted any more.
    auto core = core_.lock();
    // A finished load has removed its entry and a newer one has another generation; in both cases
    // there is nothing to cancel.
    if (!core || !core->owns(tile_, generation_)) return;
    // Removed before cancelling, so anything that runs in response to the cancellation no longer
    // finds this load.
    core->loads.erase(tile_);
    cancellable_->cancel();
  }
  Ticket(const Ticket&) = delete;
  Ticket& operator=(const Ticket&) = delete;

  const Cancellable& cancellable() const { return cancellable_; }

 private:
  std::weak_ptr<Core> core_;
  TileId tile_;
  std::uint64_t generation_;
  Cancellable cancellable_;
};

namespace {

HttpRequest tileRequest(const TileSource& source, const TileFetcherOptions& options, TileId tile,
                        const Cancellable& cancellable) {
  HttpRequest request = HttpRequest::get(source.urlFor(tile));
  if (!source.userAgent.empty()) request.headers.set("User-Agent", source.userAgent);
  // The same cancellable serves the disk read and the request, so dropping the ticket stops
  // whichever is under way.
  request.cancellable = cancellable;
  request.connectTimeout = options.connectTimeout;
  request.receiveTimeout = options.receiveTimeout;
  return request;
}

}  // namespace

// Needs core->disk to be set. It runs apart from the load, and holding the core keeps the disk
// cache alive until the write ends. The counter goes down on failure too, before the exception is
// passed on.
Task<void> TileFetcher::writeTile(std::shared_ptr<Core> core, TileId tile, std::string bytes) {
  ++core->writes;
  try {
    co_await core->disk->write(tile, std::move(bytes));
  } catch (...) {
    --core->writes;
    throw;
  }
  --core->writes;
}

// The coroutine holds the core alive and tests after every suspension whether anyone
// still wants the tile.
Task<void> TileFetcher::load(std::shared_ptr<Core> core, TileId tile, std::uint64_t generation,
                             Cancellable cancellable) {
  std::optional<TileDiskCache::Entry> stored;
  if (core->disk) {
    try {
      stored = co_await core->disk->read(tile, cancellable);
    } catch (const CancelledError&) {
      // Nothing to clean up: whoever cancelled also removes the entry.
      co_return;
    }
    // The read may have completed just before the cancellation, so success alone does not mean the
    // tile is still wanted.
    if (core->abandoned(cancellable)) co_return;
    if (stored && stored->fresh) {
      if (core->settle(tile, generation, stored->bytes)) co_return;
      stored.reset();  // an unreadable file: ask the server for a good one
    }
  }

  std::optional<HttpResponse> response;
  if (core->source.enabled()) {
    try {
      response = co_await core->http->fetch(tileRequest(core->source, core->options, tile, cancellable));
    } catch (const HttpException& e) {
      // Other failures leave `response` empty and go on to the stale copy below.
      if (e.kind() == HttpErrorKind::cancelled) co_return;
    }
    if (core->abandoned(cancellable)) co_return;
  }

  // A body that does not decode is neither written to disk nor the end of the load; the stale copy
  // gets its turn.
  if (response && core->settle(tile, generation, response->body)) {
    // The body is moved only after settle() has read it, and the write is not awaited, so the tile
    // is announced without waiting for the disk.
    if (core->disk) spawn(writeTile(core, tile, std::move(response->body)), logPrefix);
    co_return;
  }
  // Offline or refused: an old copy is better than nothing.
  if (stored && core->settle(tile, generation, stored->bytes)) co_return;
  core->fail(tile, generation);
}

TileFetcher::TileFetcher(TileSource source, TileFetcherOptions options, std::shared_ptr<HttpClient> http) {
  // Has to come before the options are moved into the core.
  if (!http) {
    BaseOptions base;
    base.connectTimeout = options.connectTimeout;
    base.receiveTimeout = options.receiveTimeout;
    http = std::make_shared<HttpClient>(std::move(base));
  }
  core_ = std::make_shared<Core>(std::move(source), std::move(options), std::move(http));
  if (!core_->options.cacheDirectory.empty()) core_->disk.emplace(core_->options.cacheDirectory, core_->options.maxAge);
  if (!core_->source.enabled())
    debugLog(logPrefix, "no server is set for the '" + core_->source.id + "' tiles in this build; the map shows none" +
                            (core_->disk ? " beyond those already on disk" : ""));
}

TileFetcher::~TileFetcher() {
  // Set before cancelling, so a coroutine that resumes sees the fetcher as gone even if its own
  // operation succeeded.
  core_->closed = true;
  // Tickets may outlive the fetcher in a view's hands; their loads end now.
  for (auto& [tile, load] : core_->loads)
    if (auto ticket = load.ticket.lock()) ticket->cancellable()->cancel();
  core_->loads.clear();
}

const TileSource& TileFetcher::source() const { return core_->source; }

TileFetcher::Lookup TileFetcher::request(TileId tile) {
  Core& core = *core_;
  if (auto image = core.memory.get(tile)) return {image, nullptr};
  // A second view gets the same ticket; the load then runs until both have let go.
  if (auto it = core.loads.find(tile); it != core.loads.end())
    if (auto ticket = it->second.ticket.lock()) return {Cairo::RefPtr<Cairo::ImageSurface>(), ticket};
  // Neither image nor ticket: with no server and no disk cache there is nowhere to load from.
  if (!core.source.enabled() && !core.disk) return {};
  if (auto failed = core.failedAt.find(tile); failed != core.failedAt.end()) {
    const gint64 wait = std::chrono::duration_cast<std::chrono::microseconds>(core.options.retryAfterFailure).count();
    // With a wait of 30 s, a tile that failed at 100 s gives an empty result at 120 s and starts a
    // new load from 130 s on.
    if (g_get_monotonic_time() - failed->second < wait) return {};
  }
  const std::uint64_t generation = core.nextGeneration++;
  auto ticket = std::make_shared<Ticket>(core_, tile, generation);
  // Entered before the coroutine is spawned, so that the load finds its own entry however soon it
  // finishes.
  core.loads[tile] = Core::Load{ticket, generation};
  // Gets the cancellable, not the ticket: a load holding its own ticket would never be dropped.
  spawn(load(core_, tile, generation, ticket->cancellable()), logPrefix);
  return {Cairo::RefPtr<Cairo::ImageSurface>(), ticket};
}

Cairo::RefPtr<Cairo::ImageSurface> TileFetcher::cached(TileId tile) const { return core_->memory.peek(tile); }

TileStatus TileFetcher::status(TileId tile) const {
  // The order matters: a failure time stays until a load succeeds, so a retry must be seen as
  // loading before it is seen as failed. A tile pushed out of memory becomes absent again.
  if (core_->memory.contains(tile)) return TileStatus::ready;
  if (core_->loads.contains(tile)) return TileStatus::loading;
  if (core_->failedAt.contains(tile)) return TileStatus::failed;
  return TileStatus::absent;
}

std::size_t TileFetcher::loadsInFlight() const { return core_->loads.size(); }

std::size_t TileFetcher::pendingWrites() const { return core_->writes; }

Subscription TileFetcher::onTileChanged(std::function<void(const TileId&)> callback) {
  return core_->changed.subscribe(std::move(callback));
}

}  // namespace fw::map
