// Printing the plant's note with a test handler on the printing channel: the job's
// name, the A5 landscape format without margins, a document built anew for each dialog,
// and a failing dialog that reaches the caller.
#include <async/run_sync.h>
#include <engine/messenger.h>
#include <engine/plugin_channels.h>
#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include <support/poppler_tools.h>

#include "app/delivery_notes/plant_note_fonts.h"
#include "app/delivery_notes/test_print_dialog.h"
#include "features/delivery_notes/plant_delivery_note_pdf.h"
#include "features/delivery_notes/print_delivery_note.h"

using app::DeliveryNoteData;
using fw::Json;

namespace {

using printtest::TestPrintDialog;

// This is the layout argument of printDeliveryNote, so the tests draw the real document with the
// fonts in kFontDir. The note comes by value, which lets the coroutine frame own it until it is
// moved into the builder.
fw::Task<std::string> layoutWithTestFonts(DeliveryNoteData note) {
  auto building = app::buildPlantDeliveryNotePdf(std::move(note), plantnotetest::kFontDir);
  co_return co_await building;
}

// The messenger is declared first because the dialog and the printing client are both built from
// it, and members are initialised in declaration order.
class PrintDeliveryNoteTest : public ::testing::Test {
 protected:
  // Blocks until the whole printing task has ended, so the recorded calls can be read straight
  // after it; a failure in the task is thrown from here.
  void print(const Json& note) {
    fw::runSync(app::printDeliveryNote({"Delivery note"}, DeliveryNoteData(note), printing, layoutWithTestFonts));
  }
  engine::Messenger messenger;
  TestPrintDialog dialog{messenger};
  std::shared_ptr<const fw::PrintingClient> printing = std::make_shared<const fw::PrintingClient>(messenger);
};

}  // namespace

TEST_F(PrintDeliveryNoteTest, TheJobIsNamedAfterTheNumberElseTheDate) {
  // In the last case the number is the JSON number 42 and not a text, so it is passed over and the
  // date names the job.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {R"({"number":"BL-20240307-0042","date":"2024-03-07"})", "Delivery note BL-20240307-0042"},
      {R"({"date":"2024-03-07"})", "Delivery note 2024-03-07"},
      {R"({"number":42,"date":"2024-03-07"})", "Delivery note 2024-03-07"},
  };
  for (const auto& [note, name] : cases) print(Json::parse(note));
  ASSERT_EQ(dialog.calls.size(), cases.size());
  for (std::size_t i = 0; i < cases.size(); ++i) EXPECT_EQ(dialog.calls[i].name, cases[i].second);
}

TEST_F(PrintDeliveryNoteTest, AnA5LandscapePageWithoutMarginsBuiltForEachDialog) {
  const Json note = Json::parse(R"({"number":"BL-20240307-0042","plant":{"name":"Centrale Est"},"volumeM3":8})");
  print(note);
  print(note);
  ASSERT_EQ(dialog.calls.size(), 2u);
  const auto& format = dialog.calls[0].format;
  // Sizes are in points, 72 to the inch: 210 mm / 25.4 * 72 = 595.2756 wide and 148 mm / 25.4 * 72
  // = 419.5276 high.
  EXPECT_NEAR(format["width"].get<double>(), 595.2756, 1e-3);
  EXPECT_NEAR(format["height"].get<double>(), 419.5276, 1e-3);
  for (const char* margin : {"marginTop", "marginRight", "marginBottom", "marginLeft"})
    EXPECT_EQ(format[margin].get<double>(), 0) << margin;
  // The plant's name is drawn in capitals, so the search is for the upper-case form of "Centrale
  // Est".
  const std::string first = testsupport::PdfFile(dialog.calls[0].document).layoutText();
  EXPECT_NE(first.find("CENTRALE EST"), std::string::npos) << first;
  EXPECT_EQ(first, testsupport::PdfFile(dialog.calls[1].document).layoutText());
}

TEST_F(PrintDeliveryNoteTest, FailuresReachTheCaller) {
  dialog.failure = "no printing today";
  EXPECT_ANY_THROW(print(Json::parse(R"({"number":"BL-1"})")));
  // The handler records a call before it answers with the error, so the failed dialog counts too.
  EXPECT_EQ(dialog.calls.size(), 1u);
  // A note that cannot be drawn never opens the dialog.
  dialog.failure.reset();
  EXPECT_THROW(print(Json::parse(R"({"vehicle":"Toupie 12"})")), fw::FormatError);
  // Still the one call of the failing dialog above: the vehicle given as a text stops the layout
  // before anything is sent.
  EXPECT_EQ(dialog.calls.size(), 1u);
}
