// The client's legal dossier: slots and paper statuses as tables, the dossier form, the
// identity card scan with a stand-in scanner against a loopback server, and the card
// under Xvfb (buttons by slot and right, the manager block, a failed paper load).
#include <gtest/gtest.h>
#include <gtkmm.h>
#include <ui/find_widget.h>

#include <async/spawn.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>

#include <nlohmann/json.hpp>

#include "app/support/auth_harness.h"
#include "base/i18n/locale_provider.h"
#include "base/platform/picked_images_folder_provider.h"
#include "data/crm/client_dossier.h"
#include "data/orgs/org_providers.h"
#include "data/sync/store_providers.h"
#include "features/crm/client_dossier_card.h"
#include "framework/ui/page_window.h"
#include "framework/ui/ui_test_support.h"

namespace dossier {

namespace {

using nlohmann::json;
using testsupport::LoopbackReply;
using testsupport::RecordedRequest;
namespace fs = std::filesystem;

// Builds the paper through fromJson, as a server's row would be. Without a creation time the key
// is left out of the row altogether, not set to null.
app::FleetDocument paperOf(const std::string& type, std::optional<std::string> created, const std::string& id = "p") {
  json row{{"id", id}, {"entityType", "customer"}, {"entityId", "c1"}, {"documentType", type}};
  if (created) row["createdAt"] = *created;
  return app::FleetDocument::fromJson(row);
}

// Counts in whole days through sys_days, so month and year ends roll over: 2026-12-25 and 12 days
// give 2027-01-06. Tests use it to set an expiry relative to the day they run.
std::string dayFrom(app::CalendarDay today, int days) {
  const app::CalendarDay day{std::chrono::sys_days(today) + std::chrono::days(days)};
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(day.year()), static_cast<unsigned>(day.month()),
                static_cast<unsigned>(day.day()));
  return text;
}

// Puts one card in a window with its providers overridden and its requests answered by a loopback
// server. The handlers capture the rig and read its fields when a request arrives, so a test can
// change failList, papers or refusal between two presses. orgId and rights are set before open(),
// as the card's buttons depend on them. The lists and counters record what the card did, for the
// test to check afterwards.
class DossierRig : public ui_test::PageWindow {
 public:
  DossierRig() {
    // The process id keeps parallel test runs apart and the counter keeps apart several rigs in
    // one process; a shared folder would mix up their files.
    folder = fs::temp_directory_path() / ("crm-dossier-" + std::to_string(::getpid()) + "-" + std::to_string(++runs));
    h.storeTokens();
    auto& o = h.extraOverrides;
    o.push_back(app::localeProvider.overrideWithValue(std::string("en")));
    o.push_back(app::effectiveOrgIdProvider.overrideWith([this](fw::Ref&) { return orgId; }));
    o.push_back(app::localStoreProvider.overrideWith([](fw::Ref&) { return std::shared_ptr<app::LocalStore>(); }));
    // Points the card's picture folder inside the rig's own, so the directory walks below can see
    // what the card writes there.
    o.push_back(app::pickedImagesFolderProvider.overrideWithValue(folder.string() + "/tmp"));
    o.push_back(app::hasOrgPermissionProvider.overrideWith(
        [this](fw::Ref&, const std::string& key) { return rights.count(key) > 0; }));
    h.server.on("GET", "/api/v1/fleet-documents", [this](const RecordedRequest& r) {
      // Recorded before the failure is chosen, so a list that fails still counts as asked for.
      listQueries.push_back(r.queryValue("entityType").value_or("") + "/" + r.queryValue("entityId").value_or(""));
      if (failList) return LoopbackReply::json(500, R"({"error":"down"})");
      return LoopbackReply::json(200, json{{"documents", papers}}.dump());
    });
    // With this route answering 404, the file itself arrives in the fleet-documents request, whose
    // body the tests search for its name and contents.
    h.server.on("POST", "/api/v1/uploads", LoopbackReply::json(404, R"({"error":"not_found"})"));
    h.server.on("POST", "/api/v1/fleet-documents", [this](const RecordedRequest& r) {
      uploads.push_back(r.body);
      // Looks at the disk while the upload is being served, because the file is expected to be
      // gone once it is over. The walk is recursive since the card may put the file in a folder of
      // its own.
      for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (!entry.is_regular_file()) continue;
        filesSeen.push_back(entry.path().filename().string());
        // The mask keeps the nine read, write and execute bits and drops set-id and sticky bits,
        // so a directory that inherits set-group-id still compares equal to the plain owner mode.
        modes.push_back(fs::status(entry.path()).permissions() & fs::perms::all);
        dirModes.push_back(fs::status(entry.path().parent_path()).permissions() & fs::perms::all);
      }
      if (refuseUpload) return LoopbackReply::json(422, refusal);
      return LoopbackReply::json(201, R"({"document":{"id":"new","documentType":"cin_gerant"}})");
    });
  }
  // Open layers go first, then the window, and the files last. The loop ends only because closing
  // a layer takes it off the top. The folder may not exist, so errors are collected in a code and
  // not thrown from the destructor.
  ~DossierRig() {
    while (auto* layer = host.topModal()) layer->close();
    close();
    std::error_code ignored;
    fs::remove_all(folder, ignored);
  }

