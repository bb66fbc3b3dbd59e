#pragma once

#include <gtk/gtk.h>

#include <string>
#include <vector>

namespace engine {
class Messenger;
}

// What the test application library saw of its host, read by the tests through the
// library's exported `test_app_record`.
struct TestAppRecord {
  int calls = 0;
  std::vector<std::string> arguments;
  std::string routeName;
  GtkWidget* view = nullptr;
  GtkWidget* root = nullptr;
  engine::Messenger* messenger = nullptr;
  bool sawRegisteredChannel = false;
  bool viewHadDrawnFirstFrame = false;
  int rootDraws = 0;  // paints of the root widget so far
  // Set by a test: the entry throws this text after recording, before handing over a root.
  std::string throwFromEntry;
};

// A channel that a test registers right after realizing the view, before the entry runs.
inline constexpr const char* kTestRegisteredChannel = "tests/engine/registered";
inline constexpr const char* kTestAppRootName = "test-app-root";

extern "C" {
typedef TestAppRecord* (*TestAppRecordAccessor)();
}
#define TEST_APP_RECORD_SYMBOL "test_app_record"
