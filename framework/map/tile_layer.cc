/*
 * Draws the tiles covering the view and keeps a ticket for each one still loading. A frame gathers
 * its tickets in a new map before letting go of the previous ones, so a load wanted by both frames
 * goes on. Tile arrivals and failures come back through the subscription and mark the layer
 * changed, which leads to the fetcher being asked again on the next draw.
 */
#include "map/tile_layer.h"

#include <algorithm>
#include <cmath>

#include "map/web_mercator.h"

namespace fw::map {

namespace {

constexpr int standInLevels = 4;

// The remainder of a negative number is negative in C++, hence the correction: wrap(-1, 8) gives 7
// and wrap(8, 8) gives 0.
int wrap(int value, int count) {
  int r = value % count;
  return r < 0 ? r + count : r;
}

// Paints the square of the image at (sourceX, sourceY) with side sourceSide into the target square
// at (left, top). The clip hides the rest of the image.
void paintImage(const Cairo::RefPtr<Cairo::Context>& cr, const Cairo::RefPtr<Cairo::ImageSurface>& image, double left,
                double top, double side, double sourceX, double sourceY, double sourceSide) {
  const double scale = side / sourceSide;
  auto pattern = Cairo::SurfacePattern::create(image);
  // Pad, so that filtering at a scaled tile's edge never blends in transparency.
  pattern->set_extend(Cairo::EXTEND_PAD);
  // At a scale of 1 there is nothing to smooth, so the cheap filter will do.
  pattern->set_filter(std::abs(scale - 1) < 1e-9 ? Cairo::FILTER_FAST : Cairo::FILTER_GOOD);
  cr->save();
  cr->rectangle(left, top, side, side);
  cr->clip();
  cr->translate(left, top);
  cr->scale(scale, scale);
  cr->translate(-sourceX, -sourceY);
  cr->set_source(pattern);
  cr->paint();
  cr->restore();
}

}  // namespace

TileLayer::TileLayer(std::shared_ptr<TileFetcher> fetcher) : fetcher_(std::move(fetcher)) {
  tileChanges_ = fetcher_->onTileChanged([this](const TileId& tile) {
    // Tiles this layer holds no ticket for do not cause a redraw.
    if (tickets_.contains(tile)) changed();
  });
}

int TileLayer::tileZoomFor(double cameraZoom) const {
  const TileSource& source = fetcher_->source();
  return std::clamp(static_cast<int>(std::lround(cameraZoom)), source.minZoom, source.maxZoom);
}

// A ticket is kept until the next frame even when its load has ended, so the status has to be
// asked.
std::size_t TileLayer::tilesWaiting() const {
  return static_cast<std::size_t>(
      std::count_if(tickets_.begin(), tickets_.end(), [this](const auto& entry) {
        return fetcher_->status(entry.first) == TileStatus::loading;
      }));
}

void TileLayer::draw(const Cairo::RefPtr<Cairo::Context>& cr, const MapCamera& camera) {
  const PixelSize view = camera.viewport();
  std::map<TileId, TileFetcher::TicketPtr> wanted;
  if (view.empty()) {
    // Swapping with the empty map drops the tickets: a view without area wants no tiles.
    tickets_.swap(wanted);
    return;
  }
  const int z = tileZoomFor(camera.zoom());
  const int count = 1 << z;
  // Tiles are stretched between integer zooms: at camera zoom 12.5 with z 12 the side is about
  // 1.41 times the tile size.
  const double side = mercator::tileSize * std::exp2(camera.zoom() - z);
  const PixelPoint origin = camera.origin();
  // Columns are not limited, since the map repeats from west to east and wrap() finds the tile;
  // rows are, since it ends at the poleward edges.
  const int firstColumn = static_cast<int>(std::floor(origin.x / side));
  const int lastColumn = static_cast<int>(std::floor((origin.x + view.width) / side));
  const int firstRow = std::max(0, static_cast<int>(std::floor(origin.y / side)));
  const int lastRow = std::min(count - 1, static_cast<int>(std::floor((origin.y + view.height) / side)));

  for (int row = firstRow; row <= lastRow; ++row) {
    for (int column = firstColumn; column <= lastColumn; ++column) {
      const TileId tile{z, wrap(column, count), row};
      // Edges rounded to whole pixels, from the tile's two corners, so neighbours meet
      // without a seam.
      const double left = std::round(column * side - origin.x);
      const double top = std::round(row * side - origin.y);
      const double edge = std::round((column + 1) * side - origin.x) - left;
      TileFetcher::Lookup found = fetcher_->request(tile);
      // When the world repeats within the view the same tile comes up twice; the map keeps one
      // ticket for it.
      if (found.ticket) wanted.emplace(tile, std::move(found.ticket));
      if (found.image) paintImage(cr, found.image, left, top, edge, 0, 0, found.image->get_width());
      else drawStandIn(cr, tile, left, top, edge);
    }
  }
  // The tickets of tiles out of view go here: their loads end unless another view wants them.
  tickets_.swap(wanted);
}

bool TileLayer::drawStandIn(const Cairo::RefPtr<Cairo::Context>& cr, TileId tile, double left, double top,
                            double side) {
  for (int up = 1; up <= standInLevels && tile.z - up >= 0; ++up) {
    const TileId parent{tile.z - up, tile.x >> up, tile.y >> up};
    auto image = fetcher_->cached(parent);
    if (!image) continue;
    const double part = static_cast<double>(image->get_width()) / (1 << up);
    // For x 13 and 2 levels up the parent column is 3, whose first child is 12; with a 256-pixel
    // image each part is 64 wide, so the source starts at 64.
    const double sx = (tile.x - (parent.x << up)) * part;
    const double sy = (tile.y - (parent.y << up)) * part;
    paintImage(cr, image, left, top, side, sx, sy, part);
    return true;
  }
  return false;
}

}  // namespace fw::map
