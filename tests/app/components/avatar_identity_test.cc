#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <optional>
#include <string>

#include "components/avatar_identity.h"
#include "components/resolve_avatar_url.h"
#include "components/tel_uri.h"

namespace {

using app::AvatarIdentity;
using std::nullopt;
using std::optional;
using std::string;

// The colour rule written out the slow way, over UTF-16 code units, to check the
// component against for texts whose hash is not worked out by hand.
size_t paletteIndex(const std::u16string& units) {
  unsigned long long h = 0;
  for (char16_t c : units) h = (h * 31 + c) % 2147483648ull;
  return static_cast<size_t>(h % 7);
}

TEST(AvatarInitials, WordsAndWholeCharacters) {
  struct Case {
    optional<string> text;
    string initials;
  };
  const Case cases[] = {
      {"  blue   sky ", "BS"},
      {"sky", "S"},
      {"   ", "?"},
      {"", "?"},
      {nullopt, "?"},
      {"ann marie de la croix", "AC"},
      {"\u00e9lise", "\u00c9"},                     // precomposed é, upper-cased
      {"e\u0301mile zola", "E\u0301Z"},             // e + combining acute stays one character
      {"\u0645\u062d\u0645\u062f \u0639\u0644\u064a", "\u0645\u0639"},  // Arabic: first letters of both words
      {"\u0645\u064f\u0646\u0649", "\u0645\u064f"},  // a letter with its vowel mark is one character
      {"\tx\ny", "XY"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text.value_or("<none>"));
    EXPECT_EQ(app::avatarInitials(c.text), c.initials);
  }
}

TEST(AvatarColor, SeedBeforeNameAndTealForNeither) {
  const auto teal = fw::ui::Color::rgb(0x00B8A9);
  EXPECT_EQ(app::avatarColorFor("", ""), teal);
  EXPECT_EQ(app::avatarColorFor(nullopt, nullopt), teal);
  // "a" is 97, and 97 mod 7 is 6: gold. "b" (98) gives index 0, teal.
  EXPECT_EQ(app::avatarColorFor("a", "b"), fw::ui::Color::rgb(0xD4AF37));
  EXPECT_EQ(app::avatarColorFor("", "a"), fw::ui::Color::rgb(0xD4AF37));
  EXPECT_EQ(app::avatarColorFor(nullopt, "b"), teal);
  // "ab": 97 * 31 + 98 = 3105, and 3105 mod 7 is 4: pink.
  EXPECT_EQ(app::avatarColorFor("ab", nullopt), fw::ui::Color::rgb(0xDB2777));
  EXPECT_EQ(app::avatarColorFor("user-42", "x"), app::avatarColorFor("user-42", "y"));
}

TEST(AvatarColor, HashesUtf16CodeUnitsNotBytesOrCodePoints) {
  struct Case {
    string utf8;
    std::u16string utf16;
  };
  const Case cases[] = {
      {"\u0645\u062d\u0645\u062f", u"\u0645\u062d\u0645\u062f"},
      // Outside the basic plane: two code units (a surrogate pair), not one code point.
      {"\U0001F600 smile", u"\U0001F600 smile"},
      {"6f1e0c2a-9d55-4c11-b0aa-7e3bd8f1c001", u"6f1e0c2a-9d55-4c11-b0aa-7e3bd8f1c001"},
      // Long enough for h * 31 to pass 2^31 many times.
      {"Zinedine Yazid Zidane de Marseille", u"Zinedine Yazid Zidane de Marseille"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.utf8);
    EXPECT_EQ(app::avatarColorFor(c.utf8, nullopt), AvatarIdentity::palette[paletteIndex(c.utf16)]);
  }
  // The surrogate pair of U+1F600 hashes differently from its code point alone.
  EXPECT_NE(paletteIndex(u"\U0001F600"), static_cast<size_t>(0x1F600 % 7));
  EXPECT_EQ(app::avatarColorFor("\U0001F600", nullopt), AvatarIdentity::palette[paletteIndex(u"\U0001F600")]);
}

TEST(TelUri, KeepsDigitsAndPlusOnly) {
  struct Case {
    string phone, uri;
  };
  const Case cases[] = {
      {"+213 (0) 555-12.34.56", "tel:+2130555123456"},
      {" 0555 12 34 56 ", "tel:0555123456"},
      {"", "tel:"},
      {"ext. 12", "tel:12"},
  };
  for (const auto& c : cases) EXPECT_EQ(app::telUri(c.phone), c.uri) << c.phone;
}

TEST(ResolveAvatarUrl, RelativePathsGoToTheApiServerWithoutItsBasePath) {
  const string base = "https://api.example.test:8443/api/v1";
  struct Case {
    nlohmann::json value;
    optional<string> url;
  };
  const Case cases[] = {
      {"files/a.jpg", "https://api.example.test:8443/files/a.jpg"},
      {" /files/b.png ", "https://api.example.test:8443/files/b.png"},
      {"https://cdn.example.test/p/1.jpg", "https://cdn.example.test/p/1.jpg"},
      {"http://cdn.example.test/p/2.jpg", "http://cdn.example.test/p/2.jpg"},
      {"   ", nullopt},
      {"", nullopt},
      {nullptr, nullopt},
      {42, nullopt},
      {nlohmann::json::object({{"url", "x"}}), nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value.dump());
    EXPECT_EQ(app::resolveAvatarUrlAgainst(base, c.value), c.url);
  }
  EXPECT_EQ(app::resolveAvatarUrlAgainst("http://10.0.0.5/api/v1", "u/1.png"), "http://10.0.0.5/u/1.png");
}

}  // namespace
