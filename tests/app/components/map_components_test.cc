/*
 * Checks the map's building blocks, from search addresses, tile sources and credits to type
 * glyphs, pulse timing and vehicle pins. The pin tests draw into cairo image surfaces and read the
 * pixels back: boxOf() measures where a colour lies, while pixelsDiffering() demands identical
 * images. The later ones compare the kept sprites, and then a whole marker layer, with pins
 * painted directly by pinAt(). Much of the arithmetic rests on a pin box of 140 by 104 whose
 * circle is centred at (70, 52).
 */
#include <ft2build.h>
#include FT_FREETYPE_H
#include <gtest/gtest.h>
#include <map/map_camera.h>
#include <map/map_sprite_painter.h>
#include <map/map_view.h>
#include <map/marker_layer.h>

#include <clocale>
#include <cmath>
#include <set>

#include "components/google_maps_uri.h"
#include "components/map_attribution.h"
#include "components/map_colors.h"
#include "components/map_tile_sources.h"
#include "components/pulse_phase.h"
#include "components/vehicle_map_pin.h"
#include "components/vehicle_map_pin_images.h"
#include "components/vehicle_type_glyph.h"

namespace {

using app::VehicleMapPin;
using app::VehicleType;
using fw::map::PixelPoint;

TEST(GoogleMapsUri, SixDecimalsJoinedByAnEncodedComma) {
  EXPECT_EQ(app::googleMapsUri(36.9, -7.75), "https://www.google.com/maps/search/?api=1&query=36.900000%2C-7.750000");
  struct Case {
    double latitude, longitude;
    const char* query;
  };
  // The third case rounds both ways: 48.12345678 goes up to 48.123457 and 2.98765432 goes down to
  // 2.987654. The last one sits on the limits of both ranges.
  const Case cases[] = {
      {0, 0, "0.000000%2C0.000000"},
      {-33.8688, 151.2093, "-33.868800%2C151.209300"},
      {48.12345678, 2.98765432, "48.123457%2C2.987654"},
      {90, -180, "90.000000%2C-180.000000"},
  };
  for (const Case& c : cases) {
    const std::string uri = app::googleMapsUri(c.latitude, c.longitude);
    // Skips the six characters of the key, so the comparison starts at the latitude.
    EXPECT_EQ(uri.substr(uri.find("query=") + 6), c.query) << uri;
  }
  // Values that are not finite have no decimal form to send, so they are refused with an
  // exception.
  EXPECT_THROW(app::googleMapsUri(NAN, 1), std::invalid_argument);
  EXPECT_THROW(app::googleMapsUri(1, INFINITY), std::invalid_argument);
}

TEST(GoogleMapsUri, DesktopLocaleChangesNoDecimalPoint) {
  const std::string before = std::setlocale(LC_ALL, nullptr);
  // The second locale is tried only if the first is not installed. Either one writes a comma as
  // decimal mark, which would show up in the address if the formatting followed the locale.
  if (!std::setlocale(LC_ALL, "fr_FR.UTF-8") && !std::setlocale(LC_ALL, "de_DE.UTF-8"))
    GTEST_SKIP() << "no locale with a decimal comma is installed";
  const std::string uri = app::googleMapsUri(36.9, -7.75);
  // Restored before the comparison; the address was already built under the other locale.
  std::setlocale(LC_ALL, before.c_str());
  EXPECT_EQ(uri, "https://www.google.com/maps/search/?api=1&query=36.900000%2C-7.750000");
}

TEST(MapTileSources, StreetAndSatelliteAddressesAndCredits) {
  const fw::map::TileSource street = app::streetTileSource(app::kMiniMapTileClientId, "https://street.example");
  const fw::map::TileSource satellite =
      app::satelliteTileSource(app::kMapPickerTileClientId, "https://imagery.example");
  EXPECT_EQ(street.urlFor({15, 17100, 12700}), "https://street.example/15/17100/12700.png");
  // The same tile, zoom 15, column 17100 and row 12700, is addressed in another order here: the
  // satellite service wants the row before the column, the street one the column before the row.
  EXPECT_EQ(satellite.urlFor({15, 17100, 12700}),
            "https://imagery.example/ArcGIS/rest/services/World_Imagery/MapServer/tile/15/12700/17100");
  EXPECT_NE(street.userAgent.find("biz.kavribiz.ruruzidi"), std::string::npos);
  EXPECT_NE(satellite.userAgent.find("com.tolbrenn.gps"), std::string::npos);
  EXPECT_EQ(street.attributionText, "OpenStreetMap contributors");
  EXPECT_EQ(satellite.attributionText, "Esri, Maxar, Earthstar Geographics");
  EXPECT_EQ(street.attributionUrl, app::MapAttribution::kStreetUrl);
  EXPECT_EQ(satellite.attributionUrl, app::MapAttribution::kSatelliteUrl);
  EXPECT_NE(street.id, satellite.id);  // separate cache directories
}

TEST(MapTileSources, BuildSettingDecidesWhetherTilesAreShown) {
  const fw::map::TileSource configured = app::streetTileSource(app::kMiniMapTileClientId);
  EXPECT_EQ(configured.host, app::streetTileHost());
  // The expectation is derived from the configured host, so the test holds for builds with and
  // without one: tiles are enabled exactly when the host is not empty.
  EXPECT_EQ(configured.enabled(), !app::streetTileHost().empty());
  EXPECT_EQ(app::satelliteTileSource("x").enabled(), !app::satelliteTileHost().empty());
}

TEST(MapAttribution, AppliesItsCreditToAMap) {
  fw::map::MapView map;
  app::MapAttribution(true).applyTo(map);
  EXPECT_EQ(map.attribution().text(), "Esri, Maxar, Earthstar Geographics");
  EXPECT_EQ(map.attribution().url(), app::MapAttribution::kSatelliteUrl);
  // Applied to the same map, the street credit has to replace the satellite one, not join it.
  app::MapAttribution(false).applyTo(map);
  EXPECT_EQ(map.attribution().text(), "OpenStreetMap contributors");
}

// Each type's glyph is the bundled font's glyph of the recorded icon name.
TEST(VehicleTypeGlyph, EveryTypeHasTheNamedGlyphOfTheBundledFont) {
  FT_Library library = nullptr;
  ASSERT_EQ(FT_Init_FreeType(&library), 0);
  FT_Face face = nullptr;
  const std::string path = std::string(TOLBRENN_TEST_BUNDLE_DATA) + "/fonts/lucide.ttf";
  ASSERT_EQ(FT_New_Face(library, path.c_str(), 0, &face), 0) << path;
  std::set<char32_t> codes;
  int index = 0;
  for (const app::VehicleTypeGlyph& g : app::vehicleTypeGlyphs()) {
    // The position in the table must equal the enum value, so the first entry has type 0, the
    // second type 1 and so on. A type inserted in the enum alone breaks this.
    EXPECT_EQ(static_cast<int>(g.type), index++) << "table in the types' order";
    EXPECT_EQ(app::vehicleTypeGlyph(g.type), g.code);
    // insert() reports false for a code already in the set, which catches two types sharing a
    // glyph.
    EXPECT_TRUE(codes.insert(g.code).second) << g.iconName << " used twice";
    // FreeType returns index 0 for a character the font lacks, and the name lookup below would
    // then describe the placeholder glyph.
    const FT_UInt glyph = FT_Get_Char_Index(face, g.code);
    ASSERT_NE(glyph, 0u) << g.iconName;
    char name[128] = {};
    ASSERT_EQ(FT_Get_Glyph_Name(face, glyph, name, sizeof name), 0);
    EXPECT_EQ(std::string(name), std::string(g.iconName));
  }
  // Fixes the number of types, so a new one needs an entry in the table and a new count here.
  EXPECT_EQ(index, 8);
  // The face belongs to the library and is released first.
  FT_Done_Face(face);
  FT_Done_FreeType(library);
}

TEST(PulsePhase, GrowsAndBrightensOverACycleThenRunsBack) {
  struct Case {
    double ms, scale, opacity;
  };
  // A half cycle lasts 1200 ms and the way back takes as long, so 3600 ms is 2400 + 1200 and
  // stands at the peak again. Scale runs between 0.8 and 1.2, opacity between 0.6 and 1.0.
  const Case cases[] = {{0, 0.8, 0.6},    {600, 1.0, 0.8},  {1200, 1.2, 1.0},
                        {1800, 1.0, 0.8}, {2400, 0.8, 0.6}, {3600, 1.2, 1.0}};
  for (const Case& c : cases) {
    const app::PulsePhase p = app::PulsePhase::at(c.ms);
    EXPECT_NEAR(p.scale, c.scale, 1e-6) << c.ms;
    EXPECT_NEAR(p.opacity, c.opacity, 1e-6) << c.ms;
  }
  // Ease in and out: slow at both ends, fast in the middle.
  const double early = app::PulsePhase::at(120).scale - 0.8;
  // Both samples span 120 ms. Linear growth would give 0.04 for each, as 120 / 1200 * 0.4, so
  // asking for less than half at the start rules it out.
  const double middle = app::PulsePhase::at(660).scale - app::PulsePhase::at(540).scale;
  EXPECT_LT(early, middle / 2);
  double previous = 0;
  for (int ms = 0; ms <= 1200; ms += 50) {
    EXPECT_GE(app::PulsePhase::at(ms).scale, previous);
    previous = app::PulsePhase::at(ms).scale;
  }
}

// Draws a pin at scale 1 on a clear image the size of its box. The pulse is given a fixed phase at
// full opacity, because boxOf() sees opaque pixels only and a dot that followed the clock would
// vary from run to run.
Cairo::RefPtr<Cairo::ImageSurface> drawPin(const VehicleMapPin& pin, bool withPulse) {
  auto surface = Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, 140, 104);
  auto cr = Cairo::Context::create(surface);
  pin.paint(cr);
  if (withPulse) pin.paintPulse(cr, app::PulsePhase{1.0, 1.0});
  // Cairo may hold back drawing; the flush completes it before the pixels are read directly.
  surface->flush();
  return surface;
}

