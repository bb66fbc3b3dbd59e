#pragma once

#include <map>
#include <memory>

#include "map/map_layer.h"
#include "map/tile_fetcher.h"

namespace fw::map {

// The tiles of one source under the other layers. Each frame asks the fetcher for the
// tiles in view and keeps their tickets until the next frame, so loads of tiles that have
// left the view are cancelled. A tile that is not there yet shows, when one is in memory,
// the matching part of a coarser tile, and otherwise nothing: the view's background.
class TileLayer : public MapLayer {
 public:
  explicit TileLayer(std::shared_ptr<TileFetcher> fetcher);

  const std::shared_ptr<TileFetcher>& fetcher() const { return fetcher_; }
  // The integer zoom of the tiles drawn for a camera zoom.
  int tileZoomFor(double cameraZoom) const;
  // Tiles of the last frame whose loads still run.
  std::size_t tilesWaiting() const;

  void draw(const Cairo::RefPtr<Cairo::Context>& cr, const MapCamera& camera) override;

 private:
  bool drawStandIn(const Cairo::RefPtr<Cairo::Context>& cr, TileId tile, double left, double top, double side);

  std::shared_ptr<TileFetcher> fetcher_;
  std::map<TileId, TileFetcher::TicketPtr> tickets_;
  Subscription tileChanges_;
};

}  // namespace fw::map
