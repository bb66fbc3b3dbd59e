#include "data/device/location_service.h"

#include <async/cancelled_error.h>
#include <async/timer.h>
#include <giomm/cancellable.h>
#include <log/debug_log.h>

#include "base/api/api_failure.h"
#include "base/api/failure_kind.h"
#include "data/device/location_error.h"

namespace app {

namespace {

using Permission = GeolocationBackend::Permission;
using Clock = std::chrono::steady_clock;

constexpr const char* kLogPrefix = "location: ";

// A question to the backend that failed other than by running out of time leaves a line;
// the answer is the same either way.
void logUnlessCutOff(const std::string& question, const std::exception_ptr& failure) {
  logUnlessCancelled(kLogPrefix, question + " failed", failure);
}

// A cancellable that cancels itself after `limit`, and at the latest when it goes.
class Deadline {
 public:
  explicit Deadline(std::chrono::milliseconds limit) : cancellable_(Gio::Cancellable::create()) {
    timer_ = fw::Timer::oneShot(limit < std::chrono::milliseconds::zero() ? std::chrono::milliseconds::zero() : limit,
                                [cancellable = cancellable_] { cancellable->cancel(); });
  }
  ~Deadline() {
    timer_.cancel();
    cancellable_->cancel();
  }
  Deadline(const Deadline&) = delete;
  Deadline& operator=(const Deadline&) = delete;

  const fw::Cancellable& cancellable() const { return cancellable_; }
  bool passed() const { return cancellable_->is_cancelled(); }

 private:
  fw::Cancellable cancellable_;
  fw::Timer timer_;
};

// Whether the service is there, within `limit`: a service that does not answer in time,
// or fails to answer at all, is taken as switched off.
fw::Task<bool> serviceOn(std::shared_ptr<GeolocationBackend> backend, std::chrono::milliseconds limit) {
  Deadline deadline(limit);
  try {
    co_return co_await backend->serviceEnabled(deadline.cancellable());
  } catch (...) {
    logUnlessCutOff("the service check", std::current_exception());
  }
  co_return false;
}

fw::Task<Permission> permissionOf(std::shared_ptr<GeolocationBackend> backend, std::chrono::milliseconds limit) {
  Deadline deadline(limit);
  try {
    co_return co_await backend->checkPermission(deadline.cancellable());
  } catch (...) {
    logUnlessCutOff("the permission check", std::current_exception());
  }
  co_return Permission::unableToDetermine;
}

void refuseUnless(bool condition, LocationError::Kind kind, const char* detail) {
  if (!condition) throw LocationError(kind, detail);
}

// A fix that the deadline cut off is a time-out; every other failure stays as it is.
[[noreturn]] void rethrowFixFailure(const std::exception_ptr& failure, bool deadlinePassed) {
  if (deadlinePassed && failureAs<fw::CancelledError>(failure))
    throw LocationError(LocationError::Kind::timedOut, "no position within the time limit");
  std::rethrow_exception(failure);
}

fw::Task<GeoPosition> fixWithin(std::shared_ptr<GeolocationBackend> backend, std::chrono::milliseconds limit) {
  Deadline deadline(limit);
  std::exception_ptr failure;
  try {
    co_return co_await backend->currentPosition(deadline.cancellable());
  } catch (...) {
    failure = std::current_exception();
  }
  rethrowFixFailure(failure, deadline.passed());
}

bool isGiven(Permission permission) { return permission == Permission::always || permission == Permission::whileInUse; }

std::chrono::milliseconds remainingUntil(Clock::time_point end) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now());
}

}  // namespace

LocationService::LocationService(std::shared_ptr<GeolocationBackend> backend, Limits limits)
    : backend_(std::move(backend)), limits_(limits) {}

fw::Task<GeoPosition> LocationService::getCurrent() const { return current(backend_, limits_); }

fw::Task<UserLocationStatus> LocationService::requestPermission() const { return ask(backend_, limits_); }

fw::Task<std::optional<GeoPosition>> LocationService::positionForCapture() const {
  return forCapture(backend_, limits_);
}

fw::Task<GeoPosition> LocationService::current(std::shared_ptr<GeolocationBackend> backend, Limits limits) {
  // Each answer in a named local before it is tested: GCC 12 miscompiles a throw under a
  // condition that holds a co_await.
  const bool on = co_await serviceOn(backend, limits.serviceCheck);
  refuseUnless(on, LocationError::Kind::serviceDisabled, "the location service is off");
  const Permission permission = co_await permissionOf(backend, limits.serviceCheck);
  refuseUnless(isGiven(permission), LocationError::Kind::permissionDenied, "location permission not given");
  co_return co_await fixWithin(backend, limits.currentFix);
}

fw::Task<UserLocationStatus> LocationService::ask(std::shared_ptr<GeolocationBackend> backend, Limits limits) {
  const bool on = co_await serviceOn(backend, limits.serviceCheck);
  if (!on) co_return UserLocationStatus::serviceDisabled;
  Permission permission = co_await permissionOf(backend, limits.serviceCheck);
  if (permission == Permission::denied) {
    // The user may take a while to answer the desktop's question; the fix limit bounds it.
    Deadline deadline(limits.currentFix);
    try {
      permission = co_await backend->requestPermission(deadline.cancellable());
    } catch (...) {
      logUnlessCutOff("the permission request", std::current_exception());
      permission = Permission::unableToDetermine;
    }
  }
  if (isGiven(permission)) co_return UserLocationStatus::granted;
  if (permission == Permission::deniedForever) co_return UserLocationStatus::permanentlyDenied;
  co_return UserLocationStatus::denied;
}

fw::Task<std::optional<GeoPosition>> LocationService::forCapture(std::shared_ptr<GeolocationBackend> backend,
                                                                 Limits limits) {
  const Clock::time_point end = Clock::now() + limits.captureFix;
  try {
    const Permission permission = co_await permissionOf(backend, std::min(limits.serviceCheck, remainingUntil(end)));
    if (!isGiven(permission)) co_return std::nullopt;
    const bool on = co_await serviceOn(backend, std::min(limits.serviceCheck, remainingUntil(end)));
    if (!on) co_return std::nullopt;
    try {
      co_return co_await fixWithin(backend, remainingUntil(end));
    } catch (const LocationError&) {
      fw::logFailure("location: ", "no fix in time, the last known position stands in", std::current_exception());
    }
    co_return backend->lastKnownPosition();
  } catch (...) {
    fw::logFailure(kLogPrefix, "no position for the capture", std::current_exception());
  }
  co_return std::nullopt;
}

}  // namespace app
