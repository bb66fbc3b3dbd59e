// The "New customer" dialog under Xvfb against a loopback server: the required name, the
// duplicate dialog's buttons as the server allows them, a match used or a customer made
// anyway, the customer lists refreshed after a create, and a failure told in the snack
// bar.
#include <async/spawn.h>
#include <gtest/gtest.h>
#include <gtkmm/window.h>
#include <ui/find_widget.h>
#include <ui/modal_layer.h>
#include <ui/window_host.h>

#include <nlohmann/json.hpp>

#include "app/concrete/concrete_member.h"
#include "app/concrete/modal_test_window.h"
#include "app/data/shared_data_rig.h"
#include "components/customer_create_dialog.h"
#include "base/i18n/locale_provider.h"
#include "data/orgs/org_providers.h"
#include "data/production/plant_customers.h"
#include "framework/ui/ui_test_support.h"

using namespace shared_data;

namespace {

// The two optionals tell two things apart: the outer one stays empty while the dialog is open, the
// inner one is empty when it closed without a customer. The pointer must stay valid until the task
// ends.
fw::Task<void> recordCustomer(fw::Task<std::optional<app::CustomerChoice>> showing,
                              std::optional<std::optional<app::CustomerChoice>>* result) {
  *result = co_await showing;
}

}  // namespace

class CustomerCreateDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    rig_.withoutStore();
    joinConcreteOrg(rig_, {"planning.manage"});
    rig_.server.on("GET", "/api/v1/customers", LoopbackReply::json(200, R"({"customers": []})"));
    shown_.emplace();
  }
  // The window goes while result_ still exists. Left to the members' reverse order of destruction,
  // result_ would go first, and a task still waiting on a dialog holds a pointer to it.
  void TearDown() override { shown_.reset(); }

  app::CustomerCreateDialog& open(std::string initialName) {
    // The dialog's task stays pending until a button is pressed, so it is spawned rather than
    // awaited, and pumping the main loop lets the dialog appear.
    fw::spawn(
        recordCustomer(app::showCreateCustomerDialog(shown_->page, rig_.container(), std::move(initialName)), &result_),
        "customer dialog: ");
    EXPECT_TRUE(
        ui_test::pumpUntil([&] { return fw::ui::findWidget(shown_->host, "customer-create-dialog") != nullptr; }));
    return *fw::ui::findWidgetAs<app::CustomerCreateDialog>(shown_->host, "customer-create-dialog");
  }
  // Looks for the button inside the named dialog, not in the whole window: the create dialog and
  // the duplicate dialog both have a "cancel".
  void press(const char* dialog, const std::string& button) {
    auto* layer = fw::ui::findWidget(shown_->host, dialog);
    ASSERT_NE(layer, nullptr) << dialog;
    auto* found = fw::ui::findWidgetAs<Gtk::Button>(*layer, button);
    ASSERT_NE(found, nullptr) << button;
    found->clicked();
  }
  std::vector<Json> posted() {
    std::vector<Json> bodies;
    for (const auto& request : rig_.requestsTo("POST", "/api/v1/customers"))
      bodies.push_back(Json::parse(request.body));
    return bodies;
  }

  DataRig rig_;
  std::optional<ModalTestWindow> shown_;
  std::optional<std::optional<app::CustomerChoice>> result_;
};

TEST_F(CustomerCreateDialogTest, ABlankNameIsRequiredAndACreateRefreshesTheCustomerLists) {
  rig_.server.on("POST", "/api/v1/customers", LoopbackReply::json(201, R"({"customer": {"id": "n1"}})"));
  // Loads the customer list once before the create, the first of the two GET requests counted at
  // the end. Were that answer kept after the create, the count would stay at one.
  EXPECT_TRUE(rig_.settled(app::plantCustomersProvider(std::string())).empty());
  // The blank name shows no error until save is pressed, which then leaves the dialog open and
  // sends nothing.
  app::CustomerCreateDialog& dialog = open("   ");
  EXPECT_EQ(dialog.name().error(), "");
  press("customer-create-dialog", "save");
  ui_test::pumpPending();
  EXPECT_EQ(dialog.name().error(), "Fill this in");
  EXPECT_FALSE(dialog.closed());
  EXPECT_TRUE(posted().empty());

  dialog.name().setText(" ACME ");
  dialog.phone().setText(" 0555 ");
  press("customer-create-dialog", "save");
  ASSERT_TRUE(ui_test::pumpUntil([&] { return result_.has_value(); }));
  // The server's answer holds just the id, so the name in the choice is the typed one, trimmed.
  EXPECT_EQ(*result_, (app::CustomerChoice{"n1", "ACME"}));
  EXPECT_EQ(posted(), (std::vector<Json>{Json::parse(R"({"orgId":"org-1","name":"ACME","phone":"0555"})")}));
  // the list asked for before the create is asked for again
  EXPECT_TRUE(rig_.settled(app::plantCustomersProvider(std::string())).empty());
  EXPECT_EQ(rig_.requestsTo("GET", "/api/v1/customers").size(), 2u);
}

TEST_F(CustomerCreateDialogTest, CancellingSendsNothing) {
  open("ACME");
  press("customer-create-dialog", "cancel");
  ASSERT_TRUE(ui_test::pumpUntil([&] { return result_.has_value(); }));
  EXPECT_EQ(*result_, std::nullopt);
  EXPECT_TRUE(posted().empty());
}

