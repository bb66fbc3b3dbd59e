// The desktop's own position and the capture records of uploads, over a scripted
// geolocation service and over the one this build has.
#include <async/run_sync.h>
#include <async/sleep.h>
#include <glib.h>
#include <gtest/gtest.h>
#include <state/state.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/device/app_version_info.h"
#include "data/device/capture_meta.h"
#include "data/device/device_description.h"
#include "data/device/location_error.h"
#include "data/device/location_service.h"
#include "data/device/location_service_provider.h"
#include "data/device/platform_geolocation.h"

using app::GeoPosition;
using app::LocationService;
using app::UserLocationStatus;
using Permission = app::GeolocationBackend::Permission;
using namespace std::chrono_literals;

namespace {

// A geolocation service that answers from its fields; a call marked as hanging answers
// only when it is cancelled, as a service that never replies would.
class ScriptedBackend final : public app::GeolocationBackend {
 public:
  // The starting values describe the good case: service on, permission given, a fix at hand. Each
  // test changes only the fields it is about.
  bool enabled = true;
  Permission permission = Permission::whileInUse;
  // The reply to a permission request, kept apart from the permission held before it.
  Permission answer = Permission::denied;
  // When empty, currentPosition fails with the kind unavailable.
  std::optional<GeoPosition> fix = GeoPosition{36.75, 3.05, 8.0};
  std::optional<GeoPosition> last;
  bool serviceHangs = false;
  bool fixHangs = false;
  // Counts the permission requests, so a test can prove that the user was not bothered.
  int asked = 0;
  int fixesAsked = 0;

  fw::Task<bool> serviceEnabled(fw::Cancellable cancellable) override {
    // An hour is far beyond the limits in kShort, which are 50 and 150 ms, so a hanging call ends
    // through its cancellable and not by itself.
    if (serviceHangs) co_await fw::sleepFor(1h, cancellable);
    co_return enabled;
  }
  fw::Task<Permission> checkPermission(fw::Cancellable) override { co_return permission; }
  fw::Task<Permission> requestPermission(fw::Cancellable) override {
    ++asked;
    // The reply becomes the permission held, so a later check sees it as it would after a real
    // prompt.
    permission = answer;
    co_return answer;
  }
  fw::Task<GeoPosition> currentPosition(fw::Cancellable cancellable) override {
    // Counted before the wait and the failure, so requests that hang or fail are included.
    ++fixesAsked;
    if (fixHangs) co_await fw::sleepFor(1h, cancellable);
    if (!fix) throw app::LocationError(app::LocationError::Kind::unavailable, "no fix");
    co_return *fix;
  }
  std::optional<GeoPosition> lastKnownPosition() const override { return last; }
};

// Short limits so that the bounded waits end quickly.
constexpr app::LocationLimits kShort{std::chrono::milliseconds(50), std::chrono::milliseconds(150),
                                     std::chrono::milliseconds(150)};

// Gives the kind of the failure, or nothing when the task succeeds. Any other exception type
// passes through and fails the test.
std::optional<app::LocationError::Kind> failureKind(fw::Task<GeoPosition> task) {
  try {
    fw::runSync(std::move(task));
  } catch (const app::LocationError& e) {
    return e.kind();
  }
  return std::nullopt;
}

// Keeps the order in which the fields are listed, since that order is part of what the tests
// check.
std::vector<std::string> keysOf(const app::CaptureMeta::Fields& fields) {
  std::vector<std::string> keys;
  for (const auto& [key, value] : fields) keys.push_back(key);
  return keys;
}

// An empty optional means that the field is missing, which differs from a field with an empty
// value.
std::optional<std::string> fieldOf(const app::CaptureMeta::Fields& fields, const std::string& key) {
  for (const auto& [k, value] : fields)
    if (k == key) return value;
  return std::nullopt;
}

}  // namespace

