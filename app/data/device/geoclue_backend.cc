/*
 * Answers location questions over D-Bus by wrapping GeoClue's callback-style calls in awaitable
 * tasks. Each start call gets a heap copy of the resolver, which the finish callback takes back
 * and settles with an object or a translated error. The service check builds a manager proxy and
 * reads its accuracy level, while position and permission requests both run locate(), which
 * records its outcome in the shared State. The permission check and the last known position read
 * that State without contacting GeoClue.
 */
#include "data/device/geoclue_backend.h"

#include <async/callback_awaiter.h>
#include <geoclue.h>
#include <http/gobject_ref.h>
#include <log/debug_log.h>

#include <memory>

#include "data/device/location_error.h"
#include "data/device/platform_geolocation.h"

namespace app {

namespace {

constexpr const char* kBusName = "org.freedesktop.GeoClue2";
constexpr const char* kManagerPath = "/org/freedesktop/GeoClue2/Manager";

using ManagerRef = fw::GObjectRef<GClueManager>;
using SimpleRef = fw::GObjectRef<GClueSimple>;

GCancellable* raw(const fw::Cancellable& cancellable) { return cancellable ? cancellable->gobj() : nullptr; }

// Turns a GIO failure into the error the callers tell apart.
std::exception_ptr failureOf(GError* error) {
  // Owns the error from here on, so each return below frees it; a null one is never passed to
  // g_error_free.
  std::unique_ptr<GError, decltype(&g_error_free)> owned(error, &g_error_free);
  if (!error) return std::make_exception_ptr(LocationError(LocationError::Kind::unavailable, "no location"));
  const std::string detail = error->message ? error->message : "geolocation failed";
  // Cancellation gets its own type, so the LocationError handlers in probe(), locate() and ask()
  // let it through to the caller.
  if (g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED)) return std::make_exception_ptr(fw::CancelledError());
  if (g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_ACCESS_DENIED))
    return std::make_exception_ptr(LocationError(LocationError::Kind::permissionDenied, detail));
  // The name is unknown or unowned, or the connection could not be made: there is nobody to ask,
  // which counts as the service being off.
  if (g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_SERVICE_UNKNOWN) ||
      g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_NAME_HAS_NO_OWNER) ||
      g_error_matches(error, G_IO_ERROR, G_IO_ERROR_NOT_FOUND) ||
      g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CONNECTION_REFUSED))
    return std::make_exception_ptr(LocationError(LocationError::Kind::serviceDisabled, detail));
  return std::make_exception_ptr(LocationError(LocationError::Kind::unavailable, detail));
}

template <class T>
using Box = fw::Resolver<T>;

void onManager(GObject*, GAsyncResult* result, gpointer data) {
  // Takes back the box released at the start call, so it is freed whether the call succeeded or
  // failed.
  std::unique_ptr<Box<ManagerRef>> box(static_cast<Box<ManagerRef>*>(data));
  GError* error = nullptr;
  GClueManager* manager = gclue_manager_proxy_new_for_bus_finish(result, &error);
  if (manager)
    box->resolve(ManagerRef::adopt(manager));
  else
    box->reject(failureOf(error));
}

void onSimple(GObject*, GAsyncResult* result, gpointer data) {
  std::unique_ptr<Box<SimpleRef>> box(static_cast<Box<SimpleRef>*>(data));
  GError* error = nullptr;
  GClueSimple* simple = gclue_simple_new_finish(result, &error);
  if (simple)
    box->resolve(SimpleRef::adopt(simple));
  else
    box->reject(failureOf(error));
}

// Ends a wait at its cancellation whatever GeoClue does: a client waiting for its first
// fix need not answer a cancelled call promptly. Its late answer is then dropped (the
// first settlement wins), which also stops that client.
class CancelWatch {
 public:
  CancelWatch() = default;
  CancelWatch(const CancelWatch&) = delete;
  CancelWatch& operator=(const CancelWatch&) = delete;
  ~CancelWatch() {
    // The id is 0 when the cancellable was already cancelled at connect time: the handler then ran
    // at once and nothing is left to disconnect.
    if (cancellable_ && id_) cancellable_->disconnect(id_);
  }

  template <class T>
  void watch(const fw::Cancellable& cancellable, Box<T> box) {
    if (!cancellable) return;
    cancellable_ = cancellable;
    // The handler keeps its own copy of the resolver, so it does not depend on the caller's one
    // staying alive.
    id_ = cancellable_->connect([box] { box.reject(fw::CancelledError()); });
  }

 private:
  fw::Cancellable cancellable_;
  gulong id_ = 0;
};

}  // namespace

std::shared_ptr<GeolocationBackend> platformGeolocationBackend(const std::string& desktopId) {
  return std::make_shared<GeoClueBackend>(desktopId);
}

