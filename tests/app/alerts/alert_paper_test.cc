// Which paper an alert names, and who may renew it; the labels of the rules tab.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "json/json.h"

#include "data/alerts/alert_paper.h"
#include "features/alerts/alert_rule_labels.h"

namespace {

// One alert and the paper expected from it. When expectPaper is false, the expected kind, id and
// paperKind are not compared.
struct PaperCase {
  const char* what;
  std::string title;
  std::optional<std::string> description;
  std::optional<std::string> vehicleId;
  std::optional<std::string> driverId;
  bool expectPaper;
  std::string kind;  // subject kind
  std::string id;
  // Empty when a paper is recognised but its exact kind is not, as with a general word such as
  // "Document".
  std::optional<std::string> paperKind;
};

// Fills in the plain ids and leaves the vehicle and driver references unset, so the table tests
// the ids alone; references have their own test.
app::FleetAlertEntry entryOf(const PaperCase& c) {
  app::FleetAlertEntry entry;
  entry.title = c.title;
  entry.description = c.description;
  entry.vehicleId = c.vehicleId;
  entry.driverId = c.driverId;
  return entry;
}

}  // namespace

TEST(AlertPaper, ReadsThePaperKindFromTheDescriptionThenTheTitle) {
  // The wording decides the subject as well as the kind. "Le permis expire" with v1 alone yields
  // vehicle v1 without a kind; once d1 is present too, it yields driver d1 with "license".
  // Insurance and registration prefer the vehicle and turn to the driver when there is none. The
  // Arabic text contains the word for licence inside the longer phrase for transport
  // authorisation, so the longer phrase has to be tried first.
  const std::vector<PaperCase> cases = {
      {"insurance in any case", "ASSURANCE expirée", std::nullopt, "v1", std::nullopt, true, "vehicle", "v1",
       "insurance"},
      {"the transport authorisation before the bare licence", "Alerte", "رخصة النقل تنتهي قريبا", "v1", std::nullopt,
       true, "vehicle", "v1", "transport_authorization"},
      {"a licence with only a vehicle", "Le permis expire", std::nullopt, "v1", std::nullopt, true, "vehicle", "v1",
       std::nullopt},
      {"a licence with a driver", "Le permis expire", std::nullopt, "v1", "d1", true, "driver", "d1", "license"},
      {"a general word", "Document à revoir", std::nullopt, std::nullopt, "d1", true, "driver", "d1", std::nullopt},
      {"neither id", "Assurance", std::nullopt, std::nullopt, std::nullopt, false, "", "", std::nullopt},
      {"no paper at all", "Excès de vitesse", "120 km/h", "v1", std::nullopt, false, "", "", std::nullopt},
      {"the description before the title", "Vignette", "Contrôle technique dépassé", "v1", std::nullopt, true,
       "vehicle", "v1", "technical_inspection"},
      {"a kind without vehicle goes to the driver", "Carte grise", std::nullopt, std::nullopt, "d1", true, "driver",
       "d1", "registration"},
  };
  for (const PaperCase& c : cases) {
    const std::optional<app::AlertPaper> paper = app::alertPaper(entryOf(c));
    // An assertion here ends the whole test, so cases after a mismatch are not run; the text names
    // the case that failed.
    ASSERT_EQ(paper.has_value(), c.expectPaper) << c.what;
    if (!paper) continue;
    EXPECT_EQ(paper->subjectKind(), c.kind) << c.what;
    EXPECT_EQ(paper->subjectId(), c.id) << c.what;
    EXPECT_EQ(paper->paperKind(), c.paperKind) << c.what;
  }
}

TEST(AlertPaper, TheVehicleReferenceWinsOverTheVehicleIdUnlessItIsEmpty) {
  app::FleetAlertEntry entry;
  entry.title = "Insurance";
  entry.vehicleId = "plain";
  // A reference can carry a name and still have an empty id. The name is no help in finding the
  // vehicle, so the plain id is used.
  entry.vehicle = app::AlertRef{"", "Truck 7", std::nullopt};
  EXPECT_EQ(app::alertPaper(entry)->subjectId(), "plain");
  entry.vehicle = app::AlertRef{"ref", "Truck 7", std::nullopt};
  EXPECT_EQ(app::alertPaper(entry)->subjectId(), "ref");
}

TEST(AlertPaper, OwnerRouteAndTarget) {
  app::FleetAlertEntry vehicle;
  vehicle.title = "Insurance";
  vehicle.vehicleId = "v1";
  const auto insured = app::alertPaper(vehicle);
  EXPECT_EQ(insured->ownerRoute(), "/vehicles/v1");
  // The target repeats subject and paper kind; its fourth member stays empty because the alert
  // names no existing record.
  EXPECT_EQ(insured->target(), (app::RenewTarget{"vehicle", "v1", "insurance", std::nullopt}));
  EXPECT_FALSE(insured->target()->isDriverLicence());

  app::FleetAlertEntry driver;
  driver.title = "Licence";
  driver.driverId = "d1";
  const auto licence = app::alertPaper(driver);
  EXPECT_EQ(licence->ownerRoute(), "/more/drivers/d1");
  EXPECT_TRUE(licence->target()->isDriverLicence());

  // The driver id is still d1, so a paper is found, but a general word gives no kind and so no
  // target.
  driver.title = "Document";
  EXPECT_FALSE(app::alertPaper(driver)->target().has_value()) << "no kind, nothing to renew";
}