TEST(LocationPermission, AnswersTable) {
  struct Case {
    const char* name;
    bool enabled;
    Permission current;
    Permission answer;
    UserLocationStatus status;
    int asked;
  };
  // In the rows that must not ask, the reply would lead to another status than the expected one,
  // so an unwanted request shows in the status as well as in the count. The first row holds a
  // permission and is still reported as disabled: the state of the service decides before the
  // permission does. Only a plain denied leads to a request.
  const std::vector<Case> cases = {
      {"service off", false, Permission::whileInUse, Permission::always, UserLocationStatus::serviceDisabled, 0},
      {"while in use", true, Permission::whileInUse, Permission::denied, UserLocationStatus::granted, 0},
      {"always", true, Permission::always, Permission::denied, UserLocationStatus::granted, 0},
      {"denied forever is not asked again", true, Permission::deniedForever, Permission::always,
       UserLocationStatus::permanentlyDenied, 0},
      {"undeterminable", true, Permission::unableToDetermine, Permission::always, UserLocationStatus::denied, 0},
      {"denied, then given", true, Permission::denied, Permission::whileInUse, UserLocationStatus::granted, 1},
      {"denied, then refused", true, Permission::denied, Permission::denied, UserLocationStatus::denied, 1},
      {"denied, then refused forever", true, Permission::denied, Permission::deniedForever,
       UserLocationStatus::permanentlyDenied, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto backend = std::make_shared<ScriptedBackend>();
    backend->enabled = c.enabled;
    backend->permission = c.current;
    backend->answer = c.answer;
    // The temporary service lives until the end of the full expression, so it is still there while
    // runSync drives its task.
    EXPECT_EQ(fw::runSync(LocationService(backend, kShort).requestPermission()), c.status);
    EXPECT_EQ(backend->asked, c.asked);
  }
  EXPECT_EQ(app::toString(UserLocationStatus::permanentlyDenied), "UserLocationStatus.permanentlyDenied");
  EXPECT_EQ(app::toString(UserLocationStatus::serviceDisabled), "UserLocationStatus.serviceDisabled");
}

TEST(LocationPermission, AServiceThatNeverAnswersIsOffWithinItsLimit) {
  auto backend = std::make_shared<ScriptedBackend>();
  backend->serviceHangs = true;
  const LocationService service(backend, kShort);
  // The 5 s is an outer bound for the test itself; the service's own limit of some milliseconds
  // should end the wait long before it.
  EXPECT_EQ(fw::runSync(service.requestPermission(), 5s), UserLocationStatus::serviceDisabled);
  // The same silence reaches each caller in its own form: a status from the request, an error from
  // getCurrent, and no position for a capture.
  EXPECT_EQ(failureKind(service.getCurrent()), app::LocationError::Kind::serviceDisabled);
  EXPECT_EQ(fw::runSync(service.positionForCapture(), 5s), std::nullopt);
  // Without an answer from the service, no call may go on to ask for a fix.
  EXPECT_EQ(backend->fixesAsked, 0);
}

TEST(CurrentPosition, FixRefusalAndTimeLimit) {
  {
    auto backend = std::make_shared<ScriptedBackend>();
    EXPECT_EQ(fw::runSync(LocationService(backend, kShort).getCurrent()), (GeoPosition{36.75, 3.05, 8.0}));
  }
  {
    auto backend = std::make_shared<ScriptedBackend>();
    // A plain denied could still be changed by asking, but getCurrent fails at once instead of
    // doing so.
    backend->permission = Permission::denied;
    EXPECT_EQ(failureKind(LocationService(backend, kShort).getCurrent()), app::LocationError::Kind::permissionDenied);
    EXPECT_EQ(backend->asked, 0) << "reading the position never asks the user";
  }
  {
    auto backend = std::make_shared<ScriptedBackend>();
    // A fix that never comes is reported as timedOut, while the backend's own failure in the next
    // block keeps its kind, unavailable.
    backend->fixHangs = true;
    EXPECT_EQ(failureKind(LocationService(backend, kShort).getCurrent()), app::LocationError::Kind::timedOut);
  }
  {
    auto backend = std::make_shared<ScriptedBackend>();
    backend->fix.reset();
    EXPECT_EQ(failureKind(LocationService(backend, kShort).getCurrent()), app::LocationError::Kind::unavailable);
  }
}

TEST(CapturePosition, NeverAsksAndFallsBackToTheLastFix) {
  // Differs from the fresh fix in every number, so the result shows which of the two was recorded.
  const GeoPosition lastFix{35.2, -0.64, 30.0};
  struct Case {
    const char* name;
    Permission permission;
    bool enabled;
    bool fixHangs;
    bool fixFails;
    std::optional<GeoPosition> last;
    std::optional<GeoPosition> recorded;
  };
  // The last fix is used only when a fresh one was allowed but came too late or failed. The rows
  // without permission, or with the service off, also have a last fix and must still record
  // nothing. With no last fix the capture goes on without a position, not with an error.
  const std::vector<Case> cases = {
      {"fresh fix", Permission::always, true, false, false, lastFix, GeoPosition{36.75, 3.05, 8.0}},
      {"no permission", Permission::denied, true, false, false, lastFix, std::nullopt},
      {"refused forever", Permission::deniedForever, true, false, false, lastFix, std::nullopt},
      {"service off", Permission::whileInUse, false, false, false, lastFix, std::nullopt},
      {"slow fix, last known", Permission::whileInUse, true, true, false, lastFix, lastFix},
      {"slow fix, none known", Permission::whileInUse, true, true, false, std::nullopt, std::nullopt},
      {"failed fix, last known", Permission::whileInUse, true, false, true, lastFix, lastFix},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto backend = std::make_shared<ScriptedBackend>();
    backend->permission = c.permission;
    backend->enabled = c.enabled;
    backend->fixHangs = c.fixHangs;
    if (c.fixFails) backend->fix.reset();
    backend->last = c.last;
    EXPECT_EQ(fw::runSync(LocationService(backend, kShort).positionForCapture(), 5s), c.recorded);
    EXPECT_EQ(backend->asked, 0);
  }
}

TEST(CaptureMeta, CollectsTimeDeviceAndPosition) {
  auto backend = std::make_shared<ScriptedBackend>();
  const LocationService service(backend, kShort);
  int reads = 0;
  // Answers blank the first time and with a name afterwards, and counts how often it is read.
  app::DeviceDescription device([&reads]() -> std::optional<std::string> {
    ++reads;
    if (reads == 1) return std::string("  ");
    return std::string("Debian GNU/Linux 12 (bookworm)");
  });

  // collect is given no time, so the captured time is checked against readings taken before and
  // after it.
  const auto before = std::chrono::system_clock::now();
  auto first = fw::runSync(app::CaptureMeta::collect("camera", service, device, "2.4.1"));
  EXPECT_EQ(first.deviceModel, std::nullopt) << "a blank name is no model";
  const auto second = fw::runSync(app::CaptureMeta::collect("file", service, device, "2.4.1"));
  fw::runSync(app::CaptureMeta::collect("file", service, device, "2.4.1"));
  const auto after = std::chrono::system_clock::now();

  EXPECT_EQ(second.deviceModel, "Debian GNU/Linux 12 (bookworm)");
  // Three collects make two reads: the blank answer is not kept, the name from the second read is,
  // and the third collect uses it.
  EXPECT_EQ(reads, 2) << "read again after a blank answer, then kept";
  EXPECT_GE(first.capturedAt, before);
  EXPECT_LE(second.capturedAt, after);
  EXPECT_EQ(first.latitude, 36.75);
  EXPECT_EQ(first.longitude, 3.05);
  EXPECT_EQ(first.accuracyM, 8.0);
  EXPECT_EQ(fieldOf(second.toFields(), "captureSource"), "file");
  EXPECT_EQ(fieldOf(second.toFields(), "appVersion"), "2.4.1");
  // The text depends on the machine that runs the test, so only its presence is checked.
  EXPECT_FALSE(fieldOf(second.toFields(), "osVersion").value_or("").empty());
}

TEST(CaptureMeta, FieldsInOrderWithPositionOnlyWhenWhole) {
  app::CaptureMeta meta;
  meta.captureSource = "gallery";
  // Chosen so that the milliseconds are 042: the text must keep the leading zero.
  meta.capturedAt = std::chrono::system_clock::time_point(std::chrono::milliseconds(1769846709042));
  meta.osVersion = "Linux 6.1.0";
  meta.appVersion = "1.0.40";
  // These six fields are present even when nothing is known about the device or its position.
  const std::vector<std::string> head = {"captureSource", "capturedAt", "devicePlatform", "osVersion",
                                         "appProfile",    "appVersion"};
  EXPECT_EQ(keysOf(meta.toFields()), head);
  EXPECT_EQ(fieldOf(meta.toFields(), "capturedAt"), "2026-01-31T08:05:09.042Z");
  EXPECT_EQ(fieldOf(meta.toFields(), "devicePlatform"), "linux");
  EXPECT_EQ(fieldOf(meta.toFields(), "appProfile"), "operations");

  meta.deviceModel = "";
  EXPECT_EQ(keysOf(meta.toFields()), head) << "an empty model is left out";
  meta.deviceModel = "Fedora Linux 40";
  meta.latitude = 36.7525;
  // The six fixed fields and the device model; the latitude is held back until there is a
  // longitude too.
  EXPECT_EQ(keysOf(meta.toFields()).size(), 7u) << "a latitude alone is no position";
  EXPECT_EQ(fieldOf(meta.toFields(), "deviceModel"), "Fedora Linux 40");

  meta.longitude = 3.04197;
  meta.accuracyM = 12.345;
  const auto fields = meta.toFields();
  // The model goes between osVersion and appProfile, not at the end, and the position follows
  // after the version.
  EXPECT_EQ(keysOf(fields), (std::vector<std::string>{"captureSource", "capturedAt", "devicePlatform", "osVersion",
                                                      "deviceModel", "appProfile", "appVersion", "latitude",
                                                      "longitude", "accuracyM"}));
  // Coordinates keep the digits they have, while the accuracy is rounded to one decimal: 12.345
  // becomes 12.3.
  EXPECT_EQ(fieldOf(fields, "latitude"), "36.7525");
  EXPECT_EQ(fieldOf(fields, "longitude"), "3.04197");
  EXPECT_EQ(fieldOf(fields, "accuracyM"), "12.3");

  struct Accuracy {
    double metres;
    const char* text;
  };
  // Exact halves go up (0.25 to 0.3, 7.25 to 7.3), a whole number keeps its decimal (5 to 5.0),
  // and a tiny accuracy becomes 0.0 and is still sent.
  for (const auto& a : {Accuracy{0.25, "0.3"}, Accuracy{5, "5.0"}, Accuracy{7.25, "7.3"}, Accuracy{0.04, "0.0"}}) {
    SCOPED_TRACE(a.text);
    meta.accuracyM = a.metres;
    EXPECT_EQ(fieldOf(meta.toFields(), "accuracyM"), a.text);
  }
  meta.accuracyM.reset();
  // The accuracy is optional within a position: the ten fields lose just this one, and latitude
  // and longitude stay.
  EXPECT_EQ(keysOf(meta.toFields()).size(), 9u);
}

TEST(CaptureMeta, TheContainersServicesAndThePackagesVersion) {
  auto backend = std::make_shared<ScriptedBackend>();
  // A fix without an accuracy, to show that its absence carries through to the fields.
  backend->fix = GeoPosition{1.5, 2.5, std::nullopt};
  // The overrides put the scripted service and a fixed device name behind the providers, so
  // collect finds them through ref and does not touch the real system.
  fw::ProviderContainer container(
      {app::locationServiceProvider.overrideWithValue(std::make_shared<LocationService>(backend, kShort)),
       app::deviceDescriptionProvider.overrideWithValue(std::make_shared<app::DeviceDescription>(
           []() -> std::optional<std::string> { return std::string("Test OS"); }))});
  // Declared after the container it refers to, and so destroyed before it.
  fw::WidgetRef ref(container, [] {});
  const auto meta = fw::runSync(app::CaptureMeta::collect(ref, "camera"));
  const app::AppVersionInfo running = app::AppVersionInfo::running();
  EXPECT_FALSE(running.version.empty());
  // Compared with the version the program reports about itself, so a new release does not break
  // the test.
  EXPECT_EQ(meta.appVersion, running.version);
  EXPECT_EQ(meta.deviceModel, "Test OS");
  EXPECT_EQ(meta.latitude, 1.5);
  EXPECT_EQ(meta.accuracyM, std::nullopt);
  EXPECT_EQ(fieldOf(meta.toFields(), "accuracyM"), std::nullopt);
}

TEST(AppVersionInfo, BuildNumberText) {
  struct Case {
    const char* text;
    std::int64_t number;
  };
  // The whole text must be digits; a suffix, a point or a leading space gives 0, the same result
  // as a real "0". The last case is larger than 32 bits can hold.
  for (const auto& c : {Case{"32", 32}, Case{"0", 0}, Case{"", 0}, Case{"3a", 0}, Case{"1.0", 0}, Case{" 7", 0},
                        Case{"99999999999", 99999999999}}) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(app::AppVersionInfo::parseBuildNumber(c.text), c.number);
  }
}

TEST(PlatformGeolocation, AnswersWithinItsLimits) {
  // This build's own service: without a system bus (or GeoClue on it) it is off, and it
  // says so within the limits rather than waiting on the bus.
  const LocationService service(app::platformGeolocationBackend(app::kGeolocationDesktopId), kShort);
  const UserLocationStatus status = fw::runSync(service.requestPermission(), 5s);
  // Looks for the usual socket and for an address set in the environment, since either one can
  // lead to a bus.
  const bool systemBus = g_file_test("/run/dbus/system_bus_socket", G_FILE_TEST_EXISTS) ||
                         g_getenv("DBUS_SYSTEM_BUS_ADDRESS") != nullptr;
  const std::optional<GeoPosition> captured = fw::runSync(service.positionForCapture(), 5s);
  // The skip comes after both calls, so even on a machine with a bus they must have finished
  // within their 5 s. Only the exact answers below are left unchecked there.
  if (systemBus) GTEST_SKIP() << "a system bus is there: GeoClue may answer either way";
  EXPECT_EQ(status, UserLocationStatus::serviceDisabled);
  EXPECT_EQ(failureKind(service.getCurrent()), app::LocationError::Kind::serviceDisabled);
  EXPECT_EQ(captured, std::nullopt);
}
