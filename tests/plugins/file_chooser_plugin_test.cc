/*
 * These tests cover the file chooser from the inside out: first the parsing of filters and call
 * arguments as plain functions, then whole calls sent through the plugin's channel. The parsing
 * tests compare results with tables of cases and turn a thrown ChannelError into its code. The
 * channel tests start a call without waiting, run the main loop until a GTK dialog is visible,
 * send it a response, and run the loop again until the answer arrives. That order matters, since
 * the dialog and the answer both need a running loop.
 */
#include <engine/plugin_channels.h>
#include <file_chooser_plugin.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "file_chooser/file_chooser_options.h"
#include "file_chooser/file_filter_spec.h"
#include "plugins/plugin_harness.h"

namespace {

using nlohmann::json;
using Kind = FileChooserOptions::Kind;

// The code of the ChannelError that `parse` throws; "<accepted>" when it throws none.
std::string refusalCode(const std::function<void()>& parse) {
  // Only ChannelError is caught; an exception of another type escapes and fails the test by
  // itself. Returning a marker for success lets one string comparison cover both outcomes.
  try {
    parse();
  } catch (const engine::ChannelError& e) {
    EXPECT_FALSE(e.message().empty()) << e.code();
    return e.code();
  }
  return "<accepted>";
}

// Some cases hold bytes that are not UTF-8, on which a strict dump would throw while the failure
// message is being built; here they are replaced instead.
std::string text(const json& value) { return value.dump(-1, ' ', false, json::error_handler_t::replace); }

// ---------------------------------------------------------------------------------------
TEST(FileFilterSpec, ExtensionPatternsMatchAnyLetterCase) {
  struct Case {
    const char* extension;
    const char* pattern;
  };
  // Each letter becomes a pair with the lower case first, whatever case was given, so "pdf" and
  // "PDF" share one pattern. Characters without case stay as they are: "mp3" keeps its 3 and
  // "tar.gz" its inner dot. The "é" case shows that pairs are made from whole characters, not from
  // single UTF-8 bytes.
  const std::vector<Case> cases = {
      {"pdf", "*.[pP][dD][fF]"},  {"PDF", "*.[pP][dD][fF]"},           {"Jpeg", "*.[jJ][pP][eE][gG]"},
      {"mp3", "*.[mM][pP]3"},     {"tar.gz", "*.[tT][aA][rR].[gG][zZ]"}, {"épub", "*.[éÉ][pP][uU][bB]"},
      {"7z", "*.7[zZ]"},
  };
  for (const auto& c : cases) EXPECT_EQ(FileFilterSpec::patternForExtension(c.extension), c.pattern) << c.extension;
}

TEST(FileFilterSpec, FiltersAreBuiltFromTheArgumentInOrder) {
  struct Case {
    const char* name;
    json filters;
    std::vector<FileFilterSpec> expected;
  };
  // An expected filter lists its label, its name patterns and its MIME types, in that order. A
  // null argument or a null member counts as absent, and both the filters and the entries inside
  // them keep the order in which they were given.
  const std::vector<Case> cases = {
      {"absent", nullptr, {}},
      {"empty list", json::array(), {}},
      {"extensions only", json::array({{{"label", "PDF"}, {"extensions", {"pdf"}}}}), {{"PDF", {"*.[pP][dD][fF]"}, {}}}},
      {"leading dot tolerated",
       json::array({{{"label", "Images"}, {"extensions", {".png", "JPG"}}}}),
       {{"Images", {"*.[pP][nN][gG]", "*.[jJ][pP][gG]"}, {}}}},
      {"MIME types only",
       json::array({{{"label", "Texte"}, {"mimeTypes", {"text/plain", "text/csv"}}}}),
       {{"Texte", {}, {"text/plain", "text/csv"}}}},
      {"several filters, both kinds, a null member",
       json::array({{{"label", "Documents"}, {"extensions", {"pdf", "docx"}}, {"mimeTypes", {"application/pdf"}}},
                    {{"label", "جداول"}, {"extensions", {"csv"}}, {"mimeTypes", nullptr}}}),
       {{"Documents", {"*.[pP][dD][fF]", "*.[dD][oO][cC][xX]"}, {"application/pdf"}},
        {"جداول", {"*.[cC][sS][vV]"}, {}}}},
  };
  for (const auto& c : cases) EXPECT_EQ(FileFilterSpec::listFromJson(c.filters), c.expected) << c.name;
}

TEST(FileFilterSpec, UnusableFiltersAreBadArguments) {
  // Apart from the first three, the entries are objects in a list that break a rule on the label,
  // the extensions or the MIME types. One bad element is enough to refuse the whole argument, as
  // with the null after "text/plain".
  const std::vector<json> cases = {
      json::object(),                                                    // not a list
      "pdf",                                                             // not a list
      json::array({"pdf"}),                                              // entry not an object
      json::array({{{"extensions", {"pdf"}}}}),                          // no label
      json::array({{{"label", ""}, {"extensions", {"pdf"}}}}),           // empty label
      json::array({{{"label", 3}, {"extensions", {"pdf"}}}}),            // label not text
      json::array({{{"label", "PDF"}}}),                                 // matches nothing
      json::array({{{"label", "PDF"}, {"extensions", json::array()}}}),  // matches nothing
      json::array({{{"label", "PDF"}, {"extensions", "pdf"}}}),          // not a list
      json::array({{{"label", "PDF"}, {"extensions", {7}}}}),
      json::array({{{"label", "PDF"}, {"extensions", {""}}}}),
      json::array({{{"label", "PDF"}, {"extensions", {"."}}}}),
      json::array({{{"label", "Any"}, {"extensions", {"*"}}}}),  // a glob, not an extension
      json::array({{{"label", "PDF"}, {"extensions", {"p?f"}}}}),
      json::array({{{"label", "PDF"}, {"extensions", {"a/pdf"}}}}),
      json::array({{{"label", "PDF"}, {"extensions", {"[pdf]"}}}}),
      json::array({{{"label", "PDF"}, {"extensions", {"\xff"}}}}),  // not UTF-8
      json::array({{{"label", "Text"}, {"mimeTypes", {""}}}}),
      json::array({{{"label", "Text"}, {"mimeTypes", {"text/plain", nullptr}}}}),
  };
  for (const auto& filters : cases)
    EXPECT_EQ(refusalCode([&] { FileFilterSpec::listFromJson(filters); }), "bad-arguments") << text(filters);
}

// The GTK filter really lets through what the spec says, in any letter case.
TEST(FileFilterSpec, GtkFilterMatchesNamesAndMimeTypes) {
  // One spec with both kinds of rule, to show that either of them alone lets a file through.
  const auto specs = FileFilterSpec::listFromJson(
      json::array({{{"label", "PDF or PNG"}, {"extensions", {"pdf"}}, {"mimeTypes", {"image/png"}}}}));
  ASSERT_EQ(specs.size(), 1u);
  // A new GtkFileFilter carries a floating reference. Sinking it makes the test the owner, which
  // the unref at the end balances.
  GtkFileFilter* filter = GTK_FILE_FILTER(g_object_ref_sink(specs[0].toGtkFilter()));
  EXPECT_STREQ(gtk_file_filter_get_name(filter), "PDF or PNG");
  struct Case {
    const char* name;
    const char* mimeType;
    bool passes;
  };
  // "photo.dat" passes on its MIME type alone and "report.pdf" on its name alone. The pattern has
  // to cover the name to its end, dot included, so "report.pdf.txt" and "reportpdf" fail, their
  // MIME types not being image/png either.
  const std::vector<Case> cases = {
      {"report.pdf", "application/octet-stream", true},   {"REPORT.PDF", "application/octet-stream", true},
      {"Report.Pdf", "application/octet-stream", true},   {"report.pdf.txt", "text/plain", false},
      {"reportpdf", "application/octet-stream", false},   {"photo.jpg", "image/jpeg", false},
      {"photo.dat", "image/png", true},
  };
  for (const auto& c : cases) {
    GtkFileFilterInfo info = {};
    // GTK skips a rule when the information it needs is not flagged here, so both flags are
    // required for the name patterns and the MIME types to be tried.
    info.contains = static_cast<GtkFileFilterFlags>(GTK_FILE_FILTER_DISPLAY_NAME | GTK_FILE_FILTER_MIME_TYPE);
    info.display_name = c.name;
    info.mime_type = c.mimeType;
    EXPECT_EQ(gtk_file_filter_filter(filter, &info) != FALSE, c.passes) << c.name << " " << c.mimeType;
  }
  g_object_unref(filter);
}

// ---------------------------------------------------------------------------------------
TEST(FileChooserOptions, MethodsNameTheirKindOfDialog) {
  EXPECT_EQ(FileChooserOptions::kindForMethod("openFile"), Kind::OpenFile);
  EXPECT_EQ(FileChooserOptions::kindForMethod("openFiles"), Kind::OpenFiles);
  EXPECT_EQ(FileChooserOptions::kindForMethod("saveFile"), Kind::SaveFile);
  EXPECT_EQ(FileChooserOptions::kindForMethod("chooseFolder"), Kind::ChooseFolder);
  // The lookup is exact: a different case, a shortened name or an extra letter gives no kind.
  for (const char* unknown : {"", "open", "OpenFile", "savefile", "chooseFolders"})
    EXPECT_EQ(FileChooserOptions::kindForMethod(unknown), std::nullopt) << unknown;
}

TEST(FileChooserOptions, ArgumentsAreReadIntoTheOptions) {
  const json arguments = {{"title", "Enregistrer le bon"},
                          {"acceptLabel", "_Enregistrer"},
                          {"initialDirectory", "/home/user/Documents"},
                          {"suggestedName", "bon-42.pdf"},
                          {"filters", json::array({{{"label", "PDF"}, {"extensions", {"pdf"}}}})}};
  const auto save = FileChooserOptions::fromJson(Kind::SaveFile, arguments);
  EXPECT_EQ(save.kind, Kind::SaveFile);
  EXPECT_EQ(save.title, "Enregistrer le bon");
  EXPECT_EQ(save.acceptLabel, "_Enregistrer");
  EXPECT_EQ(save.initialDirectory, "/home/user/Documents");
  EXPECT_EQ(save.suggestedName, "bon-42.pdf");
  EXPECT_EQ(save.filters, (std::vector<FileFilterSpec>{{"PDF", {"*.[pP][dD][fF]"}, {}}}));

  // A suggested name belongs to saving only.
  const auto open = FileChooserOptions::fromJson(Kind::OpenFile, arguments);
  EXPECT_EQ(open.kind, Kind::OpenFile);
  EXPECT_EQ(open.suggestedName, std::nullopt);
  EXPECT_EQ(open.title, "Enregistrer le bon");

  // Null arguments, an empty object and null members all leave the options unset. An empty
  // suggested name also counts as none, rather than being refused.
  for (const json& none : {json(nullptr), json::object(),
                           json({{"title", nullptr}, {"suggestedName", ""}, {"filters", nullptr}})}) {
    const auto bare = FileChooserOptions::fromJson(Kind::SaveFile, none);
    EXPECT_EQ(bare.title, std::nullopt) << text(none);
    EXPECT_EQ(bare.acceptLabel, std::nullopt) << text(none);
    EXPECT_EQ(bare.initialDirectory, std::nullopt) << text(none);
    EXPECT_EQ(bare.suggestedName, std::nullopt) << text(none);
    EXPECT_TRUE(bare.filters.empty()) << text(none);
  }
}

TEST(FileChooserOptions, IllFormedArgumentsAreBadArguments) {
  // Parsed as a save, the kind for which a suggested name is read; for another kind the three
  // suggestedName cases might not be refused. The broken title has a two-byte UTF-8 lead, 0xC3,
  // followed by "(", which cannot continue it.
  const std::vector<json> cases = {
      json::array(),
      "title",
      5,
      {{"title", 5}},
      {{"title", "\xc3("}},  // broken UTF-8
      {{"acceptLabel", true}},
      {{"initialDirectory", "Documents"}},  // relative
      {{"initialDirectory", 5}},
      {{"suggestedName", "sub/dir.pdf"}},
      {{"suggestedName", ".."}},
      {{"suggestedName", 7}},
      {{"filters", {{"label", "PDF"}}}},  // an object, not a list
  };
  for (const auto& arguments : cases)
    EXPECT_EQ(refusalCode([&] { FileChooserOptions::fromJson(Kind::SaveFile, arguments); }), "bad-arguments")
        << text(arguments);
}

// ---------------------------------------------------------------------------------------
// Through the channel. With no desktop portal in the test session, GTK shows its own
// chooser dialog, which the test answers through GTK's own response signal.
class FileChooserPluginTest : public ::testing::Test {
 protected:
  // The variable could make GTK hand the request to a desktop portal, and then no dialog of this
  // process would exist for the tests to find and answer.
  void SetUp() override { g_unsetenv("GTK_USE_PORTAL"); }

