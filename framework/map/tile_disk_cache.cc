/*
 * Keeps tile files on disk through GIO's callback-style calls, each wrapped by a helper into
 * something a coroutine can await. A read asks for the modification time first, then loads the
 * contents, and judges freshness from the two; a write makes the column directory synchronously
 * and then replaces the file. The helpers for reading turn cancellation into CancelledError and
 * any other failure into none, so a missing file is an ordinary result. The shared file reference
 * keeps the GFile alive across the suspensions.
 */
#include "map/tile_disk_cache.h"

#include <gio/gio.h>
#include <glib/gstdio.h>

#include <memory>
#include <stdexcept>

#include "async/callback_awaiter.h"

namespace fw::map {

namespace {

// Owns one reference to a GFile. Copying is deleted because a second destructor would release the
// same reference again; shared use goes through std::shared_ptr.
struct GFileRef {
  explicit GFileRef(const std::string& path) : file(g_file_new_for_path(path.c_str())) {}
  ~GFileRef() { g_object_unref(file); }
  GFileRef(const GFileRef&) = delete;
  GFileRef& operator=(const GFileRef&) = delete;
  GFile* file;
};

// GIO takes a null cancellable to mean that the operation cannot be cancelled, so an empty
// Cancellable is allowed here.
GCancellable* raw(const Cancellable& c) { return c ? c->gobj() : nullptr; }

bool isCancelled(const GError* error) { return g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED); }

// The modification time of a file in microseconds since the epoch; none when absent.
auto modifiedAt(std::shared_ptr<GFileRef> ref, Cancellable cancellable) {
  return awaitCallback<std::optional<gint64>>([ref, cancellable](Resolver<std::optional<gint64>> resolver) {
    // GIO's callback is a plain function pointer and cannot capture, so the resolver moves to the
    // heap and travels as user data.
    auto box = std::make_unique<Resolver<std::optional<gint64>>>(std::move(resolver));
    g_file_query_info_async(
        ref->file, G_FILE_ATTRIBUTE_TIME_MODIFIED "," G_FILE_ATTRIBUTE_TIME_MODIFIED_USEC, G_FILE_QUERY_INFO_NONE,
        G_PRIORITY_DEFAULT, raw(cancellable),
        [](GObject* source, GAsyncResult* result, gpointer data) {
          // Takes back what release() gave away, so the resolver is freed on each way out of the
          // callback.
          std::unique_ptr<Resolver<std::optional<gint64>>> r(static_cast<Resolver<std::optional<gint64>>*>(data));
          GError* error = nullptr;
          GFileInfo* info = g_file_query_info_finish(G_FILE(source), result, &error);
          if (!info) {
            // Must be asked before the error is freed.
            const bool cancelled = isCancelled(error);
            g_error_free(error);
            if (cancelled)
              r->reject(CancelledError());
            else
              r->resolve(std::nullopt);
            return;
          }
          // GIO gives the time as two attributes, whole seconds and the microseconds within the
          // second: 1000 and 250000 make 1000250000.
          const gint64 seconds =
              static_cast<gint64>(g_file_info_get_attribute_uint64(info, G_FILE_ATTRIBUTE_TIME_MODIFIED));
          const gint64 micros = g_file_info_get_attribute_uint32(info, G_FILE_ATTRIBUTE_TIME_MODIFIED_USEC);
          g_object_unref(info);
          r->resolve(std::optional<gint64>(seconds * G_USEC_PER_SEC + micros));
        },
        box.release());
  });
}

// Loads the whole file; none when that fails, for instance because the file went away after its
// time was read.
auto contentsOf(std::shared_ptr<GFileRef> ref, Cancellable cancellable) {
  return awaitCallback<std::optional<std::string>>([ref, cancellable](Resolver<std::optional<std::string>> resolver) {
    auto box = std::make_unique<Resolver<std::optional<std::string>>>(std::move(resolver));
    g_file_load_contents_async(
        ref->file, raw(cancellable),
        [](GObject* source, GAsyncResult* result, gpointer data) {
          std::unique_ptr<Resolver<std::optional<std::string>>> r(
              static_cast<Resolver<std::optional<std::string>>*>(data));
          GError* error = nullptr;
          char* contents = nullptr;
          gsize length = 0;
          if (!g_file_load_contents_finish(G_FILE(source), result, &contents, &length, nullptr, &error)) {
            const bool cancelled = isCancelled(error);
            g_error_free(error);
            if (cancelled)
              r->reject(CancelledError());
            else
              r->resolve(std::nullopt);
            return;
          }
          // Built with the length because image data may hold zero bytes. The string is a copy, so
          // GIO's buffer is freed right after.
          std::string bytes(contents, length);
          g_free(contents);
          r->resolve(std::optional<std::string>(std::move(bytes)));
        },
        box.release());
  });
}

// Passes no cancellable: a write that has begun is not stopped when the tile is no longer wanted.
auto replaceContents(std::shared_ptr<GFileRef> ref, std::string bytes) {
  return awaitCallback<void>([ref, bytes = std::move(bytes)](Resolver<void> resolver) {
    auto box = std::make_unique<Resolver<void>>(std::move(resolver));
    GBytes* data = g_bytes_new(bytes.data(), bytes.size());
    // No entity tag is given, so the file is replaced whatever its present state, and FALSE means
    // no backup is kept. The private flag limits access to the current user.
    g_file_replace_contents_bytes_async(
        ref->file, data, nullptr, FALSE,
        static_cast<GFileCreateFlags>(G_FILE_CREATE_REPLACE_DESTINATION | G_FILE_CREATE_PRIVATE), nullptr,
        [](GObject* source, GAsyncResult* result, gpointer user) {
          std::unique_ptr<Resolver<void>> r(static_cast<Resolver<void>*>(user));
          GError* error = nullptr;
          if (!g_file_replace_contents_finish(G_FILE(source), result, nullptr, &error)) {
            // Copied out because the text belongs to the error freed on the next line.
            std::string message = error->message;
            g_error_free(error);
            r->reject(std::runtime_error("tile cache write failed: " + message));
            return;
          }
          r->resolve();
        },
        box.release());
    // Releases only this function's reference; GIO holds its own until the write is done.
    g_bytes_unref(data);
  });
}

}  // namespace