  app::ClientDossierCard* open(json client, app::ClientDossierScanner scanner = {}) {
    auto& card = *Gtk::make_managed<app::ClientDossierCard>(h.container(), app::CrmClient::fromDirectoryRow(client),
                                                            scanner ? scanner : stand_in());
    show(card, 700, 1200);
    return &card;
  }
  // Counts the scan before giving its result, so a test can wait for the second scan even when it
  // yields nothing. The result is copied out, which leaves the rig's own scan in place for the
  // next press.
  app::ClientDossierScanner stand_in() {
    return [this]() -> fw::Task<std::optional<app::DocumentScanResult>> {
      ++scans;
      co_return scan;
    };
  }
  // The marker tells a label that is absent from one that is empty, and shows up readably in a
  // failed comparison.
  std::string text(const std::string& name) {
    auto* label = findAs<Gtk::Label>(name);
    return label ? label->get_text().raw() : "<none>";
  }
  std::string buttonText(const std::string& name) {
    auto* button = findAs<Gtk::Button>(name);
    return button ? button->get_label().raw() : "<none>";
  }
  std::string chipText(const std::string& name) {
    auto* chip = findAs<Gtk::Label>(name);
    return chip ? chip->get_text().raw() : "<none>";
  }
  // Sensitivity includes that of the parents, so a button inside a disabled block is not tappable;
  // neither is one that is absent.
  bool tappable(const std::string& name) {
    auto* widget = find(name);
    return widget && widget->is_sensitive();
  }
  // Lists regular files only, so an empty directory left behind does not count. A folder that was
  // never made gives an empty list.
  std::vector<std::string> leftOver() {
    std::vector<std::string> out;
    std::error_code ignored;
    if (!fs::exists(folder)) return out;
    for (const auto& entry : fs::recursive_directory_iterator(folder, ignored))
      if (entry.is_regular_file()) out.push_back(entry.path().string());
    return out;
  }

  static inline int runs = 0;
  fs::path folder;
  apptest::AuthHarness h;
  std::optional<std::string> orgId = std::string("o1");
  // The default right is the one that brings the add and edit buttons; tests of a reader replace
  // the set.
  std::set<std::string> rights{"crm.manage"};
  json papers = json::array();
  bool failList = false;
  bool refuseUpload = false;
  // An empty object carries no message, which makes the card fall back on its general text.
  std::string refusal = "{}";
  // Empty stands for a scan that gave no result, which differs from a result holding no page.
  std::optional<app::DocumentScanResult> scan;
  int scans = 0;
  std::vector<std::string> listQueries;
  std::vector<std::string> uploads;
  std::vector<std::string> filesSeen;
  std::vector<fs::perms> modes;
  std::vector<fs::perms> dirModes;
};

}  // namespace

// Of the five papers, the two bon_commande share a slot that February wins over January, the two
// registre_commerce tie, and carte_grise is none of the eight kinds. That leaves two slots filled.
// The order of the slots is fixed: bon_commande comes first in the input yet lands at index 4.
TEST(ClientDossier, SlotsKeepTheNewestPaperOfEachOfTheEightKinds) {
  const auto slots = app::clientPaperSlots({
      paperOf("bon_commande", "2026-01-02T00:00:00Z", "old"),
      paperOf("bon_commande", "2026-02-02T00:00:00Z", "new"),
      paperOf("registre_commerce", "2026-01-01T00:00:00Z", "first"),
      paperOf("registre_commerce", "2026-01-01T00:00:00Z", "second"),
      paperOf("carte_grise", "2026-03-01T00:00:00Z", "vehicle"),
  });
  ASSERT_EQ(slots.size(), 8u);
  EXPECT_EQ(slots[0].kind, "registre_commerce");
  EXPECT_EQ(slots[0].paper->id, "first") << "among equal times the first one met";
  EXPECT_EQ(slots[4].kind, "bon_commande");
  EXPECT_EQ(slots[4].paper->id, "new");
  EXPECT_EQ(slots[6].kind, "cin_gerant");
  EXPECT_EQ(app::clientDossierProgress(slots), std::make_pair(2, 8)) << "the newer fills the slot and counts once";
  const auto none = app::clientPaperSlots({});
  EXPECT_EQ(app::clientDossierProgress(none), std::make_pair(0, 8));
  const app::CalendarDay today{std::chrono::year(2026) / 3 / 4};
  for (const auto& slot : none) EXPECT_EQ(slot.status(today), "missing");
}