// The box of the pixels of one opaque colour (within a small tolerance).
struct Box {
  // Starts inside out, so the first matching pixel sets all four edges through min and max. The
  // right and bottom edges are inclusive: left 10 and right 19 make a width of 10 and a centre of
  // 15. Ask empty() before using the measures.
  int left = 1 << 20, top = 1 << 20, right = -1, bottom = -1;
  double centreX() const { return (left + right + 1) / 2.0; }
  double centreY() const { return (top + bottom + 1) / 2.0; }
  int width() const { return right - left + 1; }
  bool empty() const { return right < 0; }
};

// Scans the rows above yLimit, which lets a caller leave out parts lower down that may use the
// same colour. Half-covered edge pixels are not fully opaque and are skipped, so a measured box
// can be slightly smaller than the shape.
Box boxOf(const Cairo::RefPtr<Cairo::ImageSurface>& s, fw::map::Rgba colour, int yLimit = 104) {
  Box b;
  const int r = static_cast<int>(std::lround(colour.red * 255)), g = static_cast<int>(std::lround(colour.green * 255)),
            bl = static_cast<int>(std::lround(colour.blue * 255));
  for (int y = 0; y < std::min(yLimit, s->get_height()); ++y) {
    // The stride counts bytes and may include padding, so it is added before the cast to 32-bit
    // pixels.
    const auto* row = reinterpret_cast<const std::uint32_t*>(s->get_data() + y * s->get_stride());
    for (int x = 0; x < s->get_width(); ++x) {
      const std::uint32_t p = row[x];
      // Colour channels are premultiplied by alpha in this format; only at alpha 255 do they hold
      // the plain colour.
      if ((p >> 24) != 0xFF) continue;
      const int pr = (p >> 16) & 0xFF, pg = (p >> 8) & 0xFF, pb = p & 0xFF;
      if (std::abs(pr - r) > 3 || std::abs(pg - g) > 3 || std::abs(pb - bl) > 3) continue;
      b.left = std::min(b.left, x), b.right = std::max(b.right, x);
      b.top = std::min(b.top, y), b.bottom = std::max(b.bottom, y);
    }
  }
  return b;
}