  // Returns before the dialog exists. The caller has to run the loop, through shownDialog, before
  // it can respond, and then read the answer with valueOf.
  PluginHarness::Answer start(const std::string& method, json arguments) {
    return harness_.start(engine::channels::kFileChooser, method, std::move(arguments));
  }
  engine::ChannelError callForError(const std::string& method, json arguments) {
    return harness_.callForError(engine::channels::kFileChooser, method, std::move(arguments));
  }

  // The chooser dialog on screen, once it is there.
  static GtkDialog* shownDialog() {
    GtkDialog* found = nullptr;
    PluginHarness::spinUntil([&] {
      // The list is newly allocated but holds no references to its windows, so only the list
      // itself is freed.
      GList* windows = gtk_window_list_toplevels();
      for (GList* l = windows; l && !found; l = l->next)
        if (GTK_IS_FILE_CHOOSER_DIALOG(l->data) && gtk_widget_get_visible(GTK_WIDGET(l->data)))
          found = GTK_DIALOG(l->data);
      g_list_free(windows);
      return found != nullptr;
    });
    return found;
  }

  // Empty while nothing is chosen, and also for a file that has no local path. Both the GFile and
  // the path string belong to the caller and are released here.
  static std::string chosenPath(GtkDialog* dialog) {
    GFile* file = gtk_file_chooser_get_file(GTK_FILE_CHOOSER(dialog));
    gchar* path = file ? g_file_get_path(file) : nullptr;
    std::string out = path ? path : "";
    g_free(path);
    if (file) g_object_unref(file);
    return out;
  }

