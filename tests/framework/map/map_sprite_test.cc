// Sprites cut from drawings, and the sprite painter against cairo painting the same
// sprites: on every target and context the painter must give cairo's pixels, whether it
// blends them itself or leaves them to cairo.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

#include "map/map_sprite.h"
#include "map/map_sprite_painter.h"

namespace sprite_painting {

using fw::map::MapSprite;
using fw::map::MapSpritePainter;
using fw::map::PixelPoint;

#if defined(__x86_64__)
constexpr bool kBlendsItself = true;
#else
constexpr bool kBlendsItself = false;
#endif

std::uint32_t rawPixel(const Cairo::RefPtr<Cairo::ImageSurface>& s, int x, int y) {
  return reinterpret_cast<const std::uint32_t*>(s->get_data() + y * s->get_stride())[x];
}

TEST(MapSprite, KeepsTheInkedPixelsOfItsRowsAndWhereTheyLie) {
  // 20 by 10 at scale 2: an opaque box over logical (3, 2)-(8, 6) and a faint pixel.
  auto image = Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, 40, 20);
  auto cr = Cairo::Context::create(image);
  cr->set_source_rgb(1, 0, 0);
  cr->rectangle(6, 4, 10, 8);
  cr->fill();
  cr->set_source_rgba(0, 0, 1, 0.5);
  cr->rectangle(31, 17, 1, 1);
  cr->fill();

  const MapSprite whole(image, 2, {-10, -5});
  EXPECT_FALSE(whole.empty());
  EXPECT_EQ(whole.scale(), 2);
  // The corner (-10, -5) logical is (-20, -10) pixels; the ink starts 6 and 4 further.
  EXPECT_EQ(whole.offsetX(), -14);
  EXPECT_EQ(whole.offsetY(), -6);
  EXPECT_EQ(whole.width(), 26);
  EXPECT_EQ(whole.height(), 14);
  EXPECT_EQ(whole.span(0).begin, 0);
  EXPECT_EQ(whole.span(0).end, 10);
  EXPECT_EQ(whole.span(9).begin, whole.span(9).end);  // a clear row between the two
  EXPECT_EQ(whole.span(13).begin, 25);
  EXPECT_EQ(whole.span(13).end, 26);
  EXPECT_EQ(whole.row(0)[0], 0xFFFF0000u);
  EXPECT_EQ(whole.row(13)[25] >> 24, 0x80u);
  // Past the ink, the padding is clear.
  for (int x = whole.width(); x < whole.width() + MapSprite::padding; ++x) EXPECT_EQ(whole.row(0)[x], 0u);

  // Only rows 4 to 9: the box's first six rows, and nothing of the faint pixel.
  const MapSprite top(image, 2, {-10, -5}, 0, 10);
  EXPECT_EQ(top.offsetY(), -6);
  EXPECT_EQ(top.height(), 6);
  EXPECT_EQ(top.width(), 10);
  const MapSprite bottom(image, 2, {-10, -5}, 10);
  EXPECT_EQ(bottom.offsetX(), -20 + 6);
  EXPECT_EQ(bottom.offsetY(), -10 + 10);
  EXPECT_EQ(bottom.height(), 8);
  EXPECT_EQ(bottom.width(), 26);

  EXPECT_TRUE(MapSprite(image, 2, {}, 12, 17).empty());
  const auto nothing = MapSprite::drawn({5, 5}, 1, {}, [](const Cairo::RefPtr<Cairo::Context>&) {});
  EXPECT_TRUE(nothing->empty());
}

// A ring, soft-edged and translucent, with an opaque dot: every kind of pixel a sprite has.
std::shared_ptr<const MapSprite> ringSprite(double scale) {
  return MapSprite::drawn({23, 19}, scale, {-11.5, -9.5}, [](const Cairo::RefPtr<Cairo::Context>& cr) {
    cr->arc(11.5, 9.5, 8.3, 0, 2 * std::numbers::pi);
    cr->set_source_rgba(0.1, 0.4, 0.8, 0.35);
    cr->fill_preserve();
    cr->set_source_rgba(0.9, 0.2, 0.1, 0.9);
    cr->set_line_width(2.5);
    cr->stroke();
    cr->arc(9, 8, 2.2, 0, 2 * std::numbers::pi);
    cr->set_source_rgb(1, 1, 1);
    cr->fill();
  });
}

