/*
 * Follows a CSV export from the press of the button to the file, the clipboard and the snack bar,
 * and checks which file names and folders the export accepts. The button tests run against the
 * loopback server. The export goes on as a detached task, so they wait for settled() or for the
 * task count to reach zero before reading the disk. The file name tests mostly call the export
 * service directly, with scratch folders in place of the user's own.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "components/report_export_button.h"
#include "reports_rig.h"

namespace reportExportTest {

using namespace std::chrono_literals;
using reportstest::LoopbackReply;
using reportstest::ReportsRig;

constexpr const char* kPath = "/reports/export";
constexpr const char* kRoute = "/api/v1/reports/export";
// The prefix plus the path, as the button names itself. Its label, icon and progress widgets add a
// suffix to this name.
constexpr const char* kButton = "report-export-/reports/export";

// Reads in binary mode so the bytes compare exactly. A file that cannot be opened gives empty
// text, just as a file of zero bytes does.
std::string fileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::size_t filesIn(const std::string& folder) {
  // A folder that was never made counts as zero files, so "nothing written" can be checked whether
  // or not it exists.
  if (!std::filesystem::exists(folder)) return 0;
  std::size_t count = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder)) ++count;
  return count;
}

struct ExportRig : ReportsRig {
  // The box and the button are managed widgets. Showing something else in the rig takes them away,
  // and the returned reference ends with them.
  app::ReportExportButton& button(const std::string& fileName = "trips.csv") {
    auto& box = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
    auto& made = *Gtk::make_managed<app::ReportExportButton>(
        container(), kPath, fw::QueryParameters{{"orgId", "o1"}, {"type", "trips"}}, fileName);
    box.pack_start(made, Gtk::PACK_SHRINK);
    show(box);
    box.show_all();
    return made;
  }
  // Both conditions are needed: the button leaves its busy state, and the export task, which can
  // outlive a button, has ended as well.
  bool settled(app::ReportExportButton& made) {
    return waitFor([&] { return !made.busy() && fw::detachedTasksRunning() == 0; });
  }
};

TEST(ReportExportButton, TwoQuickPressesSendOneRequestAndTheFileTheClipboardAndThePathAgree) {
  ExportRig rig;
  // The held reply keeps the first export running while the further presses are tried.
  rig.h.server.on("GET", kRoute, LoopbackReply::heldUntilReleased(LoopbackReply::text(200, "vehicle,km\nT1,12.5\n")));
  auto& button = rig.button();
  EXPECT_EQ(rig.textOf(std::string(kButton) + "-label"), "Export CSV");
  button.clicked();
  button.clicked();
  ASSERT_TRUE(rig.waitFor([&] { return rig.h.server.waitingCount() == 1; }));
  EXPECT_TRUE(button.busy());
  EXPECT_FALSE(button.is_sensitive());
  EXPECT_TRUE(rig.shows(std::string(kButton) + "-progress"));
  EXPECT_FALSE(rig.shows(std::string(kButton) + "-icon"));
  // Calls the action directly, past the insensitive state that stops a mouse click. It must be
  // ignored too, so that the count below stays at one.
  button.press();
  rig.h.server.releaseHeld();
  ASSERT_TRUE(rig.settled(button));
  EXPECT_EQ(rig.requestsTo(kRoute), 1u);
  EXPECT_EQ(rig.h.server.requests().back().queryValue("type"), "trips");
  const std::string written = rig.exportsFolder() + "/trips.csv";
  EXPECT_EQ(fileText(written), "vehicle,km\nT1,12.5\n");
  EXPECT_EQ(rig.clipboard, "vehicle,km\nT1,12.5\n");
  EXPECT_EQ(rig.snackText(), "Report copied — paste it into WhatsApp or an email.\nSaved: " + written);
  // A success stays for six seconds, since its text holds a path to read; failures keep the
  // default duration.
  EXPECT_EQ(rig.host.snackBars().duration(), 6s);
  EXPECT_TRUE(rig.shows(std::string(kButton) + "-icon"));
  EXPECT_TRUE(button.is_sensitive());
}

TEST(ReportExportButton, EachAnswerEndsInItsMessage) {
  // No file means that neither disk nor clipboard may be touched. An empty string is different: it
  // expects an export with empty contents.
  struct Case {
    const char* name;
    LoopbackReply reply;
    std::string message;  // the whole snack bar text, or its first line on success
    std::optional<std::string> file;
  };
  const std::string copied = "Report copied — paste it into WhatsApp or an email.";
  // A 200 with zero bytes is a valid empty export, while a 204 is reported as "Empty export". Each
  // invalid byte, \xff and the unfinished \xc3, becomes one U+FFFD. That literal is written in two
  // pieces because b is a hex digit and would otherwise be read as part of the \xff escape.
  const Case cases[] = {
      {"zero bytes", LoopbackReply::text(200, ""), copied, std::string()},
      {"invalid UTF-8",
       LoopbackReply::text(200,
                           "a\xff"
                           "b\xc3"),
       copied, std::string("a\uFFFDb\uFFFD")},
      {"refused", LoopbackReply::json(403, R"({"message":"no"})"), "Not in your role", std::nullopt},
      {"server error", LoopbackReply::json(500, R"({"message":"boom"})"), "The export did not arrive. Try again.",
       std::nullopt},
      {"no content", LoopbackReply::text(204, ""), "Empty export", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ExportRig rig;
    rig.h.server.on("GET", kRoute, c.reply);
    auto& button = rig.button("out.csv");
    button.clicked();
    ASSERT_TRUE(rig.waitFor([&] { return !rig.snackText().empty(); }));
    ASSERT_TRUE(rig.settled(button));
    const std::string text = rig.snackText();
    if (c.file) {
      // Only the first line is compared, because the second one holds the path of the scratch
      // folder.
      EXPECT_EQ(text.substr(0, text.find('\n')), c.message);
      EXPECT_EQ(fileText(rig.exportsFolder() + "/out.csv"), *c.file);
      EXPECT_EQ(rig.clipboard, *c.file);
    } else {
      EXPECT_EQ(text, c.message);
      EXPECT_EQ(rig.host.snackBars().duration(), fw::ui::SnackBarHost::defaultDuration);
      EXPECT_EQ(filesIn(rig.exportsFolder()), 0u);
      EXPECT_EQ(rig.clipboardWrites, 0);
    }
    EXPECT_TRUE(button.is_sensitive());
  }
}

TEST(ReportExportButton, TheFolderIsMadeOwnerOnlyOnTheFirstExportAndAFileOfTheSameNameIsReplaced) {
  ExportRig rig;
  // The first text is longer than the second, so a file overwritten in place without being cut
  // would show leftover characters.
  rig.h.server.on("GET", kRoute,
                  testsupport::LoopbackServer::sequence(
                      {LoopbackReply::text(200, "first, a longer text\n"), LoopbackReply::text(200, "second\n")}));
  ASSERT_FALSE(std::filesystem::exists(rig.exportsFolder()));
  auto& button = rig.button();
  button.clicked();
  ASSERT_TRUE(rig.settled(button));
  // lstat does not follow links, so the check proves that the path itself is a directory. Mode
  // 0700 keeps the exports from other users of the machine.
  struct stat folder {};
  ASSERT_EQ(::lstat(rig.exportsFolder().c_str(), &folder), 0);
  EXPECT_TRUE(S_ISDIR(folder.st_mode));
  EXPECT_EQ(folder.st_mode & 0777, 0700u);
  EXPECT_EQ(fileText(rig.exportsFolder() + "/trips.csv"), "first, a longer text\n");
  button.clicked();
  // The clipboard text marks the second export, as the file name is the same for both.
  ASSERT_TRUE(rig.waitFor([&] { return rig.clipboard == "second\n"; }));
  ASSERT_TRUE(rig.settled(button));
  EXPECT_EQ(fileText(rig.exportsFolder() + "/trips.csv"), "second\n");
  // No temporary file is left beside it.
  EXPECT_EQ(filesIn(rig.exportsFolder()), 1u);
}

TEST(ReportExportButton, AButtonGoneDuringTheAnswerShowsNothingWhileTheExportEnds) {
  ExportRig rig;
  rig.h.server.on("GET", kRoute, LoopbackReply::heldUntilReleased(LoopbackReply::text(200, "late\n")));
  rig.button().clicked();
  ASSERT_TRUE(rig.waitFor([&] { return rig.h.server.waitingCount() == 1; }));
  // Replaces the box with a label while the reply is still held, which removes the button from the
  // window.
  rig.show(*Gtk::make_managed<Gtk::Label>("elsewhere"));
  ASSERT_EQ(rig.find(kButton), nullptr);
  rig.h.server.releaseHeld();
  // There is no button left to ask, so the end of the export is read from the task count alone.
  ASSERT_TRUE(rig.waitFor([] { return fw::detachedTasksRunning() == 0; }));
  ui_test::pumpPending();
  EXPECT_EQ(rig.snackText(), "");
  // The file is still written in full; only the message is dropped along with the button.
  EXPECT_EQ(fileText(rig.exportsFolder() + "/trips.csv"), "late\n");
}

TEST(ReportExportFileNames, ANameThatWouldLeaveTheFolderIsRefusedAndNothingIsWritten) {
  ExportRig rig;
  rig.h.server.on("GET", kRoute, LoopbackReply::text(200, "data\n"));
  // write() is tried without a client, since a name is judged before anything is sent or stored.
  // The refused names include separators of both kinds, the empty name and the two dot names. The
  // one with a zero byte is built with its length of 3, because the literal would otherwise end
  // after the a.
  const app::ReportExport service(nullptr, rig.scratch.path());
  for (const std::string& name :
       std::vector<std::string>{"../x.csv", "a/b.csv", "", ".", "..", "a\\b.csv", std::string("a\0b", 3), "/x.csv"}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(app::isPlainFileName(name));
    EXPECT_THROW(service.write(name, "data"), std::invalid_argument);
  }
  EXPECT_EQ(filesIn(rig.exportsFolder()), 0u);
  // This is where "../x.csv" would land, one level above the exports folder.
  EXPECT_FALSE(std::filesystem::exists(rig.scratch.path() + "/x.csv"));
  // Colons are allowed in a plain name, as are several dots, as long as the name stays a single
  // path component.
  EXPECT_TRUE(app::isPlainFileName("trips-2026-05-01T10:00:00.000Z.csv"));

  // The same refusal through the button: the server answers 200, but the bad name turns the export
  // into the general failure message and the clipboard stays untouched.
  auto& button = rig.button("../x.csv");
  button.clicked();
  ASSERT_TRUE(rig.waitFor([&] { return !rig.snackText().empty(); }));
  ASSERT_TRUE(rig.settled(button));
  EXPECT_EQ(rig.snackText(), "The export did not arrive. Try again.");
  EXPECT_EQ(filesIn(rig.exportsFolder()), 0u);
  EXPECT_FALSE(std::filesystem::exists(rig.scratch.path() + "/x.csv"));
  EXPECT_EQ(rig.clipboardWrites, 0);
}

TEST(ReportExportFileNames, TheDefaultPlaceIsTheRuntimeDirectorysExportsFolder) {
  // The test program's runtime directory is a scratch folder of its own (CMakeLists.txt).
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  ASSERT_NE(runtime, nullptr);
  std::filesystem::create_directories(runtime);
  // Removes what an earlier run may have left, so that the write below has to make the folder and
  // its mode itself.
  std::filesystem::remove_all(std::string(runtime) + "/exports");
  EXPECT_EQ(app::ReportExport::defaultTemporaryDirectory(), runtime);
  // Without a second argument the service falls back to the default directory checked above.
  const app::ReportExport service(nullptr);
  const std::string written = service.write("trips-2026-05-01T10:00:00.000Z.csv", "a,b\n");
  EXPECT_EQ(written, std::string(runtime) + "/exports/trips-2026-05-01T10:00:00.000Z.csv");
  EXPECT_EQ(fileText(written), "a,b\n");
  struct stat folder {};
  ASSERT_EQ(::lstat((std::string(runtime) + "/exports").c_str(), &folder), 0);
  EXPECT_EQ(folder.st_mode & 0777, 0700u);
  std::filesystem::remove_all(std::string(runtime) + "/exports");
}

TEST(ReportExportFileNames, AFolderThatIsALinkIsNotFollowed) {
  map_test::TempDir elsewhere;
  map_test::TempDir scratch;
  // The link points to a real folder that could be written to, so only a check on the link itself
  // can stop the export.
  std::filesystem::create_directory_symlink(elsewhere.path(), scratch.path() + "/exports");
  const app::ReportExport service(nullptr, scratch.path());
  // A bad folder raises runtime_error, whereas a bad name raises invalid_argument.
  EXPECT_THROW(service.write("x.csv", "data"), std::runtime_error);
  EXPECT_EQ(filesIn(elsewhere.path()), 0u);
}

TEST(ReportExportFileNames, AnInstantStampsANameWithoutColonsOrFraction) {
  // Colons become hyphens, also inside an offset, so +01:00 turns into +01-00. A fraction of any
  // length shown here is cut: 30.123456 becomes 30. A bare date passes through unchanged.
  const std::vector<std::pair<std::string, std::string>> cases{
      {"2026-05-01T10:02:30.000Z", "2026-05-01T10-02-30Z"},
      {"2026-05-01T10:02:30.123456+01:00", "2026-05-01T10-02-30+01-00"},
      {"2026-05-01T10:02:30Z", "2026-05-01T10-02-30Z"},
      {"2026-05-01", "2026-05-01"},
  };
  for (const auto& [instant, stamp] : cases) {
    EXPECT_EQ(app::fileNameStamp(instant), stamp) << instant;
    EXPECT_TRUE(app::isPlainFileName("trips-" + app::fileNameStamp(instant) + ".csv"));
  }
}

}  // namespace reportExportTest
