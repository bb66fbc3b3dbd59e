// Creating a concrete mix: the draft of the sheet's values, what a typed text opens the
// sheet with, and the sheet against a loopback server under Xvfb (its refusals, its
// required code, and a created mix listed in the catalogue and chosen in the mix field
// that asked for it).
#include <async/spawn.h>
#include <gtest/gtest.h>
#include <gtkmm/window.h>
#include <ui/find_widget.h>
#include <ui/modal_layer.h>
#include <ui/text_field.h>
#include <ui/window_host.h>

#include <nlohmann/json.hpp>

#include "app/data/shared_data_rig.h"
#include "components/fleet_form_sheet.h"
#include "features/concrete/mix_sheet.h"
#include "components/plan_picker.h"
#include "base/i18n/locale_provider.h"
#include "data/concrete/service/concrete_providers.h"
#include "data/concrete/service/planning_rights.h"
#include "data/orgs/org_providers.h"
#include "framework/ui/ui_test_support.h"

using namespace shared_data;

namespace {

// Each pair is a field key and its text. std::nullopt stands for a field left empty, which differs
// from a key that is missing from the list.
app::FleetFormResult formValues(std::vector<std::pair<std::string, std::optional<std::string>>> values) {
  return values;
}

// Awaits the sheet's answer and stores it, so a test can poll for it. The task is taken by value,
// which keeps it alive in this coroutine's frame; the result pointer must stay valid until the
// coroutine ends.
fw::Task<void> recordMix(fw::Task<std::optional<app::NamedRef>> showing,
                         std::optional<std::optional<app::NamedRef>>* result) {
  *result = co_await showing;
}

// Builds a membership of kOrg that differs between tests only in its permissions. The id is set
// both on the membership and on its organization, so both name the same organisation.
app::OrgMembership mixMember(std::vector<std::string> permissions) {
  app::OrgMembership m;
  m.orgId = kOrg;
  m.organization.id = kOrg;
  m.permissions = std::move(permissions);
  return m;
}

}  // namespace

