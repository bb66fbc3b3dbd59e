// The printed note's money, file and job names: the money in any locale, a file name that
// no number can steer out of its folder, and the job's reference in its order of choice.
#include <gtest/gtest.h>

#include <clocale>
#include <nlohmann/json.hpp>

#include "data/rentals/rental_money.h"

namespace {

app::RentalNote numbered(const char* json) { return app::RentalNote::fromJson(fw::Json::parse(json)); }

// Sets a locale for one scope and restores the one before.
class ScopedLocale {
 public:
  // The query's result points to storage that a later setlocale call may overwrite, so it is
  // copied into before_ ahead of the change in the body.
  explicit ScopedLocale(const char* name) : before_(std::setlocale(LC_ALL, nullptr)) {
    active_ = std::setlocale(LC_ALL, name) != nullptr;
  }
  ~ScopedLocale() { std::setlocale(LC_ALL, before_.c_str()); }
  bool active() const { return active_; }

 private:
  std::string before_;
  bool active_ = false;
};

}  // namespace

TEST(RentalMoney, WholeValuesHaveNoDecimalsAndGroupsOfThree) {
  const struct {
    std::optional<double> value;
    const char* text;
  } cases[] = {
      {1234567, "1 234 567"},
      {1234.5, "1 234,50"},
      {0.5, "0,50"},
      {12.004, "12,00"},
      {-2500, "-2 500"},
      {std::nullopt, ""},
      {0, "0"},
      {999, "999"},
      {1000, "1 000"},
      {-1234.5, "-1 234,50"},
      {12.345678, "12,35"},
      {10540, "10 540"},
  };
  for (const char* locale : {"C", "fr_FR.UTF-8"}) {
    ScopedLocale scoped(locale);
    if (std::string(locale) != "C") {
      // Without the locale, setlocale changes nothing and the second pass would only repeat the C
      // one, so the test stops here.
      ASSERT_TRUE(scoped.active()) << locale << " is not installed";
    }
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(locale) + " " + c.text);
      EXPECT_EQ(app::bonMoney(c.value), c.text);
    }
  }
}

// Each unsafe byte becomes one underscore: the slash, two dots and slash of "BL/../7" give four,
// and é gives two because UTF-8 stores it in two bytes. The NUL case shows that the name is not
// cut short there.
TEST(RentalMoney, TheShareNameKeepsOnlySafeCharacters) {
  const struct {
    const char* json;
    const char* name;
  } cases[] = {
      {R"({"number": "BL/../7"})", "bon-BL____7.pdf"},
      {R"({"number": ""})", "bon-location.pdf"},
      {R"({"number": "B-12"})", "bon-B-12.pdf"},
      {R"({"number": "a\u0000b\nc_d"})", "bon-a_b_c_d.pdf"},
      {R"({"number": "é"})", "bon-__.pdf"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.json);
    EXPECT_EQ(app::rentalNoteFileName(numbered(c.json)), c.name);
  }
}

// The day is taken in UTC: 00:30 at +01:00 on 3 May is 23:30 on 2 May. The first case has both
// fields and the number wins.
TEST(RentalMoney, TheJobNameTakesTheNumberElseTheDayElseBon) {
  const struct {
    const char* json;
    const char* name;
  } cases[] = {
      {R"({"number": "BL-7", "date": "2024-05-03T10:00:00Z"})", "Rental note-BL-7"},
      {R"({"date": "2024-05-03T00:30:00+01:00"})", "Rental note-2024-05-02"},
      {R"({})", "Rental note-bon"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.json);
    EXPECT_EQ(app::rentalNoteJobName("Rental note", numbered(c.json)), c.name);
  }
}
