/*
 * Runs an engine view inside a real GTK window and checks how it loads an application library,
 * calls its entry and reports its first frame. The fixture and the test library share one
 * TestAppRecord, in which the library notes what its entry was given, while FirstFrames notes what
 * the view showed at its signal. Each test makes a project and a view, shows or realizes it, and
 * then turns the main loop, because the entry runs only on a later turn. When a test ends, the
 * window is destroyed, the loop drained and any toolkit complaint turned into a failure.
 */
#include <dlfcn.h>
#include <engine/engine_plugin_registry.h>
#include <engine/engine_project.h>
#include <engine/engine_view.h>
#include <engine/messenger.h>
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <chrono>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "main_loop_spin.h"
#include "test_app_record.h"
#include "support/toolkit_complaints.h"

using engine_tests::drainPending;
using engine_tests::spinUntil;
using namespace std::chrono_literals;

namespace {

// Table cases print as their names in failure messages.
template <typename Case>
auto operator<<(std::ostream& os, const Case& c) -> decltype(c.name, os) {
  // The return type decltype(c.name, os) removes this overload for types without a member called
  // name; for the others the comma leaves the type of the stream.
  return os << c.name;
}

// What the view's "first-frame" signal showed each time it fired.
struct FirstFrames {
  int count = 0;
  GtkWidget* childAtFirstFrame = nullptr;
  GtkAllocation childAllocation = {0, 0, 0, 0};
  // The value -1 means that the signal has not fired, which keeps it apart from a first frame
  // without any paint.
  int rootDrawsAtFirstFrame = -1;
  // The handler reads through this pointer, so it must be set before the signal can fire; SetUp
  // does so.
  const TestAppRecord* record = nullptr;

  static void onFirstFrame(EngineView* view, gpointer data) {
    auto* self = static_cast<FirstFrames*>(data);
    ++self->count;
    self->childAtFirstFrame = gtk_bin_get_child(GTK_BIN(view));
    // The allocation is copied while the signal is being handled, since a later layout could
    // change it before the test looks.
    if (self->childAtFirstFrame) gtk_widget_get_allocation(self->childAtFirstFrame, &self->childAllocation);
    self->rootDrawsAtFirstFrame = self->record->rootDraws;
  }
};

using testsupport::ToolkitComplaints;

constexpr int kWindowWidth = 320;
constexpr int kWindowHeight = 200;

// A window holding one engine view, torn down with the test.
class EngineViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(gdk_display_get_default(), nullptr) << "these tests need an X display: run them under xvfb-run";
    // The same instance of the library that the engine loads: dlopen finds it already mapped.
    void* handle = dlopen(TEST_APP_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(handle, nullptr) << dlerror();
    auto accessor = reinterpret_cast<TestAppRecordAccessor>(dlsym(handle, TEST_APP_RECORD_SYMBOL));
    ASSERT_NE(accessor, nullptr);
    // The record lives in the library and outlasts a single test, so it is reset before each one.
    // The handle is not closed, which keeps the library mapped and this pointer valid.
    record_ = accessor();
    *record_ = TestAppRecord{};
    frames_.record = record_;
  }

  // The window is destroyed and the loop drained before the messages are read, so that complaints
  // raised by the teardown itself count as well. Tests that destroy the window themselves must set
  // window_ to null first.
  void TearDown() override {
    if (window_) gtk_widget_destroy(window_);
    drainPending();
    for (const auto& m : complaints_.messages()) ADD_FAILURE() << m;
  }

  // Puts the view in a window but shows only the view, so that each test decides whether to show
  // the window or just realize the view. The signal is connected here, before either can happen,
  // so no first frame is missed.
  EngineView* makeView(EngineProject* project) {
    window_ = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_default_size(GTK_WINDOW(window_), kWindowWidth, kWindowHeight);
    view_ = engine_view_new(project);
    gtk_widget_show(GTK_WIDGET(view_));
    gtk_container_add(GTK_CONTAINER(window_), GTK_WIDGET(view_));
    g_signal_connect(view_, "first-frame", G_CALLBACK(FirstFrames::onFirstFrame), &frames_);
    return view_;
  }

  // The caller owns the project returned and has to release it, which the tests do with g_autoptr.
  static EngineProject* projectFor(const std::string& library) {
    EngineProject* project = engine_project_new();
    engine_project_set_app_library_path(project, library.c_str());
    return project;
  }

