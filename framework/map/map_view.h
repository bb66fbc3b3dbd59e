#pragma once

#include <gtkmm/drawingarea.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "async/broadcast.h"
#include "map/attribution_box.h"
#include "map/fling_motion.h"
#include "map/map_camera.h"
#include "map/map_layer.h"
#include "map/rgba.h"
#include "map/tile_fetcher.h"
#include "map/tile_layer.h"

namespace fw::map {

// Which of the user's gestures move the camera. A map that takes none still reports
// taps on its markers and on itself.
struct MapGestures {
  bool drag = true;
  bool fling = true;
  bool wheelZoom = true;
  bool doubleClickZoom = true;
  bool keyboard = true;  // arrow keys pan, + and - zoom

  static MapGestures none() { return {false, false, false, false, false}; }
  bool any() const { return drag || fling || wheelZoom || doubleClickZoom || keyboard; }
};

// A slippy map: Web-Mercator tiles of one source under layers of shapes and markers,
// drawn with cairo, with the data's attribution in the bottom-right corner. The map is
// laid out the same way in both writing directions.
//
// The camera may be set before the view has a size; a fit asked for then is carried out
// with the first size. Signals:
//  - tap: a click that did not drag and hit no tappable marker, with its position;
//  - marker tap: a tappable marker was clicked (its own onTap has run), with its id;
//  - camera changed: after every move of the camera, by the user or by the program;
//  - ready: once, when the view first has a size.
class MapView : public Gtk::DrawingArea {
 public:
  static constexpr Rgba defaultBackground = Rgba::hex(0xE0E0E0);

  MapView();
  ~MapView() override;

  // The tiles under every layer, shared with the other views of the same source; none
  // leaves the background. The attribution becomes the source's own. The fetcher already
  // shown changes nothing.
  void setTiles(std::shared_ptr<TileFetcher> fetcher);
  const std::shared_ptr<TileLayer>& tileLayer() const { return tiles_; }

  // Layers above the tiles, drawn in the order added.
  void addLayer(std::shared_ptr<MapLayer> layer);
  void removeLayer(const std::shared_ptr<MapLayer>& layer);
  // In place of every layer, `layers` in this order (null ones left out); the layers
  // already shown, in the same order, change nothing and draw nothing again.
  void setLayers(std::vector<std::shared_ptr<MapLayer>> layers);
  void clearLayers();
  std::size_t layerCount() const { return layers_.size(); }
  // Keeps the background, the tiles and the layers below `layer` drawn on an image of the
  // view's own at the target's display scale: a frame paints that image and draws only
  // `layer` and those above it, for a map whose upper layers (markers that move) change
  // far more often than those below. The image is drawn again only when the camera, the
  // size, the display scale, the background, the tiles or a layer below changes, or other
  // layers come below; a layer below that animates is drawn at each frame with those
  // above it. None (the default), or a layer the view does not hold, draws every layer at
  // each frame; so does a target whose user space is scaled or turned.
  void keepLayersBelow(const std::shared_ptr<MapLayer>& layer);
  // How many times the kept image was drawn.
  int keptImageDraws() const { return kept_.draws; }
  // The frame the view last drew, kept between draws: what its window shows of it.
  Cairo::RefPtr<Cairo::ImageSurface> drawnFrame() const { return frame_; }
  const std::vector<std::shared_ptr<MapLayer>>& layers() const { return layers_; }

  const MapCamera& camera() const { return camera_; }
  void moveTo(LatLng center, double zoom);
  void moveTo(LatLng center);
  void setZoom(double zoom);
  // Zooms about the view's centre.
  void zoomBy(double delta);
  void fitBounds(const LatLngBounds& bounds, const FitOptions& options = {});
  // The camera zoom stays within these (defaults 1 and 19).
  void setZoomLimits(double minZoom, double maxZoom);
  double minZoom() const { return minZoom_; }
  double maxZoom() const { return maxZoom_; }

  PixelPoint toScreen(LatLng position) const { return camera_.toScreen(position); }
  LatLng toLatLng(PixelPoint screen) const { return camera_.toLatLng(screen); }

  void setGestures(MapGestures gestures);
  const MapGestures& gestures() const { return gestures_; }

  void setBackground(Rgba color);
  Rgba background() const { return background_; }
  // Rounds the map's corners: everything is drawn inside a rounded rectangle.
  void setCornerRadius(double radius);
  // True while some layer animates and the view draws its moving boxes again.
  bool animating() const { return animationStep_.connected(); }

  // The same text, link or visibility again changes nothing.
  void setAttribution(std::string text, std::string url);
  void setAttributionVisible(bool visible);
  const AttributionBox& attribution() const { return attribution_; }
  // Opens the attribution's link; the application hands the address to its URL
  // launcher. Without an opener a click on the attribution does nothing.
  void setLinkOpener(std::function<void(const std::string& url)> opener);

