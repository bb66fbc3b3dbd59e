#pragma once

// Desktop programs run as child processes: started by name through the search path with
// an argument vector (never a shell), in the application's environment.

#include <gio/gio.h>

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include <http/gobject_ref.h>
#include <async/task.h>

namespace recorder {

using Process = fw::GObjectRef<GSubprocess>;

// A program that could not be started; what() is the system's message.
class ProcessStartError : public std::runtime_error {
 public:
  ProcessStartError(std::string program, const std::string& message)
      : std::runtime_error(message), program_(std::move(program)) {}
  const std::string& program() const { return program_; }

 private:
  std::string program_;
};

// A program that ran but failed: its name, arguments, exit code; what() is its message.
class ProcessError : public std::runtime_error {
 public:
  ProcessError(std::string program, std::vector<std::string> args, const std::string& message, int exitCode)
      : std::runtime_error(message), program_(std::move(program)), args_(std::move(args)), exitCode_(exitCode) {}
  const std::string& program() const { return program_; }
  const std::vector<std::string>& args() const { return args_; }
  int exitCode() const { return exitCode_; }

 private:
  std::string program_;
  std::vector<std::string> args_;
  int exitCode_;
};

// Starts `program` with `args`; the standard streams named by `flags` are pipes.
// Throws ProcessStartError.
Process startProgram(const std::string& program, const std::vector<std::string>& args, GSubprocessFlags flags,
                     const std::map<std::string, std::string>& extraEnvironment = {});

// The exit code, or minus the signal number for a process ended by a signal.
fw::Task<int> waitForExit(Process process);

// The next chunk of a stream, empty at its end. Throws on a read failure or cancellation.
fw::Task<std::vector<guint8>> readChunk(fw::GObjectRef<GInputStream> stream, GCancellable* cancellable);

// Writes every byte, or throws.
fw::Task<void> writeAll(fw::GObjectRef<GOutputStream> stream, std::vector<guint8> bytes);

// Reads and drops a stream until its end or its first error.
fw::Task<void> drainStream(fw::GObjectRef<GInputStream> stream);

// The terminate signal, then the continue signal (a stopped process then still ends).
void killProcess(const Process& process);

// The process's standard streams, or an empty reference; `requireStreams` throws the state
// error "stdio is not connected" when one asked for is missing.
fw::GObjectRef<GInputStream> stdoutOf(const Process& process);
fw::GObjectRef<GInputStream> stderrOf(const Process& process);
fw::GObjectRef<GOutputStream> stdinOf(const Process& process);
void requireStreams(bool connected);

}  // namespace recorder