TEST(VehicleMapPin, CircleCentreStaysFiftyTwoBelowTheTopSelectedOrNot) {
  const VehicleMapPin selected(VehicleType::mixer, "TR-1", false, true, true);
  const VehicleMapPin live(VehicleType::mixer, "TR-1", false, false, true);
  const VehicleMapPin stale(VehicleType::pump, "TR-2", true, false, true);
  EXPECT_EQ(selected.circleCentre(), (PixelPoint{70, 52}));
  EXPECT_EQ(live.circleCentre(), (PixelPoint{70, 52}));
  // Measured on the drawn pins: the selected fill, and the live and stale borders (the
  // band of the circle above the label chip).
  const Box blue = boxOf(drawPin(selected, false), app::MapColors::brandBlue, 78);
  const Box teal = boxOf(drawPin(live, false), app::MapColors::teal, 78);
  const Box grey = boxOf(drawPin(stale, false), app::MapColors::grey, 74);
  ASSERT_FALSE(blue.empty());
  ASSERT_FALSE(teal.empty());
  ASSERT_FALSE(grey.empty());
  for (const Box& b : {blue, teal, grey}) {
    EXPECT_NEAR(b.centreX(), 70, 1.0);
    EXPECT_NEAR(b.centreY(), 52, 1.0);
  }
  EXPECT_NEAR(blue.width(), 52 - 2 * 3, 2);  // inside the white 3 px border
  EXPECT_NEAR(teal.width(), 42, 2);
  EXPECT_NEAR(grey.width(), 42, 2);
}

