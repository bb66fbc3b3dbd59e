// The tracker inventory's values without a window: the readers of its answers, the query
// and the create body as sent, the draft's checks, the installation status vocabulary, and
// the SIM number and scanned serial scanners.
#include <gtest/gtest.h>

#include <http/url_encoding.h>

#include <nlohmann/json.hpp>

#include "data/devices/device_draft.h"
#include "data/devices/device_query.h"
#include "data/devices/dio_device_inventory_repository.h"
#include "data/devices/gps_device.h"
#include "data/devices/scanned_code.h"
#include "data/devices/sim_phone.h"
#include "data/gps/installation_status.h"
#include "features/devices/device_card.h"
#include "features/devices/device_create_sheet.h"

namespace {

using fw::Json;

Json parse(const char* text) { return Json::parse(text); }

}  // namespace

TEST(GpsDevice, ReadsEachMemberByItsOwnRule) {
  struct Case {
    const char* name;
    const char* json;
    std::optional<std::int64_t> traccar;
    std::optional<std::string> deviceName;
    std::string status;
  };
  // A real number loses its fraction toward zero, so -2.5 gives -2 and not -3. A name that is
  // empty or no text counts as absent, while a status falls back to "active" only when missing or
  // null: the number 3 is kept as "3".
  const std::vector<Case> cases = {
      {"a whole number", R"({"traccarDeviceId": 17})", 17, std::nullopt, "active"},
      {"a real, truncated", R"({"traccarDeviceId": 17.9})", 17, std::nullopt, "active"},
      {"a negative real, toward zero", R"({"traccarDeviceId": -2.5})", -2, std::nullopt, "active"},
      {"a text is no number", R"({"traccarDeviceId": "17"})", std::nullopt, std::nullopt, "active"},
      {"absent", R"({})", std::nullopt, std::nullopt, "active"},
      {"an empty name", R"({"name": ""})", std::nullopt, std::nullopt, "active"},
      {"a numeric name", R"({"name": 12})", std::nullopt, std::nullopt, "active"},
      {"a name", R"({"name": "Traceur 4"})", std::nullopt, "Traceur 4", "active"},
      {"a null status", R"({"status": null})", std::nullopt, std::nullopt, "active"},
      {"an unknown status kept", R"({"status": "lost"})", std::nullopt, std::nullopt, "lost"},
      {"a numeric status as text", R"({"status": 3})", std::nullopt, std::nullopt, "3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const app::GpsDevice device = app::GpsDevice::fromJson(parse(c.json));
    EXPECT_EQ(device.traccarDeviceId, c.traccar);
    EXPECT_EQ(device.name, c.deviceName);
    EXPECT_EQ(device.status, c.status);
  }
  // Every optional text and time follows the name's rule.
  const app::GpsDevice odd = app::GpsDevice::fromJson(parse(
      R"({"id": 5, "identifier": 8645, "model": "", "manufacturer": 3, "protocol": [], "simPhoneNumber": "",
          "simOperator": false, "lastPositionAt": "", "lastConnectedAt": 1, "mountedSince": null})"));
  // The two identifying members are more lenient than the optional texts: a number is turned into
  // text here, where a numeric manufacturer counts as absent.
  EXPECT_EQ(odd.id, "5");
  EXPECT_EQ(odd.identifier, "8645");
  EXPECT_FALSE(odd.model || odd.manufacturer || odd.protocol || odd.simPhoneNumber || odd.simOperator ||
               odd.lastPositionAt || odd.lastConnectedAt || odd.mountedSince);
}

TEST(GpsDevice, CurrentVehicleAndItsLabel) {
  // Only an object makes a current vehicle; a bare id or null gives none.
  EXPECT_FALSE(app::GpsDevice::fromJson(parse(R"({"currentVehicle": "v1"})")).currentVehicle);
  EXPECT_FALSE(app::GpsDevice::fromJson(parse(R"({"currentVehicle": null})")).currentVehicle);
  const auto longId = app::GpsDevice::fromJson(parse(R"({"currentVehicle": {"id": "0123456789abc"}})")).currentVehicle;
  ASSERT_TRUE(longId);
  EXPECT_EQ(longId->name, "");
  EXPECT_EQ(longId->plate, "");
  // With neither name nor plate the label falls back to the id, cut to its first 8 characters:
  // "0123456789abc" gives "01234567". A shorter id such as "v7" is shown whole.
  EXPECT_EQ(longId->label(), "01234567");
  EXPECT_EQ(app::DeviceVehicle::fromJson(parse(R"({"id": "v7"})"))->label(), "v7");
  // The name is trimmed before it is joined to the plate.
  EXPECT_EQ(app::DeviceVehicle::fromJson(parse(R"({"id": "v7", "name": " Pompe 1 ", "plate": "123-16"})"))->label(),
            "Pompe 1 · 123-16");
}

TEST(DeviceDtoMapper, ListAndDetailAnswersOfAnyShape) {
  EXPECT_TRUE(app::DeviceDtoMapper::devices(parse(R"([{"id": "a"}])")).empty()) << "a bare list is no answer";
  EXPECT_TRUE(app::DeviceDtoMapper::devices(parse(R"({"items": [{"id": "a"}]})")).empty());
  EXPECT_TRUE(app::DeviceDtoMapper::devices(parse(R"({"devices": {"id": "a"}})")).empty());
  // Entries that are not objects are dropped and the others keep their order, so one bad entry
  // does not cost the whole list.
  const auto mixed = app::DeviceDtoMapper::devices(parse(R"({"devices": [{"id": "a"}, 3, "b", null, {"id": "c"}]})"));
  ASSERT_EQ(mixed.size(), 2u);
  EXPECT_EQ(mixed[0].id, "a");
  EXPECT_EQ(mixed[1].id, "c");

  const Json withoutDevice = parse(R"({"mountHistory": [{"id": "m1", "vehicleId": "v1", "activeFrom": ""}, 4]})");
  // An answer without a device is read as an empty object, which must give the same value as a
  // default-built GpsDevice, status "active" included.
  const app::GpsDevice empty = app::GpsDevice::fromJson(app::DeviceDtoMapper::deviceFromResponse(withoutDevice));
  EXPECT_EQ(empty, app::GpsDevice{});
  EXPECT_EQ(empty.status, "active");
  const auto mounts = app::DeviceDtoMapper::mounts(withoutDevice);
  // The 4 in the history is skipped, leaving the one real mount.
  ASSERT_EQ(mounts.size(), 1u);
  EXPECT_FALSE(mounts[0].activeFrom) << "an empty start is no start";
  // The mount counts as current even though its start is unknown.
  EXPECT_TRUE(mounts[0].current());
  EXPECT_TRUE(app::DeviceDtoMapper::mounts(parse(R"({"device": {"id": "d"}})")).empty());
  // The list holds the text "device" but has no such member, so the result is an empty object and
  // not an error.
  EXPECT_EQ(app::DeviceDtoMapper::deviceFromResponse(parse(R"(["device"])")), Json::object());
}

TEST(DeviceQuery, QueryInItsKeyOrder) {
  struct Case {
    const char* name;
    app::DeviceQuery query;
    const char* sent;
  };
  // Page 1 is left unsaid and only later pages are sent. An empty filter counts as no filter, and
  // spaces are encoded as plus signs. The text is compared whole, so the order orgId, limit, page,
  // status, search is fixed as well.
  const std::vector<Case> cases = {
      {"page 1", {std::nullopt, std::nullopt, 1}, "orgId=o+1&limit=200"},
      {"page 2", {std::nullopt, std::nullopt, 2}, "orgId=o+1&limit=200&page=2"},
      {"empty filters left out", {"", "", 1}, "orgId=o+1&limit=200"},
      {"both filters", {"retired", "86 45", 3}, "orgId=o+1&limit=200&page=3&status=retired&search=86+45"},
  };
  for (const Case& c : cases) EXPECT_EQ(fw::encodeQuery(c.query.toQuery("o 1")), c.sent) << c.name;

  const app::DeviceRequest a{"o1", {"active", std::nullopt, 1}};
  app::DeviceRequest b = a;
  EXPECT_EQ(a, b);
  // Equal requests must hash alike, or a hashed container would treat the same request as two
  // keys.
  EXPECT_EQ(std::hash<app::DeviceRequest>()(a), std::hash<app::DeviceRequest>()(b));
  b.query.page = 2;
  EXPECT_NE(a, b);
  // Start again from an equal copy, so that the missing organisation is the only difference left
  // to detect.
  b = a;
  b.orgId.reset();
  EXPECT_NE(a, b);
}

TEST(DeviceDraft, BodyAndChecks) {
  app::DeviceDraft draft;
  draft.orgId = "o1";
  draft.identifier = "  8645  ";
  draft.name = "   ";
  draft.simPhoneNumber = "";
  // Texts are trimmed first and a blank one is then left out, so "   " for the name sends no
  // member at all.
  EXPECT_EQ(draft.toJson().dump(), R"({"orgId":"o1","identifier":"8645"})") << "blank name and SIM never sent";
  draft.name = " Traceur ";
  draft.simPhoneNumber = " +213661 ";
  draft.traccarDeviceId = 42;
  // The dump is compared as text, so member order counts too: orgId comes before identifier, which
  // is insertion order and not alphabetical order. The tracking server id goes out as a number.
  EXPECT_EQ(draft.toJson().dump(),
            R"({"orgId":"o1","identifier":"8645","name":"Traceur","simPhoneNumber":"+213661","traccarDeviceId":42})");

  struct Case {
    std::string identifier;
    std::optional<std::int64_t> traccar;
    std::optional<std::string> error;
  };
  // The error is the name of the member at fault. An identifier needs 4 to 40 characters after
  // trimming: "  abc  " is 7 long as typed but only 3 trimmed, so it fails. The tracking server id
  // is optional and, when given, must lie from 1 to 2147483647, the largest signed 32-bit value.
  const std::vector<Case> cases = {
      {"  abc  ", std::nullopt, "identifier"},
      {" abcd ", std::nullopt, std::nullopt},
      {std::string(40, 'x'), std::nullopt, std::nullopt},
      {std::string(41, 'x'), std::nullopt, "identifier"},
      {"éééé", std::nullopt, std::nullopt},  // characters, not bytes
      {"abcd", 0, "traccarDeviceId"},
      {"abcd", 1, std::nullopt},
      {"abcd", 2147483647, std::nullopt},
      {"abcd", 2147483648, "traccarDeviceId"},
      {"abc", 0, "identifier"},  // the identifier is judged first
  };
  for (const Case& c : cases) {
    app::DeviceDraft d;
    d.identifier = c.identifier;
    d.traccarDeviceId = c.traccar;
    EXPECT_EQ(d.validationError(), c.error) << c.identifier << " / " << c.traccar.value_or(-1);
  }
}

TEST(DeviceCreateSheet, TypedTrackingServerId) {
  EXPECT_EQ(app::typedTraccarId(" 42 "), 42);
  EXPECT_EQ(app::typedTraccarId("+7"), 7);
  // Zero is a number as far as reading goes; it is the draft's validationError that turns it down.
  EXPECT_EQ(app::typedTraccarId("0"), 0);
  // Empty, partly numeric and fractional texts give no value, nor does a lone sign. The last text
  // has 20 digits, more than a 64-bit integer can hold, and must also give no value instead of
  // wrapping round.
  for (const char* text : {"", "  ", "12a", "abc", "4.5", "+", "99999999999999999999"})
    EXPECT_FALSE(app::typedTraccarId(text)) << text;
}

TEST(DeviceCard, SummaryLineJoinsWhatIsThere) {
  app::GpsDevice device;
  device.manufacturer = "Teltonika";
  device.model = "FMB920";
  EXPECT_EQ(app::deviceSummaryLine(device), "Teltonika FMB920");
  device.protocol = "teltonika";
  device.name = "Traceur 4";
  // The parts come as name, then manufacturer and model joined by a space, then protocol, with a
  // bullet between parts.
  EXPECT_EQ(app::deviceSummaryLine(device), "Traceur 4 • Teltonika FMB920 • teltonika");
  app::GpsDevice protocolOnly;
  protocolOnly.protocol = "gt06";
  // A missing part takes its separator with it, so a single part stands alone with no stray bullet
  // or space.
  EXPECT_EQ(app::deviceSummaryLine(protocolOnly), "gt06");
  app::GpsDevice modelOnly;
  modelOnly.model = "GV300";
  EXPECT_EQ(app::deviceSummaryLine(modelOnly), "GV300");
}

TEST(InstallationStatus, OneTableBothWays) {
  struct Row {
    const char* status;
    const char* key;
    int stage;
    bool fix;
    std::uint32_t colour;
  };
  // The lookup is exact and case-sensitive: the last four rows, among them "Active" and "FAILED",
  // fall back to the draft row. A fix is needed at stages 4 and 5 only, and "failed" shares stage
  // 5 with the states around it, differing from them in colour.
  const std::vector<Row> rows = {
      {"draft", "wiStatusDraft", 1, false, app::kInstallationNavy},
      {"sim_entered", "wiStatusSimEntered", 2, false, app::kInstallationNavy},
      {"config_detected", "wiStatusConfigDetected", 3, false, app::kInstallationNavy},
      {"server_configured", "wiStatusServerConfigured", 4, true, app::kInstallationNavy},
      {"awaiting_response", "wiStatusAwaitingResponse", 5, true, app::kInstallationNavy},
      {"verifying", "wiStatusVerifying", 5, true, app::kInstallationNavy},
      {"active", "wiStatusActive", 6, false, app::kInstallationTeal},
      {"failed", "wiStatusFailed", 5, true, app::kInstallationRed},
      {"recovered", "wiStatusRecovered", 5, true, app::kInstallationNavy},
      {"", "wiStatusDraft", 1, false, app::kInstallationNavy},
      {"Active", "wiStatusDraft", 1, false, app::kInstallationNavy},
      {"FAILED", "wiStatusDraft", 1, false, app::kInstallationNavy},
      {"completed", "wiStatusDraft", 1, false, app::kInstallationNavy},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.status);
    // The keys are C strings, so their contents are compared and not their addresses.
    EXPECT_STREQ(app::installationStatusLabelKey(row.status), row.key);
    EXPECT_EQ(app::installationStageForStatus(row.status), row.stage);
    EXPECT_EQ(app::needsFix(row.status), row.fix);
    EXPECT_EQ(app::installationStatusInfo(row.status).chipColour, row.colour);
  }
}