struct Target {
  Cairo::RefPtr<Cairo::ImageSurface> surface;
  Cairo::RefPtr<Cairo::Context> cr;
};

struct Case {
  std::string name;
  Cairo::Format format = Cairo::FORMAT_ARGB32;
  double scale = 1;
  PixelPoint deviceOffset{};
  bool clearTarget = false;
  double spriteScale = 0;  // the target's unless given
  // Sets the context up after its background is painted.
  std::function<void(const Cairo::RefPtr<Cairo::Context>&)> setUp = [](const Cairo::RefPtr<Cairo::Context>&) {};
  // Whether the painter may write the target's pixels itself.
  bool direct = true;
};

constexpr int kSide = 64;  // logical pixels of the target

Target targetFor(const Case& c) {
  const int side = static_cast<int>(kSide * c.scale);
  auto surface = Cairo::ImageSurface::create(c.format, side, side);
  cairo_surface_set_device_scale(surface->cobj(), c.scale, c.scale);
  cairo_surface_set_device_offset(surface->cobj(), c.deviceOffset.x, c.deviceOffset.y);
  auto cr = Cairo::Context::create(surface);
  if (!c.clearTarget) {
    // Varied colours under the sprites, so that blending is seen at many values.
    auto gradient = Cairo::LinearGradient::create(-40, -40, 80, 70);
    gradient->add_color_stop_rgba(0, 0.9, 0.8, 0.1, 1);
    gradient->add_color_stop_rgba(0.5, 0.1, 0.6, 0.3, 0.5);
    gradient->add_color_stop_rgba(1, 0.2, 0.1, 0.7, 0.9);
    cr->set_source(gradient);
    cr->paint();
  }
  c.setUp(cr);
  return {surface, cr};
}

// Where the sprites go: inside, across each edge, off the target, and at fractions of a
// pixel that round each way.
const PixelPoint kPlaces[] = {{20, 20},   {30.3, 24.7}, {33.5, 40.25}, {2, 30},  {60, 12},
                              {25, -3.6}, {40, 62.2},   {-30, 10},     {20, 99}, {31, 31}};

