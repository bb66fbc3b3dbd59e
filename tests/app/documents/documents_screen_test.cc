// The documents screen and the paper's sheet under Xvfb against a loopback server: who
// gets the add and delete buttons, paging and the pull back to one page, the empty views
// and the reset of the filters, opening a paper's reference, deleting (also offline, over a
// real store), the pages section's actions and a sheet closed while a request runs.
#include <async/sleep.h>
#include <async/spawn.h>
#include <gtest/gtest.h>

#include <gtkmm/clipboard.h>
#include <gtkmm/comboboxtext.h>
#include <router/router.h>
#include <ui/chip.h>
#include <ui/window_host.h>

#include <nlohmann/json.hpp>

#include "app/data/shared_data_rig.h"
#include "app/support/fake_fleet_documents.h"
#include "app/support/label_pages.h"
#include "base/i18n/locale_provider.h"
#include "base/i18n/tr.h"
#include "components/paper_photo_picker.h"
#include "components/url_opener_provider.h"
#include "data/crm/crm_providers.h"
#include "data/documents/fleet_document_providers.h"
#include "data/fleet/fleet_providers.h"
#include "data/sync/outbox_entry.h"
#include "data/orgs/org_providers.h"
#include "features/documents/document_detail_sheet.h"
#include "features/documents/document_page_thumb.h"
#include "features/documents/documents_screen.h"
#include "framework/ui/page_window.h"
#include "framework/ui/ui_test_support.h"
#include "navigation/router/router_provider.h"

namespace {

using fw::Json;
using testsupport::LoopbackReply;

// Compared for equality in listQueries, so requests for a single paper or its sides do not count
// as lists.
const char* const kListPath = "/api/v1/fleet-documents";

fw::Task<std::vector<app::ApiVehicle>> noVehicles() { co_return std::vector<app::ApiVehicle>{}; }
fw::Task<std::vector<app::Driver>> oneDriver() {
  app::Driver d;
  // The same id that paper() gives as the owner of a "driver" paper, so the screen can find this
  // name for its card.
  d.id = "d1";
  d.name = "Karim";
  co_return std::vector<app::Driver>{d};
}
fw::Task<std::vector<app::CrmClient>> noClients() { co_return std::vector<app::CrmClient>{}; }

// The number i runs through id, document number and storage key: paper(2) is "p2" with "N-2" and
// "fleet/o/2". Tests replace the storage key when they need a reference in place of a stored file.
Json paper(int i, const std::string& type = "vehicle") {
  return {{"id", "p" + std::to_string(i)},
          {"entityType", type},
          {"entityId", type == "driver" ? "d1" : "v1"},
          {"documentType", "insurance"},
          {"documentNumber", "N-" + std::to_string(i)},
          {"storageKey", "fleet/o/" + std::to_string(i)}};
}

// Builds the body of a list answer with consecutive papers: page(201, 199) holds p201 to p399.
std::string page(int from, int count) {
  Json list = Json::array();
  for (int i = from; i < from + count; ++i) list.push_back(paper(i));
  return Json{{"documents", list}}.dump();
}

// Puts the data rig, the provider overrides and a window together. The constructor only registers
// overrides and the optional store, so a test can still add routes or rows before open() builds
// the screen.
class DocumentsRig : public ui_test::PageWindow {
 public:
  // With `store`, a real encrypted offline store of shared_data::kOrg behind the papers.
  DocumentsRig(std::optional<std::string> orgId, std::vector<std::string> rights, bool store = false) {
    if (store) h.withStore();
    auto& o = h.extraOverrides;
    // The locale is fixed to English because texts are compared with app::tr(key, "en").
    o.push_back(app::localeProvider.overrideWithValue("en"));
    o.push_back(app::effectiveOrgIdProvider.overrideWithValue(std::move(orgId)));
    // The rights are captured by copy: the provider asks for them long after the constructor's
    // argument is gone.
    o.push_back(app::hasOrgPermissionProvider.overrideWith(
        [rights](fw::Ref&, const std::string& key) {
          return std::find(rights.begin(), rights.end(), key) != rights.end();
        }));
    o.push_back(
        app::vehiclesProvider.overrideWith([](fw::Ref&, const std::optional<std::string>&) { return noVehicles(); }));
    o.push_back(
        app::driversProvider.overrideWith([](fw::Ref&, const std::optional<std::string>&) { return oneDriver(); }));
    o.push_back(app::crmClientsProvider.overrideWith([](fw::Ref&, const app::CrmClientsKey&) { return noClients(); }));
    // Records the address and reports success, so no real application is launched.
    o.push_back(app::urlOpenerProvider.overrideWithValue(app::UrlOpener([this](std::string url) {
      opened.push_back(url);
      return answer(true);
    })));
    router = std::make_shared<fw::Router>(apptest::labelPages({"/more/documents", "/vehicles/:id"}, "/more/documents"));
    o.push_back(app::routerProvider.overrideWithValue(router));
  }
  // Layers and the window are closed while the container still exists. Members are destroyed
  // before the base class, so a window left open until then would hold widgets whose container is
  // already gone.
  ~DocumentsRig() {
    while (auto* layer = host.topModal()) layer->close();
    // Lets the closing of the layers finish before the window itself closes.
    ui_test::pumpPending();
    close();
  }
  static fw::Task<bool> answer(bool value) { co_return value; }

