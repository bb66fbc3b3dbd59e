#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "data/gps/command_preview.h"
#include "data/gps/gps_audit_log.h"
#include "data/gps/gps_command.h"
#include "data/gps/gps_device_profile.h"
#include "data/gps/gps_installation.h"
#include "data/gps/gps_lists.h"
#include "data/gps/installation_completion.h"
#include "data/gps/installation_readiness.h"
#include "data/gps/installation_status_snapshot.h"

using fw::Json;

namespace {

std::vector<std::string> keysOf(const Json& object) {
  std::vector<std::string> keys;
  for (const auto& [key, value] : object.items()) keys.push_back(key);
  return keys;
}
}  // namespace

TEST(GpsInstallation, EmptyObjectDefaults) {
  const auto i = app::GpsInstallation::fromJson(Json::object());
  EXPECT_EQ(i.id, "");
  EXPECT_EQ(i.status, "draft");
  EXPECT_EQ(i.currentStep, 1);
  EXPECT_EQ(i.attemptCount, 0);
  EXPECT_EQ(i.originalServerPort, std::nullopt);
  EXPECT_EQ(i.targetServerPort, std::nullopt);
  EXPECT_EQ(i.profile, std::nullopt);
  EXPECT_FALSE(i.isActive());
  EXPECT_EQ(i, app::GpsInstallation::fromJson(Json::parse(R"({"status": null, "currentStep": null, "profile": "p1"})")));
}

TEST(GpsInstallation, ReadRulesTable) {
  struct Case {
    const char* object;
    std::string id, organizationId, status;
    std::int64_t currentStep, attemptCount;
    std::optional<std::int64_t> originalPort, targetPort;
  };
  const std::vector<Case> cases = {
      {R"({"id": 42, "orgId": "o1"})", "42", "o1", "draft", 1, 0, std::nullopt, std::nullopt},
      {R"({"organizationId": null, "orgId": "o1", "status": "active"})", "", "o1", "active", 1, 0, std::nullopt,
       std::nullopt},
      {R"({"organizationId": "o2", "orgId": "o1", "status": ""})", "", "o2", "", 1, 0, std::nullopt, std::nullopt},
      {R"({"currentStep": "3", "attemptCount": 2.7, "originalServerPort": "5023", "targetServerPort": 5055})", "", "",
       "draft", 3, 2, 5023, 5055},
      {R"({"currentStep": "x", "attemptCount": "y", "originalServerPort": "x", "targetServerPort": 5055.9})", "", "",
       "draft", 0, 0, std::nullopt, 5055},
      {R"({"currentStep": -1.5, "originalServerPort": true, "status": 5})", "", "", "5", -1, 0, std::nullopt,
       std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.object);
    const auto i = app::GpsInstallation::fromJson(Json::parse(c.object));
    EXPECT_EQ(i.id, c.id);
    EXPECT_EQ(i.organizationId, c.organizationId);
    EXPECT_EQ(i.status, c.status);
    EXPECT_EQ(i.currentStep, c.currentStep);
    EXPECT_EQ(i.attemptCount, c.attemptCount);
    EXPECT_EQ(i.originalServerPort, c.originalPort);
    EXPECT_EQ(i.targetServerPort, c.targetPort);
  }
}

