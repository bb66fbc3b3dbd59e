/*
 * Follows the source that a capture process reads from, using one long-running pactl subscription
 * and short pactl listings. Event lines enter a queue that one coroutine works off in order, and a
 * new or changed stream triggers a fresh listing. When the tracked source is removed, or the
 * stream has moved away from a source that is no longer listed, the monitor stops and calls back
 * once. Each stop raises generation_, and coroutines that resume with an older number drop their
 * results.
 */
#include "features/recorder/route_monitor.h"

#include <signal.h>

#include <regex>

#include <async/callback_awaiter.h>
#include <async/spawn.h>
#include <log/debug_log.h>

namespace recorder {

namespace {
// The parsers below match pactl's untranslated words, which this locale keeps.
const std::map<std::string, std::string> kPactlEnvironment{{"LC_ALL", "C"}};

std::string trimmed(const std::string& s) {
  const auto first = s.find_first_not_of(" \t\r\n\v\f");
  if (first == std::string::npos) return {};
  const auto last = s.find_last_not_of(" \t\r\n\v\f");
  return s.substr(first, last - first + 1);
}

// Accepts an optional sign and digits over the whole text: "-5" and "+7" are read, while "", "-"
// and "12a" give nothing. std::stoi alone would read "12a" as 12. Its overflow exception becomes
// nothing too.
std::optional<int> readInt(const std::string& text) {
  if (text.empty()) return std::nullopt;
  std::size_t i = 0;
  if (text[0] == '-' || text[0] == '+') i = 1;
  if (i == text.size()) return std::nullopt;
  for (std::size_t k = i; k < text.size(); ++k)
    if (text[k] < '0' || text[k] > '9') return std::nullopt;
  try {
    return std::stoi(text);
  } catch (...) {
    return std::nullopt;
  }
}

// Empty parts are kept and at least one part is returned: "a,,b" split on a comma gives "a", ""
// and "b", and empty text gives one empty part. parseShortIndexes relies on this when it takes the
// first part unchecked.
std::vector<std::string> splitOn(const std::string& text, char separator) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (true) {
    const auto end = text.find(separator, start);
    if (end == std::string::npos) {
      parts.push_back(text.substr(start));
      return parts;
    }
    parts.push_back(text.substr(start, end - start));
    start = end + 1;
  }
}

bool endsWith(const std::string& s, const std::string& suffix) {
  return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}
}  // namespace

// "Event 'remove' on source #52" gives kind "remove", facility "source" and index 52. The whole
// line must match, and an index too large for int gives nothing.
std::optional<PactlEvent> parsePactlEvent(const std::string& line) {
  static const std::regex pattern(R"(^Event '(\w+)' on ([\w-]+) #(\d+)$)");
  std::smatch m;
  if (!std::regex_match(line, m, pattern)) return std::nullopt;
  const auto index = readInt(m[3].str());
  if (!index) return std::nullopt;
  return PactlEvent{m[1].str(), m[2].str(), *index};
}

// Collects process id and source while walking a block, since either may come first. With pid
// 4242, a block holding "Source: 52" and application.process.id = "4242" gives 52.
std::optional<int> parseStreamSource(const std::vector<std::string>& lines, int pid) {
  std::optional<int> seenPid;
  std::optional<int> seenSource;
  for (const auto& line : lines) {
    if (line.rfind("Source Output #", 0) == 0) {
      // A header also closes the block before it, so the match is tested here; the last block has
      // no header after it and is tested at the return.
      if (seenPid == pid) break;
      seenPid.reset();
      seenSource.reset();
      continue;
    }
    const auto t = trimmed(line);
    if (t.rfind("Source:", 0) == 0) {
      seenSource = readInt(trimmed(t.substr(7)));
    } else if (t.rfind("application.process.id", 0) == 0) {
      const auto eq = t.find('=');
      std::string value = eq == std::string::npos ? std::string() : trimmed(t.substr(eq + 1));
      // The value is printed in quotes, which readInt would refuse.
      std::erase(value, '"');
      seenPid = readInt(value);
    }
  }
  return seenPid == pid ? seenSource : std::nullopt;
}

std::set<int> parseShortIndexes(const std::vector<std::string>& lines) {
  std::set<int> indexes;
  for (const auto& line : lines)
    if (auto index = readInt(splitOn(line, '\t')[0])) indexes.insert(*index);
  return indexes;
}

// Takes the second tab-separated column and skips lines without one. If nothing but monitors is
// listed the set is empty, which the recorder treats as having no input device.
std::set<std::string> parseShortSourceNames(const std::vector<std::string>& lines) {
  std::set<std::string> names;
  for (const auto& line : lines) {
    const auto fields = splitOn(line, '\t');
    if (fields.size() < 2) continue;
    if (endsWith(fields[1], ".monitor")) continue;
    names.insert(fields[1]);
  }
  return names;
}

