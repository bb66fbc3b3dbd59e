/*
 * Wraps GLib's subprocess and stream calls for the recorder: starting a program, waiting for its
 * exit, reading, writing and draining its pipes. Each asynchronous call becomes a coroutine in the
 * same way: a heap object carries the resolver through the C callback, which takes it back into a
 * unique_ptr and resolves or rejects it. GLib errors turn into C++ exceptions at this border.
 * Process and stream references are counted, so a pending operation keeps what it works on.
 */
#include "features/recorder/child_programs.h"

#include <glib/gstdio.h>
#include <log/debug_log.h>
#include <signal.h>

#include <memory>

#include <async/callback_awaiter.h>
#include <async/spawn.h>

namespace recorder {

namespace {
// Takes over the error and frees it, so callers must not touch it afterwards. The message is
// copied into the exception first.
std::runtime_error gioFailure(GError* error) {
  std::runtime_error failure(error ? error->message : "input/output failure");
  if (error) g_error_free(error);
  return failure;
}
}  // namespace

Process startProgram(const std::string& program, const std::vector<std::string>& args, GSubprocessFlags flags,
                     const std::map<std::string, std::string>& extraEnvironment) {
  // The array only borrows the characters of `program` and `args`, which is enough because the
  // spawn is finished with them when it returns. The closing null marks the end of the list.
  std::vector<const gchar*> argv;
  argv.push_back(program.c_str());
  for (const auto& a : args) argv.push_back(a.c_str());
  argv.push_back(nullptr);
  GSubprocessLauncher* launcher = g_subprocess_launcher_new(flags);
  // TRUE replaces a variable of the same name that the child would otherwise inherit.
  for (const auto& [name, value] : extraEnvironment)
    g_subprocess_launcher_setenv(launcher, name.c_str(), value.c_str(), TRUE);
  GError* error = nullptr;
  GSubprocess* process = g_subprocess_launcher_spawnv(launcher, argv.data(), &error);
  // Released before the result is tested, so that the failure path does not leak it.
  g_object_unref(launcher);
  if (!process) {
    const std::string message = error ? error->message : "cannot start";
    if (error) g_error_free(error);
    throw ProcessStartError(program, message);
  }
  // The spawn returns a reference that belongs to the caller; adopting it adds no second one.
  return Process::adopt(process);
}

// An exit status is returned as it is and a fatal signal as its negative: exit(1) gives 1, and an
// end by SIGTERM gives -15. A failed wait is thrown instead.
fw::Task<int> waitForExit(Process process) {
  auto waiting = fw::awaitCallback<int>([process](fw::Resolver<int> resolver) {
    auto* held = new fw::Resolver<int>(resolver);
    g_subprocess_wait_async(
        process.get(), nullptr,
        [](GObject* source, GAsyncResult* result, gpointer data) {
          // Owning the resolver from the first line frees it on the early return as well.
          std::unique_ptr<fw::Resolver<int>> r(static_cast<fw::Resolver<int>*>(data));
          GError* error = nullptr;
          if (!g_subprocess_wait_finish(G_SUBPROCESS(source), result, &error)) {
            r->reject(gioFailure(error));
            return;
          }
          GSubprocess* p = G_SUBPROCESS(source);
          if (g_subprocess_get_if_exited(p))
            r->resolve(g_subprocess_get_exit_status(p));
          else if (g_subprocess_get_if_signaled(p))
            r->resolve(-g_subprocess_get_term_sig(p));
          else
            r->resolve(-1);
        },
        held);
  });
  co_return co_await waiting;
}

// Returns as soon as some bytes are there, up to 65536, without waiting for a full buffer. An
// empty result means the end of the stream; failure and cancellation are thrown, so the two cannot
// be confused.
fw::Task<std::vector<guint8>> readChunk(fw::GObjectRef<GInputStream> stream, GCancellable* cancellable) {
  using Chunk = std::vector<guint8>;
  auto reading = fw::awaitCallback<Chunk>([stream, cancellable](fw::Resolver<Chunk> resolver) {
    auto* held = new fw::Resolver<Chunk>(resolver);
    g_input_stream_read_bytes_async(
        stream.get(), 64 * 1024, G_PRIORITY_DEFAULT, cancellable,
        [](GObject* source, GAsyncResult* result, gpointer data) {
          std::unique_ptr<fw::Resolver<Chunk>> r(static_cast<fw::Resolver<Chunk>*>(data));
          GError* error = nullptr;
          GBytes* bytes = g_input_stream_read_bytes_finish(G_INPUT_STREAM(source), result, &error);
          if (!bytes) {
            r->reject(gioFailure(error));
            return;
          }
          gsize size = 0;
          const auto* data8 = static_cast<const guint8*>(g_bytes_get_data(bytes, &size));
          // At the end of the stream the size is 0 and the pointer may be null, which still makes
          // a valid empty range.
          Chunk chunk(data8, data8 + size);
          g_bytes_unref(bytes);
          r->resolve(std::move(chunk));
        },
        held);
  });
  co_return co_await reading;
}

fw::Task<void> writeAll(fw::GObjectRef<GOutputStream> stream, std::vector<guint8> bytes) {
  // GIO does not copy the buffer, so the bytes must stay in place until the callback. The shared
  // pointer in Held sees to that even if the coroutine is gone by then.
  auto shared = std::make_shared<std::vector<guint8>>(std::move(bytes));
  auto writing = fw::awaitCallback<void>([stream, shared](fw::Resolver<void> resolver) {
    struct Held {
      fw::Resolver<void> resolver;
      std::shared_ptr<std::vector<guint8>> bytes;
    };
    auto* held = new Held{resolver, shared};
    // Finishes only when all bytes are written or the write fails, so callers need no loop for
    // partial writes.
    g_output_stream_write_all_async(
        stream.get(), shared->data(), shared->size(), G_PRIORITY_DEFAULT, nullptr,
        [](GObject* source, GAsyncResult* result, gpointer data) {
          std::unique_ptr<Held> h(static_cast<Held*>(data));
          GError* error = nullptr;
          if (!g_output_stream_write_all_finish(G_OUTPUT_STREAM(source), result, nullptr, &error))
            h->resolver.reject(gioFailure(error));
          else
            h->resolver.resolve();
        },
        held);
  });
  co_await writing;
}

// Reads to the end and discards, so that a program whose output nobody wants does not stall on a
// full pipe. Failures are logged and not thrown, which suits its use as a spawned task.
fw::Task<void> drainStream(fw::GObjectRef<GInputStream> stream) {
  if (!stream) co_return;
  while (true) {
    std::vector<guint8> chunk;
    try {
      auto reading = readChunk(stream, nullptr);
      chunk = co_await reading;
    } catch (...) {
      fw::logFailure("recorder: ", "a program's output could not be read to its end", std::current_exception());
      co_return;
    }
    if (chunk.empty()) co_return;
  }
}

void killProcess(const Process& process) {
  if (!process) return;
  // Only asks the program to end; waitForExit() tells when it has.
  g_subprocess_send_signal(process.get(), SIGTERM);
  // A stopped process does not act on SIGTERM until it is continued.
  g_subprocess_send_signal(process.get(), SIGCONT);
}

fw::GObjectRef<GInputStream> stdoutOf(const Process& process) {
  // GLib lends the pipe without giving up its reference, so one is added here. The pipe exists
  // only if the matching flag was passed to startProgram(), which is why callers test the result.
  return fw::GObjectRef<GInputStream>::retain(g_subprocess_get_stdout_pipe(process.get()));
}

fw::GObjectRef<GInputStream> stderrOf(const Process& process) {
  return fw::GObjectRef<GInputStream>::retain(g_subprocess_get_stderr_pipe(process.get()));
}

fw::GObjectRef<GOutputStream> stdinOf(const Process& process) {
  return fw::GObjectRef<GOutputStream>::retain(g_subprocess_get_stdin_pipe(process.get()));
}

void requireStreams(bool connected) {
  // A missing pipe comes from the start flags and not from the outside world, hence a logic_error.
  if (!connected) throw std::logic_error("stdio is not connected");
}

}  // namespace recorder
