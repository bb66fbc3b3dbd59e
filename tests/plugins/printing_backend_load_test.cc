// The printing plugin loads CUPS and poppler (its backend library) only when a call needs
// them: not when it registers, not for a call that it refuses, and a plugin whose backend
// is missing answers every call that needs it with "printing-unavailable", naming why.
// This program does not link the backend, so that only the plugin can have loaded it, and
// only the first test loads it (the plugin in the second has no backend to load).
#include <dlfcn.h>
#include <engine/plugin_channels.h>
#include <glib/gstdio.h>
#include <gtest/gtest.h>
#include <printing_plugin.h>

#include <filesystem>
#include <string>
#include <vector>

#include "plugins/plugin_harness.h"
#include "plugins/printing_test_pdf.h"
#include "printing/print_backend.h"

namespace {

using nlohmann::json;
namespace fs = std::filesystem;

bool backendLoaded() {
  void* handle = dlopen(kPrintBackendLibrary, RTLD_NOW | RTLD_NOLOAD);
  if (handle) dlclose(handle);  // drops only the reference that this check took
  return handle != nullptr;
}

json documentOf(const std::string& bytes) {
  return json::binary(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
}

TEST(PrintingBackendLoading, TheBackendLoadsOnTheFirstCallThatNeedsIt) {
  PluginHarness harness("PrintingPlugin", printing_plugin_register_with_registrar);
  EXPECT_FALSE(backendLoaded()) << "registering the plugin loaded the backend";
  // Refused before anything is printed: the arguments are read first.
  EXPECT_EQ(harness.callForError(engine::channels::kPrinting, "printPdf", {{"name", "t"}}).code(), "bad-arguments");
  EXPECT_FALSE(backendLoaded()) << "a refused call loaded the backend";
  // No CUPS server in this program's environment: an empty list, from the backend.
  EXPECT_EQ(harness.callForValue(engine::channels::kPrinting, "listPrinters", json::object()), json::array());
  EXPECT_TRUE(backendLoaded());
}

// A copy of the plugin alone in a folder of its own: its backend is not beside it.
class PluginWithoutBackend : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    folder_ = makeTemporaryFolder("tolbrenn-printing-alone-XXXXXX");
    ASSERT_FALSE(folder_.empty());
    const fs::path copy = fs::path(folder_) / "libprinting_plugin.so";
    fs::copy_file(PRINTING_PLUGIN_LIBRARY, copy);
    // Kept loaded for the life of the program, as the launcher keeps its plugins.
    void* handle = dlopen(copy.c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(handle, nullptr) << dlerror();
    registerCopy_ =
        reinterpret_cast<PluginHarness::RegisterFunction>(dlsym(handle, "printing_plugin_register_with_registrar"));
    ASSERT_NE(registerCopy_, nullptr);
  }
  static void TearDownTestSuite() { fs::remove_all(folder_); }

  static inline std::string folder_;
  static inline PluginHarness::RegisterFunction registerCopy_ = nullptr;
};

TEST_F(PluginWithoutBackend, EveryCallThatNeedsItAnswersPrintingUnavailable) {
  ASSERT_NE(registerCopy_, nullptr);
  PluginHarness harness("PrintingPlugin", registerCopy_);
  const json document = documentOf(printing_test::pdfOf({{595.2756, 419.5276}}));
  struct Case {
    const char* method;
    json arguments;
  };
  const std::vector<Case> cases = {
      {"listPrinters", json::object()},
      {"printPdf", {{"printer", "Office"}, {"name", "BL 12"}, {"document", document}}},
      {"printDialog", {{"name", "BL 12"}, {"document", document}}},
  };
  for (const auto& c : cases) {
    const auto error = harness.callForError(engine::channels::kPrinting, c.method, c.arguments);
    EXPECT_EQ(error.code(), kPrintingUnavailableCode) << c.method;
    EXPECT_NE(error.message().find((fs::path(folder_) / kPrintBackendLibrary).string()), std::string::npos)
        << c.method << ": " << error.message();
  }
}

}  // namespace
