// What a custom field may hold once typed (keys, shown texts and the stored value by the
// field's type) and the international number a WhatsApp chat is opened with.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "data/crm/crm_fields.h"
#include "data/crm/crm_whatsapp.h"

namespace {

using nlohmann::json;

TEST(CrmFieldsRules, KeysAndShownTexts) {
  EXPECT_EQ(app::crmFieldsKey("  Payment   Terms "), "payment_terms");
  EXPECT_EQ(app::crmFieldsKey("   "), "");
  EXPECT_EQ(app::crmFieldsKey(std::string(60, 'A')), std::string(48, 'a'));
  EXPECT_EQ(app::crmFieldsKey("Délai\tDE paiement"), "délai_de_paiement");
  EXPECT_EQ(app::crmFieldsText(json()), "");
  EXPECT_EQ(app::crmFieldsText(json(true)), "true");
  EXPECT_EQ(app::crmFieldsText(json(false)), "false");
  EXPECT_EQ(app::crmFieldsText(json(42)), "42");
  EXPECT_EQ(app::crmFieldsText(json(3.5)), "3.5");
  EXPECT_EQ(app::crmFieldsText(json("30 days")), "30 days");
}

TEST(CrmFieldsRules, TypedTextStoredByTheFieldsType) {
  const struct {
    json current;
    std::string typed;
    json stored;
  } cases[] = {
      // a number field reads a decimal comma
      {json(2), "3,5", json(3.5)},
      {json(2), " 7 ", json(7)},
      {json(2.5), "abc", json("abc")},
      {json(2), "1e400", json("1e400")},
      // a text field stays a text, digits and all
      {json("x"), "0550123456", json("0550123456")},
      {json("x"), "42", json("42")},
      {json("x"), "3,5", json("3,5")},
      // a truth field takes true only for "true"
      {json(false), "true", json(true)},
      {json(true), "yes", json(false)},
      {json(true), "TRUE", json(false)},
      // a new field: a number only in its plain decimal form
      {json(), "42", json(42)},
      {json(), "0", json(0)},
      {json(), "-12", json(-12)},
      {json(), "0.25", json(0.25)},
      {json(), "007", json("007")},
      {json(), "+42", json("+42")},
      {json(), "3.50", json("3.50")},
      {json(), "3,5", json("3,5")},
      {json(), "-0", json("-0")},
      {json(), "12345678901234567890", json("12345678901234567890")},
      {json(), "123456789012345", json(123456789012345)},
      {json(), "1234567890123456", json("1234567890123456")},
      {json(), "0550123456", json("0550123456")},
      {json(), "30 days", json("30 days")},
  };
  for (const auto& c : cases) {
    const json stored = app::crmFieldsCoerce(c.current, c.typed);
    EXPECT_EQ(stored, c.stored) << c.current.dump() << " + \"" << c.typed << "\" gave " << stored.dump();
    EXPECT_EQ(stored.type(), c.stored.type()) << c.typed;
  }
}

TEST(CrmWhatsApp, NumbersAndLinks) {
  const struct {
    std::optional<std::string> number;
    std::optional<std::string> digits;
  } cases[] = {
      {"05 50 12 34 56", "213550123456"},
      {"+213 550 12 34 56", "213550123456"},
      {"5501234567", "5501234567"},
      {"12345678", std::nullopt},
      {"123456789", "123456789"},
      // other scripts' digits are not read: only ASCII digits count
      {"\u0660\u0665\u0665\u0660\u0661\u0662\u0663\u0664\u0665\u0666", std::nullopt},
      {"", std::nullopt},
      {std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(app::crmWhatsAppNumber(c.number), c.digits) << c.number.value_or("(none)");
  EXPECT_EQ(app::crmWhatsAppUri(std::nullopt), std::nullopt);
  EXPECT_EQ(app::crmWhatsAppUri("12345678"), std::nullopt);
  EXPECT_EQ(app::crmWhatsAppUri("0550 12 34 56"), "https://wa.me/213550123456");
}

}  // namespace