  bool waitForFirstFrame() { return spinUntil([this] { return frames_.count > 0; }, 5s); }

  TestAppRecord* record_ = nullptr;
  GtkWidget* window_ = nullptr;
  EngineView* view_ = nullptr;
  FirstFrames frames_;
  ToolkitComplaints complaints_;
};

// ---------------------------------------------------------------------------------------
struct StartCase {
  const char* name;
  std::vector<std::string> arguments;
  const char* initialRoute;  // nullptr: the project's default
  const char* expectedRoute;
  bool showWindow;  // else only the view is realized, as the launcher does
};

class EngineViewStart : public EngineViewTest, public ::testing::WithParamInterface<StartCase> {};

TEST_P(EngineViewStart, RunsTheEntryOnceAndHostsItsRoot) {
  const StartCase& c = GetParam();
  g_autoptr(EngineProject) project = projectFor(TEST_APP_LIBRARY);
  // The entries point into the strings of the test case, which outlive the call, and the list must
  // end with a null pointer. The const_cast only satisfies the parameter's type.
  std::vector<char*> argv;
  for (const auto& a : c.arguments) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  engine_project_set_entrypoint_arguments(project, argv.data());
  if (c.initialRoute) engine_project_set_initial_route(project, c.initialRoute);
  EngineView* view = makeView(project);

  // Realizing the view without showing the window must be enough to start the application; the
  // launcher's hidden start depends on it.
  if (c.showWindow)
    gtk_widget_show(window_);
  else
    gtk_widget_realize(GTK_WIDGET(view));
  EXPECT_EQ(record_->calls, 0) << "the entry runs on a later turn of the loop, not inside realize";

  // A plugin registered right after realize must already be reachable from the entry.
  g_autoptr(EnginePluginRegistrar) registrar =
      engine_plugin_registry_get_registrar_for_plugin(ENGINE_PLUGIN_REGISTRY(view), "TestPlugin");
  // The handler is set before the loop turns again. The entry then finds the channel, and
  // sawRegisteredChannel records that it did.
  engine_plugin_registrar_get_messenger(registrar).setMethodHandler(
      kTestRegisteredChannel, [](const std::string&, const nlohmann::json&, engine::MethodReply r) { r.success(); });

  ASSERT_TRUE(waitForFirstFrame());
  EXPECT_EQ(record_->calls, 1);
  EXPECT_EQ(record_->arguments, c.arguments);
  EXPECT_EQ(record_->routeName, c.expectedRoute);
  EXPECT_EQ(record_->view, GTK_WIDGET(view));
  EXPECT_EQ(record_->messenger, &engine_view_get_messenger(view));
  EXPECT_TRUE(record_->sawRegisteredChannel);
  // The entry saw the view before its first frame, so the order is entry, root, first frame.
  EXPECT_FALSE(record_->viewHadDrawnFirstFrame);

  ASSERT_NE(record_->root, nullptr);
  EXPECT_EQ(gtk_bin_get_child(GTK_BIN(view)), record_->root);
  EXPECT_STREQ(gtk_widget_get_name(record_->root), kTestAppRootName);
  EXPECT_EQ(frames_.childAtFirstFrame, record_->root) << "the first frame follows the root";
  // Laid out at the window's size either way; painted first when on screen.
  EXPECT_EQ(frames_.childAllocation.width, kWindowWidth);
  EXPECT_EQ(frames_.childAllocation.height, kWindowHeight);
  if (c.showWindow) {
    EXPECT_GE(frames_.rootDrawsAtFirstFrame, 1) << "on screen, the first frame is a real paint";
  }
  EXPECT_TRUE(engine_view_has_drawn_first_frame(view));
  EXPECT_EQ(gtk_widget_get_visible(window_), c.showWindow) << "the view never shows its window itself";

  // A second realize neither loads the library again nor draws another first frame.
  gtk_widget_hide(window_);
  gtk_widget_unrealize(window_);
  EXPECT_FALSE(gtk_widget_get_realized(GTK_WIDGET(view)));
  gtk_widget_realize(GTK_WIDGET(view));
  gtk_widget_show(window_);
  drainPending();
  EXPECT_EQ(record_->calls, 1);
  EXPECT_EQ(frames_.count, 1);
  EXPECT_EQ(gtk_bin_get_child(GTK_BIN(view)), record_->root);
}