  static json valueOf(const PluginHarness::Answer& answer) {
    EXPECT_TRUE(PluginHarness::spinUntil([&] { return PluginHarness::answered(answer); }));
    // The first dereference goes through the shared pointer to the slot, the second through the
    // optional to the result. Checking for a value first keeps a timeout from reaching the second.
    if (answer->has_value() && std::holds_alternative<json>(**answer)) return std::get<json>(**answer);
    ADD_FAILURE() << "answered " << PluginHarness::describe(*answer);
    // A discarded value equals none of the expected answers, so the caller's comparison fails too.
    return json(json::value_t::discarded);
  }

  // GoogleTest builds a new fixture for each test, so each one gets its own view, window and
  // plugin registration.
  PluginHarness harness_{"FileChooserPlugin", file_chooser_plugin_register_with_registrar};
};

TEST_F(FileChooserPluginTest, IllFormedArgumentsAnswerBadArgumentsAndOpenNothing) {
  const std::vector<json> cases = {
      json::array(), {{"title", 1}}, {{"initialDirectory", "relative"}}, {{"filters", json::array({"pdf"})}}};
  for (const char* method : {"openFile", "openFiles", "saveFile", "chooseFolder"})
    for (const auto& arguments : cases)
      EXPECT_EQ(callForError(method, arguments).code(), "bad-arguments") << method << " " << text(arguments);
  // No dialog stayed open: a well-formed call is not refused as "already-open".
  auto answer = start("openFile", json::object());
  GtkDialog* dialog = shownDialog();
  ASSERT_NE(dialog, nullptr);
  gtk_dialog_response(dialog, GTK_RESPONSE_CANCEL);
  EXPECT_EQ(valueOf(answer), json(nullptr));
}

TEST_F(FileChooserPluginTest, UnknownMethodIsNotImplemented) {
  EXPECT_EQ(callForError("pickColour", json::object()).code(), engine::kNotImplementedCode);
}

TEST_F(FileChooserPluginTest, ASecondCallWhileOneIsOpenAnswersAlreadyOpen) {
  // The multiple-choice method is used here because its cancelled answer differs: an empty list
  // below, where openFile and chooseFolder give null.
  auto first = start("openFiles", {{"title", "Pièces jointes"}});
  GtkDialog* dialog = shownDialog();
  ASSERT_NE(dialog, nullptr);
  EXPECT_STREQ(gtk_window_get_title(GTK_WINDOW(dialog)), "Pièces jointes");
  // The harness window is never shown, yet the dialog must still be attached to it as its parent.
  EXPECT_EQ(gtk_window_get_transient_for(GTK_WINDOW(dialog)), harness_.window());

  // Each refused call runs the loop until its own answer is in, so the first call has had the
  // chance to complete wrongly before the check that it is still pending.
  for (const char* method : {"openFile", "openFiles", "saveFile", "chooseFolder"})
    EXPECT_EQ(callForError(method, json::object()).code(), "already-open") << method;
  EXPECT_FALSE(PluginHarness::answered(first));

  gtk_dialog_response(dialog, GTK_RESPONSE_CANCEL);
  EXPECT_EQ(valueOf(first), json::array());

  // Closed: the next call opens again.
  auto next = start("chooseFolder", json::object());
  GtkDialog* again = shownDialog();
  ASSERT_NE(again, nullptr);
  // GTK sends this response when a dialog's window is closed rather than a button pressed; it has
  // to count as a cancel.
  gtk_dialog_response(again, GTK_RESPONSE_DELETE_EVENT);
  EXPECT_EQ(valueOf(next), json(nullptr));
}

TEST_F(FileChooserPluginTest, SaveAnswersThePathInTheInitialDirectoryWithTheSuggestedName) {
  // A folder of its own keeps the expected path unique and free of an existing file, which could
  // make the dialog ask about overwriting.
  gchar* made = g_dir_make_tmp("tolbrenn-file-chooser-XXXXXX", nullptr);
  ASSERT_NE(made, nullptr);
  const std::filesystem::path dir = made;
  g_free(made);

  auto answer = start("saveFile", {{"initialDirectory", dir.string()}, {"suggestedName", "bon de livraison.pdf"}});
  GtkDialog* dialog = shownDialog();
  ASSERT_NE(dialog, nullptr);
  // The dialog fills its name and folder in as it loads; it can be answered once they show.
  const std::string expected = (dir / "bon de livraison.pdf").string();
  // The path is read again on each turn of the loop. If it never matches, the failure is recorded
  // but the test goes on, so the dialog is still answered and the folder removed.
  EXPECT_TRUE(PluginHarness::spinUntil([&] { return chosenPath(dialog) == expected; })) << chosenPath(dialog);
  gtk_dialog_response(dialog, GTK_RESPONSE_ACCEPT);
  EXPECT_EQ(valueOf(answer), json(expected));
  std::filesystem::remove_all(dir);
}

}  // namespace