TileDiskCache::TileDiskCache(std::string directory, std::chrono::seconds maxAge)
    : directory_(std::move(directory)), maxAge_(maxAge) {}

std::string TileDiskCache::defaultDirectory(const std::string& applicationId, const std::string& sourceId) {
  // The null ends the variable argument list. The returned path is allocated by GLib and has to be
  // freed here once copied.
  gchar* path = g_build_filename(g_get_user_cache_dir(), applicationId.c_str(), "tiles", sourceId.c_str(), nullptr);
  std::string out = path;
  g_free(path);
  return out;
}

std::string TileDiskCache::pathOf(TileId tile) const {
  return directory_ + "/" + std::to_string(tile.z) + "/" + std::to_string(tile.x) + "/" + std::to_string(tile.y) +
         ".png";
}

Task<std::optional<TileDiskCache::Entry>> TileDiskCache::read(TileId tile, Cancellable cancellable) const {
  // Nothing of `this` is touched after the first suspension.
  auto ref = std::make_shared<GFileRef>(pathOf(tile));
  // Worked out before the first co_await, since the cache may be gone when the coroutine resumes.
  const gint64 maxAgeMicros = std::chrono::duration_cast<std::chrono::microseconds>(maxAge_).count();
  const std::optional<gint64> modified = co_await modifiedAt(ref, cancellable);
  if (!modified) co_return std::nullopt;
  std::optional<std::string> bytes = co_await contentsOf(ref, cancellable);
  // A file of zero length counts as absent.
  if (!bytes || bytes->empty()) co_return std::nullopt;
  // File times follow the wall clock, so the age does too, not the monotonic clock. With a maximum
  // of 60 s, an age of exactly 60000000 microseconds is still fresh.
  const gint64 age = g_get_real_time() - *modified;
  const bool fresh = age <= maxAgeMicros;
  co_return Entry{std::move(*bytes), fresh};
}

Task<void> TileDiskCache::write(TileId tile, std::string bytes) {
  const std::string path = pathOf(tile);
  // Runs before the suspension, so members are used only while the caller is still in the first
  // step. A failure here surfaces through the task, like a failed write.
  makeParentDirectory(path);
  co_await replaceContents(std::make_shared<GFileRef>(path), std::move(bytes));
}

void TileDiskCache::makeParentDirectory(const std::string& path) {
  // One mkdir per column directory for the life of the cache: a few system calls, which
  // is cheaper than a round of asynchronous directory creation for every level.
  gchar* parent = g_path_get_dirname(path.c_str());
  std::string dir = parent;
  g_free(parent);
  if (madeDirectories_.contains(dir)) return;
  // Returns 0 as well when the directory already exists, so directories left by an earlier run are
  // no error. Mode 0700 keeps new ones to the owner.
  if (g_mkdir_with_parents(dir.c_str(), 0700) != 0)
    throw std::runtime_error("tile cache directory cannot be created: " + dir);
  // Remembered only after success, so a failed creation is tried again by the next write.
  madeDirectories_.insert(dir);
}

}  // namespace fw::map