TEST(NormalizeSimPhone, NationalAndInternationalForms) {
  // Spaces, dashes, dots and parentheses are removed first, then the form is judged. " 0
  // 661-23.45.67 " becomes 0661234567, whose leading 0 gives way to +213. Nine digits without the
  // 0 get the same prefix, and a leading 00 becomes +. A number that fits no form gets no country
  // code, so it stays recognisable as typed.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {" 0 661-23.45.67 ", "+213661234567"},
      {"661234567", "+213661234567"},
      {"00213 661 234 567", "+213661234567"},
      {"0661 23 45 67", "+213661234567"},
      {"+33 (6) 12 34 56 78", "+33612345678"},
      {"0461234567", "0461234567"},     // a second digit of 4 is no mobile number
      {"06612345678", "06612345678"},   // one digit too many
      {"6612345678", "6612345678"},
      {"   ", ""},
      {"", ""},
      {"0661\u00A0234\u00A0567", "+213661234567"},  // no-break spaces are white space
      {"0661\u202F234567", "+213661234567"},        // so is a narrow no-break space
      {"\u0660\u0666\u0666\u0661\u0662\u0663\u0664\u0665\u0666\u0667", "\u0660\u0666\u0666\u0661\u0662\u0663\u0664\u0665\u0666\u0667"},
      {"066123456\u0667", "066123456\u0667"},  // an Arabic-Indic digit is no digit
  };
  for (const auto& [typed, normal] : cases) EXPECT_EQ(app::normalizeSimPhone(typed), normal) << typed;
}

