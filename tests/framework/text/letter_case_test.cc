// Letter case by Unicode's rules whatever the process locale, and text that is not UTF-8
// left alone.
#include <gtest/gtest.h>
#include <support/locale_guard.h>
#include <text/letter_case.h>

#include <string>
#include <vector>

TEST(LetterCase, UnicodeRulesNotTheLocales) {
  // Sets a process locale for the test, so that results which followed the locale and not Unicode
  // would have a chance to show.
  testsupport::LocaleGuard french("fr_FR.UTF-8");
  struct Case {
    std::string text;
    std::string upper;
    std::string lower;
  };
  // The byte 0xff cannot occur in UTF-8, so that whole text comes back unchanged, even its "ab".
  // Its literal is split because the hex escape would otherwise take in the "c".
  const std::vector<Case> cases = {
      {"Sarl Bâtir", "SARL BÂTIR", "sarl bâtir"},
      {"Karim BELKACEM", "KARIM BELKACEM", "karim belkacem"},
      {"accélérateur", "ACCÉLÉRATEUR", "accélérateur"},
      {"", "", ""},
      {"شركة 12", "شركة 12", "شركة 12"},
      {std::string("ab\xff") + "c", std::string("ab\xff") + "c", std::string("ab\xff") + "c"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(fw::upperCasedText(c.text), c.upper) << c.text;
    EXPECT_EQ(fw::lowerCasedText(c.text), c.lower) << c.text;
  }
}

TEST(LetterCase, AServersNamesFoldToOneKey) {
  // Separators and case disappear, and digits stay. Accented letters are dropped, not reduced to
  // their base letter, so "Réglé 2" gives "rgl2".
  const std::pair<const char*, const char*> rows[] = {
      {"geofenceExit", "geofenceexit"},
      {"geofence_exit", "geofenceexit"},
      {"GEOFENCE-EXIT", "geofenceexit"},
      {"vehicle.overspeed", "vehicleoverspeed"},
      {"Réglé 2", "rgl2"},
      {"", ""},
  };
  for (const auto& [text, folded] : rows) EXPECT_EQ(fw::foldedIdentifier(text), folded) << text;
}