  app::DocumentsScreen& open() {
    // A managed widget belongs to its parent once shown, so `screen` is a plain pointer that must
    // not be deleted or used after the window closes.
    screen = Gtk::make_managed<app::DocumentsScreen>(h.container(), *router);
    return show(*screen, 900, 1200);
  }
  // Returns the raw query strings in order of arrival, so back() is the latest list request.
  std::vector<std::string> listQueries() {
    std::vector<std::string> queries;
    for (const auto& r : h.server.requests())
      if (r.method == "GET" && r.path == kListPath) queries.push_back(r.rawQuery);
    return queries;
  }
  int count(const std::string& method, const std::string& path) {
    int n = 0;
    for (const auto& r : h.server.requests()) n += r.method == method && r.path == path;
    return n;
  }
  int cards() {
    int n = 0;
    for (int i = 1; i <= 400; ++i) n += shows("doc-card-p" + std::to_string(i));
    return n;
  }
  // Returns false when the button never appears, is of another type or is insensitive, so a
  // disabled button is not clicked by accident. Pending events run afterwards, and the effects
  // that need no waiting are visible on return.
  bool press(const std::string& name) {
    if (!waitShown(name)) return false;
    auto* button = findAs<Gtk::Button>(name);
    if (!button || !button->get_sensitive()) return false;
    button->clicked();
    ui_test::pumpPending();
    return true;
  }
  // Waits for the translated text in a bar that is actually showing, since text alone could be
  // left from an earlier message.
  bool says(const std::string& key) {
    return waitFor([&] { return host.snackBars().showing() && host.snackBars().text() == app::tr(key, "en"); });
  }