TEST(MapSpritePainter, GivesCairosPixelsOnEveryTargetAndContext) {
  const Case cases[] = {
      {.name = "plain"},
      {.name = "moved by fractions", .setUp = [](const auto& cr) { cr->translate(10.5, -3.25); }},
      {.name = "colour without alpha", .format = Cairo::FORMAT_RGB24},
      {.name = "display scale 2", .scale = 2},
      {.name = "window offset", .deviceOffset = {-24, -10}},
      {.name = "clear target, drawn over afterwards", .clearTarget = true},
      {.name = "clipped to whole pixels",
       .setUp =
           [](const auto& cr) {
             cr->rectangle(5, 5, 30, 20);
             cr->rectangle(28, 30, 25, 30);
             cr->clip();
           }},
      {.name = "clipped to whole pixels at scale 2",
       .scale = 2,
       .setUp =
           [](const auto& cr) {
             cr->rectangle(5.5, 5, 30, 20.5);
             cr->clip();
           }},
      {.name = "in a group", .setUp = [](const auto& cr) { cr->push_group(); }},
      {.name = "soft clip",
       .setUp =
           [](const auto& cr) {
             cr->arc(32, 32, 24, 0, 2 * std::numbers::pi);
             cr->clip();
           },
       .direct = false},
      {.name = "clipped to half pixels",
       .setUp =
           [](const auto& cr) {
             cr->rectangle(5.5, 5, 30, 20);
             cr->clip();
           },
       .direct = false},
      {.name = "another operator",
       .setUp = [](const auto& cr) { cr->set_operator(Cairo::OPERATOR_ADD); },
       .direct = false},
      {.name = "sprite at another scale", .scale = 2, .spriteScale = 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto sprite = ringSprite(c.spriteScale > 0 ? c.spriteScale : c.scale);
    const auto finish = [&](Target& t) {
      if (c.name == "in a group") {
        t.cr->pop_group_to_source();
        t.cr->paint();
      }
      if (c.clearTarget) {
        // Cairo draws after the painter: it must not take the target for clear.
        t.cr->set_source_rgba(0.3, 0.3, 0.3, 0.5);
        t.cr->rectangle(0, 0, 40, 40);
        t.cr->fill();
      }
      t.surface->flush();
    };

    Target painted = targetFor(c);
    {
      MapSpritePainter painter(painted.cr);
      EXPECT_EQ(painter.direct(), c.direct && kBlendsItself);
      EXPECT_EQ(painter.scale(), c.scale);
      for (const PixelPoint& at : kPlaces) painter.paint(*sprite, at);
    }
    finish(painted);

    // Cairo painting each sprite's image with its top-left pixel where the painter puts
    // it: the pixel nearest the placement point in the target, moved by the offset.
    Target expected = targetFor(c);
    cairo_matrix_t m;
    cairo_get_matrix(expected.cr->cobj(), &m);
    const double s = c.scale;
    for (const PixelPoint& at : kPlaces) {
      const double px = std::round((at.x + m.x0) * s + c.deviceOffset.x) + sprite->offsetX();
      const double py = std::round((at.y + m.y0) * s + c.deviceOffset.y) + sprite->offsetY();
      expected.cr->set_source(sprite->image(), (px - c.deviceOffset.x) / s - m.x0, (py - c.deviceOffset.y) / s - m.y0);
      expected.cr->paint();
    }
    finish(expected);

    const std::uint32_t mask = c.format == Cairo::FORMAT_RGB24 ? 0xFFFFFFu : 0xFFFFFFFFu;
    int differing = 0;
    for (int y = 0; y < painted.surface->get_height(); ++y)
      for (int x = 0; x < painted.surface->get_width(); ++x)
        differing += (rawPixel(painted.surface, x, y) & mask) != (rawPixel(expected.surface, x, y) & mask);
    EXPECT_EQ(differing, 0);
  }
}

// A scaled context is not aligned: sprites are painted at their placement point itself,
// resampled by cairo, and the context's state is as it was once the painter has gone.
TEST(MapSpritePainter, ScaledContextPaintsThroughCairoAtTheExactPoint) {
  const auto sprite = ringSprite(1);
  const auto frame = [] {
    auto s = Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, 100, 100);
    auto cr = Cairo::Context::create(s);
    cr->set_source_rgb(1, 1, 1);
    cr->paint();
    cr->scale(1.5, 1.5);
    cr->set_source_rgb(0, 1, 0);
    return std::make_pair(s, cr);
  };
  auto [painted, cr] = frame();
  {
    MapSpritePainter painter(cr);
    EXPECT_FALSE(painter.aligned());
    EXPECT_FALSE(painter.direct());
    painter.paint(*sprite, PixelPoint{30.3, 20.6});
  }
  // The source set before the painter is the one left after it.
  cr->rectangle(0, 0, 2, 2);
  cr->fill();
  painted->flush();

  auto [expected, ecr] = frame();
  ecr->set_source(sprite->image(), 30.3 + sprite->offsetX(), 20.6 + sprite->offsetY());
  ecr->paint();
  ecr->set_source_rgb(0, 1, 0);
  ecr->rectangle(0, 0, 2, 2);
  ecr->fill();
  expected->flush();
  int differing = 0;
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 100; ++x) differing += rawPixel(painted, x, y) != rawPixel(expected, x, y);
  EXPECT_EQ(differing, 0);
  EXPECT_EQ(rawPixel(painted, 1, 1), 0xFF00FF00u);
}

// Only image surfaces are written into; a part of one (a subsurface) is left to cairo.
TEST(MapSpritePainter, LeavesOtherSurfacesToCairo) {
  auto whole = Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, 80, 80);
  auto part = Cairo::RefPtr<Cairo::Surface>(
      new Cairo::Surface(cairo_surface_create_for_rectangle(whole->cobj(), 10, 10, 40, 40), true));
  auto cr = Cairo::Context::create(part);
  const auto sprite = ringSprite(1);
  {
    MapSpritePainter painter(cr);
    EXPECT_TRUE(painter.aligned());
    EXPECT_FALSE(painter.direct());
    painter.paint(*sprite, PixelPoint{20, 20});
  }
  whole->flush();
  // Drawn through cairo into the part, 10 pixels in.
  EXPECT_NE(rawPixel(whole, 30, 30), 0u);
  EXPECT_EQ(rawPixel(whole, 5, 5), 0u);
}

}  // namespace sprite_painting
