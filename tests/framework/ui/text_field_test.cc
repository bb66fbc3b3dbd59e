/*
 * Checks the input fields of the kit: the plain text field with its counter, limit and error line,
 * and the number and phone fields that filter what is typed. The filters are tried twice, first as
 * static functions over tables of text, position and insertion, then through a real entry, where
 * insert_text() takes the same path as typing. No window is needed, since the tests read texts,
 * flags and style classes and not what is drawn.
 */
#include <gtest/gtest.h>
#include <ui/find_widget.h>
#include <ui/number_field.h>
#include <ui/phone_field.h>
#include <ui/text_field.h>

#include <optional>
#include <string>

namespace {

using fw::ui::NumberField;
using fw::ui::PhoneField;
using fw::ui::TextField;

TEST(TextField, CountsUnicodeCharactersNotBytes) {
  TextField field("note", "Note");
  field.setMaxLength(10);
  // Each text is given as UTF-8 bytes with its count of characters: the Arabic word has ten bytes
  // and counts 5, so its counter reads "5/10".
  const std::pair<std::string, int> cases[] = {
      {"", 0},
      {"abc", 3},
      {"\xC3\xA9t\xC3\xA9", 3},                         // "été": é is two bytes, one character
      {"\xD8\xB4\xD8\xA7\xD8\xAD\xD9\x86\xD8\xA9", 5},  // "شاحنة"
      {"A \xD8\xA8 \xC3\xA9", 5},                       // mixed scripts with spaces
  };
  for (const auto& [text, count] : cases) {
    field.setText(text);
    EXPECT_EQ(field.length(), count) << text;
    EXPECT_EQ(field.counterText(), std::to_string(count) + "/10") << text;
  }
}

TEST(TextField, LimitStopsAtTheCharacterCount) {
  TextField field("code", "Code");
  field.setMaxLength(3);
  // Eight bytes for four letters: a limit counted in bytes would cut after one letter and a half,
  // while this one keeps three whole letters. The text is set on the entry itself, so the limit
  // holds there too and not just in setText().
  field.entry().set_text("\xD8\xA7\xD8\xA8\xD8\xAA\xD8\xAB");  // four Arabic letters
  EXPECT_EQ(field.length(), 3);
  EXPECT_EQ(field.counterText(), "3/3");
}

TEST(TextField, CounterIsHiddenUntilAsked) {
  TextField field("name", "Name");
  field.show_all();
  auto* counter = fw::ui::findWidgetAs<Gtk::Label>(field, "name-counter");
  ASSERT_NE(counter, nullptr);
  field.setText("abc");
  EXPECT_FALSE(counter->get_visible());
  field.showCounter(true);
  EXPECT_TRUE(counter->get_visible());
  // With no maximum set the counter gives the bare count, without a slash and limit.
  EXPECT_EQ(counter->get_text(), "3");
}

TEST(TextField, ErrorLineShowsAndClears) {
  TextField field("email", "Email");
  field.show_all();
  auto* error = fw::ui::findWidgetAs<Gtk::Label>(field, "email-error");
  ASSERT_NE(error, nullptr);
  EXPECT_FALSE(error->is_visible());

  field.setError("Enter a valid address");
  EXPECT_TRUE(field.hasError());
  EXPECT_EQ(error->get_text(), "Enter a valid address");
  EXPECT_TRUE(error->is_visible());  // visible up to the field: its footer row shows too
  EXPECT_TRUE(field.entry().get_style_context()->has_class("error"));

  field.clearError();
  EXPECT_FALSE(field.hasError());
  EXPECT_FALSE(error->is_visible());
  EXPECT_FALSE(field.entry().get_style_context()->has_class("error"));
}

// Replacing "a" by "ab" deletes and inserts inside the entry, yet must be signalled as one change:
// two calls, two signals.
TEST(TextField, ChangesAreSignalled) {
  TextField field("title", "Title");
  int changes = 0;
  field.signalChanged().connect([&] { ++changes; });
  field.entry().set_text("a");
  field.entry().set_text("ab");
  EXPECT_EQ(changes, 2);
}

// keep() gets the text already there, the place of the insertion and the inserted text, and gives
// back just the part of the insertion that may go in. For "12.5" with ".7" put at 4, the separator
// is dropped because the text has one already, and "7" remains. An insertion can also break the
// rule by itself: "1.2.3" keeps its first separator and becomes "1.23".
TEST(NumberField, FilterTable) {
  struct Case {
    std::string current;
    int position;
    std::string inserted;
    bool decimals, negative;
    std::string kept;
  } cases[] = {
      {"", 0, "12a3", true, false, "123"},
      {"", 0, "12,5", true, false, "12,5"},
      {"12.5", 4, ".7", true, false, "7"},  // one separator only
      {"", 0, "1.2.3", true, false, "1.23"},
      {"", 0, "3.5", false, false, "35"},  // whole numbers: no separator
      {"", 0, "-4", true, true, "-4"},
      {"", 0, "-4", true, false, "4"},  // no sign unless negatives are allowed
      {"5", 1, "-", true, true, ""},    // the sign only at the start
      {"-5", 0, "1", true, true, ""},   // nothing before the sign
      {"-5", 2, "-", true, true, ""},
      {"", 0, "\xD9\xA3", true, false, ""},  // Arabic-Indic digits are refused: Latin digits only
  };
  for (const auto& c : cases)
    EXPECT_EQ(NumberField::keep(c.current, c.position, c.inserted, c.decimals, c.negative).raw(), c.kept)
        << c.current << " + " << c.inserted;
}

TEST(NumberField, TypedTextIsFilteredAndReadWithoutLocale) {
  NumberField field("volume", "Volume", true, false);
  int position = 0;
  // A length of -1 means up to the terminating zero. The position is read and then moved past what
  // was inserted, so it is set back to 0 before the next use.
  field.entry().insert_text("1x2,5", -1, position);
  EXPECT_EQ(field.text(), "12,5");
  EXPECT_EQ(field.value(), std::optional<double>(12.5));
  field.setText("");
  EXPECT_EQ(field.value(), std::nullopt);
  position = 0;
  field.entry().insert_text(".", -1, position);
  EXPECT_EQ(field.value(), std::nullopt);  // a lone separator is not a number yet
}

// A dropped character is said beside the input, why it was dropped, until an insertion is
// kept whole: "-5" does not silently become "5", nor is "abc" silently lost.
TEST(NumberField, SaysWhyATypedCharacterWasLeftOut) {
  NumberField field("volume", "Volume", true, false);
  field.setRefusalTexts("not a number", "not negative");
  const struct {
    const char* typed;
    const char* text;
    // The steps build on one another in the same field. "-5" leaves "5" with the sign's reason,
    // "abc" adds nothing, "2" makes "52" and clears the error, "1x" keeps the 1 and complains
    // again, and ",5" ends at "521,5" with no error.
    const char* error;
  } steps[] = {
      {"-5", "5", "not negative"},   {"abc", "5", "not a number"}, {"2", "52", ""},
      {"1x", "521", "not a number"}, {",5", "521,5", ""},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.typed);
    // Inserts at the end, counted in characters, as someone typing on would.
    int position = field.entry().get_text_length();
    field.entry().insert_text(step.typed, -1, position);
    EXPECT_EQ(field.text(), step.text);
    EXPECT_EQ(field.error(), step.error);
  }
  const struct {
    const char* inserted;
    const char* kept;
    bool negative;
    // The reason comes from comparing what was inserted with what was kept. A lost minus is
    // "negative" when negatives are not allowed; where they are, as for "5-", the sign was merely
    // misplaced and the text is not a number.
    NumberField::Refusal refusal;
  } reasons[] = {
      {"12", "12", false, NumberField::Refusal::none},
      {"-4", "4", false, NumberField::Refusal::negative},
      {"5-", "5", true, NumberField::Refusal::notANumber},
      {"1.2.3", "1.23", false, NumberField::Refusal::notANumber},
  };
  for (const auto& r : reasons)
    EXPECT_EQ(NumberField::refusalOf(r.inserted, r.kept, r.negative), r.refusal) << r.inserted;
  NumberField silent("count", "Count", false, false);
  int position = 0;
  silent.entry().insert_text("-x3", -1, position);
  EXPECT_EQ(silent.text(), "3");
  EXPECT_EQ(silent.error(), "");  // without texts a refusal stays unsaid
}

// Digits, spaces and the usual punctuation of phone numbers stay and letters go: "tel: 0555" loses
// "tel:" but keeps the space before the digits. A plus is taken once and only at the very start,
// and nothing may be put in front of one.
TEST(PhoneField, FilterTable) {
  const std::tuple<std::string, int, std::string, std::string> cases[] = {
      {"", 0, "+213 (0) 55-12.34", "+213 (0) 55-12.34"},
      {"", 0, "tel: 0555", " 0555"},
      {"0555", 2, "+", ""},
      {"+213", 0, "0", ""},
      {"", 0, "++1", "+1"},
  };
  for (const auto& [current, position, inserted, kept] : cases)
    EXPECT_EQ(PhoneField::keep(current, position, inserted).raw(), kept) << current << " + " << inserted;
}

TEST(PhoneField, TypedTextIsFiltered) {
  PhoneField field("phone", "Phone");
  int position = 0;
  field.entry().insert_text("+33 6a12", -1, position);
  EXPECT_EQ(field.text(), "+33 612");
  EXPECT_EQ(field.entry().get_input_purpose(), Gtk::INPUT_PURPOSE_PHONE);
}

}  // namespace
