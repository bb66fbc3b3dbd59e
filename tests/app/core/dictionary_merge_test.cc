/*
 * Feeds small in-memory JSON dictionaries to the merger and checks which errors or entries come
 * out, then checks the C++ text written for a table of entries. A merge yields a list of errors
 * and a list of entries, and the tests read the entries only once the errors are known to be
 * empty. Placeholder parsing has its own test because the merge compares those names between
 * languages. The writer tests take hand-made entries, so they do not depend on a merge.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/i18n/gen/dictionary_merge.h"
#include "base/i18n/gen/strings_table_writer.h"

namespace app {
namespace {

// One faulty input and the fragments its errors must hold. Fragments are enough, so a case can
// leave out wording it does not test, such as the file name.
struct BadCase {
  const char* name;
  std::vector<DictionarySource> sources;
  std::vector<std::string> expected;  // each must appear in one error, one error each
};

// Valid in itself, with the three languages and no placeholders, so in the two-file case the
// repeated key is the only thing to report.
const char* kGood = R"({"tabHome": {"en": "Home", "fr": "Accueil", "ar": "الرئيسية"}})";

// Each case breaks one rule and leaves the rest of the entry valid, because a second fault would
// add an error and upset the count. The duplicate in two files is reported against the later one:
// fleet.json comes second, so its name leads the message and core.json stands in the brackets.
TEST(DictionaryMerge, BrokenRulesAreReportedWithFileAndKey) {
  const std::vector<BadCase> cases = {
      {"key in two files",
       {{"core.json", kGood}, {"fleet.json", R"({"tabHome": {"en": "H", "fr": "H", "ar": "H"}})"}},
       {"fleet.json: key \"tabHome\" is defined twice (also in core.json)"}},
      {"key twice in one file",
       {{"a.json", R"({"k": {"en": "a", "fr": "a", "ar": "a"}, "k": {"en": "b", "fr": "b", "ar": "b"}})"}},
       {"a.json: key \"k\" is defined twice"}},
      {"language twice", {{"a.json", R"({"k": {"en": "a", "en": "b", "fr": "a", "ar": "a"}})"}},
       {"key \"k\" gives \"en\" twice"}},
      {"missing language", {{"a.json", R"({"k": {"en": "a", "fr": "b"}})"}}, {"key \"k\" has no \"ar\" text"}},
      {"two missing languages", {{"a.json", R"({"k": {"fr": "b"}})"}},
       {"key \"k\" has no \"en\" text", "key \"k\" has no \"ar\" text"}},
      {"empty text", {{"a.json", R"({"k": {"en": "a", "fr": "", "ar": "c"}})"}},
       {"key \"k\" has an empty \"fr\" text"}},
      {"text not a string", {{"a.json", R"({"k": {"en": "a", "fr": "b", "ar": 3}})"}},
       {"\"ar\" text that is not a string"}},
      {"unknown language", {{"a.json", R"({"k": {"en": "a", "fr": "b", "ar": "c", "de": "d"}})"}},
       {"unknown language \"de\""}},
      {"renamed placeholder", {{"a.json", R"({"k": {"en": "{n} left", "fr": "{count} restants", "ar": "{n}"}})"}},
       {"placeholders of \"fr\" {count} differ from \"en\" {n}"}},
      {"dropped placeholder", {{"a.json", R"({"k": {"en": "After {date}", "fr": "Après {date}", "ar": "بعد"}})"}},
       {"placeholders of \"ar\" {} differ from \"en\" {date}"}},
      {"added placeholder", {{"a.json", R"({"k": {"en": "Late", "fr": "En retard {n}", "ar": "متأخر"}})"}},
       {"placeholders of \"fr\" {n} differ"}},
      {"value not an object", {{"a.json", R"({"k": "Home"})"}}, {"key \"k\" must map to an object"}},
      {"file not an object", {{"a.json", R"(["k"])"}}, {"a.json: the file must hold one JSON object"}},
      {"file not JSON", {{"a.json", R"({"k": {"en": "a",)"}}, {"a.json: not valid JSON"}},
      {"empty key", {{"a.json", R"({"": {"en": "a", "fr": "a", "ar": "a"}})"}}, {"a key is empty"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto merged = mergeDictionaries(c.sources);
    // Stops the test when the count differs. Each case expects at least one error, so past this
    // line the list is not empty and front() below may be called.
    ASSERT_EQ(merged.errors.size(), c.expected.size()) << (merged.errors.empty() ? "" : merged.errors.front());
    for (const auto& part : c.expected) {
      bool found = false;
      // Looks through the whole list, so the order of the errors does not matter. For two missing
      // languages, "en" and "ar" may be reported either way round.
      for (const auto& error : merged.errors) found = found || error.find(part) != std::string::npos;
      EXPECT_TRUE(found) << "no error holds: " << part << "\nfirst error: " << merged.errors.front();
    }
  }
}

// The keys come out in one order across files, whatever the order of the files or of the keys
// within them: "zeta" is read first and ends last. The languages of "beta" are also shuffled, and
// "{n}" stands at different places in "zeta", which is no error.
TEST(DictionaryMerge, GoodFilesMergeSortedByKey) {
  const auto merged = mergeDictionaries({
      {"b.json",
       R"({"zeta": {"en": "Z {n}", "fr": "{n} Z", "ar": "ز {n}"}, "Alpha": {"en": "A", "fr": "A", "ar": "أ"}})"},
      {"a.json", R"({"beta": {"ar": "ب", "en": "B", "fr": "B"}})"},
  });
  ASSERT_TRUE(merged.errors.empty()) << merged.errors.front();
  // Must hold before the entries are read by index.
  ASSERT_EQ(merged.entries.size(), 3u);
  EXPECT_EQ(merged.entries[0].key, "Alpha");  // byte order: upper case first
  EXPECT_EQ(merged.entries[1].key, "beta");
  EXPECT_EQ(merged.entries[1].en, "B");
  EXPECT_EQ(merged.entries[1].ar, "ب");
  EXPECT_EQ(merged.entries[2].key, "zeta");
  EXPECT_EQ(merged.entries[2].fr, "{n} Z");
}

// The result is a set, so "{n} of {total}, {n} again" gives two names. A brace pair counts only
// around a plain name: "{}", "{ n }" and "{n-1}" give nothing, while "{{n}}" still gives "n" from
// its inner pair.
TEST(DictionaryMerge, PlaceholderNames) {
  const std::vector<std::pair<std::string, std::set<std::string>>> cases = {
      {"Try again in {n} seconds.", {"n"}},
      {"{n} of {total}, {n} again", {"n", "total"}},
      {"{first_name}{id2}", {"first_name", "id2"}},
      {"{{n}}", {"n"}},
      {"no braces", {}},
      {"{}", {}},
      {"{ n }", {}},
      {"{n", {}},
      {"{n-1}", {}},
  };
  for (const auto& [text, names] : cases) EXPECT_EQ(placeholdersOf(text), names) << text;
}

// Bytes outside printable ASCII become three-digit octal escapes: "é" is the bytes C3 A9, hence
// \303\251. An octal escape ends after three digits, so the "b" after \012 stays a letter, where a
// hex escape would swallow it. Question marks are escaped so that two in a row cannot start a
// trigraph.
TEST(StringsTableWriter, LiteralsKeepEveryByte) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"Home", R"("Home")"},
      {"say \"hi\" \\ now", R"("say \"hi\" \\ now")"},
      {"é", R"("\303\251")"},
      {"a\nb\tc", R"("a\012b\011c")"},
      {"?\?=", R"("\?\?=")"},
      {"", R"("")"},
  };
  for (const auto& [text, literal] : cases) EXPECT_EQ(cppStringLiteral(text), literal) << text;
}

// Finds each row by its key and compares positions, so the text around the rows may change freely.
// In the length check, the quoted "é" is four bytes: two quotes and two bytes for the letter.
TEST(StringsTableWriter, SourceDefinesTheTableInOrder) {
  const std::string source = stringsTableSource({{"a", "A", "Af", "Aa"}, {"b", "B", "Bf", "Ba"}});
  const auto first = source.find(R"({std::string_view("a", 1),)");
  const auto second = source.find(R"({std::string_view("b", 1),)");
  ASSERT_NE(first, std::string::npos);
  ASSERT_NE(second, std::string::npos);
  EXPECT_LT(first, second);
  // The length written is that of the text, not of its escaped literal.
  EXPECT_NE(stringsTableSource({{"k", "\"é\"", "", ""}}).find(R"(std::string_view("\"\303\251\"", 4))"),
            std::string::npos);
  EXPECT_NE(source.find("compiledTranslationEntries()"), std::string::npos);
}

}  // namespace
}  // namespace app
