// Printing against a real CUPS server: a private cupsd in a temporary folder, reached
// through its own socket, with queues whose backend writes each job's document and
// title into a folder. The printer list, direct printing, and the desktop print agent
// printing a claimed job end to end. Skipped, with the reason, where cupsd or lpadmin
// is not installed or the server does not come up.
#include <async/run_sync.h>
#include <engine/engine_plugin_registry.h>
#include <engine/engine_project.h>
#include <engine/engine_view.h>
#include <engine/plugin_channels.h>
#include <gio/gio.h>
#include <gtest/gtest.h>
#include <http/http_client.h>
#include <printing_plugin.h>
#include <support/loopback_server.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "plugins/plugin_harness.h"
#include "plugins/printing_test_pdf.h"
#include "features/printing/desktop_print_agent.h"

namespace {

using nlohmann::json;
namespace fs = std::filesystem;
using testsupport::LoopbackReply;

// Both programs are looked for at these fixed paths before anything is started; if either cannot
// be executed, start() gives that as the reason and the suite is skipped.
constexpr const char* kCupsd = "/usr/sbin/cupsd";
constexpr const char* kLpadmin = "/usr/sbin/lpadmin";

std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// The temporary stream is flushed and closed at the end of the statement, so the configuration is
// complete before cupsd is started to read it.
void writeFile(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// Runs a program with an argument vector (no shell); its exit status and error text.
struct Ran {
  bool ok = false;
  std::string error;
};
// Blocks until the program ends. The vector is taken by value because GLib wants mutable char
// pointers: args points into the strings of argv, which stay alive and unmoved for the whole call.
Ran runProgram(std::vector<std::string> argv) {
  std::vector<gchar*> args;
  for (auto& a : argv) args.push_back(a.data());
  args.push_back(nullptr);
  gchar* err = nullptr;
  gint status = 0;
  GError* error = nullptr;
  Ran ran;
  // No search of PATH is asked for, so argv[0] has to be a full path. Only the error stream is
  // collected; what the program prints on its standard output goes where the test's own output
  // goes.
  if (!g_spawn_sync(nullptr, args.data(), nullptr, G_SPAWN_DEFAULT, nullptr, nullptr, nullptr, &err, &status, &error)) {
    ran.error = error ? error->message : "could not start";
    if (error) g_error_free(error);
    return ran;
  }
  // True only for a normal exit with status 0; a non-zero status and a death by signal both count
  // as failure.
  ran.ok = g_spawn_check_wait_status(status, nullptr);
  ran.error = err ? err : "";
  g_free(err);
  return ran;
}

// A private CUPS server with two queues, "Station" (the default) and "Spare".
class CupsServer {
 public:
  // GLib replaces the XXXXXX with a unique suffix and returns null when the folder cannot be made.
  // root_ then stays empty, which start() reports and the destructor respects.
  CupsServer() {
    gchar* made = g_dir_make_tmp("tolbrenn-cups-XXXXXX", nullptr);
    root_ = made ? made : "";
    g_free(made);
  }
  // The order matters: cupsd is told to stop and waited for before its folder goes, as it could
  // otherwise still be writing there during the removal.
  ~CupsServer() {
    if (daemon_) {
      g_subprocess_send_signal(daemon_, SIGTERM);
      g_subprocess_wait(daemon_, nullptr, nullptr);
      g_object_unref(daemon_);
    }
    if (!root_.empty()) fs::remove_all(root_);
  }

  // Empty when the server runs; otherwise why it does not.
  std::string start() {
    if (access(kCupsd, X_OK) != 0 || access(kLpadmin, X_OK) != 0) return "cupsd or lpadmin is not installed";
    if (root_.empty()) return "no temporary folder";
    layOut();
    // Set in this process, so that the lpadmin children inherit it and the CUPS library used by
    // the plugin sees it too. It must come before the first lpadmin call, or the queues would be
    // added to the machine's own server.
    g_setenv("CUPS_SERVER", socket().c_str(), TRUE);
    const std::string conf = root_ + "/cupsd.conf";
    const std::string files = root_ + "/cups-files.conf";
    // With -f cupsd stays in the foreground, so the child held in daemon_ is the server itself and
    // the destructor's SIGTERM reaches it. The -c and -s options replace the system's two
    // configuration files with the private ones.
    const gchar* argv[] = {kCupsd, "-f", "-c", conf.c_str(), "-s", files.c_str(), nullptr};
    GError* error = nullptr;
    // Started in its own folder, so that nothing it writes lands where the tests run.
    GSubprocessLauncher* launcher = g_subprocess_launcher_new(
        static_cast<GSubprocessFlags>(G_SUBPROCESS_FLAGS_STDOUT_SILENCE | G_SUBPROCESS_FLAGS_STDERR_SILENCE));
    g_subprocess_launcher_set_cwd(launcher, root_.c_str());
    daemon_ = g_subprocess_launcher_spawnv(launcher, argv, &error);
    g_object_unref(launcher);
    if (!daemon_) {
      std::string why = error ? error->message : "cupsd did not start";
      if (error) g_error_free(error);
      return why;
    }
    // The first queue can be added once the server listens.
    Ran added;
    // A failing lpadmin is the sign that the server does not listen yet, so the same call is
    // repeated until it succeeds or ten seconds pass. The last attempt is kept in added for its
    // error text.
    const bool up = PluginHarness::spinUntil(
        [&] {
          added = addQueue("Station");
          return added.ok;
        },
        std::chrono::seconds(10));
    if (!up) return "cupsd did not come up: " + added.error;
    auto spare = addQueue("Spare");
    if (!spare.ok) return "lpadmin failed: " + spare.error;
    // The default can only be chosen after the queue exists. The list test expects Station to be
    // marked, and the agent test expects its job there.
    auto chosen = runProgram({kLpadmin, "-d", "Station"});
    if (!chosen.ok) return "lpadmin -d failed: " + chosen.error;
    return {};
  }

  fs::path out() const { return root_ + "/out"; }
  // Only finished documents count. The backend writes to a .part file and renames it last, so once
  // job-3.pdf is listed, job-3.title and job-3.queue are already beside it.
  std::vector<fs::path> documents() const {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(out()))
      if (entry.path().extension() == ".pdf") found.push_back(entry.path());
    return found;
  }

 private:
  std::string socket() const { return root_ + "/cups.sock"; }

  // The scheme of the device URI selects the program bin/backend/pdfout, and its tail carries the
  // queue's name: Spare gets pdfout:/Spare. The raw model sends the document through without
  // filters, which lets the tests compare bytes. After -p, -E enables the queue and makes it
  // accept jobs.
  Ran addQueue(const std::string& name) {
    return runProgram({kLpadmin, "-p", name, "-E", "-v", "pdfout:/" + name, "-m", "raw"});
  }

  // Builds everything the server needs under root_, and has to run before cupsd starts, since the
  // two configuration files name these folders.
  void layOut() {
    for (const char* dir : {"spool", "cache", "state", "log", "tmp", "out", "bin/backend"})
      fs::create_directories(root_ + "/" + dir);
    // The folder was made for its owner alone. Others now get read and search access, because a
    // cupsd started as root runs its helpers under a different user, who must be able to reach the
    // files inside.
    fs::permissions(root_, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                               fs::perms::others_read | fs::perms::others_exec);
    // Mode 1777, as on /tmp: whoever the helpers run as can create files here.
    for (const char* dir : {"/tmp", "/out"}) fs::permissions(root_ + dir, fs::perms::all | fs::perms::sticky_bit);
    // ServerBin points at the private bin folder, so the system's helper programs are linked into
    // it. The backend folder is left out of the list on purpose: it is a real folder holding only
    // pdfout. Helpers that this system lacks are passed over.
    for (const char* dir : {"filter", "daemon", "notifier", "monitor", "cgi-bin", "driver"})
      if (fs::exists(std::string("/usr/lib/cups/") + dir))
        fs::create_directory_symlink(std::string("/usr/lib/cups/") + dir, root_ + "/bin/" + dir);
    // The queue's device: the job's document and its title, side by side.
    writeFile(root_ + "/bin/backend/pdfout",
              "#!/bin/sh\n"
              "if [ $# -eq 0 ]; then echo 'file pdfout \"Unknown\" \"PDF into a folder\"'; exit 0; fi\n"
              "if [ -n \"$6\" ]; then cat \"$6\" > \"" +
                  out().string() +
                  "/job-$1.part\"; "
                  "else cat > \"" +
                  out().string() +
                  "/job-$1.part\"; fi\n"
                  "printf '%s' \"$3\" > \"" +
                  out().string() +
                  "/job-$1.title\"\n"
                  "printf '%s' \"${DEVICE_URI#pdfout:/}\" > \"" +
                  out().string() +
                  "/job-$1.queue\"\n"
                  "mv \"" +
                  out().string() + "/job-$1.part\" \"" + out().string() + "/job-$1.pdf\"\n");
    // CUPS runs a backend that others may not read or execute as root when the server itself is
    // root; otherwise the owner is simply the user running the tests.
    fs::permissions(root_ + "/bin/backend/pdfout", fs::perms::owner_all);
    // The server listens on the socket alone, with no network port. The policy admits every
    // operation without a login, so lpadmin never stops to ask for a password.
    writeFile(root_ + "/cupsd.conf",
              "Listen " + socket() +
                  "\nLogLevel warn\nWebInterface No\nBrowsing No\n"
                  "<Location />\nOrder allow,deny\nAllow all\n</Location>\n"
                  "<Policy default>\n<Limit All>\nOrder allow,deny\nAllow all\n</Limit>\n</Policy>\n");
    // Spool, cache, state, logs and helper programs all lie under root_ and vanish with it; only
    // DataDir still refers to the installed CUPS.
    writeFile(root_ + "/cups-files.conf",
              "ServerRoot " + root_ + "\nRequestRoot " + root_ + "/spool\nCacheDir " + root_ + "/cache\nStateDir " +
                  root_ + "/state\nTempDir " + root_ + "/tmp\nServerBin " + root_ + "/bin\n" +
                  "DataDir /usr/share/cups\nPrintcap " + root_ + "/printcap\nErrorLog " + root_ +
                  "/log/error_log\nAccessLog " + root_ + "/log/access_log\nPageLog " + root_ + "/log/page_log\n");
  }

  std::string root_;
  GSubprocess* daemon_ = nullptr;
};

// One server serves the whole suite, so documents of earlier tests stay in its folder. Tests
// therefore compare against a count taken beforehand and find their own document by title.
class PrintingCupsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    server_ = new CupsServer();
    why_ = server_->start();
  }
  static void TearDownTestSuite() {
    delete server_;
    server_ = nullptr;
  }
  void SetUp() override {
    // An empty reason means the server runs. Skipping in SetUp keeps the test body from running at
    // all.
    if (!why_.empty()) GTEST_SKIP() << "no CUPS server for this test: " << why_;
  }

  static CupsServer* server_;
  static std::string why_;
  // Built anew for each test, after SetUpTestSuite, so CUPS_SERVER already points at the private
  // socket when the plugin is registered.
  PluginHarness harness_{"PrintingPlugin", printing_plugin_register_with_registrar};
  const std::string pdf_ = printing_test::pdfOf({{200, 200}});
};
CupsServer* PrintingCupsTest::server_ = nullptr;
std::string PrintingCupsTest::why_;

