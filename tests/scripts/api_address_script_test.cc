// scripts/api_address.sh, which decides whether scripts/run.sh starts the application
// against a server or against the demonstration backend: what it prints for a build
// folder that was never configured, one configured with the placeholder, one configured
// with a real address, and with the address in the environment.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

namespace {

namespace fs = std::filesystem;

struct ScratchBuild {
  ScratchBuild() {
    std::string pattern = (fs::temp_directory_path() / "api-address-XXXXXX").string();
    root = mkdtemp(pattern.data());
  }
  ~ScratchBuild() { fs::remove_all(root); }
  void cache(const std::string& address) const {
    std::ofstream(root / "CMakeCache.txt") << "CMAKE_BUILD_TYPE:STRING=RelWithDebInfo\n"
                                           << "TOLBRENN_API_BASE_URL:STRING=" << address << "\n";
  }
  fs::path root;
};

// The script's output for `build`, with TOLBRENN_API_BASE_URL set to `environment` or unset.
std::string addressFor(const fs::path& build, const std::optional<std::string>& environment) {
  std::string command = environment ? "TOLBRENN_API_BASE_URL='" + *environment + "' " : "env -u TOLBRENN_API_BASE_URL ";
  command += "bash '" SOURCE_DIR "/scripts/api_address.sh' '" + build.string() + "'";
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return "<no shell>";
  std::string out;
  std::array<char, 256> chunk{};
  while (std::fgets(chunk.data(), chunk.size(), pipe)) out += chunk.data();
  const int status = pclose(pipe);
  EXPECT_EQ(status, 0) << command;
  return out;
}

}  // namespace

TEST(ApiAddressScript, OnlyAChosenAddressCountsAsConfigured) {
  struct Case {
    const char* name;
    std::optional<std::string> cached;  // none: the build folder was never configured
    std::optional<std::string> environment;
    std::string printed;
  };
  const Case cases[] = {
      {"a fresh machine", std::nullopt, std::nullopt, ""},
      {"a build with the placeholder", "https://api.tolbrenn.example", std::nullopt, ""},
      {"a build with a server", "https://ops.example.org", std::nullopt, "https://ops.example.org\n"},
      {"the environment on a fresh machine", std::nullopt, "http://10.0.0.5:8080", "http://10.0.0.5:8080\n"},
      {"the environment over the cache", "https://ops.example.org", "http://10.0.0.5:8080", "http://10.0.0.5:8080\n"},
      {"an empty environment", "https://api.tolbrenn.example", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchBuild build;
    if (c.cached) build.cache(*c.cached);
    EXPECT_EQ(addressFor(build.root, c.environment), c.printed);
  }
}
