// The shared supply widgets under Xvfb: the stepper's bounds, filter and rebuild rule, the
// note dialog, the busy big button, the refresh list's one run per pull and per F5, the
// error and empty views, and an Arabic layout.
#include <async/spawn.h>
#include <gtest/gtest.h>
#include <gtkmm.h>
#include <http/http_exception.h>
#include <ui/find_widget.h>
#include <ui/window_host.h>

#include <optional>
#include <string>
#include <vector>

#include "components/supply/big_button.h"
#include "components/supply/qty_stepper.h"
#include "components/supply/refresh_list.h"
#include "components/supply/status_pill.h"
#include "components/supply/supply_actions.h"
#include "components/supply/supply_views.h"
#include "framework/ui/ui_test_support.h"

namespace {

using app::supply::QtyStepper;

// Puts real widgets in a shown window, operates them through clicks, text, signals and keys, and
// reads back their state. The fixture shows an empty page, put adds a widget to it, and dialogs
// are searched for by name in the host. recordNote stores a dialog's answer in two layers: the
// outer optional is filled when the dialog has ended, the inner one is empty when it was
// cancelled. Its target must outlive the coroutine, so the tests wait for it before leaving.
fw::Task<void> recordNote(fw::Task<std::optional<std::string>> asking,
                          std::optional<std::optional<std::string>>* into) {
  *into = co_await std::move(asking);
}

class SupplyComponentsTest : public ::testing::Test {
 protected:
  // The window is shown before a test adds anything, so later widgets get a real size and can take
  // focus.
  void SetUp() override {
    host_.setContent(page_);
    window_.set_default_size(600, 500);
    window_.add(host_);
    ASSERT_TRUE(ui_test::showAndWait(window_));
  }

  // Pending events are handled before returning, so the test meets a widget that has been through
  // the main loop.
  void put(Gtk::Widget& widget) {
    page_.pack_start(widget, Gtk::PACK_SHRINK);
    widget.show_all();
    ui_test::pumpPending();
  }

  // Throws instead of returning null, so a missing button ends the test with its name and not with
  // a crash.
  Gtk::Button& dialogButton(const std::string& name) {
    auto* button = fw::ui::findWidgetAs<Gtk::Button>(host_, name);
    if (!button) throw std::runtime_error("no button " + name);
    return *button;
  }

