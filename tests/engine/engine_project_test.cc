/*
 * Checks how an engine project derives its default library path and how it keeps its settings. The
 * default is worked out from the path of an executable, first for made-up paths and then for the
 * running test binary. The setters for the library path, the arguments and the initial route are
 * each read back through their getters, including what null does to the last two. Each test makes
 * its own project, released at the end of its scope, so no state passes between them.
 */
#include <engine/engine_project.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace {

// Takes over a string allocated by GLib: it copies the text and then frees the original. A null
// becomes "(null)", so that a comparison fails instead of crashing.
std::string takeString(char* s) {
  std::string out = s ? s : "(null)";
  g_free(s);
  return out;
}

// Copies the null-terminated array into a vector. The array is not freed here, because it is
// treated as belonging to the project. Even a project without arguments must return an array and
// not null.
std::vector<std::string> argumentsOf(EngineProject* project) {
  std::vector<std::string> out;
  char** args = engine_project_get_entrypoint_arguments(project);
  EXPECT_NE(args, nullptr);
  for (char** a = args; a && *a; ++a) out.emplace_back(*a);
  return out;
}

struct DefaultPathCase {
  const char* executable;
  const char* expected;
};

void PrintTo(const DefaultPathCase& c, std::ostream* os) { *os << c.executable; }

class DefaultLibraryPath : public ::testing::TestWithParam<DefaultPathCase> {};

TEST_P(DefaultLibraryPath, IsLibAppcodeBesideTheExecutable) {
  EXPECT_EQ(takeString(engine_default_app_library_path_for(GetParam().executable)), GetParam().expected);
}

// The edge cases are the root, where "/tolbrenn" must not give a double slash, and a bare name,
// whose directory becomes ".".
INSTANTIATE_TEST_SUITE_P(Executables, DefaultLibraryPath,
                         ::testing::Values(DefaultPathCase{"/opt/tolbrenn/tolbrenn", "/opt/tolbrenn/lib/libappcode.so"},
                                           DefaultPathCase{"/tolbrenn", "/lib/libappcode.so"},
                                           DefaultPathCase{"/a b/é/launcher", "/a b/é/lib/libappcode.so"},
                                           DefaultPathCase{"bundle/tolbrenn", "bundle/lib/libappcode.so"},
                                           DefaultPathCase{"tolbrenn", "./lib/libappcode.so"}));

TEST(EngineProject, NewProjectFindsTheLibraryBesideTheRunningExecutable) {
  g_autoptr(EngineProject) project = engine_project_new();
  // On Linux this link names the binary of the running process, which here is the test program
  // itself.
  const auto exe = std::filesystem::read_symlink("/proc/self/exe");
  EXPECT_EQ(engine_project_get_app_library_path(project), (exe.parent_path() / "lib" / "libappcode.so").string());
}

TEST(EngineProject, LibraryPathCanBeReplaced) {
  g_autoptr(EngineProject) project = engine_project_new();
  engine_project_set_app_library_path(project, "/elsewhere/libother.so");
  EXPECT_STREQ(engine_project_get_app_library_path(project), "/elsewhere/libother.so");
}

TEST(EngineProject, ArgumentsAreEmptyUntilSetAndCopiedWhenSet) {
  g_autoptr(EngineProject) project = engine_project_new();
  EXPECT_TRUE(argumentsOf(project).empty());

  char first[] = "a";
  char second[] = "two words";
  char* given[] = {first, second, nullptr};
  engine_project_set_entrypoint_arguments(project, given);
  first[0] = 'z';  // the project holds its own copy
  EXPECT_EQ(argumentsOf(project), (std::vector<std::string>{"a", "two words"}));

  // Null removes the earlier arguments instead of leaving them in place.
  engine_project_set_entrypoint_arguments(project, nullptr);
  EXPECT_TRUE(argumentsOf(project).empty());
}

TEST(EngineProject, InitialRouteDefaultsToRootAndEmptyMeansRoot) {
  g_autoptr(EngineProject) project = engine_project_new();
  EXPECT_STREQ(engine_project_get_initial_route(project), "/");
  engine_project_set_initial_route(project, "/chat/bubble/7");
  EXPECT_STREQ(engine_project_get_initial_route(project), "/chat/bubble/7");
  // An empty route and a null one both replace the earlier route with "/".
  engine_project_set_initial_route(project, "");
  EXPECT_STREQ(engine_project_get_initial_route(project), "/");
  engine_project_set_initial_route(project, nullptr);
  EXPECT_STREQ(engine_project_get_initial_route(project), "/");
}

}  // namespace
