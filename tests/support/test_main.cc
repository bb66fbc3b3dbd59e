#include <async/run_sync.h>
#include <async/spawn.h>
#include <gtest/gtest.h>
#include <gtkmm.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <iostream>

namespace {

// Every test waits for or cancels the work it starts: a detached task that is still
// running once its test is over would resume inside a later one and write into a fixture
// that is gone. After each test the loop gets a grace for work that is already finishing
// (a cancelled request's last callback, a replaced store's close, which waits two seconds
// for readers still on it, on a loaded machine); whatever still runs then fails the
// program, naming the test. A program whose product code is known to leave work behind
// (TOLBRENN_DETACHED_WORK=report, set by its CMakeLists.txt with the reason) reports it
// in one line instead.
class DetachedWorkCheck : public ::testing::EmptyTestEventListener {
 public:
  void OnTestEnd(const ::testing::TestInfo& test) override {
    if (fw::detachedTasksRunning() == 0) return;
    if (!reportOnly()) fw::runLoopUntil([] { return fw::detachedTasksRunning() == 0; }, std::chrono::seconds(6));
    const int left = fw::detachedTasksRunning();
    if (left == 0) return;
    const std::string what = std::to_string(left) + " detached task(s) still run after " + test.test_suite_name() +
                             "." + test.name() + ": " + fw::detachedTaskNames();
    if (reportOnly()) {
      std::cerr << "[ DETACHED ] " << what << "\n";
      return;
    }
    ADD_FAILURE() << what;
  }

 private:
  static bool reportOnly() {
    const char* mode = std::getenv("TOLBRENN_DETACHED_WORK");
    return mode && std::strcmp(mode, "report") == 0;
  }
};

}  // namespace

// The one main of every test program: GoogleTest with the GTK and gtkmm bindings ready
// when a display is there (the test command runs under Xvfb), GIO's alone otherwise.
int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::UnitTest::GetInstance()->listeners().Append(new DetachedWorkCheck);
  Gio::init();
  if (gtk_init_check(&argc, &argv)) Gtk::Main::init_gtkmm_internals();
  return RUN_ALL_TESTS();
}
