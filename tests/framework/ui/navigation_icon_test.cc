/*
 * Checks how the navigation bar's icons and labels are drawn, from glyph contours up to the whole
 * bar: which contours a filled glyph keeps, what a filled icon paints, which item shows its chosen
 * glyph, where a badge sits and how labels follow the text scale. The drawing tests paint into an
 * image and count pixels through inkOf. Style providers and the font resolution are shared by the
 * whole screen, so they are put back for the tests that follow.
 */
#include <gtest/gtest.h>
#include <gtkmm.h>
#include <ui/bundled_fonts.h>
#include <ui/glyph_silhouette.h>
#include <ui/icon.h>
#include <ui/lucide.h>
#include <ui/navigation_bar.h>
#include <ui/text_scale.h>

#include <string>
#include <vector>

#include "framework/ui/ui_test_support.h"

namespace {

using fw::ui::Contour;

// A square from (x, y) of `side`, wound one way or the other.
Contour square(double x, double y, double side, bool clockwise) {
  Contour c{{x, y}, {x + side, y}, {x + side, y + side}, {x, y + side}};
  // Reversed with the starting corner kept: side 10 at the origin becomes (0,0), (0,10), (10,10),
  // (10,0).
  if (!clockwise) c = {c[0], c[3], c[2], c[1]};
  return c;
}

// The largest contour sets the direction, and those wound the other way are dropped. In the ring,
// the outer square has area 100 and the hole 36, so the hole goes. The second row turns both round
// and gets the same result, so no fixed direction is assumed.
TEST(GlyphSilhouette, KeepsTheContoursWoundLikeTheLargest) {
  const Contour outer = square(0, 0, 10, true);
  const Contour hole = square(2, 2, 6, false);
  const Contour secondOuter = square(20, 0, 10, true);
  const Contour secondHole = square(22, 2, 6, false);
  const Contour island = square(4, 4, 2, true);  // inside a hole: covered by the outer one anyway
  struct Case {
    const char* name;
    std::vector<Contour> contours;
    std::vector<Contour> outer;
  };
  const Case cases[] = {
      {"a ring", {outer, hole}, {outer}},
      {"a ring wound the other way", {square(0, 0, 10, false), square(2, 2, 6, true)}, {square(0, 0, 10, false)}},
      {"two rings side by side", {outer, hole, secondOuter, secondHole}, {outer, secondOuter}},
      {"a ring round an island", {outer, hole, island}, {outer, island}},
      {"a solid shape", {outer}, {outer}},
      {"nothing", {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Compares point by point and in order, so the kept contours must come back unchanged and in
    // their input order.
    EXPECT_EQ(fw::ui::outerContours(c.contours), c.outer);
  }
}

// How much of an image's area is inked, and where.
struct Ink {
  // Row by row from the top: pixel (x, y) is at y * width + x.
  std::vector<bool> inked;
  int count = 0;
};

// A pixel counts when its alpha is above the threshold, so a lower threshold takes in more of the
// soft edges.
Ink inkOf(const Cairo::RefPtr<Cairo::ImageSurface>& surface, int threshold) {
  // Cairo may hold back drawing, so it has to be flushed before the bytes are read directly.
  surface->flush();
  Ink ink;
  const unsigned char* data = surface->get_data();
  for (int y = 0; y < surface->get_height(); ++y)
    for (int x = 0; x < surface->get_width(); ++x) {
      // Rows are stepped by the stride, which may be wider than the pixels need. On a
      // little-endian machine the alpha is the last of a pixel's four bytes: with a stride of 160,
      // pixel (20, 20) has it at 3200 + 80 + 3 = 3283.
      const bool on = data[y * surface->get_stride() + x * 4 + 3] > threshold;  // the alpha byte
      ink.inked.push_back(on);
      ink.count += on ? 1 : 0;
    }
  return ink;
}

TEST(GlyphSilhouette, FillsARingSolid) {
  // A new image starts fully transparent, so any alpha in it comes from the drawing.
  auto surface = Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, 40, 40);
  auto cr = Cairo::Context::create(surface);
  cr->set_source_rgb(0, 0, 0);
  // A ring as a font draws it: the outer edge one way, the hole's edge the other.
  cr->arc(20, 20, 16, 0, 2 * G_PI);
  cr->close_path();
  cr->arc_negative(20, 20, 12, 2 * G_PI, 0);
  cr->close_path();
  fw::ui::fillSilhouette(cr);
  const Ink ink = inkOf(surface, 128);
  // The centre is at distance 0, well inside the hole's radius of 12. The corner is about 28 away,
  // beyond the outer radius of 16.
  EXPECT_TRUE(ink.inked[20 * 40 + 20]) << "the hole is closed";
  EXPECT_FALSE(ink.inked[0]) << "nothing outside the ring";
}

// The bundled icon font at a size large enough to tell outline from fill.
class IconFont : public ::testing::Test {
 protected:
  // Nothing is caught here: these tests measure the glyphs themselves and mean nothing without the
  // font.
  static void SetUpTestSuite() { fw::ui::loadBundledFonts(TOLBRENN_TEST_BUNDLE_DATA); }
  void SetUp() override {
    css_ = Gtk::CssProvider::create();
    css_->load_from_data(".icon { font-family: \"lucide\"; font-size: 64px; color: black; }");
    Gtk::StyleContext::add_provider_for_screen(Gdk::Screen::get_default(), css_,
                                               GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  }
  // Undoes SetUp, since the .icon rule would otherwise style icons in later tests too.
  void TearDown() override { Gtk::StyleContext::remove_provider_for_screen(Gdk::Screen::get_default(), css_); }

  // Draws the widget at once into an image of its allocated size, without waiting for a frame. The
  // widget must therefore have been shown and given its size.
  static Cairo::RefPtr<Cairo::ImageSurface> paint(Gtk::Widget& widget) {
    auto surface =
        Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, widget.get_allocated_width(), widget.get_allocated_height());
    auto cr = Cairo::Context::create(surface);
    gtk_widget_draw(widget.gobj(), cr->cobj());
    return surface;
  }

 private:
  Glib::RefPtr<Gtk::CssProvider> css_;
};

// Filled, an icon covers all of its outline and the inside that the outline encloses.
TEST_F(IconFont, FilledIconCoversItsOutlineAndMore) {
  for (char32_t glyph :
       {fw::ui::lucide::house, fw::ui::lucide::map, fw::ui::lucide::messagesSquare, fw::ui::lucide::layoutGrid}) {
    SCOPED_TRACE(static_cast<unsigned>(glyph));
    Gtk::OffscreenWindow window;
    fw::ui::Icon icon(glyph);
    window.add(icon);
    window.show_all();
    // Before layout the size can be tiny; a width over 32 shows that the large font is in use.
    ASSERT_TRUE(ui_test::pumpUntil([&] { return icon.get_allocated_width() > 32; }));
    const Ink outline = inkOf(paint(icon), 128);
    icon.setFilled(true);
    EXPECT_TRUE(icon.filled());
    // The threshold is lower than for the outline, so a soft edge in the filled form still counts
    // as covering a solid outline pixel.
    const Ink filled = inkOf(paint(icon), 32);
    ASSERT_GT(outline.count, 0) << "the glyph is drawn";
    int covered = 0;
    // Both images come from the same widget at the same size, so one index means the same pixel in
    // each.
    for (std::size_t i = 0; i < outline.inked.size(); ++i) covered += outline.inked[i] && filled.inked[i] ? 1 : 0;
    // Leaves 2 percent for edge pixels: of 1000 outline pixels, 980 must be covered, and the
    // filled form must ink more than 1300.
    EXPECT_GE(covered, outline.count * 98 / 100) << "the outline lies inside the filled form";
    EXPECT_GT(filled.count, outline.count * 13 / 10) << "the inside is filled too";
    window.remove();
  }
}

TEST(NavigationBarIcons, TheChosenItemShowsItsFilledGlyph) {
  fw::ui::NavigationBar bar("nav");
  // The first glyph is shown at rest, the second when chosen. Home uses one glyph for both, so
  // only the fill changes; More changes its glyph as well.
  bar.addItem("nav-home", fw::ui::NavigationIcon{fw::ui::lucide::house, fw::ui::lucide::house}, "Home");
  bar.addItem("nav-more", fw::ui::NavigationIcon{fw::ui::lucide::menu, fw::ui::lucide::layoutGrid}, "More");
  struct Shown {
    char32_t glyph;
    bool filled;
    bool operator==(const Shown&) const = default;
  };
  // Reads the bar anew on each call, so the same helper works before and after a selection.
  const auto shown = [&](int i) { return Shown{bar.icon(i).glyph(), bar.icon(i).filled()}; };
  EXPECT_EQ(bar.icon(1).get_name(), "nav-more-icon");
  EXPECT_EQ(shown(0), (Shown{fw::ui::lucide::house, true})) << "the first item starts chosen";
  EXPECT_EQ(shown(1), (Shown{fw::ui::lucide::menu, false}));
  bar.select(1);
  EXPECT_EQ(shown(0), (Shown{fw::ui::lucide::house, false}));
  EXPECT_EQ(shown(1), (Shown{fw::ui::lucide::layoutGrid, true}));
  // A click must move the glyphs just as select() does, and put the other item back at rest.
  bar.choice(0).clicked();
  EXPECT_EQ(shown(0), (Shown{fw::ui::lucide::house, true}));
  EXPECT_EQ(shown(1), (Shown{fw::ui::lucide::menu, false}));
}

TEST(NavigationBarIcons, BadgePlaceIsOffsetOutwardAndUp) {
  const Gdk::Rectangle icon(10, 6, 22, 22);
  struct Case {
    bool rightToLeft;
    int offset;
    int x;
    int y;
  };
  // The badge's outer edge lies `offset` beyond the icon's, and its top the same distance above.
  // Left to right, the icon ends at 32, so a badge 16 wide with offset 6 starts at 32 + 6 - 16 =
  // 22, with y at 6 - 6 = 0. Right to left, it starts at 10 - 6 = 4.
  for (const Case& c : {Case{false, 6, 10 + 22 + 6 - 16, 0}, Case{true, 6, 10 - 6, 0}, Case{false, 0, 10 + 22 - 16, 6},
                        Case{true, 0, 10, 6}}) {
    SCOPED_TRACE(std::to_string(c.offset) + (c.rightToLeft ? " right to left" : " left to right"));
    const Gdk::Rectangle place = fw::ui::NavigationBar::badgePlace(icon, 16, 14, c.offset, c.rightToLeft);
    EXPECT_EQ(place.get_x(), c.x);
    EXPECT_EQ(place.get_y(), c.y);
    EXPECT_EQ(place.get_width(), 16);
    EXPECT_EQ(place.get_height(), 14);
  }
}

TEST(TextScale, FollowsTheFontResolution) {
  // The setting is in 1024ths of a dot per inch, with 96 as scale 1: 144 * 1024 gives 1.5. Zero
  // and -1 mean that none is set, and give 1.
  const std::pair<int, double> cases[] = {{-1, 1.0},         {0, 1.0},          {96 * 1024, 1.0},
                                          {144 * 1024, 1.5}, {192 * 1024, 2.0}, {72 * 1024, 0.75}};
  for (const auto& [dpi, scale] : cases) EXPECT_DOUBLE_EQ(fw::ui::textScaleOfXftDpi(dpi), scale) << dpi;
}

// Puts the desktop's font resolution back as it was.
class XftDpiGuard {
 public:
  XftDpiGuard() : previous_(Gtk::Settings::get_default()->property_gtk_xft_dpi().get_value()) {}
  // A destructor also runs when a fatal assertion leaves the test early, so later tests get the
  // old resolution back.
  ~XftDpiGuard() { set(previous_); }
  static void set(int dpi) { Gtk::Settings::get_default()->property_gtk_xft_dpi().set_value(dpi); }

 private:
  int previous_;
};

// The labels, sized in pixels as the kit's themes size them, grow with the desktop's text
// scale and stop at the bar's maximum; without one they follow it all the way.
TEST(NavigationBarText, LabelsFollowTheDesktopTextScaleUpToTheMaximum) {
  XftDpiGuard guard;
  auto css = Gtk::CssProvider::create();
  css->load_from_data(".nav-label { font-size: 12px; }");
  Gtk::StyleContext::add_provider_for_screen(Gdk::Screen::get_default(), css, GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  fw::ui::NavigationBar clamped("nav");
  clamped.setMaxTextScale(1.3);
  clamped.addItem("nav-home", fw::ui::lucide::house, "Home Map");
  fw::ui::NavigationBar free("nav-free");
  free.addItem("nav-free-home", fw::ui::lucide::house, "Home Map");
  const auto height = [](fw::ui::NavigationBar& bar) {
    int width = 0;
    int h = 0;
    bar.label(0).get_layout()->get_pixel_size(width, h);
    return static_cast<double>(h);
  };
  // A fixed start at scale 1 makes the base independent of the desktop running the tests.
  XftDpiGuard::set(96 * 1024);
  ui_test::pumpPending();
  const double base = height(clamped);
  ASSERT_GT(base, 0);
  EXPECT_DOUBLE_EQ(height(free), base);
  struct Case {
    double desktop;
    double clamped;
  };
  // 1.2 is under the maximum and passes through, 2.0 is cut to 1.3, and 0.8 shows that nothing
  // holds the scale up from below.
  for (const Case& c : {Case{1.2, 1.2}, Case{2.0, 1.3}, Case{0.8, 0.8}}) {
    SCOPED_TRACE(c.desktop);
    // The cast drops the fraction: 98304 * 1.2 = 117964.8 becomes 117964, a scale slightly under
    // 1.2, which the 1e-3 tolerance allows for.
    XftDpiGuard::set(static_cast<int>(96 * 1024 * c.desktop));
    ui_test::pumpPending();
    EXPECT_NEAR(clamped.textScale(), c.clamped, 1e-3);
    EXPECT_NEAR(free.textScale(), c.desktop, 1e-3);
    EXPECT_NEAR(height(clamped) / base, c.clamped, 0.12);
    EXPECT_NEAR(height(free) / base, c.desktop, 0.12);
  }
  Gtk::StyleContext::remove_provider_for_screen(Gdk::Screen::get_default(), css);
}

}  // namespace