TEST(VehicleMapPin, CirclesOfBothSelectionsMeetTheVehiclePositionOnTheMap) {
  auto images = std::make_shared<app::VehicleMapPinImages>();
  const fw::map::LatLng position{36.9, 7.75};
  // The zoom is fractional, so positions need not fall on round numbers and the match has to come
  // from the offset itself.
  const fw::map::MapCamera camera(position, 15.3, {800, 600});
  for (bool selectedPin : {false, true}) {
    const VehicleMapPin pin(VehicleType::cargo, "TR-9", false, selectedPin, false);
    const fw::map::MapMarker marker = pin.marker("v9", position, images);
    EXPECT_EQ(marker.size, VehicleMapPin::kBoxSize);
    // The box is placed so that the circle, not the box's corner, lies on the position: for a
    // screen point of (400, 300) it starts at (330, 248).
    const PixelPoint origin = marker.boxOrigin(camera.toScreen(position));
    const PixelPoint screen = camera.toScreen(position);
    EXPECT_NEAR(origin.x + pin.circleCentre().x, screen.x, 1e-9);
    EXPECT_NEAR(origin.y + pin.circleCentre().y, screen.y, 1e-9);
    EXPECT_EQ(marker.label, "TR-9");
  }
}

TEST(VehicleMapPin, PulsingDotOnlyWhileLiveAtTheTopRightOfTheCircle) {
  struct Case {
    bool stale, selected, pulse, shows;
  };
  // The dot needs the pulse switched on and a pin that is not stale; selection plays no part.
  const Case cases[] = {{false, false, true, true}, {false, true, true, true},    {true, false, true, false},
                        {true, true, true, false},  {false, false, false, false}, {true, true, false, false}};
  for (const Case& c : cases) {
    const VehicleMapPin pin(VehicleType::car, "C", c.stale, c.selected, c.pulse);
    EXPECT_EQ(pin.showsPulse(), c.shows) << c.stale << c.selected << c.pulse;
    auto images = std::make_shared<app::VehicleMapPinImages>();
    EXPECT_EQ(pin.marker("c", {0, 0}, images).animated, c.shows);
    // drawPin() asks for the pulse in each case, so paintPulse() itself must draw nothing when
    // showsPulse() is false. The limit of 38 may cut the dot's lower part, which does no harm
    // because only its top and right edges are read.
    const Box navy = boxOf(drawPin(pin, true), app::MapColors::navy, 38);
    EXPECT_EQ(!navy.empty(), c.shows) << c.stale << c.selected << c.pulse;
    if (!c.shows) continue;
    const double r = pin.circleDiameter() / 2;
    // The 12 px dot's box stands 2 px outside the circle's top-right corner.
    EXPECT_NEAR(navy.right + 1, 70 + r + 2, 1.0);
    EXPECT_NEAR(navy.top, 52 - r - 2, 1.0);
  }
  // A stale selected pin: the brand-blue circle with its white border and no dot.
  const VehicleMapPin staleSelected(VehicleType::car, "C", true, true, true);
  auto image = drawPin(staleSelected, true);
  EXPECT_FALSE(boxOf(image, app::MapColors::brandBlue, 78).empty());
  EXPECT_FALSE(boxOf(image, app::MapColors::white, 78).empty());
}

