// The dispatch gate under Xvfb against a loopback server: the readiness provider, the
// override and blocked dialogs, the note and picker marks of a sheet, and the protocol
// that a sheet runs at save, the readiness that cannot be loaded included.
#include <async/lifetime.h>
#include <async/spawn.h>
#include <gtest/gtest.h>
#include <gtkmm.h>
#include <http/http_request.h>
#include <state/state.h>
#include <state/widget_ref.h>
#include <ui/action_button.h>
#include <ui/dropdown.h>
#include <ui/find_widget.h>

#include <nlohmann/json.hpp>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/support/auth_harness.h"
#include "base/api/api_provider.h"
#include "base/i18n/locale_provider.h"
#include "data/dispatch/dispatch_block_text.h"
#include "data/dispatch/dispatch_readiness_provider.h"
#include "data/dispatch/trip_draft.h"
#include "data/provider_future.h"
#include "data/wire/api_fetch.h"
#include "features/dispatch/ask_dispatch_override.h"
#include "components/dispatch_blocks_note.h"
#include "features/dispatch/dispatch_gate.h"
#include "features/dispatch/dispatch_override_dialog.h"
#include "framework/ui/page_window.h"
#include "framework/ui/ui_test_support.h"

namespace {

using fw::Json;
using testsupport::LoopbackReply;

// The loopback server matches and counts requests under the full path, "/api/v1" included. The
// sheet below posts to the short "/concrete-trips", so the prefix is added on the way, and a path
// written here without it would match nothing.
const char* const kReadinessPath = "/api/v1/fleet/dispatch-readiness";
const char* const kTripsPath = "/api/v1/concrete-trips";

// Blocks d-karim twice and v-9 once, with only canOverride left to the caller. d-lina is not
// listed, which is what makes that driver clear. The order of the two driver blocks matters: the
// picker mark shows the first one alone.
std::string readinessAnswer(bool canOverride) {
  return std::string(R"({"drivers": {"d-karim": [{"code": "driver_medically_unfit", "subject": "driver"},
                                                 {"code": "driver_licence_expired",
                                                  "detail": {"expiresAt": "2026-01-31T00:00:00Z"}}]},
                          "vehicles": {"v-9": [{"code": "vehicle_out_of_service"}]},
                          "canOverride": )") +
         (canOverride ? "true" : "false") + "}";
}