TEST(GpsInstallation, WritesItsTwentySixKeysInOrderAndReadsThemBack) {
  const auto i = app::GpsInstallation::fromJson(Json::parse(R"({
    "id": "i1", "orgId": "o1", "profileId": "p1", "deviceId": "d1", "vehicleId": "v1", "deviceName": "Tracker",
    "serialNumber": "SN", "simPhoneNumber": "+213555", "simPhoneNumberMasked": "+213***", "simOperator": "Djezzy",
    "simIccid": "", "simImei": "", "simIccidMasked": "89***", "simImeiMasked": "35***",
    "originalServerHost": "old.example", "originalServerPort": 5023, "targetServerHost": "new.example",
    "targetServerPort": null, "targetProtocol": "gt06", "status": "active", "currentStep": 6, "attemptCount": 2,
    "verifiedAt": "v", "completedAt": "c", "createdAt": "cr", "updatedAt": "u",
    "profile": {"id": "p1", "displayName": "GT06"}
  })"));
  const Json written = i.toJson();
  EXPECT_EQ(keysOf(written),
            (std::vector<std::string>{"id", "organizationId", "profileId", "deviceId", "vehicleId", "deviceName",
                                      "serialNumber", "simPhoneNumber", "simPhoneNumberMasked", "simOperator",
                                      "simIccid", "simImei", "simIccidMasked", "simImeiMasked", "originalServerHost",
                                      "originalServerPort", "targetServerHost", "targetServerPort", "targetProtocol",
                                      "status", "currentStep", "attemptCount", "verifiedAt", "completedAt",
                                      "createdAt", "updatedAt"}));
  EXPECT_EQ(written["originalServerPort"], Json(5023));
  EXPECT_TRUE(written["targetServerPort"].is_null());
  ASSERT_TRUE(i.profile.has_value());
  EXPECT_EQ(i.profile->label(), "GT06");
  auto reread = app::GpsInstallation::fromJson(written);
  reread.profile = i.profile;
  EXPECT_EQ(reread, i);
  EXPECT_TRUE(i.isActive());
  EXPECT_EQ(i.imeiDisplay(), "35***");
  EXPECT_EQ(i.iccidDisplay(), "89***");
  EXPECT_EQ(i.simDisplay(), "+213***");
  auto clear = i;
  clear.simImei = "356";
  clear.simIccid = "893";
  clear.simPhoneNumberMasked = "";
  EXPECT_EQ(clear.imeiDisplay(), "356");
  EXPECT_EQ(clear.iccidDisplay(), "893");
  EXPECT_EQ(clear.simDisplay(), "+213555");
}

TEST(GpsDeviceProfile, CommandsLabelAndWrite) {
  const auto p = app::GpsDeviceProfile::fromJson(Json::parse(R"({
    "id": "p1", "manufacturer": "Concox", "model": "", "displayName": "", "protocol": "gt06", "traccarPort": "5023",
    "smsCommands": {"recovery": "RESET#", "setServer": {"template": "SERVER,1,{host},{port}#"}, "checkConfig": "",
                    "readImei": {"template": ""}, "unknown": "X", "requestLocation": 5},
    "originalServerPort": "x", "transport": "sms", "verificationStatus": "verified"
  })"));
  EXPECT_EQ(p.smsCommands, (app::GpsDeviceProfile::SmsCommands{{"setServer", "SERVER,1,{host},{port}#"},
                                                                {"recovery", "RESET#"}}));
  EXPECT_EQ(p.smsCommand("setServer"), "SERVER,1,{host},{port}#");
  EXPECT_EQ(p.smsCommand("checkConfig"), std::nullopt);
  EXPECT_EQ(p.traccarPort, 5023);
  EXPECT_EQ(p.originalServerPort, std::nullopt);
  EXPECT_EQ(p.label(), "Concox");
  EXPECT_EQ(p.toJson().dump(),
            R"({"id":"p1","manufacturer":"Concox","model":"","displayName":"","protocol":"gt06","traccarPort":5023,)"
            R"("smsCommands":{"setServer":"SERVER,1,{host},{port}#","recovery":"RESET#"},"originalServerHost":"",)"
            R"("originalServerPort":null,"transport":"sms","verificationStatus":"verified"})");
  EXPECT_EQ(app::GpsDeviceProfile::fromJson(p.toJson()), p);

  struct LabelCase {
    const char* object;
    std::string label;
  };
  for (const auto& c : std::vector<LabelCase>{
           {R"({"id": "p", "displayName": "Mine", "manufacturer": "A", "model": "B"})", "Mine"},
           {R"({"id": "p", "manufacturer": "A", "model": "B"})", "A B"},
           {R"({"id": "p", "manufacturer": "", "model": "B"})", "B"},
           {R"({"id": "p", "manufacturer": " ", "model": " "})", "p"},
           {R"({"id": "p", "smsCommands": ["x"]})", "p"},
       }) {
    SCOPED_TRACE(c.object);
    EXPECT_EQ(app::GpsDeviceProfile::fromJson(Json::parse(c.object)).label(), c.label);
  }
}