TEST(VehicleMapPin, LongLabelEndsWithAnEllipsisOnOneLine) {
  // The surface is never looked at. It only provides the context that a Pango layout is made from.
  auto surface = Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, 10, 10);
  auto cr = Cairo::Context::create(surface);
  // This label has no middle dot to part a name from a plate, so it is shortened as one text by
  // the layout.
  const VehicleMapPin longPin(VehicleType::mixer, "Bétonnière 14 — chantier de la gare centrale d’Annaba", false, false,
                              false);
  auto layout = longPin.labelLayout(cr);
  EXPECT_TRUE(layout->is_ellipsized());
  EXPECT_EQ(layout->get_line_count(), 1);
  int w = 0, h = 0;
  layout->get_pixel_size(w, h);
  EXPECT_LE(w, VehicleMapPin::kLabelMaxWidth);
  const VehicleMapPin shortPin(VehicleType::mixer, "TR-1", false, false, false);
  EXPECT_FALSE(shortPin.labelLayout(cr)->is_ellipsized());
}

// A name too long even alone is cut before its plate, the plate kept whole; a name that
// fits alone stands for a label too long with its plate.
TEST(VehicleMapPin, ALongNameIsCutBeforeItsPlateNotThePlate) {
  auto surface = Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, 10, 10);
  auto cr = Cairo::Context::create(surface);
  for (const bool selected : {false, true}) {
    SCOPED_TRACE(selected ? "selected" : "not selected");
    const VehicleMapPin pin(VehicleType::mixer, "Bétonnière du chantier nord \u00B7 TR-9", false, selected, false);
    auto layout = pin.labelLayout(cr);
    const std::string shown = layout->get_text();
    // The ellipsis is part of the text given to Pango, placed between name and plate. If the
    // layout had to shorten it again, the plate would be what gets cut.
    EXPECT_FALSE(layout->is_ellipsized()) << shown;
    EXPECT_EQ(layout->get_line_count(), 1);
    EXPECT_TRUE(shown.starts_with("B")) << shown;
    EXPECT_TRUE(shown.ends_with("\u2026 \u00B7 TR-9")) << shown;
    int w = 0, h = 0;
    layout->get_pixel_size(w, h);
    EXPECT_LE(w, VehicleMapPin::kLabelMaxWidth);
  }
  const VehicleMapPin fits(VehicleType::mixer, "T-1 \u00B7 TR-9", false, false, false);
  EXPECT_EQ(fits.labelLayout(cr)->get_text(), "T-1 \u00B7 TR-9") << "a label that fits is left whole";
  // A plate that leaves no room for the name gives way to the name, which fits alone.
  for (const bool selected : {false, true}) {
    const VehicleMapPin plate(VehicleType::mixer, "Toupie 01 \u00B7 16-01873-219", false, selected, false);
    // The expected text has no ellipsis and no separator: the plate is dropped whole instead of
    // being shown in part.
    EXPECT_EQ(plate.labelLayout(cr)->get_text(), "Toupie 01");
  }
}