// A trip sheet reduced to what the gate touches: a driver picker whose blocked options
// carry their mark, the note of the chosen driver's blocks, and a save that runs the gate
// and, when it may go, posts the trip with the override reason.
class GateTestSheet : public Gtk::Box {
 public:
  // ref_ is built last because its callback runs rebuild(), which uses the picker and the note.
  // The widgets are packed and the signals connected before the first build fills the picker.
  GateTestSheet(fw::ProviderContainer& container, std::string initialDriver)
      : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 8),
        container_(container),
        initial_(std::move(initialDriver)),
        picker_("trip-driver", "Driver"),
        save_("Save", fw::ui::ActionButton::Kind::filled),
        ref_(container, [this] { rebuild(); }) {
    set_name("trip-sheet");
    save_.set_name("trip-save");
    pack_start(picker_, Gtk::PACK_SHRINK);
    pack_start(note_, Gtk::PACK_SHRINK);
    pack_start(save_, Gtk::PACK_SHRINK);
    // rebuild() itself clears and selects in this picker, which may raise the same signal.
    // building_ stops that from starting a build inside a build.
    picker_.signalChanged().connect([this] {
      if (!building_) rebuild();
    });
    save_.signal_clicked().connect([this] { save(); });
    show_all_children();
    ref_.rebuild();
    picker_.setSelected(initial_);
  }

  // The text as the user reads it, so the mark of a blocked driver is part of it.
  std::string shownDriverLabel() { return picker_.combo().get_active_text(); }
  void choose(const std::string& id) { picker_.setSelected(id); }

  // Gets one entry for each gate that has returned while the sheet lives, refusals included.
  // posted rises later, and only once the server has answered the post.
  std::vector<app::DispatchGateOutcome> outcomes;
  int posted = 0;

 private:
  // Watches the readiness and the language through ref_, so a change of either runs this again.
  // The options are made anew each time, because their labels carry both the block and its
  // translation.
  void rebuild() {
    building_ = true;
    const app::DispatchReadiness readiness = app::watchDispatchReadiness(ref_, "org-1");
    const std::string language = ref_.watch(app::localeProvider);
    // Must be read before clearOptions(), or the user's choice would be gone. On the first build
    // the picker has no selection yet, so the initial driver stands in.
    const std::string chosen = picker_.selected().empty() ? initial_ : picker_.selected();
    picker_.clearOptions();
    // std::pair deduces const char* for both literals, so names of different lengths still give
    // one element type for the braced list. The vehicle is passed as nullopt: only driver blocks
    // mark a driver.
    for (const auto& [id, name] : {std::pair{"d-karim", "Karim"}, std::pair{"d-lina", "Lina"}})
      picker_.addOption(id,
                        app::dispatchPickerLabel(name, readiness.blocksFor(std::string(id), std::nullopt), language));
    picker_.setSelected(chosen);
    // An unchecked readiness has no blocks either, so the list alone would look like a clear
    // driver. The checked flag is what lets the note tell the two apart.
    note_.setBlocks(readiness.blocksFor(chosen, std::nullopt), readiness.checked, language);
    building_ = false;
  }

  // Hands the gate a driver only if it differs from the initial one. With d-karim both initial and
  // chosen, newDriver stays empty and no question is asked, although d-karim is blocked; the trip
  // still carries the chosen id.
  void save() {
    const std::string chosen = picker_.selected();
    std::optional<std::string> newDriver;
    if (chosen != initial_) newDriver = chosen;
    fw::spawn(saving(this, lifetime_.token(), chosen, std::move(newDriver)), "test sheet save: ");
  }

  // A static coroutine that takes its values by copy: they live in its frame across each wait,
  // while the locals of save() are gone by then. self is a bare pointer, and the token tells
  // whether the sheet still exists.
  static fw::Task<void> saving(GateTestSheet* self, fw::LifetimeToken alive, std::string driver,
                               std::optional<std::string> newDriver) {
    fw::Task<app::DispatchGateOutcome> gate =
        app::runDispatchGate(*self, self->container_, alive, "org-1", std::move(newDriver), std::nullopt);
    const app::DispatchGateOutcome outcome = co_await std::move(gate);
    // The sheet may have been destroyed while the dialog was open, so the token is asked before
    // self is touched again.
    if (!alive) co_return;
    self->outcomes.push_back(outcome);
    // The outcome is recorded before this exit, so a refused save can be waited for just like one
    // that goes on.
    if (!outcome.proceed) co_return;
    // toJson() throws for a draft without a departure, hence the fixed time. An empty override
    // reason leaves dispatchOverride out of the body.
    app::TripDraft draft;
    draft.plannedVolumeM3 = 8;
    draft.driverId = driver;
    draft.scheduledAt = Glib::DateTime::create_utc(2026, 3, 14, 7, 0, 0);
    draft.dispatchOverrideReason = outcome.overrideReason;
    std::shared_ptr<app::KavriApi> api = self->container_.read(app::apiProvider);
    fw::Task<Json> posting =
        app::wire::fetchJson(api, fw::HttpRequest::post("/concrete-trips", fw::HttpBody::json(draft.toJson())));
    co_await std::move(posting);
    // Counted only after the reply, so a test that sees posted at 1 knows that the request has
    // reached the server.
    if (alive) ++self->posted;
  }

  fw::ProviderContainer& container_;
  std::string initial_;
  fw::ui::Dropdown picker_;
  app::DispatchBlocksNote note_;
  fw::ui::ActionButton save_;
  bool building_ = false;
  fw::Lifetime lifetime_;
  // Declared last, so it is destroyed first: the callback that runs rebuild() goes while the
  // widgets it uses are still there.
  fw::WidgetRef ref_;
};

// The outer optional says whether the dialog has answered, the inner one holds the reason. A
// cancelled dialog gives a filled outer optional around an empty inner one, so has_value() is true
// while *answer equals nullopt. The target is written when the dialog ends and must still exist
// then.
fw::Task<void> keepAnswer(fw::Task<std::optional<std::string>> asking, std::optional<std::optional<std::string>>* to) {
  *to = co_await std::move(asking);
}