// The zone is one hour ahead of UTC so that local day and written day can differ. 23:30Z on 3
// March is already 00:30 on the 4th in Algiers, yet the paper is expected to be expired: the day
// is the one written, not the local one.
TEST(ClientDossier, PaperStatusByTheExpiryDay) {
  ::setenv("TZ", "Africa/Algiers", 1);
  ::tzset();
  const app::CalendarDay today{std::chrono::year(2026) / 3 / 4};
  struct Row {
    std::optional<std::string> expiry;
    std::string status;
  };
  // With today at 4 March, the expiry day itself still counts as expiring. 3 April is 30 days off
  // and the last to be expiring; 4 April, at 31 days, is valid. An expiry that is absent or cannot
  // be read makes the paper valid, not expired.
  const std::vector<Row> rows = {
      {"2026-03-04T09:00:00Z", "expiring"},  {"2026-04-03T09:00:00Z", "expiring"},
      {"2026-04-04T09:00:00Z", "valid"},     {"2026-03-03T09:00:00Z", "expired"},
      {std::nullopt, "valid"},               {"not a date", "valid"},
      {"2026-03-03", "expired"},             {"2026-03-03T23:30:00Z", "expired"},
  };
  for (const Row& row : rows) EXPECT_EQ(app::paperStatusFromDay(row.expiry, today), row.status) << row.expiry.value_or("");
  // No paper at all is missing, whereas a paper without an expiry is valid.
  EXPECT_EQ(app::clientPaperStatus(std::nullopt, today), "missing");
  // The paper has no creation time and must still fill its slot.
  auto filed = paperOf("registre_commerce", std::nullopt);
  filed.expiresAt = "2026-03-03T09:00:00Z";
  const std::vector<app::ClientPaperSlot> slots = app::clientPaperSlots({filed});
  EXPECT_EQ(slots[0].status(today), "expired");
  EXPECT_EQ(app::clientDossierProgress(slots).first, 1) << "an expired paper is still on file";
  EXPECT_EQ(slots[0].asPaper(today).expiresAt, "2026-03-03T09:00:00Z");
}

// The tax number leads the form while the client has none and drops out once there is one. The
// fields after it then move up by one, so an index taken from the nine-field form does not fit the
// eight-field one.
TEST(ClientDossier, TheFormOffersTheNifOnlyWhileThereIsNoneAndSendsEveryField) {
  app::CrmClient client = app::CrmClient::fromDirectoryRow(json{{"id", "c1"}, {"gerantBirthDate", "1970-05-01"}});
  const auto without = app::clientDossierFields(client, "en");
  ASSERT_EQ(without.size(), 9u);
  EXPECT_EQ(without[0].key, "taxId");
  EXPECT_EQ(without[5].initial, "1970-05-01");
  client.taxId = "001234";
  const auto with = app::clientDossierFields(client, "en");
  ASSERT_EQ(with.size(), 8u);
  EXPECT_EQ(with[0].key, "commercialRegistration");
  const app::FleetFormResult values = {
      {"commercialRegistration", "16/00-123 B 19"}, {"statisticalIdentifier", std::nullopt},
      {"gerantBirthDate", "1970-05-01"},            {"gerantIdExpiresAt", "2027-01-10T00:00:00.000Z"},
      {"gerantName", std::nullopt},
  };
  // A cleared field goes out as null and not left out, so the server can tell it from one that was
  // not sent; keys absent from the values, such as taxId, stay absent. The comparison is of text,
  // so the order of the keys counts too.
  EXPECT_EQ(app::clientDossierPatch(values).dump(),
            R"({"commercialRegistration":"16/00-123 B 19","statisticalIdentifier":null,)"
            R"("gerantBirthDate":"1970-05-01","gerantIdExpiresAt":"2027-01-10T00:00:00.000Z","gerantName":null})");
}