  shared_data::DataRig h;
  std::shared_ptr<fw::Router> router;
  app::DocumentsScreen* screen = nullptr;
  std::vector<std::string> opened;
};

// The refresh runs detached, so its end is reported through a flag. The caller waits for that flag
// and so keeps it alive for as long as it can be written.
fw::Task<void> pulledThen(fw::Task<void> pulling, bool* done) {
  co_await std::move(pulling);
  *done = true;
}

// The queued changes, as "METHOD path".
std::vector<std::string> outboxOf(shared_data::DataRig& rig) {
  return rig.onStore([](fw::Connection& c) {
    std::vector<std::string> all;
    for (const auto& row : c.query("SELECT * FROM outbox ORDER BY seq")) {
      const app::OutboxEntry entry = app::OutboxEntry::fromRow(row);
      all.push_back(entry.method + " " + entry.path);
    }
    return all;
  });
}

// The paths are taken by value, so the coroutine owns its copy even if nextPick changes later.
fw::Task<std::vector<std::string>> picked(std::vector<std::string> paths) { co_return paths; }

// Holds a request until `release` is set, then counts it as answered.
fw::Task<void> heldUntil(const bool* release, int* answered) {
  while (!*release) co_await fw::sleepFor(std::chrono::milliseconds(10));
  // Counting after the wait lets a test tell a request that was let go from one still held. Both
  // pointers must outlive the coroutine.
  ++*answered;
}

// Content that is not an image, so thumbnails show a file icon and the zoom shows a text.
const char* const kPdf = "%PDF-1.4\n%\xE2\xE3\n1 0 obj\n";

// One stored paper with a back page and a third page in a recording repository, the
// photo picker's fake, and the paper's sheet opened for a manager over an empty page.
class PagesRig : public DocumentsRig {
 public:
  PagesRig() : DocumentsRig("o1", {"maintenance.read", "maintenance.manage"}) {
    auto& o = h.extraOverrides;
    // The container and the test share the same fake, so changing its refusals, delay or page list
    // later takes effect on the open sheet.
    o.push_back(app::fleetDocumentRepositoryProvider.overrideWithValue(
        std::shared_ptr<const app::FleetDocumentRepository>(papers)));
    // nextPick is read when the picker is opened, which lets a test choose the photos after the
    // rig is built.
    o.push_back(app::paperPhotoPickerProvider.overrideWithValue(app::PaperPhotoPicker([this](fw::ImageSource) {
      ++pickerOpened;
      return picked(nextPick);
    })));
    app::FleetDocument document;
    document.id = "p1";
    document.entityType = "vehicle";
    document.entityId = "v1";
    document.documentType = "insurance";
    document.storageKey = "fleet/o/1";
    papers->documents = {document};
    // The kind and the position decide the labels: "back" becomes "Back", and "extra" at position
    // 3 becomes "Page 3". Those labels are part of the delete buttons' names.
    papers->pageList = {{"s1", "back", 2}, {"s3", "extra", 3}};
    papers->fileBytes = kPdf;
  }
  void openSheet() {
    // The sheet only needs a widget inside a window to open from, so an empty box takes the place
    // of the documents screen.
    auto& context = *Gtk::make_managed<Gtk::Box>();
    show(context, 900, 1200);
    app::showDocumentSheet(context, h.container(), "p1", true);
  }
  // Counts attempts and not successes: a refused download is recorded too, which the retry test
  // relies on.
  int downloads(const std::string& pageId) {
    int n = 0;
    for (const auto& call : papers->calls) n += call.op == "downloadPage" && call.path == pageId;
    return n;
  }
  // The icon a thumbnail shows in place of an image, empty when it shows none.
  std::string iconOf(const std::string& name) {
    auto* thumb = findAs<app::DocumentPageThumb>(name);
    // The cast gives null when the tap area holds something other than an image widget, and the
    // result is then the empty string.
    auto* image = thumb ? dynamic_cast<Gtk::Image*>(thumb->tapArea().get_child()) : nullptr;
    return image ? image->get_icon_name().raw() : std::string();
  }
  // A missing widget counts as not sensitive. The flag read is the widget's own, not that of its
  // parents.
  bool sensitive(const std::string& name) {
    auto* widget = find(name);
    return widget && widget->get_sensitive();
  }

  // Initialised before the constructor's body runs, which already hands it to the override and
  // fills it.
  std::shared_ptr<testsupport::FakeFleetDocuments> papers = std::make_shared<testsupport::FakeFleetDocuments>();
  std::vector<std::string> nextPick;
  int pickerOpened = 0;
};

}  // namespace