TEST(GpsCommand, ParsedAnswerValues) {
  struct Case {
    const char* parsed;
    double confidence;
    std::optional<std::string> iccid, host;
    std::optional<std::int64_t> port;
  };
  const std::vector<Case> cases = {
      {R"({})", 0, std::nullopt, std::nullopt, std::nullopt},
      {R"({"confidence": "0.8", "iccid": 8921, "host": "h", "port": "5023"})", 0.8, "8921", "h", 5023},
      {R"({"confidence": 0.95, "iccid": null, "port": 5023.7})", 0.95, std::nullopt, std::nullopt, 5023},
      {R"({"confidence": true, "port": "x"})", 0, std::nullopt, std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.parsed);
    const auto command =
        app::GpsCommand::fromJson(Json::parse((std::string(R"({"responseParsed": )") + c.parsed + "}").c_str()));
    EXPECT_EQ(command.parsedConfidence(), c.confidence);
    EXPECT_EQ(command.parsedIccid(), c.iccid);
    EXPECT_EQ(command.parsedHost(), c.host);
    EXPECT_EQ(command.parsedPort(), c.port);
  }
  const auto command = app::GpsCommand::fromJson(Json::parse(R"({"id": 1, "type": "check_config", "responseParsed": [1]})"));
  EXPECT_TRUE(command.responseParsed.is_object());
  EXPECT_EQ(keysOf(command.toJson()),
            (std::vector<std::string>{"id", "installationId", "type", "commandTemplate", "renderedCommand",
                                      "destinationNumber", "deliveryStatus", "result", "response", "responseParsed",
                                      "createdAt"}));
  EXPECT_EQ(app::GpsCommand::fromJson(command.toJson()), command);
}