// A page window joined to a signed-in loopback server. The trip post is answered with 201 for
// every test; the readiness route is left to each test, since that reply is what the cases vary.
class GateRig : public ui_test::PageWindow {
 public:
  // The tokens and the locale override are put in place here, before openSheet() or askOver()
  // first asks for the container.
  explicit GateRig(std::string language = "en") {
    h.storeTokens();
    h.extraOverrides.push_back(app::localeProvider.overrideWithValue(std::move(language)));
    h.server.on("POST", kTripsPath, LoopbackReply::json(201, R"({"trip": {"id": "t1"}})"));
  }
  // Closing in the destructor's body takes the page down while h is still whole; the sheet keeps a
  // reference to the container that h provides.
  ~GateRig() { close(); }

  // The sheet is managed, so its GTK parent owns it and the member is only a pointer to look
  // through. settled() reads that pointer and therefore needs a sheet opened here first; askOver()
  // does not set it.
  GateTestSheet& openSheet(const std::string& initialDriver) {
    sheet = Gtk::make_managed<GateTestSheet>(h.container(), initialDriver);
    return show(*sheet, 900, 700);
  }
  // Opens the gate's dialog for `blocks` over a bare page; the answer lands in `answer`.
  void askOver(std::vector<app::DispatchBlock> blocks, bool canOverride,
               std::optional<std::optional<std::string>>* answer) {
    auto& anchor = *Gtk::make_managed<Gtk::Label>("anchor");
    show(anchor, 900, 700);
    fw::spawn(keepAnswer(app::askDispatchOverride(anchor, h.container(), std::move(blocks), canOverride), answer),
              "gate dialog test: ");
  }
  // clicked() emits the signal even on an insensitive button, which a real click would not do, so
  // the sensitivity is checked first. False means that the button never showed, is missing or is
  // disabled.
  bool press(const std::string& name) {
    if (!waitShown(name)) return false;
    auto* button = findAs<Gtk::Button>(name);
    if (!button || !button->get_sensitive()) return false;
    button->clicked();
    ui_test::pumpPending();
    return true;
  }
  // Types into the override reason as the keyboard would, at the end of what is there.
  void typeReason(const std::string& text) {
    // A failed ASSERT leaves this helper only, not the test that called it.
    auto* area = findAs<Gtk::TextView>("ff-hse-override-reason-area");
    ASSERT_NE(area, nullptr);
    area->get_buffer()->insert(area->get_buffer()->end(), text);
  }
  // False for a missing button as well as a disabled one, so wait for the dialog before expecting
  // false.
  bool confirmEnabled() {
    auto* confirm = findAs<Gtk::Button>("hse-override-confirm");
    return confirm && confirm->get_sensitive();
  }
  // The placeholder keeps an absent label apart from one with an empty text, and turns a missing
  // widget into a readable mismatch.
  std::string textOf(const std::string& name) {
    auto* label = findAs<Gtk::Label>(name);
    return label ? std::string(label->get_text()) : "<missing>";
  }
  std::size_t readinessRequests() const { return h.server.countOf("GET", kReadinessPath); }
  std::vector<Json> postedBodies() const {
    std::vector<Json> bodies;
    for (const auto& r : h.server.requests())
      if (r.method == "POST" && r.path == kTripsPath) bodies.push_back(Json::parse(r.body));
    return bodies;
  }
  // Waits until the sheet has the gate's answer and no dialog is left.
  bool settled(std::size_t outcomes) {
    // Both conditions are needed, as the gate's answer and the closing of its dialog need not come
    // in the same turn of the loop. The count is compared for equality, so a surplus outcome makes
    // the wait fail.
    return waitFor([&] { return sheet->outcomes.size() == outcomes && host.openModals() == 0; });
  }

  apptest::AuthHarness h;
  GateTestSheet* sheet = nullptr;
};