// Three rigs in turn: no organisation in spite of both rights, reading without managing, and
// managing with an empty list. The add button needs both an organisation and the right to manage.
TEST(DocumentsScreen, StatesByOrganisationAndRight) {
  {
    DocumentsRig rig(std::nullopt, {"maintenance.read", "maintenance.manage"});
    rig.open();
    EXPECT_TRUE(rig.waitShown("live-empty-message"));
    EXPECT_FALSE(rig.shows("docs-add")) << "no add button without an organisation";
    EXPECT_TRUE(rig.listQueries().empty());
  }
  {
    DocumentsRig rig("o1", {"maintenance.read"});
    rig.h.server.on("GET", kListPath, LoopbackReply::json(200, page(1, 2)));
    rig.h.server.on("GET", "/api/v1/fleet-documents/p1", LoopbackReply::json(200, Json{{"document", paper(1)}}.dump()));
    // One stored side, so that the pages section has something whose delete button could wrongly
    // appear.
    rig.h.server.on("GET", "/api/v1/fleet-documents/p1/sides", LoopbackReply::json(200, R"({"sides":[{"id":"s1","side":"back"}]})"));
    rig.h.server.on("GET", "/api/v1/fleet-documents/p1/file", LoopbackReply::json(200, "file"));
    rig.h.server.on("GET", "/api/v1/fleet-documents/p1/sides/s1/file", LoopbackReply::json(200, "page"));
    rig.open();
    ASSERT_TRUE(rig.waitShown("doc-card-p1"));
    EXPECT_FALSE(rig.shows("docs-add"));
    ASSERT_TRUE(rig.press("doc-card-p1"));
    ASSERT_TRUE(rig.waitShown("doc-sheet-open"));
    // Waiting for the page first gives the missing buttons checked below a meaning: the section
    // has loaded by then.
    ASSERT_TRUE(rig.waitShown("docs-page-s1"));
    EXPECT_FALSE(rig.shows("doc-sheet-delete")) << "reading only: no delete";
    EXPECT_FALSE(rig.shows("docs-page-add-camera"));
    EXPECT_FALSE(rig.shows("docs-page-delete-Back"));
    EXPECT_FALSE(rig.shows("doc-row-docsStorageKey")) << "a stored file shows no reference";
  }
  {
    DocumentsRig rig("o1", {"maintenance.manage"});
    rig.h.server.on("GET", kListPath, LoopbackReply::json(200, R"({"documents":[]})"));
    rig.open();
    EXPECT_TRUE(rig.waitShown("docs-add"));
    // The text is checked inside the wait because the list loads asynchronously and the label may
    // not have its final text yet.
    EXPECT_TRUE(rig.waitFor([&] {
      auto* message = rig.findAs<Gtk::Label>("live-empty-message");
      return message && message->get_text() == app::tr("docsEmpty", "en");
    }));
  }
}

TEST(DocumentsScreen, PagesFiltersAndTheirReset) {
  DocumentsRig rig("o1", {"maintenance.manage"});
  // The answer depends on the query alone: "vignette" finds nothing, page 2 gives p201 to p399,
  // and anything else gives p1 to p200. A missing page counts as the first, and the owner filter
  // is ignored.
  rig.h.server.on("GET", kListPath, [](const testsupport::RecordedRequest& r) {
    if (r.queryValue("documentType") == "vignette") return LoopbackReply::json(200, R"({"documents":[]})");
    const std::string p = r.queryValue("page").value_or("1");
    if (p == "2") return LoopbackReply::json(200, page(201, 199));
    return LoopbackReply::json(200, page(1, 200));
  });
  rig.open();
  ASSERT_TRUE(rig.waitShown("doc-card-p200"));
  EXPECT_TRUE(rig.waitShown("load-more")) << "exactly 200 rows may have more";
  ASSERT_TRUE(rig.press("load-more"));
  ASSERT_TRUE(rig.waitShown("doc-card-p399"));
  EXPECT_EQ(rig.listQueries().back(), "orgId=o1&limit=200&page=2");
  // Events are pumped for 300 ms and the button must not turn up in that time; a single look could
  // come before a late rebuild.
  EXPECT_FALSE(ui_test::pumpUntil([&] { return rig.shows("load-more"); }, std::chrono::milliseconds(300)))
      << "199 rows end the list";

  // Another filter starts at one page; coming back shows both pages again.
  rig.findAs<fw::ui::Chip>("docs-owner-driver")->clicked();
  // The query has no page parameter, because a first page is requested without one.
  ASSERT_TRUE(rig.waitFor([&] { return rig.listQueries().back() == "orgId=o1&limit=200&entityType=driver"; }));
  rig.findAs<fw::ui::Chip>("docs-owner-all")->clicked();
  ASSERT_TRUE(rig.waitShown("doc-card-p399")) << "the earlier request keeps its two pages";

  // The pull goes back to one page.
  bool pulled = false;
  // The refresh is given the screen and the request it should reload, and it runs beside the main
  // loop that waitFor keeps turning.
  fw::spawn(pulledThen(app::DocumentsScreen::refresh(rig.screen, rig.screen->request()), &pulled), "test: ");
  ASSERT_TRUE(rig.waitFor([&] { return pulled; }));
  ASSERT_TRUE(rig.waitShown("doc-card-p200"));
  EXPECT_FALSE(rig.shows("doc-card-p399"));

  auto* kinds = rig.findAs<Gtk::ComboBoxText>("docs-paper-filter-0-combo");
  ASSERT_NE(kinds, nullptr);
  kinds->set_active_id("vignette");
  ASSERT_TRUE(rig.waitShown("docs-show-all"));
  // An empty result under a filter has its own text, different from "docsEmpty" for an
  // organisation without papers, and it comes with the button that resets the filters.
  EXPECT_EQ(rig.findAs<Gtk::Label>("live-empty-message")->get_text(), app::tr("docsNoMatch", "en"));
  ASSERT_TRUE(rig.press("docs-show-all"));
  ASSERT_TRUE(rig.waitShown("doc-card-p1"));
  // The generation is part of the drop-down's name, so one reset moves it from 0 to 1. The old
  // pointer in `kinds` is not used again; the new widget is looked up by its new name.
  EXPECT_EQ(rig.screen->filterGeneration(), 1);
  auto* fresh = rig.findAs<Gtk::ComboBoxText>("docs-paper-filter-1-combo");
  ASSERT_NE(fresh, nullptr) << "the drop-down is built afresh";
  EXPECT_EQ(fresh->get_active_id(), "");
}