// The document travels as a binary json value, not as a string, because PDF bytes are not valid
// UTF-8 in general.
json documentValue(const std::string& bytes) {
  return json::binary(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
}

TEST_F(PrintingCupsTest, ThePrinterListHoldsEveryQueueWithTheDefaultMarked) {
  const json printers = harness_.callForValue(engine::channels::kPrinting, "listPrinters", json::object());
  ASSERT_TRUE(printers.is_array());
  // Collected into a map so that the order in which the server names its queues does not matter.
  std::map<std::string, bool> defaults;
  for (const auto& p : printers) defaults[p["name"].get<std::string>()] = p["isDefault"].get<bool>();
  EXPECT_EQ(defaults, (std::map<std::string, bool>{{"Spare", false}, {"Station", true}}));
}

TEST_F(PrintingCupsTest, ADirectPrintReachesTheQueueUnderItsTitle) {
  const auto before = server_->documents().size();
  const json taken =
      harness_.callForValue(engine::channels::kPrinting, "printPdf",
                            {{"printer", "Spare"}, {"name", "BL 2024-9 é"}, {"document", documentValue(pdf_)}});
  EXPECT_EQ(taken, json(true));
  // The answer tells that the job was taken, not that the backend has run, so the document is
  // waited for.
  ASSERT_TRUE(PluginHarness::spinUntil([&] { return server_->documents().size() == before + 1; }));
  // A folder is listed in no particular order and may hold earlier jobs, so the title file
  // identifies this one. The accented letter in it also checks that the title survives as UTF-8.
  for (const auto& doc : server_->documents()) {
    fs::path title = doc;
    title.replace_extension(".title");
    if (readFile(title) != "BL 2024-9 é") continue;
    EXPECT_EQ(readFile(doc), pdf_);
    fs::path queue = doc;
    queue.replace_extension(".queue");
    EXPECT_EQ(readFile(queue), "Spare");
    return;
  }
  ADD_FAILURE() << "no document under the title";
}

TEST_F(PrintingCupsTest, AQueueThatDoesNotExistRefusesTheJob) {
  const json taken = harness_.callForValue(engine::channels::kPrinting, "printPdf",
                                           {{"printer", "Nowhere"}, {"name", "x"}, {"document", documentValue(pdf_)}});
  // An unknown queue is an ordinary answer of false, not a channel error.
  EXPECT_EQ(taken, json(false));
}

TEST_F(PrintingCupsTest, ThePrintAgentPrintsAClaimedJobOnTheDefaultQueue) {
  // Plays the service that hands out jobs. The agent's single tick claims j-5, fetches its PDF,
  // prints it and posts the outcome to done.
  testsupport::LoopbackServer backend;
  backend.on("POST", "/api/v1/print-jobs/claim",
             LoopbackReply::json(200, R"({"job":{"id":"j-5","title":"Agent job"}})"));
  backend.on("GET", "/api/v1/print-jobs/j-5/pdf", LoopbackReply::text(200, pdf_));
  backend.on("POST", "/api/v1/print-jobs/j-5/done", LoopbackReply::json(200, "{}"));
  fw::BaseOptions options;
  options.baseUrl = backend.url("/api/v1");

  // The plugin on a view of the test's own, so the agent reaches it through its messenger.
  EngineProject* project = engine_project_new();
  EngineView* view = engine_view_new(project);
  g_object_unref(project);
  // A new widget starts with a floating reference; sinking it gives the test a reference of its
  // own, released at the end.
  g_object_ref_sink(view);
  EnginePluginRegistrar* registrar =
      engine_plugin_registry_get_registrar_for_plugin(ENGINE_PLUGIN_REGISTRY(view), "PrintingPlugin");
  printing_plugin_register_with_registrar(registrar);
  g_object_unref(registrar);

  const auto before = server_->documents().size();
  {
    // The inner block drops the agent before the view is destroyed, since its printing client was
    // given that view's messenger.
    auto agent = std::make_shared<app::DesktopPrintAgent>(
        std::make_shared<fw::HttpClient>(options), "org-1",
        std::make_shared<fw::PrintingClient>(engine_view_get_messenger(view)), "Zuzozi · test");
    fw::runSync(agent->tick(), std::chrono::seconds(20));
  }
  ASSERT_EQ(backend.countOf("POST", "/api/v1/print-jobs/j-5/done"), 1u);
  // The report is the last request of the tick, and it must state success.
  EXPECT_EQ(backend.requests().back().body, R"({"ok":true})");
  ASSERT_TRUE(PluginHarness::spinUntil([&] { return server_->documents().size() == before + 1; }));
  bool found = false;
  for (const auto& doc : server_->documents()) {
    fs::path title = doc;
    title.replace_extension(".title");
    fs::path queue = doc;
    queue.replace_extension(".queue");
    // The claimed job names no printer, so it has to land on Station, the default, with its bytes
    // unchanged.
    if (readFile(title) == "Agent job") found = readFile(doc) == pdf_ && readFile(queue) == "Station";
  }
  EXPECT_TRUE(found);
  // Destroying tears the widget down; the unref then gives up the reference taken with ref_sink.
  gtk_widget_destroy(GTK_WIDGET(view));
  g_object_unref(view);
}

}  // namespace