TEST(VehicleMapPin, EachLookIsDrawnOnceAndThenReused) {
  auto images = std::make_shared<app::VehicleMapPinImages>();
  const VehicleMapPin a(VehicleType::mixer, "A", false, false, false);
  const VehicleMapPin b(VehicleType::mixer, "A", false, true, false);
  // Addresses are compared, not contents, so an equal sprite drawn a second time would not pass as
  // reused.
  const fw::map::MapSprite* first = &images->badgeOf(a)->at(1);
  EXPECT_EQ(&images->badgeOf(a)->at(1), first);
  EXPECT_NE(&images->badgeOf(b)->at(1), first);
  EXPECT_NE(&images->badgeOf(a)->at(2), first);
  // Three badges so far: the plain look at scale 1, the selected look at scale 1 and the plain
  // look at scale 2. Asking for the first again added none.
  EXPECT_EQ(images->size(), 3u);
  // One badge for every label of a look, one chip for every type and staleness of a label.
  const VehicleMapPin otherLabel(VehicleType::mixer, "B", false, false, false);
  const VehicleMapPin otherType(VehicleType::pump, "A", true, false, false);
  EXPECT_EQ(&images->badgeOf(otherLabel)->at(1), first);
  const fw::map::MapSprite* chip = &images->chipOf(a)->at(1);
  EXPECT_EQ(&images->chipOf(otherType)->at(1), chip);
  EXPECT_NE(&images->chipOf(otherLabel)->at(1), chip);
  EXPECT_NE(&images->chipOf(b)->at(1), chip);
  // Three chips have been added: label A, label B, and label A selected. The badge for the other
  // label and the chip for the other type were already kept, so they do not count.
  EXPECT_EQ(images->size(), 6u);
}

// The coordinates are device pixels and are not range-checked, so the caller must keep them inside
// the image.
std::uint32_t rawPixelAt(const Cairo::RefPtr<Cairo::ImageSurface>& s, int x, int y) {
  return reinterpret_cast<const std::uint32_t*>(s->get_data() + y * s->get_stride())[x];
}

// The pin drawn straight onto a clear image of its box at `scale`.
Cairo::RefPtr<Cairo::ImageSurface> pinAt(const VehicleMapPin& pin, double scale) {
  auto surface =
      Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, static_cast<int>(140 * scale), static_cast<int>(104 * scale));
  // With the device scale set, the pin still draws in its own 140 by 104 units while the image has
  // more pixels: 280 by 208 at scale 2.
  cairo_surface_set_device_scale(surface->cobj(), scale, scale);
  pin.paint(Cairo::Context::create(surface));
  surface->flush();
  return surface;
}

// Counts pixels whose four channels are not all equal, with no tolerance. The loop runs over the
// first image's size, so the second must have the same size and format.
int pixelsDiffering(const Cairo::RefPtr<Cairo::ImageSurface>& a, const Cairo::RefPtr<Cairo::ImageSurface>& b) {
  int differing = 0;
  for (int y = 0; y < a->get_height(); ++y) {
    const auto* p = reinterpret_cast<const std::uint32_t*>(a->get_data() + y * a->get_stride());
    const auto* q = reinterpret_cast<const std::uint32_t*>(b->get_data() + y * b->get_stride());
    for (int x = 0; x < a->get_width(); ++x) differing += p[x] != q[x];
  }
  return differing;
}

// Live, selected, stale, and stale together with selected under a long label, so that both kept
// parts are tested across their variants. The map test below takes the looks by index and switches
// their pulse off.
const VehicleMapPin keptLooks[] = {
    VehicleMapPin(VehicleType::mixer, "Malaxeur 12", false, false, true),
    VehicleMapPin(VehicleType::mixer, "Benne 5", false, true, true),
    VehicleMapPin(VehicleType::pump, "Pompe 3", true, false, false),
    VehicleMapPin(VehicleType::tanker, "Citerne 7 — très long libellé du véhicule", true, true, false),
    VehicleMapPin(VehicleType::car, "", false, false, false),
};