// Three rigs vary one thing each: all rights, a reader's right, and no organisation. Each waits
// for a paper slot first, because a missing button proves nothing before the card is drawn.
TEST(ClientDossierCard, ButtonsBySlotAndRightAndTheCount) {
  {
    DossierRig rig;
    rig.papers = json::array({{{"id", "rc"}, {"documentType", "registre_commerce"}, {"documentNumber", "RC-9"},
                               {"createdAt", "2026-01-01T00:00:00Z"}}});
    rig.open({{"id", "c1"}, {"name", "Batimex"}});
    ASSERT_TRUE(rig.waitShown("crm-paper-cin_gerant"));
    EXPECT_EQ(rig.text("crm-dossier-count"), "1 of 8 papers on file");
    EXPECT_EQ(rig.buttonText("crm-paper-add-cin_gerant"), "Scan both sides");
    EXPECT_EQ(rig.buttonText("crm-paper-add-bon_commande"), "Add");
    EXPECT_EQ(rig.buttonText("crm-paper-add-registre_commerce"), "Replace");
    EXPECT_EQ(rig.chipText("crm-paper-status-bon_commande"), "Missing");
    EXPECT_EQ(rig.chipText("crm-paper-status-registre_commerce"), "Valid");
    EXPECT_TRUE(rig.shows("crm-dossier-edit"));
    EXPECT_EQ(rig.listQueries.front(), "customer/c1");
  }
  {
    DossierRig rig;
    rig.rights = {"crm.read"};
    rig.open({{"id", "c1"}});
    ASSERT_TRUE(rig.waitShown("crm-paper-cin_gerant"));
    EXPECT_EQ(rig.find("crm-paper-add-cin_gerant"), nullptr);
    EXPECT_EQ(rig.find("crm-dossier-edit"), nullptr);
  }
  DossierRig rig;
  // Without an organisation the list is not even requested, yet the slots are drawn and read as
  // missing.
  rig.orgId.reset();
  rig.open({{"id", "c1"}});
  ASSERT_TRUE(rig.waitShown("crm-paper-cin_gerant"));
  EXPECT_EQ(rig.find("crm-paper-add-bon_commande"), nullptr) << "no organisation, no button";
  EXPECT_EQ(rig.chipText("crm-paper-status-cin_gerant"), "Missing");
  EXPECT_TRUE(rig.listQueries.empty());
}

// The numbers and the manager come from the client's row, so they must still show when the paper
// list answers 500. Only what depends on papers, such as the count, goes. The name is expected
// without its outer spaces.
TEST(ClientDossierCard, TheManagerBlockAndAFailedPaperLoad) {
  const app::CalendarDay today = app::localToday();
  DossierRig rig;
  rig.failList = true;
  rig.open({{"id", "c1"},
            {"commercialRegistration", "RC 16/00"},
            {"gerantName", " Samir Haddad "},
            {"gerantIdNumber", "1099"},
            {"gerantBirthPlace", "Oran"},
            {"gerantIdExpiresAt", dayFrom(today, 12) + "T00:00:00Z"}});
  ASSERT_TRUE(rig.waitShown("crm-dossier-failed"));
  EXPECT_EQ(rig.text("crm-dossier-failed"), "Could not load live data. Check connection and retry.");
  EXPECT_EQ(rig.text("crm-dossier-gerant-name"), "Samir Haddad");
  EXPECT_EQ(rig.chipText("crm-dossier-gerant-chip"), "Expires in 12 days");
  EXPECT_TRUE(rig.shows("crm-dossier-numbers"));
  EXPECT_EQ(rig.find("crm-dossier-count"), nullptr) << "no count without papers";

  // An expiry 200 days off brings no chip where one 12 days off did.
  DossierRig valid;
  valid.open({{"id", "c1"}, {"gerantName", "Samir"}, {"gerantIdExpiresAt", dayFrom(today, 200) + "T00:00:00Z"}});
  ASSERT_TRUE(valid.waitShown("crm-paper-cin_gerant"));
  EXPECT_EQ(valid.find("crm-dossier-gerant-chip"), nullptr) << "a valid card shows no chip";

  DossierRig placeOnly;
  placeOnly.open({{"id", "c1"}, {"gerantBirthPlace", "Oran"}});
  ASSERT_TRUE(placeOnly.waitShown("crm-dossier-gerant"));
  auto* gerant = placeOnly.find("crm-dossier-gerant");
  // Searched from the manager block and not from the window, so an empty text elsewhere in the
  // card cannot satisfy the check.
  auto* empty = fw::ui::findWidgetAs<Gtk::Label>(*gerant, "crm-dossier-empty");
  ASSERT_NE(empty, nullptr) << "a birth place alone does not count";
  EXPECT_EQ(empty->get_text(), "No paper on file yet.");
}

