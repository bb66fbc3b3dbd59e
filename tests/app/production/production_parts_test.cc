// The production screens' shared pieces under Xvfb: the embedded-section marker seen
// from inside and outside, and the load-failure view with its retry.
#include <gtest/gtest.h>
#include <gtkmm/box.h>
#include <gtkmm/label.h>

#include "features/production/embedded_section.h"
#include "features/production/load_failed.h"

TEST(EmbeddedSection, OfIsTrueInsideTheMarkerAndFalseOutside) {
  Gtk::Box page(Gtk::ORIENTATION_VERTICAL);
  app::EmbeddedSection section;
  Gtk::Box inner(Gtk::ORIENTATION_VERTICAL);
  Gtk::Label deep("inside"), outside("outside");
  inner.pack_start(deep);
  section.add(inner);
  page.pack_start(section);
  page.pack_start(outside);
  EXPECT_TRUE(app::EmbeddedSection::of(deep));
  EXPECT_TRUE(app::EmbeddedSection::of(section));
  EXPECT_FALSE(app::EmbeddedSection::of(outside));
  EXPECT_FALSE(app::EmbeddedSection::of(page));
  // Moved out of the marker, the same widget is no longer embedded.
  inner.remove(deep);
  page.pack_start(deep);
  EXPECT_FALSE(app::EmbeddedSection::of(deep));
}

TEST(LoadFailed, SaysItCouldNotLoadAndRetries) {
  int retried = 0;
  app::LoadFailed view([&] { ++retried; }, "fr");
  EXPECT_EQ(view.message(), "Chargement impossible. Vérifiez votre connexion.");
  EXPECT_EQ(view.retry().get_label(), "Réessayer");
  view.retry().clicked();
  view.retry().clicked();
  EXPECT_EQ(retried, 2);
}