// The kept badge and chip, each cut down to the pixels it covers, painted where the pin's
// box starts: they cover different pixels, so together they give back exactly what
// painting the pin itself gives, at either display scale and whichever way they are
// painted.
TEST(VehicleMapPin, KeptSpritesPaintExactlyLikeThePin) {
  auto images = std::make_shared<app::VehicleMapPinImages>();
  for (double scale : {1.0, 2.0}) {
    for (const auto& pin : keptLooks) {
      const auto expected = pinAt(pin, scale);
      // The references point into the cache, which images keeps alive for the whole test.
      const fw::map::MapSprite& badge = images->badgeOf(pin)->at(scale);
      const fw::map::MapSprite& chip = images->chipOf(pin)->at(scale);
      // The cut lies between them: the badge wholly above the chip's top, the chip below.
      EXPECT_LE(badge.offsetY() + badge.height(), std::floor(pin.chipTop() * scale)) << pin.label();
      EXPECT_GE(chip.offsetY(), std::floor(pin.chipTop() * scale)) << pin.label();

      // Used for its size and device scale only; the pin drawn on it is wiped before the sprites
      // are painted.
      auto painted = pinAt(VehicleMapPin(pin.type(), {}, false, false, false), scale);
      {
        auto clear = Cairo::Context::create(painted);
        // CLEAR sets pixels to fully transparent whatever the source is. The default operator
        // would leave the old pin in place.
        clear->set_operator(Cairo::OPERATOR_CLEAR);
        clear->paint();
        fw::map::MapSpritePainter painter(Cairo::Context::create(painted));
        painter.paint(badge, 0, 0);
        painter.paint(chip, 0, 0);
      }
      // The contexts were closed at the end of the block, and the flush settles what they drew
      // before the pixels are compared.
      painted->flush();
      EXPECT_EQ(pixelsDiffering(painted, expected), 0) << pin.label() << " x" << scale;

      // Through cairo: each sprite's image painted at its offset.
      auto throughCairo =
          Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, expected->get_width(), expected->get_height());
      cairo_surface_set_device_scale(throughCairo->cobj(), scale, scale);
      auto cr = Cairo::Context::create(throughCairo);
      for (const fw::map::MapSprite* sprite : {&badge, &chip}) {
        // An empty sprite covers no pixels, so there is nothing to paint for it.
        if (sprite->empty()) continue;
        // Sprite offsets are device pixels while cairo takes user units here, hence the division:
        // an offset of 60 at scale 2 is 30 units.
        cr->set_source(sprite->image(), sprite->offsetX() / scale, sprite->offsetY() / scale);
        cr->paint();
      }
      throughCairo->flush();
      EXPECT_EQ(pixelsDiffering(throughCairo, expected), 0) << pin.label() << " x" << scale;
    }
  }
}

// A frame of pins on a map: the pins drawn by the marker layer from their kept sprites
// look as the pins painted whole at the same whole pixels, over tiles and over each other.
TEST(VehicleMapPin, PinsOnTheMapMatchThePinsPaintedWhole) {
  const fw::map::MapCamera camera({36.9, 7.75}, 14, {420, 260});
  for (double scale : {1.0, 2.0}) {
    auto images = std::make_shared<app::VehicleMapPinImages>();
    std::vector<fw::map::MapMarker> markers;
    std::vector<std::pair<VehicleMapPin, PixelPoint>> placed;
    // Overlapping, at fractions of a pixel, one across the frame's left edge and one
    // across its bottom.
    const PixelPoint at[] = {{120.3, 90.7}, {150.6, 110.2}, {15.4, 60.5}, {300.7, 240.3}, {260.2, 120.9}};
    for (std::size_t i = 0; i < std::size(at); ++i) {
      const VehicleMapPin& look = keptLooks[i % std::size(keptLooks)];
      // The pulse is switched off because its dot changes with time, and the two frames have to
      // agree to the pixel.
      const VehicleMapPin pin(look.type(), look.label(), look.stale(), look.selected(), false);
      markers.push_back(pin.marker("v" + std::to_string(i), camera.toLatLng(at[i]), images));
      placed.emplace_back(pin, at[i]);
    }
    // Called once per frame, so both start from identical pixels. The gradient gives translucent
    // pin edges something varied to blend with, which a clear image would not.
    const auto background = [&] {
      auto s = Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, static_cast<int>(420 * scale),
                                           static_cast<int>(260 * scale));
      cairo_surface_set_device_scale(s->cobj(), scale, scale);
      auto cr = Cairo::Context::create(s);
      auto gradient = Cairo::LinearGradient::create(0, 0, 420, 260);
      gradient->add_color_stop_rgb(0, 0.53, 0.67, 0.4);
      gradient->add_color_stop_rgb(1, 0.2, 0.3, 0.6);
      cr->set_source(gradient);
      cr->paint();
      return s;
    };
    auto drawn = background();
    fw::map::MarkerLayer layer(std::move(markers));
    layer.draw(Cairo::Context::create(drawn), camera);
    drawn->flush();

    auto expected = background();
    auto cr = Cairo::Context::create(expected);
    // Painted in the order the markers were added, so overlapping pins cover each other the same
    // way in both frames.
    for (const auto& [pin, screen] : placed) {
      const PixelPoint origin{screen.x - 70, screen.y - 52};
      // The box start is rounded to a device pixel, as the sprites are. For the point (120.3,
      // 90.7) it is (50.3, 38.7), which becomes (50, 39) at scale 1 and (50.5, 38.5) at scale 2.
      cr->set_source(pinAt(pin, scale), std::round(origin.x * scale) / scale, std::round(origin.y * scale) / scale);
      cr->paint();
    }
    expected->flush();
    EXPECT_EQ(pixelsDiffering(drawn, expected), 0) << "x" << scale;
  }
}