TEST(Sanitize, SerialsFromLabels) {
  // Spaces, no-break ones included, and dashes are removed, then at least 6 characters with at
  // least 3 digits must remain. "8645-1200 0007 919" cleans to 15 digits and passes; "ABC1D2" has
  // its 6 characters but only 2 digits. The web address has no digit at all.
  const std::vector<std::pair<std::string, std::optional<std::string>>> cases = {
      {"8645-1200 0007 919", "864512000007919"},
      {"12 34-5", std::nullopt},           // 5 characters after cleaning
      {"AB1C23", "AB1C23"},                // 6 with 3 digits
      {"ABC1D2", std::nullopt},            // 6 with 2 digits
      {"https://track.example/x", std::nullopt},
      {"ABC\u0661\u0662\u0663", std::nullopt},  // Arabic-Indic digits do not count
      {"\u00A0864512\u00A0", "864512"},
      {"", std::nullopt},
  };
  for (const auto& [raw, clean] : cases) EXPECT_EQ(app::sanitize(raw), clean) << raw;
}

TEST(NormalizeSimPhone, InternationalFormAccepted) {
  // A plus sign, then 8 to 15 digits of which the first is not 0. The last two samples sit on the
  // limits, and the rejected ones below include 7 and 16 digits.
  for (const char* good : {"+213661234567", "+12345678", "+123456789012345"})
    EXPECT_TRUE(app::isE164(good)) << good;
  // Nothing is cleaned here, so even one space inside the number fails it; callers have to
  // normalise first.
  for (const char* bad : {"", "+", "+1234567", "+1234567890123456", "+0661234567", "213661234567", "+21366123456a",
                          "+213 661234567", "+21366123456\u0667"})
    EXPECT_FALSE(app::isE164(bad)) << bad;
  // Both steps together: the typed number becomes +213661234567, with 12 digits, and passes.
  EXPECT_TRUE(app::isE164(app::normalizeSimPhone("0661 23 45 67")));
  // Six digits are too few for a national number, so no country code is added and the check fails.
  EXPECT_FALSE(app::isE164(app::normalizeSimPhone("0661 23")));
}
