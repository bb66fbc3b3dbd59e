// The printing plugin through its channel on a real engine view, with no CUPS server:
// the empty printer list, refusals of ill-formed calls, GTK's print dialog (answered
// through GTK's own response signal), saving through the file chooser, sharing with the
// desktop's PDF handler; and the pages that the backend's poppler draws for the dialog.
#include <engine/plugin_channels.h>
#include <glib/gstdio.h>
#include <gtest/gtest.h>
#include <gtk/gtkunixprint.h>
#include <printing_plugin.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "plugins/plugin_harness.h"
#include "plugins/printing_test_pdf.h"
#include "printing/print_backend.h"

namespace {

using nlohmann::json;
namespace fs = std::filesystem;

// The session this program runs in: no CUPS server, and its own cache, data and
// configuration folders, set before GLib or CUPS first read them. The data and
// configuration folders name a PDF handler that copies the opened file beside it.
struct TestDesktop {
  // The folder comes first, as each path below is built from it. CUPS_SERVER names a socket that
  // is never created, so connecting fails even on a machine with a running CUPS server.
  TestDesktop() : root(makeTemporaryFolder("tolbrenn-printing-XXXXXX")) {
    g_setenv("CUPS_SERVER", (root + "/no-cups.sock").c_str(), TRUE);
    g_setenv("XDG_CACHE_HOME", (root + "/cache").c_str(), TRUE);
    g_setenv("XDG_DATA_HOME", (root + "/data").c_str(), TRUE);
    g_setenv("XDG_CONFIG_HOME", (root + "/config").c_str(), TRUE);
    fs::create_directories(root + "/data/applications");
    fs::create_directories(root + "/config");
    // The desktop entry's %f is replaced by the path of the opened file, so opening a PDF runs
    // /bin/cp with that path and opened() as the target. No viewer is needed, and the copy proves
    // which file was handed over.
    std::ofstream(root + "/data/applications/tolbrenn-test-pdf.desktop")
        << "[Desktop Entry]\nType=Application\nName=Test PDF viewer\nMimeType=application/pdf;\n"
        << "Exec=/bin/cp %f " << opened() << "\nNoDisplay=true\n";
    // Makes the entry the default for application/pdf, so that it is chosen over any viewer
    // installed on the system.
    std::ofstream(root + "/config/mimeapps.list")
        << "[Default Applications]\napplication/pdf=tolbrenn-test-pdf.desktop\n";
  }
  ~TestDesktop() { fs::remove_all(root); }
  std::string opened() const { return root + "/opened.pdf"; }
  std::string root;
};
// A global object, so its constructor runs before main and thus before any test code. GLib
// remembers the XDG folders after first reading them, and setting the variables later would have
// no effect. The folder is removed when the program exits.
const TestDesktop desktop;

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

using printing_test::pdfOf;

json documentValue(const std::string& bytes) {
  return json::binary(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
}

// Used for failure messages. The replace handler matters because dump() otherwise throws on
// strings that are not valid UTF-8.
std::string text(const json& value) { return value.dump(-1, ' ', false, json::error_handler_t::replace); }

// ---------------------------------------------------------------------------------------
struct Pixel {
  unsigned char r, g, b;
};
// The stride, not 4 * width, separates the rows, since cairo may pad them. An RGB24 pixel is a
// 32-bit number in native byte order with red in bits 16 to 23, so 0x00FF0000 gives r = 255, g =
// 0, b = 0 on any machine.
Pixel pixelAt(cairo_surface_t* image, int x, int y) {
  const unsigned char* row = cairo_image_surface_get_data(image) + y * cairo_image_surface_get_stride(image);
  const auto value = *reinterpret_cast<const std::uint32_t*>(row + 4 * x);
  return {static_cast<unsigned char>(value >> 16), static_cast<unsigned char>(value >> 8),
          static_cast<unsigned char>(value)};
}
// The two limits leave room for smoothing at edges. The red background (255, 0, 0) is neither dark
// nor white, so an area that the page left unpainted fails both checks.
bool dark(Pixel p) { return p.r < 60 && p.g < 60 && p.b < 60; }
bool white(Pixel p) { return p.r > 240 && p.g > 240 && p.b > 240; }

// The backend as the plugin reaches it, through its table.
std::unique_ptr<PdfPages> openPdf(std::string bytes) { return printing_backend_table()->openPdf(std::move(bytes)); }

TEST(PdfDocument, DrawsEachPageScaledAndCentredOnWhite) {
  const auto document = openPdf(pdfOf({{300, 300}, {600, 300}}));
  ASSERT_EQ(document->pageCount(), 2);
  struct Case {
    int page;
    int width, height;
    std::vector<std::pair<int, int>> darkAt, whiteAt;
  };
  // Page 0 shrinks by 90 / 300 = 0.3, so its black square, 100 to 200 points, covers pixels 30 to
  // 60: (31,31) is just inside and (20,45) outside. Page 1 shrinks by the smaller of 60 / 600 and
  // 120 / 300, which is 0.1, to 60 x 30 pixels. Centred, it spans rows 45 to 75, with black in
  // columns 20 to 40 and rows 55 to 65.
  const std::vector<Case> cases = {
      // Square page on a square area: the middle is the square, the corners white.
      {0, 90, 90, {{45, 45}, {31, 31}}, {{5, 5}, {85, 85}, {20, 45}}},
      // A wide page in a tall area: it sits in the middle band, white above and below.
      {1, 60, 120, {{30, 60}}, {{30, 10}, {30, 110}, {5, 60}}},
  };
  for (const auto& c : cases) {
    cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_RGB24, c.width, c.height);
    cairo_t* cr = cairo_create(image);
    cairo_set_source_rgb(cr, 1, 0, 0);  // red shows where the page draws nothing
    cairo_paint(cr);
    document->drawPage(c.page, cr, c.width, c.height);
    cairo_destroy(cr);
    // Cairo may hold back drawing; the flush must come before the pixels are read straight from
    // memory.
    cairo_surface_flush(image);
    for (auto [x, y] : c.darkAt)
      EXPECT_TRUE(dark(pixelAt(image, x, y))) << "page " << c.page << " at " << x << "," << y;
    for (auto [x, y] : c.whiteAt)
      EXPECT_TRUE(white(pixelAt(image, x, y))) << "page " << c.page << " at " << x << "," << y;
    cairo_surface_destroy(image);
  }
}

TEST(PdfDocument, BytesThatAreNoPdfAreRefused) {
  try {
    // The header alone looks right here, so the refusal has to come from actually parsing the
    // document.
    openPdf("%PDF-1.4 but nothing else");
    ADD_FAILURE() << "a broken PDF was read";
  } catch (const engine::ChannelError& e) {
    EXPECT_EQ(e.code(), "bad-pdf");
  }
}

// ---------------------------------------------------------------------------------------
class PrintingPluginTest : public ::testing::Test {
 protected:
  // With this variable set, GTK can hand its dialogs to a desktop portal in another process, where
  // shownDialog() would never find them.
  void SetUp() override { g_unsetenv("GTK_USE_PORTAL"); }

