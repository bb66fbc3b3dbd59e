// The rental note sheet's state without widgets: the typed numbers, the initial state of
// both modes, the tariff offered as the basis and the engin change, the pumps on offer,
// the customer rule and the draft each mode sends.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "features/rentals/rental_note_form.h"

namespace {

// A rate left empty means the vehicle has no tariff for that basis, which is different from a rate
// of 0.
app::ApiVehicle formVehicle(const char* id, const char* name, const char* category, std::optional<double> perDay,
                            std::optional<double> perM3, const char* plate = "") {
  app::ApiVehicle vehicle;
  vehicle.id = id;
  vehicle.name = name;
  vehicle.category = category;
  vehicle.plate = plate;
  vehicle.rentalDayRate = perDay;
  vehicle.rentalVolumeRate = perM3;
  return vehicle;
}

// A fixed day keeps the results independent of the clock; it shows up only where the period handed
// in cannot be read.
const Glib::Date kToday(20, Glib::Date::JUNE, 2024);

}  // namespace

// Comma and point both read, and outer blanks are dropped, but a blank inside or an exponent makes
// the text unreadable. Whole numbers round halves away from zero: 2.5 gives 3 and -2.5 gives -3.
// The twenty nines read as 1e20, which is beyond a 64-bit integer, so only the whole reading is
// empty.
TEST(RentalNoteForm, TypedNumbersReadInPlainDecimalNotation) {
  const struct {
    const char* text;
    std::optional<double> dec;
    std::optional<std::int64_t> whole;
  } cases[] = {
      {"1,5", 1.5, 2},   {" 12.35 ", 12.35, 12}, {"2.5", 2.5, 3},   {"-2.5", -2.5, -3},
      {"1 000", {}, {}}, {"", {}, {}},           {"1e3", {}, {}},   {"abc", {}, {}},
      {"0", 0, 0},       {"366", 366, 366},      {"1e400", {}, {}}, {"99999999999999999999", 1e20, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(app::rentalDec(c.text), c.dec);
    EXPECT_EQ(app::rentalInt(c.text), c.whole);
  }
  EXPECT_EQ(app::rentalNumOrEmpty(1234.56), "1234.6");
  EXPECT_EQ(app::rentalNumOrEmpty(850), "850");
  EXPECT_EQ(app::rentalNumOrEmpty(std::nullopt), "");
  // 2024 is a leap year, so 29 February exists; the list below has the same day in 2023, a month
  // 13, a short year and trailing text, and each must be refused.
  EXPECT_EQ(app::rentalDayOf("2024-02-29"), Glib::Date(29, Glib::Date::FEBRUARY, 2024));
  for (const char* odd : {"2023-02-29", "2024-13-01", "24-05-01", "2024-05-01T00", "yesterday", ""})
    EXPECT_FALSE(app::rentalDayOf(odd)) << odd;
  EXPECT_EQ(app::rentalDayText(Glib::Date(3, Glib::Date::MAY, 2024)), "2024-05-03");
}

// With a booking, the hours, volume and tariff are filled from it and its pump, and the references
// count as complete without an engin of the form's own. The stored double for 12.35 lies just
// under that value, so one decimal gives 12.3.
TEST(RentalNoteForm, TheInitialStateOfBothModes) {
  app::PumpBooking booking;
  booking.id = "b1";
  booking.hours = 4;
  booking.volumeM3 = 12.35;
  booking.vehicleId = "p1";
  const auto forBooking = app::RentalNoteForm::start(booking, formVehicle("p1", "Pompe 42", "pump", 1234.56, 850), {},
                                                     "2024-05-03..2024-05-03", kToday);
  EXPECT_EQ(forBooking.basis, "day");
  EXPECT_EQ(forBooking.days, "1");
  EXPECT_EQ(forBooking.hours, "4");
  EXPECT_EQ(forBooking.volume, "12.3");  // one decimal, as the field offers it
  EXPECT_EQ(forBooking.price, "1234.6");
  EXPECT_EQ(forBooking.tva, "0");
  EXPECT_TRUE(forBooking.issueNow);
  EXPECT_FALSE(forBooking.enginId);
  EXPECT_TRUE(forBooking.refsOk());

  app::PumpBooking noPump;
  noPump.id = "b2";
  const auto withoutPump = app::RentalNoteForm::start(noPump, std::nullopt, {}, "2024-05-03", kToday);
  EXPECT_EQ(withoutPump.price, "");
  EXPECT_FALSE(withoutPump.tariffOf("day"));
  EXPECT_EQ(withoutPump.hours, "");

  // A period offers its first day. With no booking, the references are still to be chosen.
  const auto standalone = app::RentalNoteForm::start(std::nullopt, std::nullopt, {}, "2024-05-01..2024-05-31", kToday);
  EXPECT_EQ(standalone.dayText(), "2024-05-01");
  EXPECT_FALSE(standalone.refsOk());
  EXPECT_EQ(app::RentalNoteForm::start(std::nullopt, std::nullopt, {}, "someday", kToday).dayText(), "2024-06-20");
  // A vehicle handed in without a booking is preselected, and its day rate becomes the price.
  const auto handed = app::RentalNoteForm::start(std::nullopt, formVehicle("p1", "Pompe 42", "pump", 900, {}), {},
                                                 "2024-05-03", kToday);
  EXPECT_EQ(handed.enginId, "p1");
  EXPECT_EQ(handed.price, "900");
}

// Changing the basis always takes the new tariff, even over a typed price. Changing the engin does
// so only while the price still equals the tariff last offered: 850 gives way to p2's missing
// volume rate and turns empty, but a typed 32 survives the move back to p1.
TEST(RentalNoteForm, TheBasisAndTheEnginOfferTheirTariffs) {
  const std::vector<app::ApiVehicle> fleet = {formVehicle("p1", "Pompe 42", "pump", 45, 850),
                                              formVehicle("p2", "Pompe 36", "pump", 30, std::nullopt)};
  auto form = app::RentalNoteForm::start(std::nullopt, std::nullopt, fleet, "2024-05-03", kToday);
  EXPECT_EQ(form.price, "");
  form.pickPump(std::string("p1"));
  EXPECT_EQ(form.price, "45") << "an untouched (empty) price takes the tariff";
  form.price = "50";
  form.pickBasis("volume");
  EXPECT_EQ(form.price, "850") << "switching basis replaces a typed price";
  form.pickPump(std::string("p2"));
  EXPECT_EQ(form.price, "") << "the untouched tariff goes with its engin";
  form.pickBasis("day");
  EXPECT_EQ(form.price, "30");
  form.price = "32";
  form.pickPump(std::string("p1"));
  EXPECT_EQ(form.price, "32") << "a changed price stays";
  // The error is set by hand to show that picking the current basis returns without touching
  // anything, whereas a real change clears it.
  form.errorKey = "bonNeedRefs";
  form.pickBasis("day");
  EXPECT_EQ(form.errorKey, "bonNeedRefs") << "the same basis changes nothing";
  form.pickBasis("volume");
  EXPECT_FALSE(form.errorKey);
  // The switch to volume had just put p1's 850 in place, untouched, so it leaves with the pump.
  form.pickPump(std::nullopt);
  EXPECT_EQ(form.price, "");
}

// Of two entries with id p2 the first is kept. The mixer of the fleet is left out, but x9 is
// offered despite its category because it was handed in at the start.
TEST(RentalNoteForm, ThePumpsOnOfferArePumpsOnceEachSortedByName) {
  const std::vector<app::ApiVehicle> fleet = {
      formVehicle("p2", "Zeta pompe", "pump", {}, {}), formVehicle("m1", "Toupie 1", "mixer", {}, {}),
      formVehicle("p1", "Alpha", "pump", {}, {}, "12-345"), formVehicle("p2", "Zeta again", "pump", {}, {}),
      formVehicle("p3", "Beta", "pump", {}, {})};
  const auto form = app::RentalNoteForm::start(std::nullopt, formVehicle("x9", "Lent mixer", "mixer", {}, {}), fleet,
                                               "2024-05-03", kToday);
  std::vector<std::string> names;
  for (const auto& vehicle : form.pumpChoices()) names.push_back(vehicle.id + " " + vehicle.name);
  EXPECT_EQ(names, (std::vector<std::string>{"p1 Alpha", "p3 Beta", "x9 Lent mixer", "p2 Zeta pompe"}));
}

// A site belongs to one customer, so it is dropped when the customer's id changes; picking the
// same id again must not lose it.
TEST(RentalNoteForm, AnotherCustomerClearsTheSiteAndTheSameKeepsIt) {
  auto form = app::RentalNoteForm::start(std::nullopt, std::nullopt, {}, "2024-05-03", kToday);
  form.pickCustomer("c1", "Sarl Batir");
  form.siteId = "s1";
  form.pickCustomer("c1", "Sarl Batir");
  EXPECT_EQ(form.siteId, "s1");
  form.pickCustomer("c2", "Cosider");
  EXPECT_FALSE(form.siteId);
  EXPECT_EQ(form.customerName, "Cosider");

  // Sites of another customer or of none are left out. "B" comes before "b" although it is listed
  // later, as in plain byte order.
  std::vector<app::ConstructionSite> sites(4);
  sites[0].id = "s1", sites[0].name = "b", sites[0].customerId = "c1";
  sites[1].id = "s2", sites[1].name = "B", sites[1].customerId = "c1";
  sites[2].id = "s3", sites[2].name = "a", sites[2].customerId = "c2";
  sites[3].id = "s4", sites[3].name = "A", sites[3].customerId = std::nullopt;
  std::vector<std::string> ids;
  for (const auto& site : app::customerSitesByName(sites, "c1")) ids.push_back(site.id);
  EXPECT_EQ(ids, (std::vector<std::string>{"s2", "s1"}));
}

// draft() returns nothing and sets errorKey when something is lacking, and clears the key when it
// succeeds.
TEST(RentalNoteForm, TheDraftOfEachModeAndWhatStopsIt) {
  app::PumpBooking booking;
  booking.id = "b1";
  booking.hours = 6;
  auto forBooking = app::RentalNoteForm::start(booking, std::nullopt, {}, "2024-05-03", kToday);
  EXPECT_FALSE(forBooking.draft());
  // The days already hold "1" here; it is the empty price that stops the draft, under the same
  // key.
  EXPECT_EQ(forBooking.errorKey, "bonNeedDays");
  forBooking.days = "2";
  forBooking.price = "1 000";
  EXPECT_FALSE(forBooking.amounts()) << "a blank inside does not read";
  forBooking.price = "0";
  EXPECT_FALSE(forBooking.amounts());
  forBooking.price = "1,5";
  ASSERT_TRUE(forBooking.amounts());
  // Two days at 1,5 make 3 before tax.
  EXPECT_EQ(forBooking.amounts()->amountHt, 3);
  // An empty VAT field and blank notes are left out of the body. The volume is sent although the
  // basis is the day, since it was filled in.
  forBooking.tva = "";
  forBooking.notes = "   ";
  forBooking.volume = "12,35";
  const auto draft = forBooking.draft();
  ASSERT_TRUE(draft);
  EXPECT_FALSE(forBooking.errorKey);
  EXPECT_EQ(draft->body().dump(),
            R"({"basis":"day","days":2,"hours":6.0,"volumeM3":12.35,"unitPrice":1.5,"issue":true})");
  // On the volume basis the body has no days, and a note not to be issued at once carries no
  // "issue" member at all.
  forBooking.pickBasis("volume");
  forBooking.price = "850";
  forBooking.volume = "";
  forBooking.issueNow = false;
  EXPECT_FALSE(forBooking.draft());
  EXPECT_EQ(forBooking.errorKey, "bonNeedVolume");
  // Unrounded, 0.04 × 850 would be 34; the expected 0 fits a quantity rounded to one decimal
  // before it is priced. The body still sends 0.04 as typed, and a total of 0 does not stop the
  // draft.
  forBooking.volume = "0.04";
  ASSERT_TRUE(forBooking.amounts());
  EXPECT_EQ(forBooking.amounts()->amountTtc, 0);
  // The empty VAT field still counts as 0 and sends no rate.
  EXPECT_EQ(forBooking.draft()->body().dump(), R"({"basis":"volume","hours":6.0,"volumeM3":0.04,"unitPrice":850.0})");
  // A typed 0 is sent as a rate, unlike the empty field.
  forBooking.tva = "0";
  EXPECT_NE(forBooking.draft()->body().dump().find(R"("tvaRate":0.0)"), std::string::npos);

  // Without a booking the body also names the vehicle, the customer and the day. The pump alone is
  // not enough: the draft stops until a customer is picked. Notes lose their outer blanks.
  auto standalone = app::RentalNoteForm::start(std::nullopt, std::nullopt,
                                               {formVehicle("p1", "Pompe 42", "pump", 45, {})}, "2024-05-03", kToday);
  standalone.pickPump(std::string("p1"));
  standalone.tva = "19";
  EXPECT_FALSE(standalone.draft());
  EXPECT_EQ(standalone.errorKey, "bonNeedRefs");
  standalone.pickCustomer("c1", "Sarl Batir");
  standalone.notes = " Sortie sans réservation ";
  EXPECT_EQ(
      standalone.draft()->body().dump(),
      R"({"basis":"day","days":1,"unitPrice":45.0,"tvaRate":19.0,"notes":"Sortie sans réservation","issue":true,"vehicleId":"p1","customerId":"c1","date":"2024-05-03"})");
  // The site is optional, so the draft above went through without one; once chosen, it is sent
  // just before the date.
  standalone.siteId = "s1";
  EXPECT_NE(standalone.draft()->body().dump().find(R"("constructionSiteId":"s1","date":"2024-05-03")"),
            std::string::npos);
}