// The arguments that look odd, such as "--help", an empty one and non-Latin text, must arrive
// unchanged and in order, without being read as options.
INSTANTIATE_TEST_SUITE_P(Cases, EngineViewStart,
                         ::testing::Values(StartCase{"HiddenWithoutArguments", {}, nullptr, "/", false},
                                           StartCase{"HiddenWithArguments", {"a", "b"}, nullptr, "/", false},
                                           StartCase{"ShownWithOddArguments",
                                                     {"--help", "two words", "", "é ل"},
                                                     "/chat/bubble/42",
                                                     "/chat/bubble/42",
                                                     true}),
                         [](const auto& p) { return std::string(p.param.name); });

// ---------------------------------------------------------------------------------------
struct FailureCase {
  const char* name;
  // A function and not a text, so that the path is worked out when the test runs and not when the
  // cases are registered.
  std::string (*path)();
  const char* prefix;
};

// The temporary file is written once, on the first call, and its name is kept for later ones. If
// it cannot be created the name is empty, and the test stops at its check of the path.
std::string notALibrary() {
  static const std::string path = [] {
    g_autofree char* name = nullptr;
    int fd = g_file_open_tmp("engine-view-test-XXXXXX.so", &name, nullptr);
    if (fd >= 0) {
      const char text[] = "not a shared object";
      EXPECT_EQ(write(fd, text, sizeof text), static_cast<ssize_t>(sizeof text));
      close(fd);
    }
    return std::string(name ? name : "");
  }();
  return path;
}

class EngineViewFailure : public EngineViewTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(EngineViewFailure, ShowsWhyInsteadOfTheAppAndStillReportsTheFirstFrame) {
  const std::string path = GetParam().path();
  ASSERT_FALSE(path.empty());
  g_autoptr(EngineProject) project = projectFor(path);
  EngineView* view = makeView(project);
  gtk_widget_show(window_);
  ASSERT_TRUE(waitForFirstFrame());
  drainPending();
  // A failure still fires the signal, and only once, so code that waits for the first frame does
  // not wait forever.
  EXPECT_EQ(frames_.count, 1);
  EXPECT_EQ(record_->calls, 0);

  GtkWidget* child = gtk_bin_get_child(GTK_BIN(view));
  ASSERT_TRUE(GTK_IS_LABEL(child));
  EXPECT_EQ(frames_.childAtFirstFrame, child);
  const std::string text = gtk_label_get_text(GTK_LABEL(child));
  EXPECT_EQ(text.rfind(GetParam().prefix, 0), 0u) << text;
  // The message must name the library that was tried, as well as start with the reason.
  EXPECT_NE(text.find(path), std::string::npos) << text;
  EXPECT_TRUE(gtk_widget_get_visible(child));
}