TEST(MixDraft, TheSheetsValuesAsSent) {
  struct Case {
    const char* name;
    app::FleetFormResult values;
    std::string json;
  };
  // Numbers typed as text become whole numbers, with a comma or a point as the decimal sign and
  // halves going away from zero: "12,5" gives 13, "12.4" gives 12 and "-12,5" gives -13. An empty
  // optional field is left out of the JSON, while an empty name is still sent as "".
  const std::vector<Case> cases = {
      {"a decimal comma rounds up", formValues({{"code", "B350"}, {"name", "Béton"}, {"slumpMm", "12,5"}}),
       R"({"orgId":"org-1","code":"B350","name":"Béton","slumpMm":13})"},
      {"a point rounds down", formValues({{"code", "B350"}, {"name", "Béton"}, {"slumpMm", "12.4"}}),
       R"({"orgId":"org-1","code":"B350","name":"Béton","slumpMm":12})"},
      {"a negative half away from zero", formValues({{"code", "B"}, {"name", "N"}, {"maxDischargeMinutes", "-12,5"}}),
       R"({"orgId":"org-1","code":"B","name":"N","maxDischargeMinutes":-13})"},
      {"everything empty but code and name",
       formValues({{"code", "B350"},
                   {"name", std::nullopt},
                   {"strengthClass", std::nullopt},
                   {"slumpMm", std::nullopt},
                   {"additiveLabel", std::nullopt},
                   {"maxDischargeMinutes", std::nullopt},
                   {"notes", std::nullopt}}),
       R"({"orgId":"org-1","code":"B350","name":""})"},
      {"every field",
       formValues({{"code", "B350"},
                   {"name", "Béton"},
                   {"strengthClass", "C25/30"},
                   {"slumpMm", "120"},
                   {"additiveLabel", "Plast"},
                   {"maxDischargeMinutes", "90"},
                   {"notes", "Cold days"}}),
       R"({"orgId":"org-1","code":"B350","name":"Béton","strengthClass":"C25/30","slumpMm":120,"additiveLabel":"Plast","notes":"Cold days","maxDischargeMinutes":90})"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Comparing the dumped text, not parsed JSON, also pins the order of the keys: notes comes
    // before maxDischargeMinutes whatever the order of the form's values.
    EXPECT_EQ(app::mixDraftOf(kOrg, c.values).toJson().dump(), c.json);
  }
  // No value and text that is not a number both give nullopt, so neither turns into a 0.
  EXPECT_EQ(app::mixWholeNumber(std::nullopt), std::nullopt);
  EXPECT_EQ(app::mixWholeNumber("abc"), std::nullopt);
}

TEST(MixDraft, ATypedTextOpensTheSheetAsACodeOrAName) {
  struct Case {
    const char* typed;
    app::MixSheetStart start;
  };
  // Text opens the sheet as a code, trimmed and upper-cased, when it fits the code pattern;
  // otherwise it becomes the name as typed. The rows mark the limits: ten characters still make a
  // code and eleven do not, while an inner space, a non-ASCII letter or a leading point or hyphen
  // also leads to the name. Empty text fills neither.
  for (const Case& c : std::vector<Case>{{"b350", {"B350", ""}},
                                         {"  b350 ", {"B350", ""}},
                                         {"b3.5/x_1-2", {"B3.5/X_1-2", ""}},
                                         {"0123456789", {"0123456789", ""}},
                                         {"B 350", {"", "B 350"}},
                                         {"é1", {"", "é1"}},
                                         {".B", {"", ".B"}},
                                         {"-B", {"", "-B"}},
                                         {"B3501234567", {"", "B3501234567"}},
                                         {"", {"", ""}}}) {
    SCOPED_TRACE(c.typed);
    EXPECT_EQ(app::mixSheetStartFor(c.typed), c.start);
  }
}

// Either manage permission is enough on its own; planning.read alone is not.
TEST(MixRights, AddingAMixNeedsPlanningOrPlantManagement) {
  struct Case {
    std::vector<std::string> keys;
    bool allowed;
  };
  for (const Case& c : std::vector<Case>{
           {{}, false}, {{"planning.read"}, false}, {{"planning.manage"}, true}, {{"plant.manage"}, true}}) {
    SCOPED_TRACE(testing::PrintToString(c.keys));
    // A new rig for each case keeps one case's membership override from reaching the next.
    DataRig rig;
    rig.withoutStore();
    rig.extraOverrides.push_back(app::orgsProvider.overrideWithValue(
        fw::AsyncValue<std::vector<app::OrgMembership>>::data({mixMember(c.keys)})));
    EXPECT_EQ(rig.container().read(app::canAddMixProvider), c.allowed);
  }
}

// Shows a page in a real window whose host carries the modal sheets. open() starts the sheet as a
// detached task, the test drives its widgets while pumping the main loop, and the answer arrives
// in result_.
class MixSheetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    rig_.withoutStore();
    // The tests compare English texts such as "Required", so the locale is fixed.
    rig_.extraOverrides.push_back(app::localeProvider.overrideWithValue("en"));
    rig_.extraOverrides.push_back(app::orgsProvider.overrideWithValue(
        fw::AsyncValue<std::vector<app::OrgMembership>>::data({mixMember({"planning.manage"})})));
    host_ = std::make_unique<fw::ui::WindowHost>();
    host_->setContent(page_);
    window_.set_default_size(800, 900);
    window_.add(*host_);
    ASSERT_TRUE(ui_test::showAndWait(window_));
  }
  // Closing the sheets lets the coroutines awaiting them finish. They write to result_, so the
  // tasks must have run out before the fixture's members are destroyed.
  void TearDown() override {
    while (auto* layer = host_->topModal()) layer->close();
    EXPECT_TRUE(ui_test::pumpUntil([&] { return fw::detachedTasksRunning() == 0; }));
    // The host is taken out of the window before it is destroyed.
    window_.remove();
    host_.reset();
  }

  // Returns once the sheet is in the host's widget tree. The reference is good only while that
  // sheet stays open.
  app::FleetFormSheet& open(std::string code = "", std::string name = "") {
    fw::spawn(
        recordMix(app::showCreateMixSheet(page_, rig_.container(), kOrg, std::move(code), std::move(name)), &result_),
        "mix sheet: ");
    EXPECT_TRUE(ui_test::pumpUntil([&] { return fw::ui::findWidget(*host_, "fleet-form-sheet") != nullptr; }));
    return *fw::ui::findWidgetAs<app::FleetFormSheet>(*host_, "fleet-form-sheet");
  }
  fw::ui::TextField& field(const std::string& key) {
    return *fw::ui::findWidgetAs<fw::ui::TextField>(*host_, "ff-" + key);
  }

  // Declared first and so destroyed last: the container handed to the sheet outlives the window
  // and its widgets.
  DataRig rig_;
  Gtk::Window window_;
  std::unique_ptr<fw::ui::WindowHost> host_;
  Gtk::Button page_{"Page"};
  // The outer optional is empty while the sheet is open. Once it has closed, the inner one holds
  // the created mix, or nullopt if it was cancelled.
  std::optional<std::optional<app::NamedRef>> result_;
};