  // Returns while the call may still be pending. The dialog tests need this: they must answer the
  // dialog themselves before the plugin can answer them. The two helpers below are for calls that
  // finish without the user.
  PluginHarness::Answer start(const std::string& method, json arguments) {
    return harness_.start(engine::channels::kPrinting, method, std::move(arguments));
  }
  json callForValue(const std::string& method, json arguments) {
    return harness_.callForValue(engine::channels::kPrinting, method, std::move(arguments));
  }
  engine::ChannelError callForError(const std::string& method, json arguments) {
    return harness_.callForError(engine::channels::kPrinting, method, std::move(arguments));
  }
  // Runs the main loop until the answer is there. For an error or a missing answer it records a
  // failure and returns a discarded json, so that the calling test can go on to its clean-up.
  static json valueOf(const PluginHarness::Answer& answer) {
    EXPECT_TRUE(PluginHarness::spinUntil([&] { return PluginHarness::answered(answer); }));
    if (answer->has_value() && std::holds_alternative<json>(**answer)) return std::get<json>(**answer);
    ADD_FAILURE() << "answered " << PluginHarness::describe(*answer);
    return json(json::value_t::discarded);
  }
  // The visible dialog of the given type, once it is there.
  static GtkDialog* shownDialog(GType type) {
    GtkDialog* found = nullptr;
    PluginHarness::spinUntil([&] {
      // The list belongs to the caller but the windows in it do not, so only the list is freed.
      // Hidden dialogs are passed over. If none shows up in time the result is null, which the
      // callers assert against.
      GList* windows = gtk_window_list_toplevels();
      for (GList* l = windows; l && !found; l = l->next)
        if (G_TYPE_CHECK_INSTANCE_TYPE(l->data, type) && gtk_widget_get_visible(GTK_WIDGET(l->data)))
          found = GTK_DIALOG(l->data);
      g_list_free(windows);
      return found != nullptr;
    });
    return found;
  }
  // Looked up by name, which gives G_TYPE_INVALID as long as the type is not registered; the first
  // dialog test asserts that it is.
  static GType printDialogType() { return g_type_from_name("GtkPrintUnixDialog"); }