  // What a tap at `screen` reaches: the topmost tappable marker of the topmost layer.
  std::optional<MapHit> hitTest(PixelPoint screen) const;
  // The accessible label under `screen` (also the tooltip), if any.
  std::optional<std::string> labelAt(PixelPoint screen) const;
  // Acts as a click at `screen` that did not drag: the attribution's link, else a
  // marker's tap, else the map's tap.
  void tapAt(PixelPoint screen);

  // Draws one frame as the widget would, on any context, for a view of `size`.
  void render(const Cairo::RefPtr<Cairo::Context>& cr, PixelSize size);

  sigc::signal<void(LatLng)>& signalTap() { return signalTap_; }
  sigc::signal<void(const std::string&)>& signalMarkerTap() { return signalMarkerTap_; }
  sigc::signal<void(const MapCamera&)>& signalCameraChanged() { return signalCameraChanged_; }
  sigc::signal<void()>& signalReady() { return signalReady_; }
  bool ready() const { return ready_; }

 protected:
  bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override;
  void on_map() override;
  void on_unmap() override;
  void on_size_allocate(Gtk::Allocation& allocation) override;
  bool on_button_press_event(GdkEventButton* event) override;
  bool on_button_release_event(GdkEventButton* event) override;
  bool on_motion_notify_event(GdkEventMotion* event) override;
  bool on_scroll_event(GdkEventScroll* event) override;
  bool on_key_press_event(GdkEventKey* event) override;

 private:
  Cairo::RefPtr<Cairo::ImageSurface> frame_;

  struct Press {
    PixelPoint at;
    PixelPoint last;
    bool dragging = false;
  };

  bool onQueryTooltip(int x, int y, bool keyboardTooltip, const Glib::RefPtr<Gtk::Tooltip>& tooltip);
  // The kept image the widget's frames are drawn into, at the window's scale.
  static void clipToAskedParts(const Cairo::RefPtr<Cairo::Context>& window, const Cairo::RefPtr<Cairo::Context>& frame,
                               int width, int height);
  Cairo::RefPtr<Cairo::ImageSurface> frameImage(int width, int height, int scale);
  void setCamera(MapCamera camera);
  double clampZoom(double zoom) const;
  void watch(const std::shared_ptr<MapLayer>& layer);
  void startFling();
  void stopFling();
  bool onFlingTick(const Glib::RefPtr<Gdk::FrameClock>& clock);
  bool anyLayerAnimating() const;
  std::optional<std::size_t> keptLayerCount(const Cairo::RefPtr<Cairo::Context>& cr) const;
  void paintKept(const Cairo::RefPtr<Cairo::Context>& cr, const MapCamera& camera, std::size_t count);
  void drawUnder(const Cairo::RefPtr<Cairo::Context>& cr, const MapCamera& camera);
  void updateAnimation();
  bool onAnimationStep();
  void queueDrawAreas(const std::vector<std::pair<PixelPoint, PixelSize>>& areas);

  MapCamera camera_;
  std::optional<std::pair<LatLngBounds, FitOptions>> pendingFit_;
  double minZoom_ = 1;
  double maxZoom_ = 19;
  MapGestures gestures_;
  Rgba background_ = defaultBackground;
  double cornerRadius_ = 0;
  // Runs while mapped and some layer animates.
  sigc::connection animationStep_;
  std::shared_ptr<TileLayer> tiles_;
  Subscription tileChanges_;
  std::vector<std::shared_ptr<MapLayer>> layers_;
  std::vector<Subscription> layerChanges_;
  // What lies under the layers drawn at each frame, kept as drawn (see keepLayersBelow).
  struct Kept {
    std::weak_ptr<MapLayer> below;
    Cairo::RefPtr<Cairo::ImageSurface> image;
    // The layers drawn on it, bottom first, and how it was drawn. Any change to the view's
    // layers makes it invalid: a layer gone may leave its address to another.
    std::vector<const MapLayer*> layers;
    LatLng center;
    double zoom = 0;
    PixelSize size;
    double scale = 0;
    bool valid = false;
    int draws = 0;
  };
  Kept kept_;
  AttributionBox attribution_;
  std::function<void(const std::string&)> linkOpener_;
  std::optional<Press> press_;
  FlingMotion fling_;
  guint flingTick_ = 0;
  gint64 flingLastFrame_ = 0;
  bool ready_ = false;

  sigc::signal<void(LatLng)> signalTap_;
  sigc::signal<void(const std::string&)> signalMarkerTap_;
  sigc::signal<void(const MapCamera&)> signalCameraChanged_;
  sigc::signal<void()> signalReady_;
};

}  // namespace fw::map