// An owner's id is one segment of its page's route: one holding "/", "?" or "%" opens its
// owner's page and no other, and "." or ".." does not climb out of the owners' list.
TEST(AlertPaper, TheOwnerRouteKeepsAHostileIdInOneSegment) {
  // The percent sign itself has to be encoded, or "50%" would leave a broken escape in the route.
  // Dots are unreserved characters that ordinary percent-encoding leaves alone, so "." and ".."
  // need handling of their own.
  const struct {
    const char* id;
    const char* segment;
  } ids[] = {{"a/b", "a%2Fb"}, {"a?b", "a%3Fb"}, {"50%", "50%25"}, {".", "%2E"}, {"..", "%2E%2E"}};
  // Both owners are tried with each id, since vehicles and drivers have different route prefixes.
  for (const auto& c : ids) {
    SCOPED_TRACE(c.id);
    app::FleetAlertEntry vehicle;
    vehicle.title = "Insurance";
    vehicle.vehicleId = c.id;
    ASSERT_TRUE(app::alertPaper(vehicle).has_value());
    EXPECT_EQ(app::alertPaper(vehicle)->ownerRoute(), std::string("/vehicles/") + c.segment);
    app::FleetAlertEntry driver;
    driver.title = "Licence";
    driver.driverId = c.id;
    ASSERT_TRUE(app::alertPaper(driver).has_value());
    EXPECT_EQ(app::alertPaper(driver)->ownerRoute(), std::string("/more/drivers/") + c.segment);
  }
}

// Three conditions have to hold together: a driver as subject, the kind "license", and no record
// id. An empty id string counts as none, while "doc-1" points at a stored record and makes the
// answer false.
TEST(AlertPaper, OnlyALicenceRecordIsADriverLicence) {
  EXPECT_TRUE((app::RenewTarget{"driver", "d1", "license", std::string()}).isDriverLicence());
  EXPECT_FALSE((app::RenewTarget{"driver", "d1", "license", std::string("doc-1")}).isDriverLicence());
  EXPECT_FALSE((app::RenewTarget{"vehicle", "v1", "license", std::nullopt}).isDriverLicence());
  EXPECT_FALSE((app::RenewTarget{"driver", "d1", "insurance", std::nullopt}).isDriverLicence());
}

// The flag matters just for unknown types: "custom.thing" is shown raw when it is true and as
// "Other alert" when it is false. Known types get their translated label either way.
TEST(AlertRuleLabels, EventTypeLabelFallsBackToTheRawTypeOnlyWhenAllowed) {
  EXPECT_EQ(app::alertEventTypeLabel("vehicle.overspeed", false, "en"), "Overspeed");
  EXPECT_EQ(app::alertEventTypeLabel("hse.training_expiring", true, "fr"), "Formation bientôt expirée");
  EXPECT_EQ(app::alertEventTypeLabel("custom.thing", true, "en"), "custom.thing");
  EXPECT_EQ(app::alertEventTypeLabel("custom.thing", false, "en"), "Other alert");
}

TEST(AlertRuleLabels, ParamsLineInFieldOrderWithIsolatedValues) {
  const auto trigger = app::AlertTrigger::fromJson(fw::Json::parse(R"({
    "eventType": "vehicle.overspeed",
    "fields": [
      {"key": "speed", "label": {"en": "Speed", "fr": "Vitesse"}, "unit": {"en": "km/h", "fr": "km/h"},
       "min": 0, "max": 200, "default": 90},
      {"key": "minutes", "label": {"en": "Duration", "fr": "Durée"}, "unit": {"en": "min", "fr": "min"},
       "min": 1, "max": 60, "default": 5}
    ]})"));
  ASSERT_TRUE(trigger);
  // The conditions hold no minutes, so the field's default of 5 fills the gap. U+2066 and U+2069
  // are the Unicode marks that open and close a left-to-right isolate; they keep a number and its
  // unit in order inside right-to-left text.
  EXPECT_EQ(app::alertRuleParamsLabel(*trigger, fw::Json{{"speed", 110.5}}, "en"),
            "Speed \u2066110.5 km/h\u2069 · Duration \u20665 min\u2069");
  // Without conditions each field shows its default, here 90 and 5.
  EXPECT_EQ(app::alertRuleParamsLabel(*trigger, std::nullopt, "fr"),
            "Vitesse \u206690 km/h\u2069 · Durée \u20665 min\u2069");
  EXPECT_EQ(app::alertRuleFieldLabel(trigger->fields[0], "en"), "Speed (0–200 km/h)");
  // The line is built from the trigger's fields, so a speed in the conditions shows nothing when
  // the trigger declares no such field.
  app::AlertTrigger bare;
  bare.eventType = "x";
  EXPECT_EQ(app::alertRuleParamsLabel(bare, fw::Json{{"speed", 1}}, "en"), "");
}