fw::Task<std::vector<std::string>> runPactl(std::vector<std::string> args, std::string program) {
  Process process = startProgram(
      program, args, static_cast<GSubprocessFlags>(G_SUBPROCESS_FLAGS_STDOUT_PIPE | G_SUBPROCESS_FLAGS_STDERR_PIPE),
      kPactlEnvironment);
  struct Output {
    std::string out;
    std::string err;
  };
  // Both pipes are read together until they end; reading one after the other could leave the
  // program blocked on the full second pipe.
  auto communicating = fw::awaitCallback<Output>([process](fw::Resolver<Output> resolver) {
    // The C callback can carry just a pointer, so a copy of the resolver goes on the heap; the
    // callback's unique_ptr frees it on each path.
    auto* held = new fw::Resolver<Output>(resolver);
    g_subprocess_communicate_utf8_async(
        process.get(), nullptr, nullptr,
        [](GObject* source, GAsyncResult* result, gpointer data) {
          std::unique_ptr<fw::Resolver<Output>> r(static_cast<fw::Resolver<Output>*>(data));
          gchar* out = nullptr;
          gchar* err = nullptr;
          GError* error = nullptr;
          if (!g_subprocess_communicate_utf8_finish(G_SUBPROCESS(source), result, &out, &err, &error)) {
            r->reject(std::runtime_error(error ? error->message : "pactl output unreadable"));
            if (error) g_error_free(error);
            return;
          }
          Output o{out ? out : "", err ? err : ""};
          g_free(out);
          g_free(err);
          r->resolve(std::move(o));
        },
        held);
  });
  const Output output = co_await communicating;
  auto exiting = waitForExit(process);
  const int code = co_await exiting;
  const auto errorText = trimmed(output.err);
  // Text on the error stream counts as a failure even when the exit code is 0; blank output there
  // does not.
  if (code != 0 || !errorText.empty()) throw ProcessError(program, args, errorText, code);
  auto lines = splitOn(output.out, '\n');
  // Output "a\nb\n" splits into "a", "b" and "", and the last is no line. Empty output gives an
  // empty list.
  if (!lines.empty() && lines.back().empty()) lines.pop_back();
  co_return lines;
}

fw::Task<std::set<std::string>> listPactlSourceNames(std::string program) {
  auto listing = runPactl({"list", "short", "sources"}, program);
  const auto lines = co_await listing;
  co_return parseShortSourceNames(lines);
}

// ---------------------------------------------------------------- RouteMonitor

namespace {

fw::Task<void> awaitReaped(Process process) { co_await waitForExit(std::move(process)); }

// Ends a subscription and waits for the child to be reaped: once no task runs, no process
// of the monitor is left, not even as a zombie.
void endSubscription(Process process) {
  killProcess(process);
  fw::spawn(awaitReaped(std::move(process)), "route monitor subscription: ");
}

}  // namespace

std::shared_ptr<RouteMonitor> RouteMonitor::create(std::string program, PactlRunner runner) {
  return std::make_shared<RouteMonitor>(std::move(program), std::move(runner));
}

RouteMonitor::RouteMonitor(std::string program, PactlRunner runner)
    : program_(std::move(program)), runner_(std::move(runner)) {
  // The default runner holds its own copy of the program name rather than the monitor, so it does
  // not depend on the monitor's lifetime.
  if (!runner_)
    runner_ = [program = program_](std::vector<std::string> args) { return runPactl(std::move(args), program); };
}

RouteMonitor::~RouteMonitor() {
  if (subscription_) g_subprocess_send_signal(subscription_.get(), SIGTERM);
}

// Sets the target without starting a subscription; events can then be fed through enqueue() or
// handleEvent(). stop() comes first because it clears the two fields set here.
void RouteMonitor::watch(int pid, std::function<void()> onLost) {
  stop();
  pid_ = pid;
  onLost_ = std::move(onLost);
}

fw::Task<void> RouteMonitor::start(int pid, std::function<void()> onLost) {
  auto self = shared_from_this();
  watch(pid, std::move(onLost));
  // Read after watch(), whose stop() has just raised the number.
  const int generation = generation_;
  Process process =
      startProgram(program_, {"subscribe"},
                   static_cast<GSubprocessFlags>(G_SUBPROCESS_FLAGS_STDOUT_PIPE | G_SUBPROCESS_FLAGS_STDERR_PIPE),
                   kPactlEnvironment);
  auto output = stdoutOf(process);
  auto errors = stderrOf(process);
  // Without both pipes the child is of no use: it is ended, and requireStreams(false) throws.
  if (!output || !errors) {
    killProcess(process);
    requireStreams(false);
  }
  // The start is reported on the next turn of the loop; a stop meanwhile wins.
  auto turn = fw::awaitCallback<void>([](fw::Resolver<void> r) { r.resolve(); });
  co_await turn;
  // A stop during the turn could not end this process, as subscription_ did not hold it yet, so it
  // is ended here. Its pipes are drained so that it cannot block on a full one.
  if (generation != generation_) {
    endSubscription(process);
    fw::spawn(drainStream(output), "route monitor output: ");
    fw::spawn(drainStream(errors), "route monitor errors: ");
    co_return;
  }
  subscription_ = process;
  fw::spawn(drainStream(errors), "route monitor errors: ");
  fw::spawn(readEvents(process, generation), "route monitor events: ");
  // The capture stream may have existed before the subscription and would then cause no event.
  // This made-up line forces a first lookup; its index is not used, because handleEvent reads the
  // index for removed sources alone.
  enqueue("Event 'new' on source-output #0");
}