// The texts of the labels inside a widget, in order (a button's caption is one).
std::vector<std::string> labelsIn(Gtk::Widget& root) {
  // Walks the tree depth first and skips empty labels. The lambda is held in a std::function
  // because it has to call itself by name.
  std::vector<std::string> texts;
  std::function<void(Gtk::Widget&)> walk = [&](Gtk::Widget& w) {
    if (auto* label = dynamic_cast<Gtk::Label*>(&w)) {
      if (!label->get_text().empty()) texts.push_back(label->get_text());
    }
    if (auto* c = dynamic_cast<Gtk::Container*>(&w))
      for (auto* child : c->get_children()) walk(*child);
  };
  walk(root);
  return texts;
}

// The optional is dereferenced unchecked, so the JSON must carry a usable code.
app::DispatchBlock blockOf(const char* json) { return *app::DispatchBlock::fromJson(Json::parse(json)); }

}  // namespace

// The organisation id holds a slash, a blank and an ampersand. Sent without escaping, the
// ampersand would start a new parameter and cut the value short; the server must read back the
// same text, from a single request.
TEST(DispatchReadinessProvider, AsksTheServerOfTheOrganisation) {
  apptest::AuthHarness h;
  h.storeTokens();
  h.server.on("GET", kReadinessPath, LoopbackReply::json(200, readinessAnswer(true)));
  const auto readiness =
      fw::runSync(app::awaitSettled(h.container(), app::dispatchReadinessProvider(std::string("org/1 &x"))));
  EXPECT_TRUE(readiness.checked);
  EXPECT_TRUE(readiness.canOverride);
  EXPECT_EQ(readiness.drivers.at("d-karim").size(), 2u);
  ASSERT_EQ(h.server.requests().size(), 1u);
  EXPECT_EQ(h.server.requests()[0].queryValue("orgId"), "org/1 &x");
}