TEST_F(CustomerCreateDialogTest, TheDuplicateDialogOffersWhatTheServerAllows) {
  // The two refusals differ in the error code alone: possible_duplicate lets the user make the
  // customer anyway, duplicate does not. The second match has no label.
  const std::string possible =
      R"({"error": "possible_duplicate", "matches": [{"id": "c1", "label": "ACME SARL"}, {"id": "c2"}]})";
  const std::string duplicate =
      R"({"error": "duplicate", "matches": [{"id": "c1", "label": "ACME SARL"}, {"id": "c2"}]})";
  const Json plain = Json::parse(R"({"orgId":"org-1","name":"ACME"})");
  const Json confirming = Json::parse(R"({"orgId":"org-1","name":"ACME","confirmDuplicate":true})");
  struct Case {
    const char* name;
    std::string refusal;
    bool anywayShown;
    std::string pressed;
    std::optional<app::CustomerChoice> result;
    std::vector<Json> bodies;
  };
  // Using a match sends no second request, so the bodies hold the plain create alone; making the
  // customer anyway repeats the create with confirmDuplicate. A match without a label takes the
  // typed name, which gives c2 with "ACME".
  const std::vector<Case> cases = {
      {"possible duplicate, made anyway",
       possible,
       true,
       "customer-create-anyway",
       app::CustomerChoice{"n2", "ACME"},
       {plain, confirming}},
      {"possible duplicate, a labelled match used",
       possible,
       true,
       "customer-use-0",
       app::CustomerChoice{"c1", "ACME SARL"},
       {plain}},
      {"duplicate, a match without label",
       duplicate,
       false,
       "customer-use-1",
       app::CustomerChoice{"c2", "ACME"},
       {plain}},
      {"duplicate, cancelled", duplicate, false, "cancel", std::nullopt, {plain}},
  };
  // The server refuses the first create of each case and makes the confirmed one.
  std::string refusal;
  // The refusal is caught by reference, so assigning it in the loop changes the answer without
  // registering the route again. A body with confirmDuplicate gets the 201 instead.
  rig_.server.on("POST", "/api/v1/customers", [&refusal](const RecordedRequest& request) {
    if (Json::parse(request.body).contains("confirmDuplicate"))
      return LoopbackReply::json(201, R"({"customer": {"id": "n2"}})");
    return LoopbackReply::json(409, refusal);
  });
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Old requests would add to the bodies compared below, and an old result_ would end the wait
    // at once, before this case's dialog had closed.
    rig_.server.clearRequests();
    refusal = c.refusal;
    result_.reset();
    open(" ACME ");
    press("customer-create-dialog", "save");
    ASSERT_TRUE(
        ui_test::pumpUntil([&] { return fw::ui::findWidget(shown_->host, "customer-duplicate-dialog") != nullptr; }));
    auto* asked = fw::ui::findWidget(shown_->host, "customer-duplicate-dialog");
    EXPECT_EQ(fw::ui::findWidget(*asked, "customer-create-anyway") != nullptr, c.anywayShown);
    EXPECT_EQ(fw::ui::findWidgetAs<Gtk::Label>(*asked, "customer-match-0-label")->get_text(), "ACME SARL");
    EXPECT_EQ(fw::ui::findWidgetAs<Gtk::Label>(*asked, "customer-match-1-label")->get_text(), "");
    press("customer-duplicate-dialog", c.pressed);
    ASSERT_TRUE(ui_test::pumpUntil([&] { return result_.has_value(); }));
    EXPECT_EQ(*result_, c.result);
    EXPECT_EQ(posted(), c.bodies);
    // A duplicate is a question put to the user, not a failure, so the snack bar stays away.
    EXPECT_FALSE(shown_->host.snackBars().showing());
  }
}

TEST_F(CustomerCreateDialogTest, AFailureIsToldInTheSnackBarAndGivesNothing) {
  struct Case {
    int status;
    const char* body;
  };
  Case current{};
  rig_.server.on("POST", "/api/v1/customers",
                 [&current](const RecordedRequest&) { return LoopbackReply::json(current.status, current.body); });
  // A 409 alone does not open the duplicate dialog: with the error "locked" it is handled like the
  // 500.
  for (const Case& c : std::vector<Case>{{500, R"({"message": "down"})"}, {409, R"({"error": "locked"})"}}) {
    SCOPED_TRACE(c.body);
    current = c;
    result_.reset();
    // A snack bar left by the first case would let the second pass without showing its own.
    shown_->host.snackBars().dismiss();
    open("ACME");
    press("customer-create-dialog", "save");
    ASSERT_TRUE(ui_test::pumpUntil([&] { return result_.has_value(); }));
    EXPECT_EQ(*result_, std::nullopt);
    EXPECT_TRUE(shown_->host.snackBars().showing());
    // This fixed text is shown in place of the server's own "down".
    EXPECT_EQ(shown_->host.snackBars().text(), "The action failed. Pull to refresh and retry.");
    EXPECT_EQ(fw::ui::findWidget(shown_->host, "customer-duplicate-dialog"), nullptr);
  }
}