// Two papers with different references: a web address is handed to the opener, while a plain
// reference is copied to the clipboard. The second paper is then deleted, first refused and then
// accepted.
TEST(DocumentSheet, OpensReferencesAndDeletes) {
  DocumentsRig rig("o1", {"maintenance.read", "maintenance.manage"});
  Json web = paper(1);
  web["storageKey"] = "https://files.example.org/a.pdf";
  Json plain = paper(2, "driver");
  plain["storageKey"] = "DOSSIER-4100";
  // A date long past, so the paper is expired on whatever day the test runs.
  plain["expiresAt"] = "2020-01-01";
  rig.h.server.on("GET", kListPath, LoopbackReply::json(200, Json{{"documents", {web, plain}}}.dump()));
  rig.h.server.on("GET", "/api/v1/fleet-documents/p1", LoopbackReply::json(200, Json{{"document", web}}.dump()));
  rig.h.server.on("GET", "/api/v1/fleet-documents/p2", LoopbackReply::json(200, Json{{"document", plain}}.dump()));
  rig.h.server.on("GET", "/api/v1/fleet-documents/p1/sides", LoopbackReply::json(200, R"({"sides":[]})"));
  rig.h.server.on("GET", "/api/v1/fleet-documents/p2/sides", LoopbackReply::json(200, R"({"sides":[]})"));
  int deletes = 0;
  // The first request is refused with a message and later ones succeed; the counter also shows at
  // the end that exactly two were sent.
  rig.h.server.on("DELETE", "/api/v1/fleet-documents/p2", [&deletes](const testsupport::RecordedRequest&) {
    return ++deletes == 1 ? LoopbackReply::json(409, R"({"message":"This paper is in use"})")
                          : LoopbackReply::json(200, "{}");
  });
  rig.open();
  ASSERT_TRUE(rig.waitShown("doc-card-p2"));
  EXPECT_TRUE(rig.waitFor([&] {
    auto* owner = rig.findAs<Gtk::Label>("doc-card-owner");
    return owner && owner->get_text() == "Driver • Karim";
  })) << "the driver's name once the drivers have loaded";

  ASSERT_TRUE(rig.press("doc-card-p1"));
  ASSERT_TRUE(rig.waitShown("doc-row-docsStorageKey"));
  ASSERT_TRUE(rig.press("doc-sheet-open"));
  // The opener is reached through asynchronous work, so the record is awaited before it is read.
  ASSERT_TRUE(rig.waitFor([&] { return !rig.opened.empty(); }));
  EXPECT_EQ(rig.opened.front(), "https://files.example.org/a.pdf");
  while (auto* layer = rig.host.topModal()) layer->close();
  // The first sheet has to be gone before the second opens, as both use the same widget names.
  ui_test::pumpPending();

  ASSERT_TRUE(rig.press("doc-card-p2"));
  ASSERT_TRUE(rig.waitShown("doc-row-docsExpires"));
  EXPECT_NE(rig.findAs<Gtk::Label>("doc-row-docsExpires-value")->get_text().raw().find(" • Expired"), std::string::npos);
  ASSERT_TRUE(rig.press("doc-sheet-open"));
  EXPECT_TRUE(rig.says("docsLinkCopied"));
  EXPECT_EQ(Gtk::Clipboard::get(GDK_SELECTION_CLIPBOARD)->wait_for_text(), "DOSSIER-4100");
  EXPECT_EQ(rig.opened.size(), 1u) << "a plain reference never reaches the launcher";

  ASSERT_TRUE(rig.press("doc-sheet-delete"));
  ASSERT_TRUE(rig.press("confirm"));
  // The server's own words are shown untranslated, so the text is compared directly and not
  // through says().
  EXPECT_TRUE(rig.waitFor([&] { return rig.host.snackBars().text() == "This paper is in use"; }));
  EXPECT_TRUE(rig.shows("doc-sheet")) << "a refusal keeps the sheet";
  // The same sheet serves the second attempt, so the refusal must have left its delete button
  // usable.
  ASSERT_TRUE(rig.press("doc-sheet-delete"));
  ASSERT_TRUE(rig.press("confirm"));
  EXPECT_TRUE(rig.says("docsDeleted"));
  EXPECT_TRUE(rig.waitFor([&] { return !rig.shows("doc-sheet"); }));
  EXPECT_EQ(deletes, 2);
}