  // An A5 page in landscape: 595.2756 points are 210 mm and 419.5276 points are 148 mm, at 72
  // points to the inch.
  const std::string pdf_ = pdfOf({{595.2756, 419.5276}});
  PluginHarness harness_{"PrintingPlugin", printing_plugin_register_with_registrar};
};

TEST_F(PrintingPluginTest, WithoutACupsServerThePrinterListIsEmpty) {
  EXPECT_EQ(callForValue("listPrinters", json::object()), json::array());
}

TEST_F(PrintingPluginTest, DirectPrintingWithoutACupsServerFailsClearly) {
  // Without a server the direct print is a channel error with a message, whereas the printer list
  // above is simply empty.
  auto error = callForError("printPdf", {{"printer", "Office"}, {"name", "BL 12"}, {"document", documentValue(pdf_)}});
  EXPECT_EQ(error.code(), "printing-unavailable");
  EXPECT_FALSE(error.message().empty());
}

TEST_F(PrintingPluginTest, IllFormedCallsAreRefused) {
  struct Case {
    const char* method;
    json arguments;
    const char* code;
  };
  const json doc = documentValue(pdf_);
  // The calls break one rule each: arguments that are no object, a missing field, a document that
  // is not binary, a page without width, margins of 60 + 60 on a width of 100, and file names that
  // are more than a plain name. Text in place of a PDF is well-formed as an argument, so it gets
  // bad-pdf instead. An unknown method has its own code.
  const std::vector<Case> cases = {
      {"printPdf", json::array(), "bad-arguments"},
      {"printPdf", {{"name", "t"}, {"document", doc}}, "bad-arguments"},
      {"printPdf", {{"printer", "P"}, {"name", "t"}, {"document", "not binary"}}, "bad-arguments"},
      {"printPdf", {{"printer", "P"}, {"name", "t"}, {"document", documentValue("")}}, "bad-arguments"},
      {"printDialog", {{"document", doc}}, "bad-arguments"},
      {"printDialog", {{"name", "t"}, {"document", doc}, {"format", {{"width", 0}, {"height", 10}}}}, "bad-arguments"},
      {"printDialog",
       {{"name", "t"},
        {"document", doc},
        {"format", {{"width", 100}, {"height", 100}, {"marginLeft", 60}, {"marginRight", 60}}}},
       "bad-arguments"},
      {"printDialog", {{"name", "t"}, {"document", documentValue("plain text, no PDF")}}, "bad-pdf"},
      {"savePdf", {{"document", doc}, {"fileName", "../escape.pdf"}}, "bad-arguments"},
      {"savePdf", {{"document", doc}}, "bad-arguments"},
      {"sharePdf", {{"document", doc}, {"fileName", ".."}}, "bad-arguments"},
      {"sharePdf", {{"document", doc}, {"fileName", "a/b.pdf"}}, "bad-arguments"},
      {"sharePdf", {{"fileName", "b.pdf"}}, "bad-arguments"},
      {"scanDocument", json::object(), engine::kNotImplementedCode},
  };
  for (const auto& c : cases)
    EXPECT_EQ(callForError(c.method, c.arguments).code(), c.code) << c.method << " " << text(c.arguments);
  // Nothing stayed open: no dialog is on screen.
  GList* windows = gtk_window_list_toplevels();
  // Hidden dialogs may exist among the toplevels, so visibility is what gets checked, not
  // existence.
  for (GList* l = windows; l; l = l->next) {
    if (GTK_IS_DIALOG(l->data)) {
      EXPECT_FALSE(gtk_widget_get_visible(GTK_WIDGET(l->data)));
    }
  }
  g_list_free(windows);
}

TEST_F(PrintingPluginTest, ThePrintDialogOpensOnceAndACancelAnswersFalse) {
  ASSERT_NE(printDialogType(), G_TYPE_INVALID);
  // Stays pending until the dialog is answered, which is why it is not made with callForValue.
  auto answer = start("printDialog", {{"name", "BL 2024-7"},
                                      {"document", documentValue(pdf_)},
                                      {"format", {{"width", 595.2756}, {"height", 419.5276}}}});
  GtkDialog* dialog = shownDialog(printDialogType());
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(gtk_window_get_transient_for(GTK_WINDOW(dialog)), harness_.window());
  // The second call is refused at once and must not disturb the first: its answer is still open
  // afterwards, and the dialog still works.
  EXPECT_EQ(callForError("printDialog", {{"name", "again"}, {"document", documentValue(pdf_)}}).code(), "already-open");
  EXPECT_FALSE(PluginHarness::answered(answer));
  // Emits the same response signal that a click on the button would. Cancelling is a normal
  // outcome, answered with false.
  gtk_dialog_response(dialog, GTK_RESPONSE_CANCEL);
  EXPECT_EQ(valueOf(answer), json(false));
}

// The page box of every page of a PDF that cairo wrote, as "width x height".
std::vector<std::string> mediaBoxes(const std::string& pdf) {
  std::vector<std::string> boxes;
  // Searches the raw bytes of the file, so it finds boxes written as plain text with their origin
  // at 0 0; the two groups are width and height in points.
  const std::regex box(R"(/MediaBox \[\s*0 0 ([0-9.]+) ([0-9.]+)\s*\])");
  for (auto it = std::sregex_iterator(pdf.begin(), pdf.end(), box); it != std::sregex_iterator(); ++it) {
    char text[64];
    // Rounded to one decimal so that small differences in written precision do not matter:
    // 595.2756 and 595.28 both become 595.3.
    std::snprintf(text, sizeof text, "%.1f x %.1f", std::stod((*it)[1]), std::stod((*it)[2]));
    boxes.emplace_back(text);
  }
  return boxes;
}

// Printed to a file through the dialog, a document keeps its own page, whichever paper
// and orientation the dialog proposed.
TEST_F(PrintingPluginTest, PrintingToAFileKeepsTheDocumentsPage) {
  struct Case {
    const char* name;
    double width, height;
    GtkPaperSize* proposed;  // the dialog's paper
    GtkPageOrientation proposedOrientation;
    const char* page;
  };
  // Each row pairs a document with a paper or orientation that the dialog proposes. In the first
  // and last rows they disagree, and the expected page is the document's in every case. The paper
  // sizes are allocated here and freed in the loop.
  const Case cases[] = {
      {"A5 landscape over A4 portrait", 595.2756, 419.5276, gtk_paper_size_new(GTK_PAPER_NAME_A4),
       GTK_PAGE_ORIENTATION_PORTRAIT, "595.3 x 419.5"},
      {"A5 landscape over A5 landscape", 595.2756, 419.5276, gtk_paper_size_new(GTK_PAPER_NAME_A5),
       GTK_PAGE_ORIENTATION_LANDSCAPE, "595.3 x 419.5"},
      {"A4 portrait over letter landscape", 595.2756, 841.8898, gtk_paper_size_new(GTK_PAPER_NAME_LETTER),
       GTK_PAGE_ORIENTATION_LANDSCAPE, "595.3 x 841.9"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string dir = makeTemporaryFolder("tolbrenn-print-file-XXXXXX");
    const std::string out = dir + "/note.pdf";
    auto answer = start("printDialog", {{"name", "BL 2024-7"},
                                        {"document", documentValue(pdfOf({{c.width, c.height}}))},
                                        {"format", {{"width", c.width}, {"height", c.height}}}});
    GtkDialog* dialog = shownDialog(printDialogType());
    ASSERT_NE(dialog, nullptr);
    // Steers the dialog as a user would: GTK's file printer, the target and the format. The target
    // has to be a URI, hence the conversion from a path.
    GtkPrintSettings* settings = gtk_print_settings_new();
    gtk_print_settings_set_printer(settings, "Print to File");
    gchar* uri = g_filename_to_uri(out.c_str(), nullptr, nullptr);
    gtk_print_settings_set(settings, GTK_PRINT_SETTINGS_OUTPUT_URI, uri);
    gtk_print_settings_set(settings, GTK_PRINT_SETTINGS_OUTPUT_FILE_FORMAT, "pdf");
    g_free(uri);
    gtk_print_unix_dialog_set_settings(GTK_PRINT_UNIX_DIALOG(dialog), settings);
    g_object_unref(settings);
    // This is the proposal that must not win over the document's own page. The setup keeps its own
    // copy of the paper size, so c.proposed can be freed further down.
    GtkPageSetup* proposed = gtk_page_setup_new();
    gtk_page_setup_set_paper_size(proposed, c.proposed);
    gtk_page_setup_set_orientation(proposed, c.proposedOrientation);
    gtk_print_unix_dialog_set_page_setup(GTK_PRINT_UNIX_DIALOG(dialog), proposed);
    g_object_unref(proposed);
    gtk_paper_size_free(c.proposed);
    // GTK finds printers in the background, so the requested one may not be selected yet. Only the
    // file printer is virtual here; answering earlier could act on no printer at all.
    ASSERT_TRUE(PluginHarness::spinUntil([&] {
      GtkPrinter* printer = gtk_print_unix_dialog_get_selected_printer(GTK_PRINT_UNIX_DIALOG(dialog));
      return printer && gtk_printer_is_virtual(printer);
    }));
    gtk_dialog_response(dialog, GTK_RESPONSE_OK);
    EXPECT_EQ(valueOf(answer), json(true));
    // The file can appear after the answer and can exist before it is fully written, so the wait
    // goes on until a page box can be read from it.
    ASSERT_TRUE(PluginHarness::spinUntil([&] { return fs::exists(out) && !mediaBoxes(readFile(out)).empty(); }));
    // Comparing with a list of one also checks that the document was not spread over several
    // pages.
    EXPECT_EQ(mediaBoxes(readFile(out)), std::vector<std::string>{c.page});
    fs::remove_all(dir);
  }
}

TEST_F(PrintingPluginTest, SavingWritesTheDocumentWhereTheUserChose) {
  const std::string dir = makeTemporaryFolder("tolbrenn-save-XXXXXX");
  auto answer = start("savePdf", {{"document", documentValue(pdf_)}, {"fileName", "bon 12.pdf"}});
  GtkDialog* dialog = shownDialog(GTK_TYPE_FILE_CHOOSER_DIALOG);
  ASSERT_NE(dialog, nullptr);
  // Sends the chooser to the test's own folder, while the file name stays the one that the plugin
  // proposed.
  gtk_file_chooser_set_current_folder(GTK_FILE_CHOOSER(dialog), dir.c_str());
  const std::string expected = dir + "/bon 12.pdf";
  // The chooser changes folder in the background. Accepting is held back until it reports exactly
  // the expected path, as it could otherwise still stand on the previous folder. The returned name
  // is owned by the caller, and g_free accepts null.
  EXPECT_TRUE(PluginHarness::spinUntil([&] {
    gchar* chosen = gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(dialog));
    const bool there = chosen && expected == chosen;
    g_free(chosen);
    return there;
  }));
  gtk_dialog_response(dialog, GTK_RESPONSE_ACCEPT);
  // A finished save answers with the chosen path, so the caller learns where the file went.
  EXPECT_EQ(valueOf(answer), json(expected));
  EXPECT_EQ(readFile(expected), pdf_);

  // Cancelled: no path, nothing written.
  auto cancelled = start("savePdf", {{"document", documentValue(pdf_)}, {"fileName", "other.pdf"}});
  GtkDialog* again = shownDialog(GTK_TYPE_FILE_CHOOSER_DIALOG);
  ASSERT_NE(again, nullptr);
  gtk_dialog_response(again, GTK_RESPONSE_CANCEL);
  // A cancelled save answers null in place of a path, unlike the print dialog's false.
  EXPECT_EQ(valueOf(cancelled), json(nullptr));
  EXPECT_FALSE(fs::exists(dir + "/other.pdf"));
  fs::remove_all(dir);
}

TEST_F(PrintingPluginTest, SharingWritesTheFileAndOpensItWithTheDesktopsHandler) {
  // Clears any earlier copy, so that a file found below can only come from this call.
  fs::remove(desktop.opened());
  const auto path = callForValue("sharePdf", {{"document", documentValue(pdf_)}, {"fileName", "bon-R 12.pdf"}});
  // The shared file lies under the cache folder that TestDesktop set through XDG_CACHE_HOME, and
  // keeps the name it was given.
  EXPECT_EQ(path, json(desktop.root + "/cache/tolbrenn/shared/bon-R 12.pdf"));
  ASSERT_TRUE(path.is_string());
  EXPECT_EQ(readFile(path.get<std::string>()), pdf_);
  // The handler copies what it was given.
  EXPECT_TRUE(
      PluginHarness::spinUntil([] { return fs::exists(desktop.opened()) && fs::file_size(desktop.opened()) > 0; }));
  // Equal bytes show that the handler was really started and was given the file just written.
  EXPECT_EQ(readFile(desktop.opened()), pdf_);
}

}  // namespace