// The first two cases fail while the library is loaded; the third loads but lacks the entry, which
// gives a different message.
INSTANTIATE_TEST_SUITE_P(
    Cases, EngineViewFailure,
    ::testing::Values(FailureCase{"MissingFile", [] { return std::string("/nonexistent/tolbrenn/lib/libappcode.so"); },
                                  "The application library could not be loaded: "},
                      FailureCase{"NotALibrary", notALibrary, "The application library could not be loaded: "},
                      FailureCase{"NoEntry", [] { return std::string(TEST_NO_ENTRY_LIBRARY); },
                                  "The application library has no entry: "}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(EngineViewTest, ThrowingEntryShowsWhyAndStillReportsTheFirstFrame) {
  // Set after SetUp has cleared the record and before the view starts, so that this entry throws.
  // The call is still counted, since calls is 1 afterwards.
  record_->throwFromEntry = "entry exploded";
  g_autoptr(EngineProject) project = projectFor(TEST_APP_LIBRARY);
  EngineView* view = makeView(project);
  gtk_widget_show(window_);
  ASSERT_TRUE(waitForFirstFrame());
  EXPECT_EQ(record_->calls, 1);
  GtkWidget* child = gtk_bin_get_child(GTK_BIN(view));
  ASSERT_TRUE(GTK_IS_LABEL(child));
  EXPECT_STREQ(gtk_label_get_text(GTK_LABEL(child)), "The application entry failed: entry exploded");
}

// ---------------------------------------------------------------------------------------
TEST_F(EngineViewTest, DestroyedBeforeTheNextTurnNeverCallsTheEntry) {
  g_autoptr(EngineProject) project = projectFor(TEST_APP_LIBRARY);
  makeView(project);
  gtk_widget_realize(GTK_WIDGET(view_));
  gtk_widget_destroy(window_);
  // The window is gone, and null stops TearDown from destroying it again.
  window_ = nullptr;
  // Draining gives a start that was still queued its chance to run; only then do the zero counts
  // prove that it was cancelled.
  drainPending();
  EXPECT_EQ(record_->calls, 0);
  EXPECT_EQ(frames_.count, 0);
}

TEST_F(EngineViewTest, RegistrarOutlivesTheViewWithoutDanglingIt) {
  g_autoptr(EngineProject) project = projectFor(TEST_APP_LIBRARY);
  EngineView* view = makeView(project);
  g_autoptr(EnginePluginRegistrar) registrar =
      engine_plugin_registry_get_registrar_for_plugin(ENGINE_PLUGIN_REGISTRY(view), "UrlLauncherPlugin");
  EXPECT_STREQ(engine_plugin_registrar_get_name(registrar), "UrlLauncherPlugin");
  EXPECT_EQ(engine_plugin_registrar_get_view(registrar), GTK_WIDGET(view));
  EXPECT_EQ(&engine_plugin_registrar_get_messenger(registrar), &engine_view_get_messenger(view));
  EXPECT_EQ(engine_view_get_project(view), project);

  gtk_widget_destroy(window_);
  window_ = nullptr;
  // The registrar must answer null once the view is destroyed, and not keep the old address. The
  // local view pointer is not used after this point either.
  EXPECT_EQ(engine_plugin_registrar_get_view(registrar), nullptr);

  // The messenger lives on with the registrar and still answers.
  std::vector<engine::MethodResult> answers;
  // Nobody handles this channel, so the expected answer is an error marked as a missing plugin. It
  // proves that a call made after the view is gone still completes.
  engine_plugin_registrar_get_messenger(registrar).invokeMethod(
      "tests/nobody", "ping", nullptr, [&](engine::MethodResult r) { answers.push_back(std::move(r)); });
  // The answer may come on a later turn of the loop, so the test waits for it before it reads the
  // first element.
  ASSERT_TRUE(spinUntil([&] { return !answers.empty(); }, 2s));
  ASSERT_TRUE(std::holds_alternative<engine::ChannelError>(answers[0]));
  EXPECT_TRUE(std::get<engine::ChannelError>(answers[0]).isMissingPlugin());
}

// ---------------------------------------------------------------------------------------
struct ColourCase {
  const char* name;
  const char* colour;
  std::uint32_t argb;
};

class EngineViewBackground : public EngineViewTest, public ::testing::WithParamInterface<ColourCase> {};

TEST_P(EngineViewBackground, PaintsBehindTheRoot) {
  g_autoptr(EngineProject) project = projectFor(TEST_APP_LIBRARY);
  EngineView* view = makeView(project);
  GdkRGBA colour;
  ASSERT_TRUE(gdk_rgba_parse(&colour, GetParam().colour));
  // The colour is set before the window is shown, so it already applies to the first frame.
  engine_view_set_background_color(view, &colour);
  gtk_widget_show(window_);
  ASSERT_TRUE(waitForFirstFrame());

  const int width = gtk_widget_get_allocated_width(GTK_WIDGET(view));
  const int height = gtk_widget_get_allocated_height(GTK_WIDGET(view));
  ASSERT_GT(width, 2);
  ASSERT_GT(height, 2);
  // The view is drawn into an image of its own size, so the test can read pixels without taking
  // them from the screen.
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  cairo_t* cr = cairo_create(surface);
  gtk_widget_draw(GTK_WIDGET(view), cr);
  cairo_destroy(cr);
  // Cairo requires a flush before the pixels of a surface are read directly.
  cairo_surface_flush(surface);
  // The corner lies outside the centred label of the test application.
  auto* pixel = reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(surface));
  // The first pixel is the top left corner. It is copied before the surface is destroyed, because
  // that frees the data. ARGB32 keeps each pixel as one native 32-bit number with alpha on top, so
  // opaque #008080 reads as 0xff008080 whatever the byte order.
  const std::uint32_t corner = pixel[0];
  cairo_surface_destroy(surface);
  EXPECT_EQ(corner, GetParam().argb) << std::hex << corner;
}

INSTANTIATE_TEST_SUITE_P(Colours, EngineViewBackground,
                         ::testing::Values(ColourCase{"Black", "#000000", 0xff000000u},
                                           ColourCase{"Teal", "#008080", 0xff008080u}),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