TEST(DocumentSheet, OfflineTheDeleteIsQueuedAndTheRowLeavesAtOnce) {
  // The screen's organisation must be the store's, or the held rows would not belong to the list
  // it asks for.
  DocumentsRig rig(shared_data::kOrg, {"maintenance.read", "maintenance.manage"}, true);
  rig.h.goOffline();
  // A ready scope lets the list come from the store, which is necessary here because no server can
  // be reached.
  rig.h.markReady("fleetDocuments");
  for (int i = 1; i <= 2; ++i) {
    Json row = paper(i);
    // paper() leaves the organisation out, while a held row needs it to be found for this
    // organisation.
    row["organizationId"] = shared_data::kOrg;
    rig.h.putServerRow("fleetDocuments", row);
  }
  rig.open();
  ASSERT_TRUE(rig.waitShown("doc-card-p2"));
  ASSERT_TRUE(rig.waitShown("doc-card-p1"));
  ASSERT_TRUE(rig.press("doc-card-p2"));
  ASSERT_TRUE(rig.press("doc-sheet-delete"));
  ASSERT_TRUE(rig.press("confirm"));
  EXPECT_TRUE(rig.says("docsDeleted"));
  EXPECT_TRUE(rig.waitFor([&] { return !rig.shows("doc-card-p2"); })) << "the row leaves without the server";
  EXPECT_TRUE(rig.waitShown("doc-card-p1"));
  // Comparing the whole list proves that the delete was queued once and nothing else with it.
  // Queued paths do not carry the /api/v1 prefix.
  EXPECT_EQ(outboxOf(rig.h), std::vector<std::string>{"DELETE /fleet-documents/p2"});
}