// Each kind of failure must come back as a value with checked false, no blocks and no right to
// override, not as an exception. Readers can then tell "not known" from "no blocks".
TEST(DispatchReadinessProvider, FailuresAreUncheckedNotClear) {
  struct Case {
    const char* name;
    std::optional<LoopbackReply> reply;  // none: nothing listens
    std::string orgId;
    std::size_t requests;
  };
  // The request counts differ for a reason: a refusal or a dropped connection still reaches the
  // server once, a stopped server sees nothing, and an empty organisation id is never asked about,
  // although a good answer stands ready.
  const std::vector<Case> cases = {
      {"refused", LoopbackReply::json(403, R"({"message": "no"})"), "org-1", 1},
      {"server error", LoopbackReply::json(500, "{}"), "org-1", 1},
      {"dropped", LoopbackReply::dropped(), "org-1", 1},
      {"offline", std::nullopt, "org-1", 0},
      {"no organisation", LoopbackReply::json(200, readinessAnswer(true)), "", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    apptest::AuthHarness h;
    h.storeTokens();
    if (c.reply)
      h.server.on("GET", kReadinessPath, *c.reply);
    else
      h.goOffline();
    const auto readiness = fw::runSync(app::awaitSettled(h.container(), app::dispatchReadinessProvider(c.orgId)));
    EXPECT_FALSE(readiness.checked);
    EXPECT_TRUE(readiness.drivers.empty());
    EXPECT_FALSE(readiness.canOverride);
    EXPECT_EQ(h.server.countOf("GET", kReadinessPath), c.requests);
  }
}

// The reason needs five characters once the blanks around it are cut, counted as characters and
// not bytes. "سلام" has four letters in eight bytes and must stay refused; a byte count would let
// it through.
TEST(DispatchOverrideDialogs, TheReasonRule) {
  struct Case {
    const char* name;
    std::string typed;
    bool enabled;
    std::optional<std::string> reason;
  };
  const std::vector<Case> cases = {
      {"four letters", "abcd", false, std::nullopt},
      {"five blanks", "     ", false, std::nullopt},
      {"five letters between blanks", "  abcde \n", true, "abcde"},
      {"five Arabic letters, ten bytes", "سلامة", true, "سلامة"},
      {"four Arabic letters, eight bytes", "سلام", false, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    GateRig rig;
    std::optional<std::optional<std::string>> answer;
    rig.askOver({blockOf(R"({"code": "driver_medically_unfit"})")}, true, &answer);
    ASSERT_TRUE(rig.waitShown("hse-dispatch-override-dialog"));
    EXPECT_EQ(rig.textOf("hse-override-lines"), "• Driver declared medically unfit");
    EXPECT_FALSE(rig.confirmEnabled());
    rig.typeReason(c.typed);
    ui_test::pumpPending();
    EXPECT_EQ(rig.confirmEnabled(), c.enabled);
    // A reason that is too short leaves confirm disabled, so those cases end with cancel. The
    // answer is then an empty reason, which is what the table expects for them.
    if (c.enabled)
      ASSERT_TRUE(rig.press("hse-override-confirm"));
    else
      ASSERT_TRUE(rig.press("hse-override-cancel"));
    ASSERT_TRUE(rig.waitFor([&] { return answer.has_value(); }));
    EXPECT_EQ(*answer, c.reason);
  }
}

// 499 letters and then "ab" make 501: the "a" is kept as the 500th and the "b" is cut, so an
// insertion is clipped and not refused whole. The letters take two bytes each, which shows that
// the limit counts characters.
TEST(DispatchOverrideDialogs, TheReasonStopsAtFiveHundredCharacters) {
  GateRig rig;
  std::optional<std::optional<std::string>> answer;
  rig.askOver({blockOf(R"({"code": "vehicle_out_of_service"})")}, true, &answer);
  ASSERT_TRUE(rig.waitShown("hse-dispatch-override-dialog"));
  std::string arabic;
  for (int i = 0; i < 499; ++i) arabic += "س";
  rig.typeReason(arabic);
  rig.typeReason("ab");  // the 501st character goes nowhere
  ui_test::pumpPending();
  EXPECT_EQ(rig.textOf("ff-hse-override-reason-counter"), "500/500");
  ASSERT_TRUE(rig.press("hse-override-confirm"));
  ASSERT_TRUE(rig.waitFor([&] { return answer.has_value(); }));
  ASSERT_TRUE(answer->has_value());
  EXPECT_EQ(**answer, arabic + "a");
}

TEST(DispatchOverrideDialogs, WithoutTheRightOnlyClose) {
  GateRig rig("fr");
  std::optional<std::optional<std::string>> answer;
  rig.askOver({blockOf(R"({"code": "driver_medically_unfit"})"), blockOf(R"({"code": "vehicle_unsafe_defect"})")},
              false, &answer);
  ASSERT_TRUE(rig.waitShown("hse-dispatch-blocked-dialog"));
  EXPECT_EQ(rig.textOf("hse-dispatch-blocked-dialog-title"), "Affectation bloquée");
  EXPECT_EQ(rig.textOf("hse-dispatch-blocked-dialog-message"),
            "• Chauffeur déclaré médicalement inapte\n• Défaut dangereux ouvert au contrôle avant utilisation\n\n"
            "Seul un responsable HSE ou un responsable des opérations peut passer outre.");
  std::vector<std::string> buttons;
  // Gathers every button under the dialog by widget name, so one too many fails the comparison
  // below. GTK gives an unnamed widget its type name, so such a button would show up too.
  std::function<void(Gtk::Widget&)> walk = [&](Gtk::Widget& w) {
    if (dynamic_cast<Gtk::Button*>(&w)) buttons.push_back(w.get_name());
    if (auto* c = dynamic_cast<Gtk::Container*>(&w))
      for (auto* child : c->get_children()) walk(*child);
  };
  walk(*rig.find("hse-dispatch-blocked-dialog"));
  EXPECT_EQ(buttons, std::vector<std::string>{"hse-close"});
  EXPECT_EQ(labelsIn(*rig.find("hse-close")), std::vector<std::string>{"Fermer"});
  // find() reaches hidden widgets too, as the last test of the gate shows with the note, so null
  // means that the field is not there at all.
  EXPECT_EQ(rig.find("hse-override-reason"), nullptr);
  ASSERT_TRUE(rig.press("hse-close"));
  ASSERT_TRUE(rig.waitFor([&] { return answer.has_value(); }));
  // Closing gives the same empty answer as cancelling the override dialog, so the caller handles
  // both alike.
  EXPECT_EQ(*answer, std::nullopt);
}

TEST(DispatchGateProtocol, AtSave) {
  // What the user should meet after pressing save: no dialog, the reason form, the blocked notice,
  // or the question whether to go on without the checks.
  enum class Ask { nothing, reason, blocked, unchecked };
  struct Case {
    const char* name;
    std::optional<LoopbackReply> readiness;  // none: the server is stopped
    std::string initial;
    std::string chosen;
    Ask asks;
    std::function<void(GateRig&)> answer;  // what the user does in the dialog
    bool proceeds;
    std::optional<std::string> reason;
  };
  // The text is captured by value, because the returned step runs long after this call has ended.
  const auto overrideWith = [](std::string typed) {
    return [typed](GateRig& rig) {
      rig.typeReason(typed);
      ASSERT_TRUE(rig.press("hse-override-confirm"));
    };
  };
  const auto pressing = [](std::string name) { return [name](GateRig& rig) { ASSERT_TRUE(rig.press(name)); }; };
  // d-karim is blocked and d-lina is clear, so the pair of initial and chosen driver decides
  // whether the gate has anything to look at. Confirming after a failed check lets the trip go
  // with no reason, unlike an override, whose reason arrives with its outer blanks cut.
  const std::vector<Case> cases = {
      {"a new blocked driver asks the reason", LoopbackReply::json(200, readinessAnswer(true)), "d-lina", "d-karim",
       Ask::reason, overrideWith("  Medical renewed this morning  "), true, "Medical renewed this morning"},
      {"cancelling the reason sends nothing", LoopbackReply::json(200, readinessAnswer(true)), "d-lina", "d-karim",
       Ask::reason, pressing("hse-override-cancel"), false, std::nullopt},
      {"without the right the blocked dialog sends nothing", LoopbackReply::json(200, readinessAnswer(false)), "d-lina",
       "d-karim", Ask::blocked, pressing("hse-close"), false, std::nullopt},
      {"an unchanged blocked driver asks nothing", LoopbackReply::json(200, readinessAnswer(true)), "d-karim",
       "d-karim", Ask::nothing, nullptr, true, std::nullopt},
      {"a clear driver asks nothing", LoopbackReply::json(200, readinessAnswer(true)), "d-karim", "d-lina",
       Ask::nothing, nullptr, true, std::nullopt},
      {"a failing readiness asks to confirm; declined", LoopbackReply::json(500, R"({"message": "down"})"), "d-lina",
       "d-karim", Ask::unchecked, pressing("cancel"), false, std::nullopt},
      {"a failing readiness asks to confirm; confirmed", LoopbackReply::json(500, R"({"message": "down"})"), "d-lina",
       "d-karim", Ask::unchecked, pressing("confirm"), true, std::nullopt},
      {"a stopped server asks to confirm; declined", std::nullopt, "d-lina", "d-karim", Ask::unchecked,
       pressing("cancel"), false, std::nullopt},
      {"a server gone mid-answer asks to confirm; declined", LoopbackReply::dropped(), "d-lina", "d-karim",
       Ask::unchecked, pressing("cancel"), false, std::nullopt},
      {"an unchanged driver needs no check at all", LoopbackReply::json(500, "{}"), "d-karim", "d-karim", Ask::nothing,
       nullptr, true, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    GateRig rig;
    if (c.readiness)
      rig.h.server.on("GET", kReadinessPath, *c.readiness);
    else
      rig.h.goOffline();
    const std::size_t loads = c.readiness ? 1 : 0;  // the loopback server sees each load
    auto& sheet = rig.openSheet(c.initial);
    // The first load has to be counted before the save, so that the later count of 2 * loads shows
    // the gate's own second try. With a stopped server the expected count is 0 and this passes at
    // once.
    ASSERT_TRUE(rig.waitFor([&] { return rig.readinessRequests() == loads; }));
    sheet.choose(c.chosen);
    // A dropped connection is told by its own flag, next to the status. The notice below appears
    // for an unchanged driver as well, even though that save asks nothing.
    const bool failing = !c.readiness || c.readiness->status != 200 || c.readiness->dropConnection;
    if (failing) {
      ASSERT_TRUE(rig.waitShown("hse-dispatch-unchecked"));
      EXPECT_EQ(rig.textOf("hse-dispatch-unchecked"), "The dispatch checks could not be loaded.");
    }
    ASSERT_TRUE(rig.press("trip-save"));
    switch (c.asks) {
      case Ask::nothing:
        break;
      case Ask::reason:
        ASSERT_TRUE(rig.waitShown("hse-dispatch-override-dialog"));
        break;
      case Ask::blocked:
        ASSERT_TRUE(rig.waitShown("hse-dispatch-blocked-dialog"));
        break;
      // With a server that answers 500 or drops the connection the count reaches 2; with a stopped
      // one it stays 0.
      case Ask::unchecked:
        ASSERT_TRUE(rig.waitShown("fleet-confirm"));
        EXPECT_EQ(rig.textOf("fleet-confirm-title"), "The dispatch checks could not be loaded.");
        EXPECT_EQ(rig.readinessRequests(), 2 * loads);  // loaded once more before asking
        break;
    }
    // The cases without a dialog hold an empty function, and calling that would throw. If a step
    // inside the answer fails, only the step returns, and the settled() check after it still runs.
    if (c.answer) c.answer(rig);
    ASSERT_TRUE(rig.settled(1));
    EXPECT_EQ(sheet.outcomes[0].proceed, c.proceeds);
    EXPECT_EQ(sheet.outcomes[0].overrideReason, c.reason);
    if (c.asks == Ask::nothing) {
      EXPECT_EQ(rig.host.openModals(), 0);
    }
    if (c.proceeds) {
      // The outcome is recorded before the post is sent, so settled() alone does not mean that a
      // body has arrived.
      ASSERT_TRUE(rig.waitFor([&] { return sheet.posted == 1; }));
      const auto bodies = rig.postedBodies();
      ASSERT_EQ(bodies.size(), 1u);
      EXPECT_EQ(bodies[0]["driverId"], c.chosen);
      if (c.reason) {
        EXPECT_EQ(bodies[0]["dispatchOverride"].dump(), R"({"reason":")" + *c.reason + R"("})");
      } else {
        // On a const Json, operator[] with a missing key is undefined, so absence is asked with
        // contains().
        EXPECT_FALSE(bodies[0].contains("dispatchOverride"));
      }
    } else {
      // There is no event to wait for when nothing should be sent. Running the pending work first
      // gives a wrongly started post its chance to show.
      ui_test::pumpPending();
      EXPECT_TRUE(rig.postedBodies().empty());
    }
  }
}

TEST(DispatchGateProtocol, PickerMarksAndTheNote) {
  GateRig rig;
  rig.h.server.on("GET", kReadinessPath, LoopbackReply::json(200, readinessAnswer(true)));
  auto& sheet = rig.openSheet("d-lina");
  // The notice stands while the readiness loads, and goes once it is checked.
  ASSERT_TRUE(rig.waitFor([&] { return rig.readinessRequests() == 1 && !rig.shows("hse-dispatch-unchecked"); }));
  EXPECT_FALSE(rig.shows("hse-dispatch-blocks"));
  EXPECT_EQ(sheet.shownDriverLabel(), "Lina");
  sheet.choose("d-karim");
  ASSERT_TRUE(rig.waitShown("hse-dispatch-blocks"));
  // d-karim has two blocks, yet the label takes only the first; the note below lists both.
  EXPECT_EQ(sheet.shownDriverLabel(), "Karim  \u26D4 Driver declared medically unfit");
  EXPECT_EQ(rig.textOf("hse-dispatch-blocks-title"), "Dispatch blocked");
  EXPECT_EQ(rig.textOf("hse-dispatch-block-0"), "• Driver declared medically unfit");
  // Only the day of "2026-01-31T00:00:00Z" is shown, between the two direction marks.
  EXPECT_EQ(rig.textOf("hse-dispatch-block-1"), "• Driving licence expired (\u20662026-01-31\u2069)");
  EXPECT_FALSE(rig.shows("hse-dispatch-unchecked"));
  sheet.choose("d-lina");
  ASSERT_TRUE(rig.waitFor([&] { return !rig.shows("hse-dispatch-blocks"); }));
  // The note stays in the sheet and is only hidden, so it is found first and then asked for its
  // visibility.
  auto* note = rig.find("hse-dispatch-blocks-note");
  ASSERT_NE(note, nullptr);
  EXPECT_FALSE(note->get_visible());  // a clear choice takes no space
}
