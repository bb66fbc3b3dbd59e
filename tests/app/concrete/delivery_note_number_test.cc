// Delivery-note numbers with a fixed clock: the shape that is recognised, the sequence
// that follows, and the same under a French locale.
#include <gtest/gtest.h>

#include "data/concrete/domain/delivery_note_number.h"
#include "support/locale_guard.h"

using std::nullopt;

namespace {

// One second before local midnight: numbering by the UTC day would give the next date in a time
// zone west of Greenwich.
app::LocalClock fixedDay(int year, int month, int day) {
  return [=] { return Glib::DateTime::create_local(year, month, day, 23, 59, 59); };
}

void expectNumbering() {
  struct Case {
    const char* name;
    std::vector<std::optional<std::string>> numbers;
    app::LocalClock clock;
    std::string next;
  };
  // The next number is the highest usable sequence plus one, whatever its date, under the clock's
  // date: 0009 and 0012 give 0013. Four digits are a minimum width, so 10000 follows 9999. A
  // number of the wrong shape is skipped, and so is a sequence that is zero, does not fit 64 bits
  // or has no successor there; with none left, numbering starts at 0001.
  const std::vector<Case> cases = {
      {"an empty list", {}, fixedDay(2026, 3, 5), "BL-20260305-0001"},
      {"lower case and blanks accepted, none skipped",
       {"BL-20260301-0009", nullopt, " bl-20260302-0012 "},
       fixedDay(2026, 3, 5),
       "BL-20260305-0013"},
      {"the sequence does not restart with the day", {"BL-20260304-0007"}, fixedDay(2026, 3, 5), "BL-20260305-0008"},
      {"malformed numbers ignored",
       {"BL-20260304-123", "BL-2026030-1234", "BL-20260304-1234x", "xBL-20260304-1234", "BL-20260304-1234\n5"},
       fixedDay(2026, 3, 5),
       "BL-20260305-0001"},
      {"a sequence of zeros is none", {"BL-20260304-0000"}, fixedDay(2026, 3, 5), "BL-20260305-0001"},
      {"after 9999 comes 10000", {"BL-20260304-9999"}, fixedDay(2026, 3, 5), "BL-20260305-10000"},
      {"the date digits need not be a date", {"BL-20261399-0041"}, fixedDay(2026, 3, 5), "BL-20260305-0042"},
      {"twenty digits do not parse",
       {"BL-20260304-12345678901234567890", "BL-20260304-0003"},
       fixedDay(2026, 3, 5),
       "BL-20260305-0004"},
      {"the 64-bit maximum has no successor",
       {"BL-20260304-9223372036854775807", "BL-20260304-0003"},
       fixedDay(2026, 3, 5),
       "BL-20260305-0004"},
      {"one below the maximum still has one",
       {"BL-20260304-9223372036854775806"},
       fixedDay(2026, 3, 5),
       "BL-20260305-9223372036854775807"},
      {"non-ASCII digits are not digits",
       {"BL-20260304-\xd9\xa1\xd9\xa2\xd9\xa3\xd9\xa4"},
       fixedDay(2026, 3, 5),
       "BL-20260305-0001"},
      {"the year is not padded", {}, fixedDay(999, 1, 2), "BL-9990102-0001"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(app::nextDeliveryNoteNumber(c.numbers, c.clock), c.next);
  }
}

}  // namespace

TEST(DeliveryNoteNumber, NextNumberFollowsTheHighestSequence) { expectNumbering(); }

TEST(DeliveryNoteNumber, NextNumberIgnoresTheProcessLocale) {
  // French formatting groups the digits of large numbers, which must not reach results such as
  // 10000 or the nineteen-digit one.
  testsupport::LocaleGuard french("fr_FR.UTF-8");
  expectNumbering();
}

TEST(DeliveryNoteNumber, SequenceOfOneNumber) {
  struct Case {
    std::optional<std::string> number;
    std::optional<std::int64_t> sequence;
  };
  // Surrounding blanks, lower case and extra leading zeros are accepted, so
  // "\tbl-20260304-00042\n" gives 42. A sequence of zeros gives none, not zero.
  for (const Case& c : {Case{nullopt, nullopt}, Case{"BL-20260304-0042", 42}, Case{"\tbl-20260304-00042\n", 42},
                        Case{"BL 20260304-0042", nullopt}, Case{"BL-20260304-0000", nullopt}, Case{"", nullopt}}) {
    SCOPED_TRACE(c.number.value_or("(none)"));
    EXPECT_EQ(app::deliveryNoteSequence(c.number), c.sequence);
  }
  // The day is taken from the given instant, and 7 is padded to 0007.
  EXPECT_EQ(app::formatDeliveryNote(Glib::DateTime::create_utc(2026, 11, 30, 0, 0, 0), 7), "BL-20261130-0007");
}