// The pulsing dot of a live pin on the map lands at the top right of its circle: where
// the frame differs from the same pin without it.
TEST(VehicleMapPin, PulseOnTheMapStandsAtTheCirclesTopRight) {
  const fw::map::MapCamera camera({36.9, 7.75}, 14, {300, 200});
  auto images = std::make_shared<app::VehicleMapPinImages>();
  const PixelPoint screen{150, 100};
  // Draws the same pin with or without its pulse, from the same kept images, so any difference
  // between two frames comes from the dot alone.
  const auto frameOf = [&](bool pulse) {
    const VehicleMapPin pin(VehicleType::car, "C", false, false, pulse);
    fw::map::MarkerLayer layer({pin.marker("c", camera.toLatLng(screen), images)});
    // A layer without a pulsing marker must not report itself as animating.
    EXPECT_EQ(layer.animating(), pulse);
    auto frame = Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, 300, 200);
    layer.draw(Cairo::Context::create(frame), camera);
    frame->flush();
    return frame;
  };
  const auto still = frameOf(false), live = frameOf(true);
  Box dot;
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 300; ++x) {
      // Comparing the frames finds the dot at any phase and opacity, where a search for its colour
      // would need it opaque.
      if (rawPixelAt(still, x, y) == rawPixelAt(live, x, y)) continue;
      dot.left = std::min(dot.left, x), dot.right = std::max(dot.right, x);
      dot.top = std::min(dot.top, y), dot.bottom = std::max(dot.bottom, y);
    }
  ASSERT_FALSE(dot.empty());
  // Centred on the pin's pulse centre whatever its size at this moment, and no larger
  // than the dot at its largest.
  const PixelPoint centre = VehicleMapPin(VehicleType::car, "C", false, false, true).pulseCentre();
  // The pulse centre is given within the pin's box, which starts at (150 - 70, 100 - 52) = (80,
  // 48) here.
  EXPECT_NEAR(dot.centreX(), screen.x - 70 + centre.x, 0.5);
  EXPECT_NEAR(dot.centreY(), screen.y - 52 + centre.y, 0.5);
  // 1.2 is the largest scale of the pulse, and 2 px are allowed for the edges: 16.4 for a dot of
  // 12.
  EXPECT_LE(dot.width(), VehicleMapPin::kPulseSize * 1.2 + 2);
  // The view draws again, at each step, only the area the layer names: it holds the dot.
  const VehicleMapPin livePin(VehicleType::car, "C", false, false, true);
  const auto areas = fw::map::MarkerLayer({livePin.marker("c", camera.toLatLng(screen), images)}).animatedAreas(camera);
  ASSERT_EQ(areas.size(), 1u);
  const auto& [origin, size] = areas[0];
  EXPECT_LE(origin.x, dot.left);
  EXPECT_LE(origin.y, dot.top);
  // The dot's right and bottom are its last pixels, so the area has to reach one further to hold
  // them.
  EXPECT_GE(origin.x + size.width, dot.right + 1);
  EXPECT_GE(origin.y + size.height, dot.bottom + 1);
  // Keeps each redraw small: a twentieth of the 140 by 104 box is 728, so an area of 26 by 26
  // passes and one of 27 by 27 does not.
  EXPECT_LT(size.width * size.height, VehicleMapPin::kBoxSize.width * VehicleMapPin::kBoxSize.height / 20);
}

}  // namespace
