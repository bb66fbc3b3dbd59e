// The delivery confirmation with the discharge time limit and the outcome sheet under
// Xvfb against a loopback server, with a scripted confirm action; and the lab's reason
// dialog on its own.
#include <gtest/gtest.h>
#include <ui/chip.h>
#include <ui/dropdown.h>
#include <ui/text_field.h>

#include <functional>

#include "app/lab/lab_rig.h"
#include "components/fleet_form_input.h"
#include "data/concrete/domain/delivery_failure.h"
#include "data/lab/lab_failure.h"
#include "features/lab/confirm_delivery_with_quality.h"
#include "features/lab/delivery_outcome_sheet.h"
#include "features/lab/qc_ask_reason.h"

namespace {

using labtest::Json;
using labtest::LabRig;
using labtest::LoopbackReply;
using labtest::RecordedRequest;

constexpr const char* kConfirm = "/api/v1/concrete-trips/t1/confirm";
constexpr const char* kOutcome = "/api/v1/concrete-trips/t1/outcome";

// The failure is taken by value, so the coroutine keeps its own copy until it runs. The co_return
// after the rethrow is never reached, but it is what makes this a coroutine: without it the call
// itself would throw, and the code under test would get no task to await.
fw::Task<app::TripWriteResult> refusing(std::exception_ptr failure) {
  std::rethrow_exception(failure);
  co_return app::TripWriteResult{};
}

fw::Task<app::TripWriteResult> confirmed() { co_return app::TripWriteResult{}; }

// Stores the outcome of a spawned task where the test can poll it. The slot is a shared_ptr held
// by the coroutine too, so a task that ends after the test object is gone still writes to live
// memory. If the task throws, the assignment is skipped and the slot stays empty.
template <class T>
fw::Task<void> keep(fw::Task<T> task, std::shared_ptr<std::optional<T>> out) {
  *out = co_await std::move(task);
}

// The message repeats the code, so this refusal carries no sentence of its own to show. Either
// number of minutes may be absent, which the dialog has to cope with.
app::DeliveryFailure timeLimitRefusal(std::optional<std::int64_t> limit, std::optional<std::int64_t> elapsed) {
  app::DeliveryFailure failure(std::string("time_limit_exceeded"));
  failure.error = "time_limit_exceeded";
  failure.limitMinutes = limit;
  failure.elapsedMinutes = elapsed;
  return failure;
}

// One run of the confirmation from a widget of a screen that the test owns.
struct Flow {
  // The caller is put in the rig's window before anything starts, so the confirmation begins from
  // a widget that is on screen.
  explicit Flow(LabRig& window) : rig(window) { rig.show(caller); }

  // Returns without waiting: the flow goes on while the test drives the rig, and its answer lands
  // in result. The 7.5 is the volume that the override body later carries as deliveredVolumeM3.
  // The token is taken here, so a later reset of alive reaches a flow that is already running.
  void start(std::function<fw::Task<app::TripWriteResult>()> action) {
    fw::spawn(keep(app::confirmDeliveryWithQuality(caller, rig.container(), alive->token(), std::move(action),
                                                   std::string("Pumped slowly"), "t1", 7.5, 8.0),
                   result),
              "test: ");
  }
  void start(const std::exception_ptr& failure) {
    // Captured by value, because the action is called after this function's argument may be gone;
    // a captured reference to a temporary exception_ptr would dangle.
    start([failure] { return refusing(failure); });
  }
  // True when the flow has ended with the expected answer. If the wait fails, the && stops before
  // the empty optional is read, so a flow that hangs shows as a failed check rather than undefined
  // behaviour.
  bool gave(bool expected) {
    return rig.waitFor([&] { return result->has_value(); }) && **result == expected;
  }
  void type(const std::string& reason) { rig.findAs<app::FleetFormInput>("qc-reason")->setText(reason); }

