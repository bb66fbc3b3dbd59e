/*
 * Checks the compiled dictionary as data, then the ways of reading it. The dictionary test walks
 * the table once and holds every entry to the same rules, using the small UTF-8 scanners at the
 * top to judge the Arabic texts. The lookup tests go from a hand-made table, where a text can be
 * missing, to tr on the compiled one and to Translator, which asks a callback for the language.
 * The last test stands outside the namespace and covers filling a placeholder in a finished text.
 */
#include <glib.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/i18n/gen/dictionary_merge.h"
#include "base/i18n/language.h"
#include "base/i18n/tr.h"
#include "base/i18n/translations.h"
#include "base/i18n/translator.h"
#include "text/filled_text.h"

namespace app {
namespace {

// The range takes in the tatweel at 0x0640 as well, but not the vowel marks from 0x064B on, nor
// Arabic punctuation such as the comma at 0x060C.
bool isArabicLetter(gunichar c) { return c >= 0x0621 && c <= 0x064A; }

bool hasArabicLetter(std::string_view text) {
  // The copy supplies the closing zero byte the loop stops at; a string_view does not promise one.
  const std::string s(text);
  for (const char* p = s.c_str(); *p != '\0'; p = g_utf8_next_char(p))
    if (isArabicLetter(g_utf8_get_char(p))) return true;
  return false;
}

// A text of signs only (a separator, an ellipsis) reads the same in every language.
bool hasLetter(std::string_view text) {
  const std::string s(text);
  for (const char* p = s.c_str(); *p != '\0'; p = g_utf8_next_char(p))
    if (g_unichar_isalpha(g_utf8_get_char(p))) return true;
  return false;
}

// The tatweel only stretches the letter before it ("لـ"); anywhere else it is a stray stroke.
bool hasStrayTatweel(std::string_view text) {
  const std::string s(text);
  // Starting from 0, which is no letter, makes a tatweel at the very start of a text count as
  // stray. In "لـ" the character before it is 0x0644, inside the letter range, so that one passes.
  gunichar before = 0;
  for (const char* p = s.c_str(); *p != '\0'; p = g_utf8_next_char(p)) {
    const gunichar c = g_utf8_get_char(p);
    if (c == 0x0640 && !isArabicLetter(before) && before != 0x0640) return true;
    before = c;
  }
  return false;
}

TEST(CompiledDictionary, EveryKeyHasThreeCompleteMatchingTexts) {
  const auto table = Translations::compiled();
  ASSERT_GT(table.size(), 0u);
  std::string_view previous;
  for (const auto& entry : table.entries()) {
    SCOPED_TRACE(std::string(entry.key));
    // The strict comparison catches a wrong order and a duplicate in one step. Because previous
    // starts out empty, it also rejects an empty first key.
    EXPECT_LT(previous, entry.key) << "keys must be sorted and unique";
    previous = entry.key;
    for (const auto language : supportedLanguages) {
      const std::string_view text = entry.text(language);
      EXPECT_FALSE(text.empty()) << language;
      // The length is passed because the view need not end in a zero byte; with a length given, a
      // zero byte inside the text fails the check too.
      EXPECT_TRUE(g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr)) << language;
    }
    // English is the reference for both comparisons, so a placeholder lost or added in one
    // translation shows up against it.
    EXPECT_EQ(placeholdersOf(entry.fr), placeholdersOf(entry.en));
    EXPECT_EQ(placeholdersOf(entry.ar), placeholdersOf(entry.en));
    // Either text having a letter is enough to demand Arabic, so a translation left in Latin
    // letters fails, while an entry of signs alone is let through.
    if (hasLetter(entry.en) || hasLetter(entry.ar))
      EXPECT_TRUE(hasArabicLetter(entry.ar)) << "the Arabic text is not Arabic: " << entry.ar;
    EXPECT_FALSE(hasStrayTatweel(entry.ar)) << "a tatweel outside a word: " << entry.ar;
    // Comparing addresses shows that the search reaches this very entry of the table and not
    // merely one with equal texts.
    EXPECT_EQ(table.find(entry.key), &entry);
  }
}

TEST(CompiledDictionary, HoldsTheCoreKeysWithTheirEnglishTexts) {
  const std::vector<std::pair<const char*, const char*>> english = {
      {"tabHome", "Home"},
      {"tabMap", "Map"},
      {"tabChat", "Chat"},
      {"tabMore", "More"},
      {"w9cUnread", "unread"},
      {"authErrOffline", "Unable to reach the server. Check your connection and try again."},
      {"authErrWrongApp", "This account does not belong in this app. Open the TOLBRENN app for your job."},
      {"isoLoginLocked", "Too many failed sign-in attempts. Try again in {n} seconds."},
      {"accessReqDeclinedUntil",
       "Your access request was declined (the reason was emailed to you). You can ask again after {date}."},
      {"loading", "Loading live data…"},
      {"staleTag", "Stale — last known"},
      {"offlineBanner", "Offline — showing last known data"},
      {"roleLockNoPermission", "Not in your role"},
  };
  for (const auto& [key, text] : english) EXPECT_EQ(tr(key, "en"), text) << key;
}

TEST(Tr, FallsBackToEnglishThenToTheKey) {
  // A small dictionary where one text is missing, which the build never lets through.
  const TranslationEntry entries[] = {
      {"alpha", "Alpha", "", "ألفا"},
      {"beta", "Beta", "Bêta", "بيتا"},
  };
  const Translations table(entries);
  struct Case {
    const char* key;
    const char* language;
    const char* text;
  };
  // "alph" and "alphaa" lie directly beside "alpha" in sort order, so a search that accepted a
  // prefix or the nearest key would fail here. "FR" shows that language codes are compared with
  // their case.
  const std::vector<Case> cases = {
      {"beta", "fr", "Bêta"},   {"beta", "ar", "بيتا"},   {"beta", "en", "Beta"},
      {"alpha", "fr", "Alpha"},                            // no French text: English
      {"beta", "de", "Beta"},                              // a language the dictionary lacks: English
      {"beta", "FR", "Beta"},   {"gamma", "fr", "gamma"},  // unknown key: the key
      {"", "en", ""},           {"alph", "en", "alph"},   {"alphaa", "en", "alphaa"},
  };
  for (const auto& c : cases) EXPECT_EQ(table.lookup(c.key, c.language), c.text) << c.key << "/" << c.language;
  EXPECT_TRUE(table.contains("alpha"));
  EXPECT_FALSE(table.contains("gamma"));
}

TEST(Tr, ReadsTheCompiledDictionaryInEachLanguage) {
  EXPECT_EQ(tr("tabHome", "en"), "Home");
  EXPECT_EQ(tr("tabHome", "fr"), "Accueil");
  EXPECT_EQ(tr("tabHome", "ar"), "الرئيسية");
  EXPECT_EQ(tr("tabHome", "de"), "Home");
  EXPECT_EQ(tr("supSt_NOT_A_CODE", "ar"), "supSt_NOT_A_CODE");
  // tr hands the placeholder on unfilled; putting the number in is a separate step for the caller.
  EXPECT_NE(tr("isoLoginLocked", "fr").find("{n}"), std::string::npos);
}

TEST(Translator, ReadsTheLanguageAtEachCall) {
  std::string language = "ar";
  // The lambda captures the variable by reference, so the assignments below reach the translator
  // without building a new one.
  const Translator t([&language] { return language; });
  EXPECT_EQ(t("tabMore"), tr("tabMore", "ar"));
  language = "fr";
  EXPECT_EQ(t("tabMore"), "Plus");
  EXPECT_EQ(t.language(), "fr");
  language = "xx";
  // An unknown code reads as English here, whereas normalizeLanguage turns it into "ar".
  EXPECT_EQ(t("tabMore"), "More");
  EXPECT_EQ(t("planAudit_NEVER_SEEN"), "planAudit_NEVER_SEEN");
  EXPECT_TRUE(t.has("tabMore"));
  EXPECT_FALSE(t.has("planAudit_NEVER_SEEN"));
  // An empty source is refused at construction, not at the first text asked for.
  EXPECT_THROW(Translator(Translator::LanguageSource{}), std::invalid_argument);
}

TEST(NormalizeLanguage, OnlyTheExactSupportedCodesSurvive) {
  // Nothing is trimmed, lowered or cut at the region: "fr " and "en-US" both end up as the default
  // "ar", not as the language they resemble.
  const std::vector<std::pair<const char*, const char*>> cases = {
      {"en", "en"},    {"fr", "fr"},    {"ar", "ar"}, {"de", "ar"},  {"FR", "ar"},  {"En", "ar"},
      {"en-US", "ar"}, {"fr_FR", "ar"}, {"", "ar"},   {" fr", "ar"}, {"fr ", "ar"}, {"arabic", "ar"},
  };
  for (const auto& [code, normal] : cases) EXPECT_EQ(normalizeLanguage(code), normal) << "'" << code << "'";
  EXPECT_EQ(defaultLanguage, "ar");
  EXPECT_EQ(supportedLanguages[0], "en");
  EXPECT_EQ(supportedLanguages[1], "fr");
  EXPECT_EQ(supportedLanguages[2], "ar");
}

}  // namespace
}  // namespace app