// Covers two ways a save can fail to produce a mix: the form's own check stops it before any
// request, or the server answers 201 with no mix in the body.
TEST_F(MixSheetTest, AnEmptyCodeSendsNothingAndAnAnswerWithoutAMixKeepsTheSheet) {
  rig_.server.on("POST", "/api/v1/concrete-mixes", LoopbackReply::json(201, R"({})"));
  app::FleetFormSheet& sheet = open("B350");
  EXPECT_EQ(field("code").text(), "B350");
  EXPECT_EQ(field("name").text(), "");

  field("code").setText("");
  field("name").setText("Béton");
  sheet.submit();
  // Pending work gets its turn first, so a request started by submit() would have a chance to show
  // up in the check below.
  ui_test::pumpPending();
  EXPECT_EQ(field("code").error(), "Required");
  EXPECT_TRUE(rig_.requestsTo("POST", "/api/v1/concrete-mixes").empty());

  field("code").setText(" b350 ");
  sheet.submit();
  ASSERT_TRUE(ui_test::pumpUntil([&] { return !sheet.saving() && !sheet.errorLine().empty(); }));
  EXPECT_EQ(sheet.errorLine(), "Could not save.");
  const auto sent = rig_.requestsTo("POST", "/api/v1/concrete-mixes");
  ASSERT_EQ(sent.size(), 1u);
  // The typed code is trimmed but keeps its case, unlike text that opens the sheet, which is
  // upper-cased. Parsing both sides makes key order irrelevant here.
  EXPECT_EQ(Json::parse(sent[0].body), Json::parse(R"({"orgId":"org-1","code":"b350","name":"Béton"})"));
  EXPECT_FALSE(result_.has_value());
  sheet.cancel();
  ASSERT_TRUE(ui_test::pumpUntil([&] { return result_.has_value(); }));
  // The outer optional is now set and the inner one is empty: the sheet ended without a mix.
  EXPECT_EQ(*result_, std::nullopt);
}

// The repository's refusals are thrown as the concrete delivery failure.
TEST_F(MixSheetTest, ARefusalShowsTheServersMessageAlsoForA403) {
  struct Case {
    const char* name;
    LoopbackReply reply;
    std::string shown;
  };
  std::vector<Case> cases = {
      {"a refusal with a message", LoopbackReply::json(422, R"({"message": "Code already used"})"),
       "Code already used"},
      {"a 403 with a message", LoopbackReply::json(403, R"({"message": "Plant only"})"), "Plant only"},
      {"a refusal without a message", LoopbackReply::json(500, R"({})"), "Could not save."},
  };
  std::vector<LoopbackReply> replies;
  for (const Case& c : cases) replies.push_back(c.reply);
  // The replies are served in order, one for each submit of the same open sheet, which also shows
  // that a refusal leaves the sheet usable.
  rig_.server.on("POST", "/api/v1/concrete-mixes", testsupport::LoopbackServer::sequence(replies));
  app::FleetFormSheet& sheet = open("B350", "Béton");
  for (std::size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].name);
    sheet.submit();
    ASSERT_TRUE(ui_test::pumpUntil([&] { return !sheet.saving() && !sheet.errorLine().empty(); }));
    EXPECT_EQ(sheet.errorLine(), cases[i].shown);
    // The count must grow by one on each pass, which proves that the message belongs to a new
    // request and not to the one before.
    ASSERT_EQ(rig_.requestsTo("POST", "/api/v1/concrete-mixes").size(), i + 1);
  }
  sheet.cancel();
  ASSERT_TRUE(ui_test::pumpUntil([&] { return result_.has_value(); }));
}

