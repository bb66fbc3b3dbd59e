// The one log: the text of a caught failure, the line of a handled failure, and lines
// that another thread logs, which reach the sink on the main loop in their order.
#include <async/run_sync.h>
#include <gtest/gtest.h>
#include <log/debug_log.h>

#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

// Every line the sink receives, with whether it came on the thread that runs the test.
class ThreadedSink {
 public:
  ThreadedSink() : testThread_(std::this_thread::get_id()) {
    fw::setLogSink([this](const std::string& line) {
      lines.push_back(line);
      if (std::this_thread::get_id() != testThread_) ++offThread;
    });
  }
  ~ThreadedSink() { fw::setLogSink(nullptr); }
  ThreadedSink(const ThreadedSink&) = delete;
  ThreadedSink& operator=(const ThreadedSink&) = delete;

  std::vector<std::string> lines;
  int offThread = 0;

 private:
  std::thread::id testThread_;
};

std::exception_ptr thrown(const std::function<void()>& raise) {
  try {
    raise();
  } catch (...) {
    return std::current_exception();
  }
  return nullptr;
}

}  // namespace

TEST(DebugLog, EachFailureIsDescribedByItsOwnText) {
  struct Case {
    const char* name;
    std::exception_ptr failure;
    std::string text;
  };
  const Case cases[] = {
      {"a standard exception", thrown([] { throw std::runtime_error("disk I/O error"); }), "disk I/O error"},
      {"a logic error", thrown([] { throw std::logic_error("invariant broken"); }), "invariant broken"},
      {"anything else", thrown([] { throw 42; }), "unknown failure"},
      {"nothing", nullptr, "no failure"},
  };
  for (const auto& c : cases) EXPECT_EQ(fw::describeFailure(c.failure), c.text) << c.name;
}

TEST(DebugLog, AHandledFailureIsOneLineOfPrefixWhatAndText) {
  ThreadedSink sink;
  fw::logFailure("local store: ", "the rows of vehicles could not be cached",
                 thrown([] { throw std::runtime_error("no such table:\nvehicles"); }));
  EXPECT_EQ(sink.lines,
            std::vector<std::string>{"local store: the rows of vehicles could not be cached: no such table: vehicles"});
}

TEST(DebugLog, LinesOfAnotherThreadReachTheSinkOnTheMainLoopInOrder) {
  ThreadedSink sink;
  fw::debugLog("main: before");
  std::thread worker([] {
    fw::debugLog("worker: ", "first");
    fw::debugLog("worker: ", "second");
  });
  worker.join();
  EXPECT_EQ(sink.lines, std::vector<std::string>{"main: before"}) << "nothing is printed on the worker";
  ASSERT_TRUE(fw::runLoopUntil([&] { return sink.lines.size() == 3; }, std::chrono::seconds(5)));
  EXPECT_EQ(sink.lines, (std::vector<std::string>{"main: before", "worker: first", "worker: second"}));
  EXPECT_EQ(sink.offThread, 0);
}