// One sheet goes through three stages: the labels and the zoom, an upload of several photos that
// stops at a refusal, and removals that are cancelled, refused and accepted.
TEST(DocumentPages, LabelsAddingOneAtATimeAndRemoving) {
  PagesRig rig;
  rig.openSheet();
  // The main file's thumbnail is named after the paper's id, the others after their page ids.
  ASSERT_TRUE(rig.waitShown("docs-page-recto-p1"));
  ASSERT_TRUE(rig.waitShown("docs-page-s1"));
  ASSERT_TRUE(rig.waitShown("docs-page-s3"));
  EXPECT_TRUE(rig.shows("docs-page-delete-Back"));
  EXPECT_TRUE(rig.shows("docs-page-delete-Page 3"));
  EXPECT_FALSE(rig.shows("docs-page-delete-Front")) << "the main file is never removed here";

  // A PDF page: a file icon, and the zoom says it cannot be shown.
  ASSERT_TRUE(rig.waitFor([&] { return rig.iconOf("docs-page-s1") == "text-x-generic-symbolic"; }));
  ASSERT_TRUE(rig.press("docs-page-s1-tap"));
  ASSERT_TRUE(rig.waitShown("zoom-view-text"));
  EXPECT_EQ(rig.findAs<Gtk::Label>("zoom-view-text")->get_text(), app::tr("docsNotPreviewable", "en"));
  rig.host.topModal()->close();
  ui_test::pumpPending();

  // Three photos, the second refused: the first stays, the message shows, the third is
  // never sent, and the list is refreshed.
  bool release = false;
  int answered = 0;
  // Set after the thumbnails are on screen, so the first loading is not held. Once release is
  // true, later requests pass without waiting.
  rig.papers->delay = [&] { return heldUntil(&release, &answered); };
  // The count starts at 0, so 1 is the second upload, b.jpg.
  rig.papers->refuse = [](const std::string& op, int n) -> std::optional<app::DocumentFailure> {
    if (op == "addPage" && n == 1) return app::DocumentFailure(std::string("The scan is unreadable"));
    return std::nullopt;
  };
  // The repository is a fake, so these paths need no files behind them.
  rig.nextPick = {"/nowhere/a.jpg", "/nowhere/b.jpg", "/nowhere/c.jpg"};
  // Taken before the upload, so the later comparison proves a new listing and not the one made on
  // opening.
  const int listed = rig.papers->count("pages");
  ASSERT_TRUE(rig.press("docs-page-add-gallery"));
  // The first upload is now held, which keeps the section busy for as long as the checks below
  // need.
  ASSERT_TRUE(rig.waitFor([&] { return rig.papers->count("addPage") == 1; }));
  EXPECT_TRUE(rig.shows("docs-pages-busy"));
  EXPECT_FALSE(rig.sensitive("docs-page-add-gallery"));
  EXPECT_FALSE(rig.sensitive("docs-page-add-camera"));
  EXPECT_FALSE(rig.shows("docs-page-delete-Back")) << "no delete while busy";
  EXPECT_FALSE(rig.shows("docs-page-delete-Page 3"));
  // The list is extended by hand while the upload is held, so a refresh becomes visible as a new
  // thumbnail.
  rig.papers->pageList.push_back({"s4", "extra", 4});
  release = true;
  EXPECT_TRUE(rig.waitFor([&] { return rig.host.snackBars().text() == "The scan is unreadable"; }));
  ASSERT_TRUE(rig.waitShown("docs-page-s4")) << "refreshed after the failure";
  EXPECT_GT(rig.papers->count("pages"), listed);
  EXPECT_EQ(rig.papers->count("addPage"), 2) << "the third photo is never sent";
  ASSERT_TRUE(rig.waitFor([&] { return rig.sensitive("docs-page-add-gallery"); }));
  ASSERT_TRUE(rig.waitShown("docs-page-delete-Back"));
  // Waiting for the new page's download makes the next two checks meaningful: had the refresh
  // rebuilt s1 and s3, their counts would have risen to 2.
  ASSERT_TRUE(rig.waitFor([&] { return rig.downloads("s4") == 1; }));
  EXPECT_EQ(rig.downloads("s1"), 1) << "a kept thumbnail does not load again";
  EXPECT_EQ(rig.downloads("s3"), 1);

  // Removing: a "no" sends nothing, a refusal keeps the page, a success removes it.
  ASSERT_TRUE(rig.press("docs-page-delete-Back"));
  ASSERT_TRUE(rig.waitShown("fleet-confirm"));
  ASSERT_TRUE(rig.press("cancel"));
  ui_test::pumpPending();
  EXPECT_EQ(rig.papers->count("deletePage"), 0);
  rig.papers->refuse = [](const std::string& op, int n) -> std::optional<app::DocumentFailure> {
    // A failure without a message, so the sheet has to fall back to its general text.
    if (op == "deletePage" && n == 0) return app::DocumentFailure(std::nullopt);
    return std::nullopt;
  };
  ASSERT_TRUE(rig.press("docs-page-delete-Back"));
  ASSERT_TRUE(rig.press("confirm"));
  EXPECT_TRUE(rig.says("devicesActionFailed"));
  EXPECT_TRUE(rig.shows("docs-page-s1"));
  ASSERT_TRUE(rig.waitShown("docs-page-delete-Back")) << "not busy after the refusal";
  // The first entry is s1. It leaves the list before the second attempt, so the refresh after the
  // success no longer finds it.
  rig.papers->pageList.erase(rig.papers->pageList.begin());
  ASSERT_TRUE(rig.press("docs-page-delete-Back"));
  ASSERT_TRUE(rig.press("confirm"));
  EXPECT_TRUE(rig.says("docsPageRemoved"));
  EXPECT_TRUE(rig.waitFor([&] { return !rig.find("docs-page-s1"); }));
  std::vector<std::string> removed;
  for (const auto& call : rig.papers->calls)
    if (call.op == "deletePage") removed.push_back(call.id + "/" + call.path);
  // Two requests for the same page: the refused one and the accepted one. The cancelled dialog
  // left none.
  EXPECT_EQ(removed, (std::vector<std::string>{"p1/s1", "p1/s1"}));
}

