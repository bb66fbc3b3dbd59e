// An organisation's vehicle categories: labels in each language, the active rule, the
// body of a creation, the repository's answers against a loopback server, and the form
// that adds one and has the list read again.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "app/data/shared_data_rig.h"
#include "app/fleet/vehicle_file_rig.h"
#include "base/api/api_provider.h"
#include "data/vehicle_categories/vehicle_category_providers.h"
#include "features/fleet/vehicle_category_form.h"

using app::VehicleCategory;
using fw::Json;

namespace {

// The repository is built on the API provider of the rig's own container, so its calls reach the
// loopback server that a test scripts through `server`. Each call of repository() makes a new one
// over that same container.
struct CategoryRepositoryRig : shared_data::DataRig {
  CategoryRepositoryRig() { withoutStore(); }
  app::DioVehicleCategoryRepository repository() {
    return app::DioVehicleCategoryRepository(container().read(app::apiProvider));
  }
};

// The task is taken by value so that it lives in this coroutine's frame until it has been awaited.
// The codes are joined in the order received, so categories "a" and "b" give "a,b" and one string
// comparison checks both content and order.
fw::Task<std::string> categoryCodes(fw::Task<std::vector<VehicleCategory>> task) {
  const std::vector<VehicleCategory> categories = co_await std::move(task);
  std::string codes;
  for (const VehicleCategory& c : categories) codes += (codes.empty() ? "" : ",") + c.code;
  co_return codes;
}

// Puts three members into one string so that a missing one still shows its place: a category read
// with neither id nor code gives "//active".
fw::Task<std::string> createdCode(fw::Task<VehicleCategory> task) {
  const VehicleCategory category = co_await std::move(task);
  co_return category.id + "/" + category.code + "/" + category.status;
}

// The two flags are written through pointers after the form has closed, so they must outlive this
// coroutine. `finished` is set last: a caller that sees it true can already read the outcome in
// `result`.
fw::Task<void> addCategory(Gtk::Widget* context, fw::ProviderContainer* container, bool* result, bool* finished) {
  auto creating = app::createVehicleCategory(*context, *container, "o1");
  *result = co_await creating;
  *finished = true;
}

}  // namespace

TEST(VehicleCategoryRecord, LabelsInEachLanguageAndTheActiveRule) {
  struct Case {
    const char* name;
    const char* json;
    const char* en;
    const char* fr;
    const char* ar;
    bool active;
  };
  // The cases pin the order of fallback. With Arabic and English names, French takes "Mixer", the
  // English one; with French and Arabic names, English takes "Toupie". A name made of blanks
  // counts as missing, and the code stands in when no name is left. As for status, "archived"
  // still counts as active while "disabled" does not.
  for (const Case& c : {
           Case{"Arabic and English", R"({"code": "mix", "nameAr": "خلاطة", "nameEn": " Mixer "})", "Mixer", "Mixer",
                "خلاطة", true},
           Case{"Arabic only", R"({"code": "mix", "nameAr": "خلاطة", "status": "archived"})", "خلاطة", "خلاطة", "خلاطة",
                true},
           Case{"every name blank", R"({"code": "mix", "nameAr": "  ", "nameFr": " ", "nameEn": ""})", "mix", "mix",
                "mix", true},
           Case{"French for French", R"({"code": 7, "nameAr": "أ", "nameFr": "Toupie", "status": "disabled"})",
                "Toupie", "Toupie", "أ", false},
       }) {
    SCOPED_TRACE(c.name);
    const VehicleCategory category = VehicleCategory::fromJson(Json::parse(c.json));
    EXPECT_EQ(category.label("en"), c.en);
    EXPECT_EQ(category.label("fr"), c.fr);
    EXPECT_EQ(category.label("ar"), c.ar);
    EXPECT_EQ(category.isActive(), c.active);
  }
  // A code sent as the number 7 is read as the text "7", and a record without a status is taken as
  // active.
  EXPECT_EQ(VehicleCategory::fromJson(Json::parse(R"({"code": 7})")).code, "7");
  EXPECT_EQ(VehicleCategory::fromJson(Json::parse(R"({})")).status, "active");

  // The draft holds what was typed; toCreate trims it. " mix " goes out as "mix", while a blank
  // French name and an absent English one are left out of the body. The dumps are compared as
  // text, so the order of the members is part of what is checked.
  const app::VehicleCategoryDraft bare{" mix ", " خلاطة ", "  ", std::nullopt};
  EXPECT_EQ(bare.toCreate("o1").dump(), R"({"orgId":"o1","code":"mix","nameAr":"خلاطة"})");
  const app::VehicleCategoryDraft full{"mix", "خلاطة", " Toupie ", "Mixer"};
  EXPECT_EQ(full.toCreate("o1").dump(),
            R"({"orgId":"o1","code":"mix","nameAr":"خلاطة","nameFr":"Toupie","nameEn":"Mixer"})");
}

