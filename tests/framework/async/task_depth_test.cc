#include <async/run_sync.h>
#include <async/task.h>
#include <gtest/gtest.h>

// Symmetric transfer resumes the next coroutine as a tail call, which only an optimised
// build without AddressSanitizer's stack frames makes: this file is compiled that way in
// every build (see CMakeLists.txt), so that the stack is measured as the product has it.
TEST(Task, DeepSynchronousChainsDoNotGrowTheStack) {
  struct Chain {
    static fw::Task<int> down(int n) {
      if (n == 0) co_return 0;
      co_return 1 + co_await down(n - 1);
    }
  };
  EXPECT_EQ(fw::runSync(Chain::down(20000)), 20000);
}