TEST(DocumentPages, AFailedThumbnailLoadsAgainOnTap) {
  PagesRig rig;
  rig.papers->refuse = [](const std::string& op, int n) -> std::optional<app::DocumentFailure> {
    // Only the first page download is refused. Pages load in list order, so it is the one for s1;
    // the later ones and the retry succeed.
    if (op == "downloadPage" && n == 0) return app::DocumentFailure(std::string("busy"));
    return std::nullopt;
  };
  rig.openSheet();
  ASSERT_TRUE(rig.waitFor([&] { return rig.iconOf("docs-page-s1") == "image-missing-symbolic"; }));
  EXPECT_EQ(rig.downloads("s1"), 1);
  ASSERT_TRUE(rig.press("docs-page-s1-tap"));
  ASSERT_TRUE(rig.waitFor([&] { return rig.iconOf("docs-page-s1") == "text-x-generic-symbolic"; }));
  // The refused attempt and the one started by the tap.
  EXPECT_EQ(rig.downloads("s1"), 2);
  EXPECT_FALSE(rig.shows("zoom-view")) << "the retrying tap does not zoom";
}

// Each case holds one request, closes the sheet, and then lets the request finish. The result
// arrives with nowhere to be shown and must produce neither a message nor a new layer.
TEST(DocumentSheet, ClosedWhileADownloadOrAnUploadRunsItSaysNothing) {
  struct Case {
    const char* name;
    const char* button;
    const char* op;
  };
  const Case cases[] = {
      {"the main file's download", "doc-sheet-open", "downloadFile"},
      {"a page's upload", "docs-page-add-gallery", "addPage"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PagesRig rig;
    // A single photo, so the upload case makes exactly one call.
    rig.nextPick = {"/nowhere/a.jpg"};
    rig.openSheet();
    ASSERT_TRUE(rig.waitShown("docs-page-s3"));
    // The thumbnails' own downloads must have started before the delay is set, or they would be
    // held and counted as well. The main file's thumbnail already uses downloadFile.
    ASSERT_TRUE(rig.waitFor([&] { return rig.downloads("s3") == 1 && rig.papers->count("downloadFile") == 1; }));
    // This is 1 for the download case, because of the main file's thumbnail, and 0 for the upload.
    const int before = rig.papers->count(c.op);
    bool release = false;
    int answered = 0;
    rig.papers->delay = [&] { return heldUntil(&release, &answered); };
    ASSERT_TRUE(rig.press(c.button));
    // Closing before the request has started would test nothing, so the test waits until the fake
    // has recorded it.
    ASSERT_TRUE(rig.waitFor([&] { return rig.papers->count(c.op) == before + 1; }));
    rig.host.topModal()->close();
    ui_test::pumpPending();
    ASSERT_FALSE(rig.shows("doc-sheet"));
    release = true;
    ASSERT_TRUE(rig.waitFor([&] { return answered == 1; }));
    // The request has been let go, but the sheet's code that continues after it may still be
    // queued; it has to run before silence proves anything.
    ui_test::pumpPending();
    EXPECT_FALSE(rig.host.snackBars().showing()) << rig.host.snackBars().text().raw();
    EXPECT_EQ(rig.host.topModal(), nullptr) << "no zoom over the page";
    // The delay refers to release and answered, which are destroyed before the rig. Clearing it
    // keeps a request made while the rig closes from reading them.
    rig.papers->delay = nullptr;
  }
}
