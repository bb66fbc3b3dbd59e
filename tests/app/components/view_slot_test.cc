// The views a ViewSlot stops showing: a managed one nothing keeps is finalised once the loop
// turns, with what it holds; one its owner keeps (a member, or a managed one it holds a
// reference on) or shows again in the same turn stays alive and shows again.
#include <gtest/gtest.h>
#include <gtkmm.h>

#include <functional>
#include <string>
#include <vector>

#include "components/view_slot.h"
#include "framework/ui/finalised.h"
#include "framework/ui/ui_test_support.h"

namespace {

using namespace std::chrono_literals;

using ui_test::Finalised;

// A managed view of a box holding three labels, all watched.
Gtk::Widget& watchedView(Finalised& finalised) {
  auto& box = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  finalised.watch(box);
  for (int i = 0; i < 3; ++i) {
    auto& label = *Gtk::make_managed<Gtk::Label>("row " + std::to_string(i));
    finalised.watch(label);
    box.pack_start(label);
  }
  return box;
}

void turnLoop() {
  ui_test::pumpUntil([] { return false; }, 50ms);
}

TEST(ViewSlotTest, ViewsThatNothingKeepsAreFinalisedAndKeptOnesShowAgain) {
  struct Case {
    const char* name;
    // Shows views in `slot`, the watched ones through `finalised`; gives the view expected
    // to show at the end, if any.
    std::function<Gtk::Widget*(app::ViewSlot& slot, Finalised& finalised, Gtk::Label& member)> run;
    int alive;  // watched widgets left unfinalised once the loop turned
  };
  const std::vector<Case> cases = {
      {"ten managed views, one after the other",
       [](app::ViewSlot& slot, Finalised& finalised, Gtk::Label&) {
         Gtk::Widget* last = nullptr;
         for (int i = 0; i < 10; ++i) {
           last = &watchedView(finalised);
           slot.display(*last);
           turnLoop();
         }
         return last;
       },
       4},
      {"a managed view cleared",
       [](app::ViewSlot& slot, Finalised& finalised, Gtk::Label&) -> Gtk::Widget* {
         slot.display(watchedView(finalised));
         slot.clear();
         return nullptr;
       },
       0},
      {"two views shown in one turn",
       [](app::ViewSlot& slot, Finalised& finalised, Gtk::Label&) {
         slot.display(watchedView(finalised));
         Gtk::Widget& second = watchedView(finalised);
         slot.display(second);
         return &second;
       },
       4},
      {"the same managed view shown again in the same turn",
       [](app::ViewSlot& slot, Finalised& finalised, Gtk::Label&) {
         Gtk::Widget& view = watchedView(finalised);
         slot.display(view);
         slot.display(*Gtk::make_managed<Gtk::Label>("between"));
         slot.display(view);
         return &view;
       },
       4},
      {"a member view, replaced and shown again a turn later",
       [](app::ViewSlot& slot, Finalised&, Gtk::Label& member) {
         slot.display(member);
         slot.display(*Gtk::make_managed<Gtk::Label>("between"));
         turnLoop();
         slot.display(member);
         return &member;
       },
       0},
      {"a managed view its owner holds a reference on, shown again a turn later",
       [](app::ViewSlot& slot, Finalised& finalised, Gtk::Label&) {
         Gtk::Widget& kept = watchedView(finalised);
         kept.reference();
         slot.display(kept);
         slot.display(*Gtk::make_managed<Gtk::Label>("between"));
         turnLoop();
         slot.display(kept);
         kept.unreference();
         return &kept;
       },
       4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Finalised finalised;
    Gtk::Label member("member");
    {
      Gtk::Window window;
      app::ViewSlot slot;
      window.add(slot);
      window.show_all();
      Gtk::Widget* shown = c.run(slot, finalised, member);
      turnLoop();
      EXPECT_EQ(finalised.alive(), c.alive);
      const std::vector<Gtk::Widget*> children = slot.get_children();
      if (shown) {
        ASSERT_EQ(children.size(), 1u);
        EXPECT_EQ(children.front(), shown);
        EXPECT_TRUE(shown->get_mapped());
      } else {
        EXPECT_TRUE(children.empty());
      }
      if (!children.empty() && children.front() == &member) slot.remove(member);
    }
    turnLoop();
    EXPECT_EQ(finalised.alive(), 0) << "the slot's last view outlived it";
  }
}

}  // namespace