// Follows the whole path: text searched in the picker opens the form, the saved mix's id comes
// back to the picker's onChanged, and the catalogue is read again.
TEST_F(MixSheetTest, ACreatedMixIsListedAndChosenInTheFieldThatAskedForIt) {
  rig_.server.on("POST", "/api/v1/concrete-mixes",
                 LoopbackReply::json(201, R"({"mix": {"id": "m-new", "name": "Béton", "code": "B350"}})"));
  rig_.server.on("GET", "/api/v1/concrete-mixes",
                 testsupport::LoopbackServer::sequence(
                     {LoopbackReply::json(200, R"({"mixes": []})"),
                      LoopbackReply::json(200, R"({"mixes": [{"id": "m-new", "name": "Béton"}]})")}));
  const app::MixCatalogueKey catalogue{true, kOrg};
  // This first read uses up the empty reply. The later read can then show m-new only if creating
  // the mix made the catalogue load again.
  EXPECT_TRUE(rig_.settled(app::concreteMixCatalogueProvider(catalogue)).empty());

  std::vector<std::string> chosen;
  app::PlanPickerProps props;
  props.label = "Mix";
  // The options run from m1 to m7, so the id m-new can only come from the created mix.
  for (int i = 1; i <= 7; ++i) props.options.push_back({"m" + std::to_string(i), "C" + std::to_string(i)});
  props.onChanged = [&](const std::string& id) { chosen.push_back(id); };
  fw::ProviderContainer& container = rig_.container();
  props.onAdd = [&container](Gtk::Widget& context, std::string typed) {
    return app::addMixFromPicker(context, container, kOrg, std::move(typed));
  };
  app::PlanPicker picker(rig_.container(), props);
  host_->setContent(picker);
  picker.show_all();
  fw::ui::findWidgetAs<Gtk::Button>(picker, "picker-open-Mix")->clicked();
  ASSERT_TRUE(ui_test::pumpUntil([&] { return fw::ui::findWidget(*host_, "picker-sheet") != nullptr; }));
  auto* pickerSheet = fw::ui::findWidgetAs<app::PlanPickerSheet>(*host_, "picker-sheet");
  // This text reaches onAdd as typed and comes out in the form's code field as "B350".
  pickerSheet->search().setText("b350");
  fw::ui::findWidgetAs<Gtk::ListBoxRow>(*host_, "picker-add")->activate();
  ASSERT_TRUE(ui_test::pumpUntil([&] { return fw::ui::findWidget(*host_, "fleet-form-sheet") != nullptr; }));
  EXPECT_EQ(field("code").text(), "B350");
  field("name").setText("Béton");
  fw::ui::findWidgetAs<app::FleetFormSheet>(*host_, "fleet-form-sheet")->submit();
  ASSERT_TRUE(ui_test::pumpUntil([&] { return !chosen.empty(); }));
  EXPECT_EQ(chosen, (std::vector<std::string>{"m-new"}));
  // Both the form and the picker sheet beneath it must be closed by the time the choice is
  // reported.
  EXPECT_EQ(host_->openModals(), 0);
  const std::vector<app::NamedRef> listed = rig_.settled(app::concreteMixCatalogueProvider(catalogue));
  ASSERT_EQ(listed.size(), 1u);
  EXPECT_EQ(listed[0].id, "m-new");
  // The picker is local to this test, so the host gets its page back before the picker is
  // destroyed.
  host_->setContent(page_);
}