GeoClueBackend::GeoClueBackend(std::string desktopId) : state_(std::make_shared<State>()) {
  state_->desktopId = std::move(desktopId);
}

fw::Task<bool> GeoClueBackend::probe(fw::Cancellable cancellable) {
  ManagerRef manager;
  CancelWatch watch;
  auto proxy = fw::awaitCallback<ManagerRef>([&cancellable, &watch](Box<ManagerRef> resolve) {
    // Registered before the call starts, so a cancellable that is already cancelled settles the
    // wait first.
    watch.watch(cancellable, resolve);
    gclue_manager_proxy_new_for_bus(G_BUS_TYPE_SYSTEM, G_DBUS_PROXY_FLAGS_NONE, kBusName, kManagerPath,
                                    raw(cancellable), &onManager, std::make_unique<Box<ManagerRef>>(resolve).release());
  });
  try {
    manager = co_await proxy;
  } catch (const LocationError&) {
    co_return false;  // no system bus, or nobody there to answer
  }
  // Catches a cancellation that came after the proxy had arrived but before this coroutine went
  // on.
  fw::throwIfCancelled(cancellable);
  // A proxy can be created for a name that nobody owns, so its existence alone does not show that
  // GeoClue is running.
  gchar* owner = g_dbus_proxy_get_name_owner(G_DBUS_PROXY(manager.get()));
  const bool running = owner != nullptr;
  g_free(owner);
  co_return running && gclue_manager_get_available_accuracy_level(manager.get()) > static_cast<guint>(GCLUE_ACCURACY_LEVEL_NONE);
}

// Works on the shared State instead of the backend object, so a running task can finish after the
// backend is gone.
fw::Task<GeoPosition> GeoClueBackend::locate(std::shared_ptr<State> state, fw::Cancellable cancellable) {
  SimpleRef simple;
  CancelWatch watch;
  auto client = fw::awaitCallback<SimpleRef>([&state, &cancellable, &watch](Box<SimpleRef> resolve) {
    watch.watch(cancellable, resolve);
    // Completes only once the client has a first location, so this one wait covers the start, the
    // access decision and the fix.
    gclue_simple_new(state->desktopId.c_str(), GCLUE_ACCURACY_LEVEL_EXACT, raw(cancellable), &onSimple,
                     std::make_unique<Box<SimpleRef>>(resolve).release());
  });
  try {
    simple = co_await client;
  } catch (const LocationError& e) {
    // Only a refusal sets the flag. Other failures leave the earlier answer standing, and the next
    // successful fix clears it.
    if (e.kind() == LocationError::Kind::permissionDenied) state->refused = true;
    throw;
  }
  fw::throwIfCancelled(cancellable);
  GClueLocation* location = gclue_simple_get_location(simple.get());
  if (!location) throw LocationError(LocationError::Kind::unavailable, "GeoClue gave no location");
  GeoPosition position{gclue_location_get_latitude(location), gclue_location_get_longitude(location), std::nullopt};
  const double accuracy = gclue_location_get_accuracy(location);
  // A negative accuracy is left out as unknown; 0 is kept.
  if (accuracy >= 0) position.accuracyM = accuracy;
  state->refused = false;
  state->last = position;
  co_return position;  // the client stops when `simple` goes
}

fw::Task<GeolocationBackend::Permission> GeoClueBackend::ask(std::shared_ptr<State> state,
                                                            fw::Cancellable cancellable) {
  try {
    // The position is not returned here, but locate() has already stored it as the last known one.
    co_await locate(state, cancellable);
    co_return Permission::whileInUse;
  } catch (const LocationError& e) {
    if (e.kind() == LocationError::Kind::permissionDenied) co_return Permission::denied;
    // Failures other than a refusal decide nothing about permission, so they are logged and
    // reported as undetermined below.
    fw::debugLog("location: ", std::string("GeoClue could not be asked for a position: ") + e.what());
  }
  co_return Permission::unableToDetermine;
}

fw::Task<bool> GeoClueBackend::serviceEnabled(fw::Cancellable cancellable) { return probe(std::move(cancellable)); }

fw::Task<GeolocationBackend::Permission> GeoClueBackend::checkPermission(fw::Cancellable) {
  co_return state_->refused ? Permission::denied : Permission::whileInUse;
}

fw::Task<GeolocationBackend::Permission> GeoClueBackend::requestPermission(fw::Cancellable cancellable) {
  return ask(state_, std::move(cancellable));
}

fw::Task<GeoPosition> GeoClueBackend::currentPosition(fw::Cancellable cancellable) {
  return locate(state_, std::move(cancellable));
}

std::optional<GeoPosition> GeoClueBackend::lastKnownPosition() const { return state_->last; }

}  // namespace app