  // Members are destroyed in reverse order: the page goes before the host that shows it, and the
  // host before the window.
  Gtk::Window window_;
  fw::ui::WindowHost host_;
  Gtk::Box page_{Gtk::ORIENTATION_VERTICAL, 8};
};

TEST_F(SupplyComponentsTest, StepperBoundsFilterAndRebuild) {
  std::vector<double> reported;
  // Starts at its lower bound of 0 with a maximum of 5, so minus is disabled at first.
  auto& stepper = *Gtk::make_managed<QtyStepper>(
      0, [&](double v) { reported.push_back(v); }, 0, 5.0, "pcs");
  put(stepper);
  EXPECT_FALSE(stepper.minus().get_sensitive());
  EXPECT_TRUE(stepper.plus().get_sensitive());
  stepper.plus().clicked();
  EXPECT_EQ(stepper.field().get_text(), "1");
  EXPECT_EQ(reported, std::vector<double>{1});

  stepper.setValue(5);
  EXPECT_FALSE(stepper.plus().get_sensitive());
  EXPECT_TRUE(stepper.minus().get_sensitive());

  reported.clear();
  // Above the maximum, the bounded value is reported but the typed text stays: 7 reports 5 while
  // the field keeps "7". The text changes to "5" once the owner hands the reported value back
  // through setValue.
  stepper.field().set_text("7");
  EXPECT_EQ(reported, std::vector<double>{5});
  EXPECT_EQ(stepper.field().get_text(), "7");
  stepper.setValue(reported.back());
  EXPECT_EQ(stepper.field().get_text(), "5");

  reported.clear();
  // An empty field is not taken for 0, so clearing it before typing a new number reports nothing.
  stepper.field().set_text("");
  EXPECT_TRUE(reported.empty());

  stepper.setMaximum(std::nullopt);
  stepper.field().set_text("1,50");
  EXPECT_EQ(reported, std::vector<double>{1.5});
  // "1,50" already reads as 1.5, so handing back the same value must not rewrite the text to "1,5"
  // under the user's cursor.
  stepper.setValue(1.5);
  EXPECT_EQ(stepper.field().get_text(), "1,50");

  // Typed characters go through the filter: no sign, no letters; Arabic-Indic digits read.
  stepper.field().set_text("");
  int position = 0;
  stepper.field().insert_text("-2a", -1, position);
  EXPECT_EQ(stepper.field().get_text(), "2");
  reported.clear();
  stepper.field().set_text("");
  position = 0;
  // Arabic-Indic three and five around a comma give 3.5. The last report is taken, as the
  // insertion may report more than once.
  stepper.field().insert_text("\u0663,\u0665", -1, position);
  EXPECT_EQ(reported.back(), 3.5);
}

TEST_F(SupplyComponentsTest, NoteDialogRequiredOptionalAndCancel) {
  for (const bool cancel : {false, true}) {
    std::optional<std::optional<std::string>> result;
    // Spawned and not run to its end here, because the dialog waits for a button that this test
    // has to press.
    fw::spawn(recordNote(app::supply::askNote(page_, "en", "Reject", true, "Why?"), &result), "note: ");
    ASSERT_TRUE(ui_test::pumpUntil([&] { return fw::ui::findWidget(host_, "supply-note-field") != nullptr; }));
    auto* field = fw::ui::findWidgetAs<Gtk::TextView>(host_, "supply-note-field");
    ASSERT_NE(field, nullptr);
    Gtk::Button& confirm = dialogButton("confirm");
    EXPECT_FALSE(confirm.get_sensitive());
    // Spaces alone do not satisfy a required note.
    field->get_buffer()->set_text("   ");
    EXPECT_FALSE(confirm.get_sensitive());
    field->get_buffer()->set_text(" ok ");
    EXPECT_TRUE(confirm.get_sensitive());
    (cancel ? dialogButton("cancel") : confirm).clicked();
    ASSERT_TRUE(ui_test::pumpUntil([&] { return result.has_value(); }));
    // Confirming returns the trimmed text; cancelling returns none even though a valid note was
    // typed.
    EXPECT_EQ(*result, cancel ? std::nullopt : std::optional<std::string>("ok"));
    // The dialog must be gone before the next round, or the search by name could find the old
    // field.
    ASSERT_TRUE(ui_test::pumpUntil([&] { return host_.openModals() == 0; }));
  }
  std::optional<std::optional<std::string>> result;
  fw::spawn(recordNote(app::supply::askNote(page_, "fr", "OK", false, "Note"), &result), "note: ");
  ASSERT_TRUE(ui_test::pumpUntil([&] { return fw::ui::findWidget(host_, "supply-note-field") != nullptr; }));
  EXPECT_EQ(fw::ui::findWidgetAs<Gtk::Label>(host_, "supply-note-message")->get_text(), "Note (facultative)");
  Gtk::Button& confirm = dialogButton("confirm");
  EXPECT_TRUE(confirm.get_sensitive());
  confirm.clicked();
  ASSERT_TRUE(ui_test::pumpUntil([&] { return result.has_value(); }));
  // Confirming an optional note left blank gives an empty text, which stays distinct from the none
  // of a cancelled dialog.
  EXPECT_EQ(*result, std::optional<std::string>(""));
  ASSERT_TRUE(ui_test::pumpUntil([&] { return host_.openModals() == 0; }));
}

TEST_F(SupplyComponentsTest, BigButtonDoesNotReactWhileBusyOrWithoutAction) {
  int pressed = 0;
  auto& button = *Gtk::make_managed<app::supply::BigButton>("save", "Save", [&] { ++pressed; });
  // Built without a callback, so it is expected to be insensitive from the start.
  auto& idle = *Gtk::make_managed<app::supply::BigButton>("idle", "Nothing");
  put(button);
  put(idle);
  button.clicked();
  EXPECT_EQ(pressed, 1);
  // The click made while busy is dropped and not kept for later: the count stays at 1 and goes to
  // 2 only with the new click.
  button.setBusy(true);
  button.clicked();
  EXPECT_EQ(pressed, 1);
  EXPECT_TRUE(fw::ui::findWidget(button, "save-progress")->get_visible());
  button.setBusy(false);
  button.clicked();
  EXPECT_EQ(pressed, 2);
  EXPECT_FALSE(idle.get_sensitive());
  EXPECT_EQ(button.get_allocated_height(), 56);
}

TEST_F(SupplyComponentsTest, RefreshListRunsOncePerPullAndPerF5) {
  int refreshed = 0;
  auto& column = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  column.pack_start(*Gtk::make_managed<Gtk::Label>("row"), Gtk::PACK_SHRINK);
  auto& list = app::supply::refreshList("supply-list", column, [&] { ++refreshed; });
  list.set_size_request(-1, 200);
  put(list);
  // The signal is emitted by hand to stand for a pull. A second one at the top within the same
  // gesture does not count, nor does one at the bottom.
  g_signal_emit_by_name(list.gobj(), "edge-overshot", GTK_POS_TOP);
  g_signal_emit_by_name(list.gobj(), "edge-overshot", GTK_POS_TOP);
  g_signal_emit_by_name(list.gobj(), "edge-overshot", GTK_POS_BOTTOM);
  EXPECT_EQ(refreshed, 1);
  // The gesture ends: the next pull counts again.
  GdkEvent* stop = gdk_event_new(GDK_SCROLL);
  // gdk_event_free releases the event's window, so the event needs a reference of its own.
  stop->scroll.window = GDK_WINDOW(g_object_ref(list.get_window()->gobj()));
  stop->scroll.direction = GDK_SCROLL_SMOOTH;
  // A smooth scroll event marked as a stop tells the list that the gesture has ended.
  stop->scroll.is_stop = TRUE;
  gtk_widget_event(GTK_WIDGET(list.gobj()), stop);
  gdk_event_free(stop);
  g_signal_emit_by_name(list.gobj(), "edge-overshot", GTK_POS_TOP);
  EXPECT_EQ(refreshed, 2);
  // The key goes to the window's focused widget, so the list has to hold the focus for F5 to reach
  // it.
  list.set_can_focus(true);
  list.grab_focus();
  ui_test::pressKey(window_, GDK_KEY_F5);
  EXPECT_EQ(refreshed, 3);
  ui_test::pressKey(window_, GDK_KEY_F6);
  EXPECT_EQ(refreshed, 3);
}

TEST_F(SupplyComponentsTest, SnackReplacesTheMessageAndAnErrorIsRed) {
  fw::ui::SnackBarHost& bar = host_.snackBars();
  app::supply::showSupplySnack(page_, "Saved");
  EXPECT_TRUE(bar.showing());
  EXPECT_FALSE(bar.showingError());
  app::supply::showSupplySnack(page_, "No connection to the server.", true);
  EXPECT_EQ(bar.text(), "No connection to the server.");
  EXPECT_TRUE(bar.showingError());
  // A plain message sent straight to the shared bar must not inherit the red of the error before
  // it.
  bar.showMessage("Another feature's message");
  EXPECT_FALSE(bar.showingError());
  bar.dismiss();
}

TEST_F(SupplyComponentsTest, ErrorAndEmptyViews) {
  int retried = 0;
  const auto offline = std::make_exception_ptr(
      fw::HttpException(fw::HttpErrorKind::connectionError, "down", fw::HttpRequest::get("/x")));
  fw::HttpResponse missing;
  missing.status = 404;
  const auto notFound = std::make_exception_ptr(
      fw::HttpException(fw::HttpErrorKind::badResponse, "404", fw::HttpRequest::get("/x"), missing));
  auto& offlineView = *Gtk::make_managed<app::supply::SupplyErrorView>("en", offline, [&] { ++retried; });
  put(offlineView);
  EXPECT_EQ(fw::ui::findWidgetAs<Gtk::Label>(offlineView, "supply-error-message")->get_text(),
            "No connection to the server.");
  // The view does not retry by itself; its button runs the callback it was given.
  fw::ui::findWidgetAs<Gtk::Button>(offlineView, "supply-error-action")->clicked();
  EXPECT_EQ(retried, 1);
  auto& notFoundView = *Gtk::make_managed<app::supply::SupplyErrorView>("fr", notFound, [] {});
  put(notFoundView);
  EXPECT_EQ(fw::ui::findWidgetAs<Gtk::Label>(notFoundView, "supply-error-message")->get_text(),
            "Cette fonction n'est pas encore disponible sur le serveur.");
  auto& empty = *Gtk::make_managed<app::supply::SupplyEmpty>("en", "supErrNotFound");
  empty.set_size_request(-1, 150);
  put(empty);
  // At a height of 150 the content is taller than the visible part, so the view has to scroll. The
  // sizes are known only after layout, hence the wait.
  ASSERT_TRUE(ui_test::pumpUntil([&] {
    auto adjustment = empty.get_vadjustment();
    return adjustment->get_upper() > adjustment->get_page_size();
  }));
}

TEST_F(SupplyComponentsTest, ArabicLaysOutRightToLeftWithLatinDigits) {
  // Set before the widgets are created and held to the end of the test.
  ui_test::DirectionGuard rtl(Gtk::TEXT_DIR_RTL);
  auto& row = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  auto& pill = *Gtk::make_managed<app::supply::StatusPill>("ar", "supSt_", "approved");
  auto& stepper = *Gtk::make_managed<QtyStepper>(12, [](double) {});
  row.pack_start(pill, Gtk::PACK_SHRINK);
  row.pack_start(stepper, Gtk::PACK_SHRINK);
  put(row);
  // Positions mean nothing before the layout has run, and a width above 1 shows that it has.
  ASSERT_TRUE(ui_test::pumpUntil([&] { return pill.get_allocated_width() > 1; }));
  EXPECT_EQ(pill.get_text(), "مقبول");
  // The first child sits at the right end.
  EXPECT_GT(pill.get_allocation().get_x(), stepper.get_allocation().get_x());
  // The stepper mirrors inside as well: minus stands to the right of plus.
  EXPECT_GT(stepper.minus().get_allocation().get_x(), stepper.plus().get_allocation().get_x());
  EXPECT_EQ(stepper.field().get_text(), "12");
}

}  // namespace