// One page is filed as its JPEG and several as the PDF. The PDF is filled in for every case, so
// the one-page rows show that the number of pages decides and not whether a PDF exists. The ids
// with dots and slashes check that the client's id cannot steer where the file is written.
TEST(ClientDossierCard, TheCardScanIsFiledFromAPrivateFileThatGoes) {
  struct Case {
    const char* name;
    std::string clientId;
    int pages;
    const char* extension;
  };
  for (const Case& c : std::vector<Case>{{"one page", "c1", 1, ".jpg"},
                                         {"two pages", "c1", 2, ".pdf"},
                                         {"a climbing id", "../x", 1, ".jpg"},
                                         {"an id with a slash", "a/b", 2, ".pdf"}}) {
    DossierRig rig;
    rig.scan = app::DocumentScanResult{};
    for (int i = 0; i < c.pages; ++i) rig.scan->pages.push_back({"jpeg-" + std::to_string(i)});
    rig.scan->pdf = "%PDF-both";
    rig.open({{"id", c.clientId}});
    ASSERT_TRUE(rig.press("crm-paper-add-cin_gerant")) << c.name;
    // The message marks the end of the filing; checking for leftovers before it could find a file
    // still in use.
    ASSERT_TRUE(rig.waitFor([&] { return rig.host.snackBars().text() == "Paper filed for this client"; })) << c.name;
    ASSERT_EQ(rig.uploads.size(), 1u) << c.name;
    // A file written outside the folder would not be met by the server's directory walk, so the
    // count would be 0.
    ASSERT_EQ(rig.filesSeen.size(), 1u) << c.name << ": the file stays inside the private folder";
    const std::string& file = rig.filesSeen[0];
    // Searching backwards from position 0 can match only at the start, so this is a test of the
    // prefix.
    EXPECT_EQ(file.rfind("cin-", 0), 0u) << file;
    EXPECT_EQ(file.substr(file.size() - 4), c.extension) << file;
    EXPECT_EQ(file.find(".."), std::string::npos) << file;
    EXPECT_NE(rig.uploads[0].find("filename=\"" + file + "\""), std::string::npos) << "uploaded under its own name";
    EXPECT_NE(rig.uploads[0].find(c.pages > 1 ? "%PDF-both" : "jpeg-0"), std::string::npos);
    // The modes were taken during the upload: the file is for its owner to read and write, and its
    // directory is closed to everyone else, as it holds an identity card.
    EXPECT_EQ(rig.modes[0], fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(rig.dirModes[0], fs::perms::owner_all);
    EXPECT_TRUE(rig.leftOver().empty()) << c.name;
  }
}

// One rig goes through four presses in turn: no result, a result without pages, a refusal without
// a message and a refusal with one. Each relies on what the earlier ones left set.
TEST(ClientDossierCard, NoScanNoPageAndARefusedUploadLeaveNothing) {
  DossierRig rig;
  rig.open({{"id", "c1"}});
  ASSERT_TRUE(rig.press("crm-paper-add-cin_gerant"));
  // Nothing visible happens when a scan yields nothing, so the scan count is the signal to wait
  // on.
  ASSERT_TRUE(rig.waitFor([&] { return rig.scans == 1; }));
  rig.scan = app::DocumentScanResult{};
  ASSERT_TRUE(rig.press("crm-paper-add-cin_gerant"));
  ASSERT_TRUE(rig.waitFor([&] { return rig.scans == 2; }));
  // An upload started by mistake would come after the scan returns, so the loop is given a few
  // turns before the list is found empty.
  for (int i = 0; i < 5; ++i) ui_test::pumpPending();
  EXPECT_TRUE(rig.uploads.empty()) << "no result or no page does nothing";

  // The result set for the second press is still there, so adding a page turns it into one that
  // can be filed.
  rig.scan->pages.push_back({"jpeg"});
  rig.refuseUpload = true;
  ASSERT_TRUE(rig.press("crm-paper-add-cin_gerant"));
  ASSERT_TRUE(rig.waitFor([&] { return rig.host.snackBars().text() == "The scanned paper could not be filed"; }));
  EXPECT_TRUE(rig.leftOver().empty()) << "the file goes when the upload fails";
  // The button must come back after a failure, and the next press waits for it, since a press on a
  // disabled button would do nothing.
  ASSERT_TRUE(rig.waitFor([&] { return rig.tappable("crm-paper-add-cin_gerant"); }));

  // A message in the refusal is shown as it stands, in place of the general text.
  rig.refusal = R"({"message":"File too large"})";
  ASSERT_TRUE(rig.press("crm-paper-add-cin_gerant"));
  ASSERT_TRUE(rig.waitFor([&] { return rig.host.snackBars().text() == "File too large"; }));
  EXPECT_TRUE(rig.leftOver().empty());
}

}  // namespace dossier
