/*
 * Puts an address line under a plain label and replaces the address lookup with a scripted
 * coroutine that records what it was asked. The script decides whether a lookup gives text, gives
 * nothing, fails or stays pending. The tests then check the rounded coordinates, the number of
 * lookups, and that a line without an address takes up no room.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "components/map_address_line.h"
#include "data/places/place_providers.h"
#include "framework/ui/ui_test_support.h"
#include "map_harness.h"

namespace {

using app::AddressParams;

// The address lookups a test answers: what each call asked for, and one answer for all.
struct AddressScript {
  enum class Answer { text, none, failure, never } kind = Answer::text;
  std::string text;
  std::vector<AddressParams> asked;
  // Nothing here completes it, so a lookup that waits on it stays pending for as long as the test
  // looks.
  fw::Completer<void> never;
};

// The parameters are taken by value, because a coroutine can outlive the reference its caller
// holds. The script is reached by pointer and must outlive the lookup.
fw::Task<std::optional<std::string>> answer(AddressScript* s, AddressParams params) {
  s->asked.push_back(params);
  switch (s->kind) {
    case AddressScript::Answer::text: co_return s->text;
    case AddressScript::Answer::none: co_return std::nullopt;
    // Thrown inside a coroutine, this goes to the task's promise, as a real failed lookup would.
    case AddressScript::Answer::failure: throw std::runtime_error("geocoder down");
    case AddressScript::Answer::never: co_await s->never.wait(); co_return std::nullopt;
  }
  co_return std::nullopt;
}

// The override holds the address of the script member, so an instance must stay where it was
// built. The line is declared last and is therefore destroyed before the column it is packed in.
struct Shown {
  maptest::MapHarness harness;
  AddressScript script;
  Gtk::Box column{Gtk::ORIENTATION_VERTICAL, 0};
  Gtk::Label above{"above"};
  std::unique_ptr<app::MapAddressLine> line;

  Shown(AddressScript::Answer kind, std::string text) {
    script.kind = kind;
    script.text = std::move(text);
    harness.extra.push_back(app::addressProvider.overrideWith(
        [s = &script](fw::Ref&, const AddressParams& p) { return answer(s, p); }));
    line = std::make_unique<app::MapAddressLine>(harness.container(), 36.90001, 7.75004);
    column.pack_start(above, Gtk::PACK_SHRINK);
    column.pack_start(*line, Gtk::PACK_SHRINK);
    column.set_valign(Gtk::ALIGN_START);  // as tall as its lines, not the window
  }
  bool show() { return harness.show(column); }
};

TEST(MapAddressLine, ShowsTheAddressOfTheRoundedPoint) {
  Shown s(AddressScript::Answer::text, "12 boulevard du 1er Novembre, Annaba");
  ASSERT_TRUE(s.show());
  ASSERT_TRUE(ui_test::pumpUntil([&] { return s.line->get_visible(); }));
  EXPECT_EQ(s.line->get_text(), "12 boulevard du 1er Novembre, Annaba");
  ASSERT_EQ(s.script.asked.size(), 1u);
  // The line was built with 36.90001 and 7.75004; at four decimals these become 36.9000 and
  // 7.7500.
  EXPECT_DOUBLE_EQ(s.script.asked[0].latitude, 36.9);
  EXPECT_DOUBLE_EQ(s.script.asked[0].longitude, 7.75);
  EXPECT_EQ(s.line->get_lines(), 2);
  EXPECT_EQ(s.line->get_ellipsize(), Pango::ELLIPSIZE_END);
}

TEST(MapAddressLine, NothingAndNoGapWithoutAnAddress) {
  for (auto kind : {AddressScript::Answer::text, AddressScript::Answer::none, AddressScript::Answer::failure,
                    AddressScript::Answer::never}) {
    SCOPED_TRACE(static_cast<int>(kind));
    Shown s(kind, "");  // the text answer is empty here
    ASSERT_TRUE(s.show());
    // Waits until the lookup has been asked, then lets its answer arrive. Without this, the line
    // would pass as hidden before anything had happened.
    ASSERT_TRUE(ui_test::pumpUntil([&] { return !s.script.asked.empty(); }));
    ui_test::pumpPending();
    EXPECT_FALSE(s.line->get_visible());
    // The column is as tall as the line above it.
    EXPECT_EQ(s.column.get_allocated_height(), s.above.get_allocated_height());
  }
}

TEST(MapAddressLine, FixesThatRoundAlikeShareOneLookup) {
  Shown s(AddressScript::Answer::text, "Annaba");
  // 36.90004 and 7.75001 differ from the first line's point in the fifth decimal only, so both
  // lines ask for the same rounded point. They share one container, and so one lookup.
  app::MapAddressLine twin(s.harness.container(), 36.90004, 7.75001);
  s.column.pack_start(twin, Gtk::PACK_SHRINK);
  ASSERT_TRUE(s.show());
  ASSERT_TRUE(ui_test::pumpUntil([&] { return s.line->get_visible() && twin.get_visible(); }));
  EXPECT_EQ(s.script.asked.size(), 1u);
  EXPECT_EQ(twin.get_text(), "Annaba");
}

}  // namespace