TEST(VehicleCategoryRepositoryCalls, ListAndCreateReadTheirMembers) {
  struct Case {
    const char* name;
    bool create;
    testsupport::LoopbackReply reply;
    const char* result;
  };
  // Entries of the list that are not objects are skipped, which is why the 3 between "a" and "b"
  // leaves no trace. A created category is read from the "category" member alone: with the id at
  // the top level the result is "//active", an unfilled record with its default status, and not a
  // failure.
  for (const Case& c : {
           Case{"a list", false,
                testsupport::LoopbackReply::json(200, R"({"categories": [{"code": "a"}, 3, {"code": "b"}]})"), "a,b"},
           Case{"a list at the top level", false, testsupport::LoopbackReply::json(200, R"([{"code": "a"}])"), ""},
           Case{"a created category", true,
                testsupport::LoopbackReply::json(201, R"({"category": {"id": 9, "code": "mix"}})"), "9/mix/active"},
           Case{"a creation without it", true, testsupport::LoopbackReply::json(201, R"({"id": 9})"), "//active"},
       }) {
    SCOPED_TRACE(c.name);
    // A new rig for each case keeps the server's record of requests to that case, which the count
    // of one below relies on.
    CategoryRepositoryRig rig;
    rig.server.on(c.create ? "POST" : "GET", "/api/v1/vehicle-categories", c.reply);
    const app::DioVehicleCategoryRepository repository = rig.repository();
    // The organisation's id has a space in it to show that the list call encodes it: "o 1" arrives
    // as "orgId=o+1".
    const std::string result =
        c.create ? rig.run(createdCode(repository.create("o 1", {"mix", "خلاطة", std::nullopt, std::nullopt})))
                 : rig.run(categoryCodes(repository.list("o 1")));
    EXPECT_EQ(result, c.result);
    // This has to stop the case when it fails, because the next line reads the first request by
    // index.
    ASSERT_EQ(rig.server.requests().size(), 1u);
    EXPECT_EQ(rig.server.requests()[0].rawQuery, c.create ? "" : "orgId=o+1");
  }
}

TEST(VehicleCategoryForm, ACreationHasTheListReadAgain) {
  vehfiletest::VehicleFileRig rig({"vehicles.read", "vehicles.create"});
  // Counts the reads of the list. The handler holds it by reference, so it is declared outside and
  // read again at each wait below.
  int lists = 0;
  rig.h.server.on("GET", "/api/v1/vehicle-categories", [&lists](const testsupport::RecordedRequest&) {
    ++lists;
    return testsupport::LoopbackReply::json(200, R"({"categories": []})");
  });
  // The creation is answered with an empty object, and the form must still report success:
  // `created` is expected true below.
  rig.h.server.on("POST", "/api/v1/vehicle-categories", testsupport::LoopbackReply::json(201, "{}"));
  auto& host = rig.show(*Gtk::make_managed<Gtk::Label>("host"));
  // The listener is kept in a local for the whole test. It brings about the first read and leaves
  // the list in use, so that there is something to read again after the creation.
  auto watching = rig.container().listen(
      app::vehicleCategoriesProvider("o1"), [](auto&&...) {}, true);
  // The first read must be over before the form opens; otherwise it could not be told from the one
  // the creation causes.
  ASSERT_TRUE(rig.waitFor([&] { return lists == 1; }));
  bool created = false;
  bool done = false;
  // The coroutine is started without being waited for, since the test itself has to fill in and
  // submit the sheet that the coroutine waits on.
  fw::spawn(addCategory(&host, &rig.container(), &created, &done), "category test: ");
  app::FleetFormSheet* sheet = rig.waitForSheet();
  ASSERT_NE(sheet, nullptr);
  rig.fillAndSubmit(*sheet, {{"code", " mix "}, {"nameAr", "خلاطة"}});
  ASSERT_TRUE(rig.waitFor([&] { return done; }));
  EXPECT_TRUE(created);
  const auto posts = rig.h.server.countOf("POST", "/api/v1/vehicle-categories");
  EXPECT_EQ(posts, 1u);
  for (const auto& r : rig.h.server.requests()) {
    if (r.method == "POST") {
      EXPECT_EQ(r.body, R"({"orgId":"o1","code":"mix","nameAr":"خلاطة"})");
    }
  }
  // The second read may come after the form has finished, so it is waited for and not checked at
  // once.
  EXPECT_TRUE(rig.waitFor([&] { return lists == 2; }));
}