TEST(InstallationStatusSnapshot, ReadWriteAndTargetLabel) {
  const auto empty = app::InstallationStatusSnapshot::fromJson(Json::object());
  EXPECT_EQ(empty.status, "draft");
  EXPECT_EQ(empty.currentStep, 1);
  EXPECT_EQ(empty.targetLabel(), "\u2014");
  EXPECT_EQ(empty.lastCommand, std::nullopt);

  const auto s = app::InstallationStatusSnapshot::fromJson(Json::parse(R"({
    "id": "i1", "status": "verifying", "currentStep": "4", "verified": "true", "target": {"host": "h", "port": 5023,
    "protocol": "gt06"}, "attemptCount": 3, "lastCommand": {"id": "c1", "type": "set_server"},
    "verification": {"traccarDeviceId": 77, "gpsDeviceId": "g1"}
  })"));
  EXPECT_EQ(s.installationId, "i1");
  EXPECT_FALSE(s.verified);
  EXPECT_EQ(s.currentStep, 4);
  EXPECT_EQ(s.targetLabel(), "h:5023");
  EXPECT_EQ(s.traccarDeviceId, "77");
  ASSERT_TRUE(s.lastCommand.has_value());
  EXPECT_EQ(s.lastCommand->type, "set_server");
  EXPECT_EQ(s.toJson().dump(),
            R"({"installationId":"i1","status":"verifying","currentStep":4,"verified":false,)"
            R"("target":{"host":"h","port":5023,"protocol":"gt06"},"attemptCount":3,)"
            R"("lastCommand":{"id":"c1","type":"set_server","deliveryStatus":"","result":"","createdAt":""},)"
            R"("verification":{"traccarDeviceId":"77","gpsDeviceId":"g1","verifiedAt":""}})");
  EXPECT_EQ(app::InstallationStatusSnapshot::fromJson(s.toJson()), s);
  EXPECT_EQ(app::InstallationStatusSnapshot::fromJson(Json::parse(R"({"installationId": "a", "id": "b", "target":
    {"host": "h"}})")).targetLabel(), "h");
  EXPECT_EQ(app::InstallationStatusSnapshot::fromJson(Json::parse(R"({"installationId": null, "id": "b"})")).installationId,
            "b");
  EXPECT_TRUE(app::InstallationStatusSnapshot::fromJson(Json::parse(R"({"verified": true})")).verified);
}

TEST(InstallationReadiness, ChecksAndWrite) {
  const auto r = app::InstallationReadiness::fromJson(Json::parse(R"({
    "ready": true, "target": {"host": "h", "port": "x"},
    "checks": [{"key": "port_open", "ok": true, "detail": "5023"}, "x", {"key": "device", "ok": "true"}]
  })"));
  EXPECT_TRUE(r.ready);
  EXPECT_EQ(r.port, std::nullopt);
  EXPECT_EQ(r.targetLabel(), "h");
  ASSERT_EQ(r.checks.size(), 2u);
  EXPECT_TRUE(r.checks[0].ok);
  EXPECT_FALSE(r.checks[1].ok);
  EXPECT_EQ(r.toJson().dump(),
            R"({"ready":true,"target":{"host":"h","port":null,"protocol":""},"checks":[{"key":"port_open","ok":true,)"
            R"("detail":"5023"},{"key":"device","ok":false,"detail":""}]})");
  EXPECT_TRUE(app::InstallationReadiness::fromJson(Json::parse(R"({"checks": {"key": "k"}})")).checks.empty());
}

TEST(GpsSmallAnswers, CompletionPreviewAndAuditLog) {
  const auto completion = app::InstallationCompletion::fromJson(Json::parse(R"({"completed": "true", "installationId": 9,
    "deviceName": "T", "tenant": "t", "ownerId": "o"})"));
  EXPECT_FALSE(completion.completed);
  EXPECT_EQ(completion.installationId, "9");
  EXPECT_EQ(keysOf(completion.toJson()),
            (std::vector<std::string>{"completed", "completedAt", "installationId", "deviceName", "vehicleId", "model",
                                      "simMasked", "tenant", "ownerId"}));
  EXPECT_EQ(app::InstallationCompletion::fromJson(completion.toJson()), completion);

  const auto preview = app::CommandPreview::fromJson(Json::parse(R"({"type": "set_server", "template": "SERVER#",
    "sms": {"to": "+213555", "body": "SERVER,1,h,5023#"}})"));
  EXPECT_EQ(preview, (app::CommandPreview{"set_server", "SERVER#", "+213555", "SERVER,1,h,5023#"}));
  EXPECT_EQ(preview.toJson().dump(),
            R"({"type":"set_server","template":"SERVER#","sms":{"to":"+213555","body":"SERVER,1,h,5023#"}})");
  EXPECT_EQ(app::CommandPreview::fromJson(Json::parse(R"({"sms": "x"})")), app::CommandPreview());

  const auto log = app::GpsAuditLog::fromJson(Json::parse(R"({"id": 1, "action": "created", "metadata": "m"})"));
  EXPECT_EQ(log.toJson().dump(), R"({"id":"1","action":"created","createdAt":"","metadata":{}})");
}

TEST(GpsLists, ReplyShapesPerReader) {
  struct Case {
    const char* reply;
    std::size_t installations, profiles, commands, auditLogs;
  };
  const std::vector<Case> cases = {
      {R"([{}, {}, 3])", 2, 2, 0, 0},
      {R"({"installations": [{}], "profiles": [{}, {}], "commands": [{}, {}, {}], "auditLogs": [{}]})", 1, 2, 3, 1},
      {R"({"data": [{}, {}], "profiles": [{}]})", 2, 2, 2, 2},
      {R"({"installations": null, "data": null, "items": [{}]})", 1, 1, 0, 0},
      {R"({"installations": {}, "data": [{}], "commands": "x", "auditLogs": 5})", 0, 1, 0, 0},
      {R"({"data": {}, "profiles": [{}]})", 0, 0, 0, 0},
      {R"("x")", 0, 0, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reply);
    const Json reply = Json::parse(c.reply);
    EXPECT_EQ(app::parseInstallations(reply).size(), c.installations);
    EXPECT_EQ(app::parseDeviceProfiles(reply).size(), c.profiles);
    EXPECT_EQ(app::parseCommands(reply).size(), c.commands);
    EXPECT_EQ(app::parseAuditLogs(reply).size(), c.auditLogs);
  }
}