TEST(PlaceholderTest, EveryPlaceholderIsFilledOnceLeftToRight) {
  struct Case {
    const char* text;
    const char* placeholder;
    const char* value;
    const char* filled;
  };
  // The scan takes the leftmost match and goes on behind it: in "aaa" the first two letters become
  // "b" and the last stays, giving "ba". In "{{v}}" the match starts at the second brace, so the
  // outer pair remains. An empty placeholder leaves the text as it is.
  const std::vector<Case> cases = {
      {"Approve {name} as {job}?", "{name}", "Ali", "Approve Ali as {job}?"},
      {"{n}/{n}{n", "{n}", "7", "7/7{n"},
      {"no placeholder", "{n}", "3", "no placeholder"},
      {"{v}{v}", "{v}", "", ""},
      {"a {v} b", "{v}", "{v}{v}", "a {v}{v} b"},  // a value holding the placeholder is not filled again
      {"{{v}}", "{v}", "x", "{x}"},
      {"aaa", "aa", "b", "ba"},
      {"text", "", "x", "text"},
      {"", "{v}", "x", ""},
      {"الموافقة على {name}؟", "{name}", "علي", "الموافقة على علي؟"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(fw::filled(c.text, c.placeholder, c.value), c.filled) << c.text << " " << c.placeholder;
}