  LabRig& rig;
  Gtk::Label& caller = *Gtk::make_managed<Gtk::Label>("caller");
  // Held by pointer so that a case can end the caller's lifetime in the middle of a flow with
  // reset(), while the Flow itself lives on.
  std::unique_ptr<fw::Lifetime> alive = std::make_unique<fw::Lifetime>();
  // Empty until the flow ends, which keeps "still running" apart from "ended with false".
  std::shared_ptr<std::optional<bool>> result = std::make_shared<std::optional<bool>>();
};

TEST(ConfirmDeliveryWithQuality, AReasonOverTheTimeLimitThenTheOutcome) {
  LabRig rig;
  // The first confirmation is the scripted action and never reaches the server, so this route
  // answers the override alone. That is why a single request is expected below although the
  // delivery is confirmed in two steps.
  rig.h.server.on("POST", kConfirm, LoopbackReply::json(200, "{}"));
  Flow flow(rig);
  flow.start(std::make_exception_ptr(timeLimitRefusal(90, 104)));
  ASSERT_TRUE(rig.waitShown("qc-reason-dialog"));
  EXPECT_EQ(rig.textOf("qc-reason-body"),
            "104 min since batching, limit 90 min. Explain why the concrete is still placed.");
  EXPECT_EQ(rig.textOf("qc-reason-hint"), "At least 10 characters");
  // Nine characters, but 13 with the blanks around them: the reason would pass a minimum of 10 if
  // it were measured before trimming.
  flow.type("  123456789  ");
  ASSERT_TRUE(rig.press("qc-reason-ok"));
  EXPECT_TRUE(rig.shows("qc-reason-dialog"));
  EXPECT_EQ(rig.findAs<app::FleetFormInput>("qc-reason")->error(), "At least 10 characters");
  // Ten characters after trimming, exactly the minimum, so the bound is inclusive.
  flow.type(" 1234567890 ");
  ASSERT_TRUE(rig.press("qc-reason-ok"));
  ASSERT_TRUE(rig.waitShown("delivery-outcome-sheet"));
  EXPECT_EQ(rig.snack(), "Delivery confirmed.");
  const auto sent = rig.sentTo(kConfirm);
  ASSERT_EQ(sent.size(), 1u);
  // Compared as text, so the order of the fields counts as well as their values. The notes given
  // to the first confirmation go along again, and the reason is sent without its blanks.
  EXPECT_EQ(sent[0].body,
            R"({"deliveredVolumeM3":7.5,"notes":"Pumped slowly","timeLimitOverrideReason":"1234567890"})");
  EXPECT_FALSE(flow.result->has_value());  // the caller waits for the sheet
  // Skipping the sheet does not undo the confirmation: the flow still gives true, and no outcome
  // is posted.
  ASSERT_TRUE(rig.press("qc-outcome-skip"));
  EXPECT_TRUE(flow.gave(true));
  EXPECT_TRUE(rig.sentTo(kOutcome).empty());
}

TEST(ConfirmDeliveryWithQuality, EachWayItEnds) {
  struct Case {
    const char* name;
    // An ASSERT inside one of these lambdas leaves the lambda and not the test, so the checks in
    // the loop below still run for that case.
    std::function<void(Flow&)> run;
    bool result;
    std::string snack;
    std::size_t overrides;  // override confirmations sent
  };
  const std::vector<Case> cases = {
      {"missing minutes show a dash, and cancelling gives false",
       [](Flow& f) {
         // Absent minutes must read as a dash; a 0 in their place would state a measured time that
         // nobody sent.
         f.start(std::make_exception_ptr(timeLimitRefusal(std::nullopt, std::nullopt)));
         ASSERT_TRUE(f.rig.waitShown("qc-reason-dialog"));
         EXPECT_EQ(f.rig.textOf("qc-reason-body"),
                   "— min since batching, limit — min. Explain why the concrete is still placed.");
         ASSERT_TRUE(f.rig.press("qc-reason-cancel"));
       },
       false, "", 0},
      {"another refusal shows its sentence",
       [](Flow& f) {
         // The message is a sentence that differs from the code, so it goes to the snack as it is.
         // As the code is not the time limit's, no reason is asked for.
         app::DeliveryFailure other(std::string("The truck is still at the plant"));
         other.error = "invalid_transition";
         f.start(std::make_exception_ptr(other));
       },
       false, "The truck is still at the plant", 0},
      {"a bare code shows the generic text",
       [](Flow& f) {
         // Here the message is the code itself. A code means nothing to the user, so the generic
         // text takes its place.
         app::DeliveryFailure other(std::string("invalid_transition"));
         other.error = "invalid_transition";
         f.start(std::make_exception_ptr(other));
       },
       false, "Could not save. Try again.", 0},
      {"an error of no request shows the generic text",
       [](Flow& f) { f.start(std::make_exception_ptr(std::runtime_error("store closed"))); }, false,
       "Could not save. Try again.", 0},
      {"a refused override",
       [](Flow& f) {
         // The refusal comes from the server this time, after the reason was accepted by the
         // dialog. The override therefore counts as sent, and the flow ends with false and the
         // server's own sentence.
         f.rig.h.server.on("POST", kConfirm,
                           LoopbackReply::json(409, R"({"message":"Override refused by the plant manager"})"));
         f.start(std::make_exception_ptr(timeLimitRefusal(90, 104)));
         ASSERT_TRUE(f.rig.waitShown("qc-reason-dialog"));
         f.type("Pump jammed on site");
         ASSERT_TRUE(f.rig.press("qc-reason-ok"));
       },
       false, "Override refused by the plant manager", 1},
      {"a queued confirmation asks nothing",
       [](Flow& f) {
         // The action succeeds at once without a request, so the count of overrides stays 0
         // although the snack says the delivery is confirmed.
         f.start([] { return confirmed(); });
         ASSERT_TRUE(f.rig.waitShown("delivery-outcome-sheet"));
         EXPECT_FALSE(f.rig.find("qc-reason-dialog"));
         ASSERT_TRUE(f.rig.press("qc-outcome-skip"));
       },
       true, "Delivery confirmed.", 0},
      {"the caller closed while the dialog is open",
       [](Flow& f) {
         f.start(std::make_exception_ptr(timeLimitRefusal(90, 104)));
         ASSERT_TRUE(f.rig.waitShown("qc-reason-dialog"));
         // The lifetime ends while the dialog is still open. The reason typed next is long enough
         // to be accepted, so the missing request can't be put down to the length check: the flow
         // gives false, sends nothing and shows no snack.
         f.alive.reset();
         f.type("Pump jammed on site");
         ASSERT_TRUE(f.rig.press("qc-reason-ok"));
       },
       false, "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new rig for each case keeps the recorded requests and the last snack of one case out of
    // the next. It is declared before the flow, which holds a reference to it and so has to be
    // destroyed first.
    LabRig rig;
    Flow flow(rig);
    c.run(flow);
    EXPECT_TRUE(flow.gave(c.result));
    EXPECT_EQ(rig.snack(), c.snack);
    EXPECT_EQ(rig.sentTo(kConfirm).size(), c.overrides);
    // Holds for the queued case too, which opened the sheet and closed it with skip.
    EXPECT_FALSE(rig.find("delivery-outcome-sheet"));
    EXPECT_TRUE(rig.idle());
  }
}

// The outcome sheet opened by itself, with the outcome it gives.
struct SheetRun {
  // A constructor can't use ASSERT, so the result of the wait is kept in shown, and each test
  // asserts it before it touches the sheet.
  SheetRun(LabRig& window, double volume) : rig(window) {
    rig.show(caller);
    fw::spawn(keep(app::showDeliveryOutcomeSheet(caller, rig.container(), "t1", volume), result), "test: ");
    shown = rig.waitShown("delivery-outcome-sheet");
  }
  // Dereferences what it finds by name, so it may be called only while the sheet is open.
  app::DeliveryOutcomeSheet& sheet() { return *rig.findAs<app::DeliveryOutcomeSheet>("delivery-outcome-sheet"); }
  // The chip comes first because the return fields are not shown until a partial return is chosen.
  // The two dropdown values are the wire values that the request body carries.
  void choosePartial(const std::string& volume) {
    rig.findAs<fw::ui::Chip>("qc-outcome-partially_returned")->clicked();
    rig.findAs<fw::ui::TextField>("qc-returned-volume")->setText(volume);
    rig.findAs<fw::ui::Dropdown>("qc-return-reason")->setSelected("slump_out_of_spec");
    rig.findAs<fw::ui::Dropdown>("qc-return-disposition")->setSelected("waste");
  }
  // Says that the sheet has given an answer, not that the answer holds an OutcomeResult. A test
  // that needs the latter looks at the inner optional as well.
  bool saved() {
    return rig.waitFor([&] { return result->has_value(); });
  }

  LabRig& rig;
  Gtk::Label& caller = *Gtk::make_managed<Gtk::Label>("caller");
  // Two levels of optional: the outer one is empty while the sheet is open, the inner one is what
  // the sheet gave.
  std::shared_ptr<std::optional<std::optional<app::OutcomeResult>>> result =
      std::make_shared<std::optional<std::optional<app::OutcomeResult>>>();
  bool shown = false;
};

TEST(DeliveryOutcomeSheet, APartialReturnTypedWithACommaAndItsNonConformity) {
  LabRig rig;
  rig.h.server.on("POST", kOutcome, LoopbackReply::json(200, R"({"trip":{"id":"t1"},"nc":{"opened":true,"id":"n1"}})"));
  SheetRun run(rig, 8);
  ASSERT_TRUE(run.shown);
  EXPECT_FALSE(rig.shows("qc-returned-volume"));
  // The comma is read as a decimal mark, so this is 9.5 against a load of 8: a number that can be
  // read but is out of range.
  run.choosePartial("9,5");
  EXPECT_EQ(rig.textOf("qc-returned-volume-hint"), "At most 8 m³ (the load)");
  EXPECT_FALSE(rig.shows("qc-whole-load"));
  ASSERT_TRUE(rig.press("qc-outcome-save"));
  EXPECT_EQ(rig.textOf("qc-outcome-error"), "Enter a returned volume above 0 and below the load");
  // The sheet checks the volume itself, so the refused value never leaves the client.
  EXPECT_TRUE(rig.sentTo(kOutcome).empty());
  rig.findAs<fw::ui::TextField>("qc-returned-volume")->setText("2,5");
  ASSERT_TRUE(rig.press("qc-outcome-save"));
  ASSERT_TRUE(run.saved());
  ASSERT_TRUE(run.result->value());
  EXPECT_TRUE(run.result->value()->nc.opened);
  EXPECT_EQ(rig.snack(), "Outcome saved — a non-conformity was opened");
  const auto sent = rig.sentTo(kOutcome);
  ASSERT_EQ(sent.size(), 1u);
  // The comma has become a JSON number, 2.5. No notes were typed, and the body has no field for
  // them.
  EXPECT_EQ(sent[0].body,
            R"({"outcome":"partially_returned","returnedVolumeM3":2.5,"returnReasonCategory":"slump_out_of_spec",)"
            R"("returnDisposition":"waste"})");
}

TEST(DeliveryOutcomeSheet, BackToDeliveredKeepsTheReturnButSendsNone) {
  LabRig rig;
  // An answer without the trip is enough for the sheet to close as saved.
  rig.h.server.on("POST", kOutcome, LoopbackReply::json(200, R"({"nc":{"opened":false}})"));
  SheetRun run(rig, 8);
  ASSERT_TRUE(run.shown);
  run.choosePartial("2");
  rig.findAs<fw::ui::Chip>("qc-outcome-rejected")->clicked();
  // With a rejected load there is no volume to type: the load of 8 given to the sheet stands in
  // for it, and the field is hidden.
  EXPECT_EQ(rig.textOf("qc-whole-load"), "The whole load (8 m³) counts as returned");
  EXPECT_FALSE(rig.shows("qc-returned-volume"));
  rig.findAs<fw::ui::Chip>("qc-outcome-delivered")->clicked();
  EXPECT_FALSE(rig.shows("qc-return-reason"));
  rig.findAs<fw::ui::Chip>("qc-outcome-partially_returned")->clicked();
  // The fields were hidden twice on the way, by rejected and by delivered, and still hold what was
  // typed. A mistaken tap on a chip costs the user nothing.
  EXPECT_EQ(rig.findAs<fw::ui::TextField>("qc-returned-volume")->text(), "2");
  EXPECT_EQ(rig.findAs<fw::ui::Dropdown>("qc-return-reason")->selected(), "slump_out_of_spec");
  rig.findAs<fw::ui::Chip>("qc-outcome-delivered")->clicked();
  rig.findAs<app::FleetFormInput>("qc-outcome-notes")->setText(" ok ");
  ASSERT_TRUE(rig.press("qc-outcome-save"));
  ASSERT_TRUE(run.saved());
  EXPECT_EQ(rig.snack(), "Outcome saved");
  // The volume, reason and disposition are still in the hidden fields, yet none of them is sent
  // with delivered. The notes go out trimmed.
  EXPECT_EQ(rig.sentTo(kOutcome).at(0).body, R"({"outcome":"delivered","notes":"ok"})");
}

TEST(DeliveryOutcomeSheet, OneKeyForEveryTryOfOneOutcome) {
  LabRig rig;
  // The first try is cut off without an answer, the second succeeds.
  rig.answerInTurn("POST", kOutcome,
                   {LoopbackReply::dropped(), LoopbackReply::json(200, R"({"nc":{"opened":false}})")});
  SheetRun run(rig, 8);
  ASSERT_TRUE(run.shown);
  run.choosePartial("2,5");
  ASSERT_TRUE(rig.press("qc-outcome-save"));
  // A failed save leaves the sheet open, so the end of busy is the sign to wait for here, not a
  // result.
  ASSERT_TRUE(rig.waitFor([&] { return !run.sheet().busy(); }));
  EXPECT_EQ(rig.textOf("qc-outcome-error"), "Could not save. Try again.");
  EXPECT_EQ(rig.findAs<fw::ui::TextField>("qc-returned-volume")->text(), "2,5");
  ASSERT_TRUE(rig.press("qc-outcome-save"));
  ASSERT_TRUE(run.saved());
  const auto sent = rig.sentTo(kOutcome);
  ASSERT_EQ(sent.size(), 2u);
  // Two absent headers would compare equal too, so the presence of the first is asserted before
  // the comparison.
  ASSERT_TRUE(sent[0].header("Idempotency-Key"));
  // After a lost answer the client can't know whether the server has recorded the outcome. The
  // same key lets the server recognise the second try as the same write.
  EXPECT_EQ(sent[0].header("Idempotency-Key"), sent[1].header("Idempotency-Key"));
}

TEST(DeliveryOutcomeSheet, ANewKeyAfterADefiniteRefusalAndForEachSheet) {
  LabRig rig;
  rig.answerInTurn("POST", kOutcome,
                   {LoopbackReply::json(422, R"({"message":"The returned volume is above the load"})"),
                    LoopbackReply::json(200, R"({"nc":{"opened":false}})")});
  {
    SheetRun run(rig, 8);
    ASSERT_TRUE(run.shown);
    // 7 is below the load of 8 and passes the sheet's own check, so the refusal comes from the
    // server.
    run.choosePartial("7");
    ASSERT_TRUE(rig.press("qc-outcome-save"));
    ASSERT_TRUE(rig.waitFor([&] { return !run.sheet().busy(); }));
    EXPECT_EQ(rig.textOf("qc-outcome-error"), "The returned volume is above the load");
    rig.findAs<fw::ui::TextField>("qc-returned-volume")->setText("3");
    ASSERT_TRUE(rig.press("qc-outcome-save"));
    ASSERT_TRUE(run.saved());
  }
  {
    // The first run ends with its scope before this sheet opens. Nothing is chosen in it, so it
    // saves with the sheet's defaults. The list above holds two answers for three requests, so the
    // test counts on answerInTurn going on to answer after its list is used up.
    SheetRun run(rig, 8);
    ASSERT_TRUE(run.shown);
    ASSERT_TRUE(rig.press("qc-outcome-save"));
    ASSERT_TRUE(run.saved());
  }
  const auto sent = rig.sentTo(kOutcome);
  ASSERT_EQ(sent.size(), 3u);
  // A 422 settles the first try: nothing was recorded, and the changed volume is a new write that
  // needs its own key.
  EXPECT_NE(sent[0].header("Idempotency-Key"), sent[1].header("Idempotency-Key"));
  EXPECT_NE(sent[1].header("Idempotency-Key"), sent[2].header("Idempotency-Key"));
  // These answers mean that the server has decided. 499 is the last status that counts, and 500 in
  // the next list is the first that doesn't.
  for (int status : {400, 404, 409, 422, 499}) EXPECT_TRUE(app::definiteRefusal(status)) << status;
  // After these the same request may still succeed later, or may already have been carried out:
  // sign-in, timeout, too many requests, a server error, or no status at all.
  for (std::optional<int> status : {std::optional<int>(401), std::optional<int>(408), std::optional<int>(429),
                                    std::optional<int>(500), std::optional<int>()})
    EXPECT_FALSE(app::definiteRefusal(status)) << status.value_or(0);
}

TEST(QcAskReason, KeepsTwoCharactersAndGivesThreeLettersAmidBlanks) {
  // A fresh rig for each language, as the language is given when the rig is built.
  for (const char* language : {"en", "fr", "ar"}) {
    SCOPED_TRACE(language);
    LabRig rig(language);
    auto& caller = rig.show(*Gtk::make_managed<Gtk::Label>("caller"));
    auto result = std::make_shared<std::optional<std::optional<std::string>>>();
    fw::spawn(keep(app::qcAskReason(caller, rig.container(), "Hold", "Reason", 3), result), "test: ");
    ASSERT_TRUE(rig.waitShown("qc-reason-dialog"));
    // No body text was passed to the call, so its label must not take up room in the dialog.
    EXPECT_FALSE(rig.shows("qc-reason-body"));
    const std::string hint = rig.textOf("qc-reason-hint");
    EXPECT_NE(hint.find('3'), std::string::npos) << hint;  // Latin digits in every language
    // Two characters against a minimum of 3: the dialog stays open with the hint repeated as the
    // field's error, and the text can be completed.
    rig.findAs<app::FleetFormInput>("qc-reason")->setText("ab");
    ASSERT_TRUE(rig.press("qc-reason-ok"));
    EXPECT_TRUE(rig.shows("qc-reason-dialog"));
    EXPECT_EQ(rig.findAs<app::FleetFormInput>("qc-reason")->error(), hint);
    // Blanks and a line break are trimmed at both ends, which leaves exactly the minimum of three
    // letters as the answer.
    rig.findAs<app::FleetFormInput>("qc-reason")->setText("  abc \n");
    ASSERT_TRUE(rig.press("qc-reason-ok"));
    ASSERT_TRUE(rig.waitFor([&] { return result->has_value(); }));
    EXPECT_EQ(**result, "abc");
  }
}

}  // namespace
