#pragma once

#include <cairomm/surface.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "async/broadcast.h"
#include "http/http_client.h"
#include "map/tile_id.h"
#include "map/tile_source.h"

namespace fw::map {

struct TileFetcherOptions {
  // The source's directory of the disk cache (TileDiskCache::defaultDirectory); empty
  // keeps tiles in memory only.
  std::string cacheDirectory;
  std::chrono::seconds maxAge{std::chrono::hours(24 * 7)};
  // Decoded tiles kept in memory (a 256-pixel tile takes 256 KiB).
  std::size_t memoryTiles = 160;
  // A tile that failed is not asked for again before this much time has passed.
  std::chrono::seconds retryAfterFailure{30};
  std::chrono::milliseconds connectTimeout{10000};
  std::chrono::milliseconds receiveTimeout{15000};
};

enum class TileStatus { absent, loading, ready, failed };

// Loads the tiles of one source: from memory, else from the disk cache while it is
// fresh, else from the server (falling back to a stale disk copy when the server cannot
// be reached), decoding each into an image surface. Shared by every view of that source.
//
// A view asks for the tiles it shows with request(); a tile that is not in memory yet
// comes back empty together with a ticket, and onTileChanged reports when it arrives or
// fails. A load runs while someone holds its ticket: the views keep the tickets of the
// tiles they show and drop the others, and a load whose last ticket goes is cancelled
// (its request to the server aborted). Two requests for one tile share one load. Nothing
// here ever waits: every disk and network step is asynchronous on the main loop.
class TileFetcher {
 public:
  class Ticket;
  using TicketPtr = std::shared_ptr<Ticket>;

  struct Lookup {
    Cairo::RefPtr<Cairo::ImageSurface> image;  // set when the tile is in memory
    TicketPtr ticket;                          // set while the tile is being loaded
  };

  // Without a client of its own, the fetcher makes one with the options' time-outs.
  TileFetcher(TileSource source, TileFetcherOptions options, std::shared_ptr<HttpClient> http = nullptr);
  ~TileFetcher();
  TileFetcher(const TileFetcher&) = delete;
  TileFetcher& operator=(const TileFetcher&) = delete;

  const TileSource& source() const;

  // The tile when it is in memory; otherwise starts its load, unless one runs already or
  // it failed a short while ago, and hands out a ticket for it.
  Lookup request(TileId tile);
  // The tile when it is in memory, without starting anything (for drawing stand-ins).
  Cairo::RefPtr<Cairo::ImageSurface> cached(TileId tile) const;
  TileStatus status(TileId tile) const;

  std::size_t loadsInFlight() const;
  // Disk writes not finished yet.
  std::size_t pendingWrites() const;

  // Called with each tile that has arrived in memory or failed to load.
  [[nodiscard]] Subscription onTileChanged(std::function<void(const TileId&)> callback);

 private:
  struct Core;
  static Task<void> load(std::shared_ptr<Core> core, TileId tile, std::uint64_t generation, Cancellable cancellable);
  static Task<void> writeTile(std::shared_ptr<Core> core, TileId tile, std::string bytes);

  std::shared_ptr<Core> core_;
};

}  // namespace fw::map