fw::Task<void> RouteMonitor::readEvents(Process process, int generation) {
  auto self = shared_from_this();
  GDataInputStream* lines = g_data_input_stream_new(g_subprocess_get_stdout_pipe(process.get()));
  // adopt() takes over the reference returned by the constructor function, so the stream is
  // released once.
  auto owned = fw::GObjectRef<GDataInputStream>::adopt(lines);
  while (true) {
    using Line = std::optional<std::string>;
    auto reading = fw::awaitCallback<Line>([owned](fw::Resolver<Line> resolver) {
      auto* held = new fw::Resolver<Line>(resolver);
      g_data_input_stream_read_line_async(
          owned.get(), G_PRIORITY_DEFAULT, nullptr,
          [](GObject* source, GAsyncResult* result, gpointer data) {
            std::unique_ptr<fw::Resolver<Line>> r(static_cast<fw::Resolver<Line>*>(data));
            GError* error = nullptr;
            gsize length = 0;
            gchar* text = g_data_input_stream_read_line_finish(G_DATA_INPUT_STREAM(source), result, &length, &error);
            if (error) g_error_free(error);
            // The end of the stream and a read error both come without text, and both end the
            // loop.
            if (!text) {
              r->resolve(std::nullopt);
              return;
            }
            // A line may hold bytes that are not UTF-8; they are replaced, so the parser gets
            // valid text.
            gchar* valid = g_utf8_make_valid(text, static_cast<gssize>(length));
            Line line(valid);
            g_free(valid);
            g_free(text);
            r->resolve(std::move(line));
          },
          held);
    });
    const Line line = co_await reading;
    if (!line) co_return;
    // Lines of an ended subscription are still read, which keeps its pipe from filling, but they
    // are not queued.
    if (generation == generation_) enqueue(*line);
  }
}

// At most one runQueue() is active, so events are handled in order and their waits do not
// interleave. A line added during a wait is picked up by the running loop.
void RouteMonitor::enqueue(std::string line) {
  queue_.push_back(std::move(line));
  if (queueRunning_) return;
  queueRunning_ = true;
  fw::spawn(runQueue(), "route monitor queue: ");
}

fw::Task<void> RouteMonitor::runQueue() {
  auto self = shared_from_this();
  while (!queue_.empty()) {
    auto line = std::move(queue_.front());
    queue_.pop_front();
    // A failing event is logged and the loop goes on. If the exception escaped, queueRunning_
    // would stay true and later lines would wait forever.
    try {
      auto handling = handleEvent(std::move(line));
      co_await handling;
    } catch (...) {
      fw::debugLog("route monitor: ", fw::describeFailure(std::current_exception()));
    }
  }
  queueRunning_ = false;
}

fw::Task<void> RouteMonitor::handleEvent(std::string line) {
  auto self = shared_from_this();
  const auto event = parsePactlEvent(line);
  if (!event || !onLost_) co_return;
  if (event->kind == "remove" && event->facility == "source") {
    // With source 52 tracked, the removal of 52 is a loss and that of 53 is ignored.
    if (tracked_ && event->index == *tracked_) routeLost();
    co_return;
  }
  if ((event->kind == "new" || event->kind == "change") && event->facility == "source-output") {
    auto refreshing = refreshSource();
    co_await refreshing;
  }
}

fw::Task<void> RouteMonitor::refreshSource() {
  if (!pid_) co_return;
  const int pid = *pid_;
  const int generation = generation_;
  auto listing = runner_({"list", "source-outputs"});
  const auto lines = co_await listing;
  const auto found = parseStreamSource(lines, pid);
  // Nothing found keeps the earlier tracked source: a stream missing from one listing does not
  // count as a loss.
  if (generation != generation_ || !found || found == tracked_) co_return;
  // The stream has moved, for example from 52 to 60. If 52 is no longer listed, the move followed
  // its removal and counts as a loss; if 52 still exists, the stream was moved elsewhere and 60 is
  // tracked from now on.
  if (tracked_) {
    auto listingSources = runner_({"list", "short", "sources"});
    const auto sourceLines = co_await listingSources;
    // Checked again because a stop may also have come during the second listing.
    if (generation != generation_) co_return;
    const auto indexes = parseShortIndexes(sourceLines);
    if (!indexes.contains(*tracked_)) {
      routeLost();
      co_return;
    }
  }
  tracked_ = found;
}

void RouteMonitor::routeLost() {
  // Copied because stop() clears onLost_. Stopping before the call means the callback runs once
  // and may itself start a new watch.
  auto callback = onLost_;
  stop();
  if (callback) callback();
}

void RouteMonitor::stop() {
  ++generation_;
  onLost_ = nullptr;
  pid_.reset();
  tracked_.reset();
  // The field is emptied before the process is ended, so a repeated stop() finds nothing left to
  // end.
  if (auto process = std::exchange(subscription_, Process())) endSubscription(std::move(process));
}

}  // namespace recorder
