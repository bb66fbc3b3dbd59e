// A request's quotes pane under Xvfb against the scripted backend over a real store: what
// each right may do, the marks of the cheapest and fastest quotes and of a lapsed
// validity in both layouts, the saved copy that offers nothing, the choice with its
// reason, the comparison in the answer's order, and the order made from the chosen quote
// with its expected day, its landing on the order and its key when retried.
#include <gtest/gtest.h>
#include <gtkmm.h>
#include <router/router.h>
#include <support/loopback_reply.h>
#include <ui/find_widget.h>

#include <nlohmann/json.hpp>

#include <algorithm>

#include <chrono>
#include <ctime>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/office/office_backend.h"
#include "app/support/label_pages.h"
#include "base/api/api_addresses.h"
#include "base/api/api_provider.h"
#include "base/api/kavri_api.h"
#include "components/office/date_field.h"
#include "data/office/office_providers.h"
#include "features/supplier_quotes/quote_request_pane.h"
#include "framework/ui/page_window.h"
#include "framework/ui/ui_test_support.h"

namespace {

using fw::Json;
using testsupport::LoopbackReply;
using testsupport::RecordedRequest;

// The local day `days` from today, as the server writes a bare day.
std::string dayFromToday(int days) {
  // Both the answers and the expectations go through this one conversion, so they agree on the
  // local calendar; add_days carries over month ends, so 3 days from 30 April gives 3 May.
  return Glib::DateTime::create_now_local().add_days(days).format("%Y-%m-%d").raw();
}

// A request with three quotes: q1 the dearest and slowest with a validity of yesterday,
// q2 and q3 equally cheap, q2 the fastest with a validity of today, q3 without days.
Json detailWith(const std::string& chosen = "", const std::string& status = "approved") {
  // The figures give each mark a clear holder: 500 twice for a tied lowest amount, 3 against 9 for
  // the fastest, and validity days on either side of the lapse. q3 also lacks a supplier name and
  // delivery days, so the fallbacks for missing values get exercised.
  Json quotes = Json::array(
      {{{"id", "q1"}, {"supplierId", "s1"}, {"supplierName", "Atlas"}, {"totalAmount", 900}, {"deliveryDays", 9},
        {"validUntil", dayFromToday(-1)}},
       {{"id", "q2"}, {"supplierId", "s2"}, {"supplierName", "Sud"}, {"totalAmount", 500}, {"deliveryDays", 3},
        {"validUntil", dayFromToday(0)}, {"reference", "DV-1"}},
       {{"id", "q3"}, {"supplierId", "s3"}, {"totalAmount", 500}}});
  // The flag is written as a boolean on each quote. With the default empty `chosen` no id matches,
  // so the three quotes carry false.
  for (Json& q : quotes) q["chosen"] = q["id"] == chosen;
  return {{"request",
           {{"id", "r1"}, {"number", "DA-7"}, {"status", status}, {"department", "plant"},
            {"lines", Json::array({{{"id", "l1"}, {"description", "Adjuvant"}, {"quantity", 10}, {"unit", "L"},
                                    {"estimatedUnitPrice", 300}}})}}},
          {"quotes", quotes}};
}

// A window holding one pane for request r1. The handlers set up in the constructor read `detail`,
// `replies` and `down` when a request arrives, so a test may set them before open() or change them
// between two reads. Rights are given with backend.hold() before open().
class QuoteRig : public ui_test::PageWindow {
 public:
  explicit QuoteRig(bool shortTimeout = false) {
    if (shortTimeout) {
      // The client gives up on an answer after 300 ms.
      fw::BaseOptions options = app::KavriApi::defaultOptions(app::ApiAddresses(backend.apiBase));
      // A stalled reply has to outlast this limit for the client to give up, and the short limit
      // keeps that wait small. The override is added before open() asks the backend for its
      // container.
      options.receiveTimeout = std::chrono::milliseconds(300);
      backend.extraOverrides.push_back(app::apiOptionsProvider.overrideWithValue(options));
    }
    // The order route with an id is declared so that the pane has somewhere to land after creating
    // an order; the router starts on the quotes route, which is what the tests check when no order
    // was opened.
    router = std::make_unique<fw::Router>(
        apptest::labelPages({"/supply/quotes", "/supply/orders", "/supply/orders/:id"}, "/supply/quotes"));
    const std::string prefix = apptest::SupplyBackend::api("/purchasing/requests/");
    // The wildcard also catches the attachments of the request. They are answered first and left
    // out of `reads`, so that the counter stands for loads of the request itself, which is what
    // settle() waits on.
    backend.server.on("GET", prefix + "*", [this](const RecordedRequest& r) {
      if (r.path.ends_with("/attachments")) return LoopbackReply::json(200, R"({"attachments": []})");
      // Counted before the `down` check, so a dropped read counts too and the saved-copy test can
      // tell that the reload was attempted.
      ++reads;
      if (down) return LoopbackReply::dropped();
      return LoopbackReply::json(200, detail.dump());
    });
    // The first pattern covers both the choice and the comparison, whose paths go on after the
    // request id; the second takes the orders.
    for (const char* path : {"/purchasing/requests/*", "/purchasing/orders"})
      backend.server.on("POST", apptest::SupplyBackend::api(path), [this](const RecordedRequest& r) {
        // Recorded before a reply is picked, so a post whose answer stalls or is refused still
        // shows up in `posts` with its body and key.
        posts.push_back(r);
        // Scripted replies are used up one per post, oldest first. Once the queue is empty the
        // posts succeed again, which lets a test fail one attempt and have the next go through.
        if (!replies.empty()) {
          LoopbackReply reply = replies.front();
          replies.erase(replies.begin());
          return reply;
        }
        // The id returned here is the one the order tests expect in the route,
        // /supply/orders/po-9.
        if (r.path.ends_with("/purchasing/orders")) return LoopbackReply::json(201, R"({"order": {"id": "po-9"}})");
        return LoopbackReply::json(200, "{}");
      });
    backend.script();
  }
  // Closing happens in this destructor because the members below are destroyed before the base
  // class destructor runs; the pane was built on the backend's container and the router, and must
  // be closed while both still exist.
  ~QuoteRig() { close(); }

  app::office::QuoteRequestPane& open(int width = 1000) {
    // The pane keeps to the fixed id r1, the id in the answer of detailWith(). It is a managed
    // widget, so the GTK container it is put in owns it.
    auto& pane =
        show(*Gtk::make_managed<app::office::QuoteRequestPane>(backend.container(), *router, "r1"), width, 800);
    window.resize(width, 800);
    // The layout depends on the width, table or cards, so the window must really have the asked
    // width before a test looks for widgets. The checks are EXPECT rather than ASSERT because a
    // function that returns a value cannot use ASSERT.
    EXPECT_TRUE(ui_test::pumpUntil([&] { return window.get_allocated_width() == width; }, std::chrono::seconds(20)));
    for (int i = 0; i < 4; ++i) ui_test::pumpPending();
    EXPECT_TRUE(waitShown("quote-pane-number"));
    for (int i = 0; i < 4; ++i) ui_test::pumpPending();
    return pane;
  }

  // The markup of a value label, "<none>" when it is not there.
  std::string markup(const std::string& name) {
    // get_label() gives the text with its markup tags, where the colour and weight can be
    // searched; get_text() would strip them.
    auto* label = findAs<Gtk::Label>(name);
    return label ? label->get_label().raw() : "<none>";
  }
  bool has(const std::string& name) { return find(name) != nullptr; }

  // Answers the reason dialog with `text`.
  void answerNote(const std::string& text) {
    // The dialog is waited for, since it need not be there right after the press that opens it. A
    // failing ASSERT leaves only this helper, and the calling test goes on.
    ASSERT_TRUE(waitShown("supply-note-field"));
    findAs<Gtk::TextView>("supply-note-field")->get_buffer()->set_text(text);
    ui_test::pumpPending();
    ASSERT_TRUE(press("confirm"));
  }

  // Waits for the pane to have reloaded after a write and to be idle again.
  void settle(app::office::QuoteRequestPane& pane, int readsBefore) {
    // The three conditions belong together: the write is over, a newer read has reached the
    // server, and the number is on screen again. `readsBefore` must be taken before the press that
    // starts the write; taken later, it could already include the reload and the wait would run
    // out.
    EXPECT_TRUE(waitFor([&] { return !pane.busy() && reads > readsBefore && has("quote-pane-number"); }));
    for (int i = 0; i < 4; ++i) ui_test::pumpPending();
  }

  apptest::OfficeBackend backend;
  std::unique_ptr<fw::Router> router;
  Json detail = detailWith();
  std::vector<RecordedRequest> posts;
  std::vector<LoopbackReply> replies;
  int reads = 0;
  bool down = false;
};

TEST(QuotePane, WhatEachRightMayDo) {
  struct Case {
    const char* what;
    std::set<std::string> held;
    std::string chosen;
    std::string status;
    bool add, compare;
    std::vector<std::string> choose, order;
  };
  // Adding and comparing go with the right to manage quotes or purchasing while the request is
  // approved. The choice is offered on the quotes not yet chosen, so with q2 chosen it leaves q1
  // and q3, and the order appears on the chosen quote for purchasing.manage alone.
  const std::vector<Case> table{
      {"quotes alone: add, compare, choose, never order", {"purchasing.quotes.manage"}, "q2", "approved", true, true,
       {"q1", "q3"}, {}},
      {"the office: the order instead of the choice", {"purchasing.manage"}, "q2", "approved", true, true,
       {"q1", "q3"}, {"q2"}},
      {"nothing chosen yet", {"purchasing.manage"}, "", "approved", true, true, {"q1", "q2", "q3"}, {}},
      {"reading only", {"purchasing.read"}, "q2", "approved", false, false, {}, {}},
      {"a request no longer approved", {"purchasing.manage"}, "q2", "ordered", false, false, {}, {}},
  };
  // One width on each side of the 600 pixel limit: 1000 gives the table and 500 the cards, and the
  // rights must come out the same in both.
  for (int width : {1000, 500}) {
    for (const Case& c : table) {
      SCOPED_TRACE(std::string(c.what) + " at " + std::to_string(width));
      QuoteRig rig;
      rig.backend.hold(c.held);
      // Rights and answer are both set before open(), as the pane loads the request when it is
      // shown.
      rig.detail = detailWith(c.chosen, c.status);
      rig.open(width);
      EXPECT_EQ(rig.has("quote-add"), c.add);
      EXPECT_EQ(rig.has("quote-compare"), c.compare);
      for (const char* id : {"q1", "q2", "q3"}) {
        const std::string q = id;
        // Each id is checked both ways: a listed quote must have the button and an unlisted one
        // must not.
        EXPECT_EQ(rig.has("quote-" + q + "-choose"), std::count(c.choose.begin(), c.choose.end(), q) == 1) << q;
        EXPECT_EQ(rig.has("quote-" + q + "-order"), std::count(c.order.begin(), c.order.end(), q) == 1) << q;
        // The mark follows the data and not the rights, so q2 keeps it for a reader and on an
        // ordered request.
        EXPECT_EQ(rig.has("quote-" + q + "-chosen"), q == c.chosen) << q;
      }
      // The reading-only case is the one that holds purchasing.read, so this is false just there.
      // The note therefore stays on an ordered request at 1000, although no action is left.
      const bool manages = c.held.count("purchasing.read") == 0;
      EXPECT_EQ(rig.has("quote-online-note"), width >= 600 && manages);
    }
  }
}

TEST(QuotePane, MarksTheCheapestTheFastestAndALapsedValidity) {
  for (int width : {1000, 500}) {
    SCOPED_TRACE(width);
    QuoteRig rig;
    rig.backend.hold({"purchasing.manage"});
    rig.open(width);
    EXPECT_TRUE(rig.has(width >= 600 ? "quote-row-q2" : "quote-card-q2"));
    // q2 and q3 tie at 500, and a tie marks both rather than the first one found.
    for (const char* id : {"q2", "q3"}) {
      const std::string amount = rig.markup(std::string("quote-") + id + "-amount");
      EXPECT_NE(amount.find("#16A34A"), std::string::npos) << id << " " << amount;
      EXPECT_NE(amount.find("bold"), std::string::npos) << id;
    }
    EXPECT_EQ(rig.markup("quote-q1-amount").find("#16A34A"), std::string::npos);
    // The two dates sit on either side of the limit: a validity of yesterday turns red and one of
    // today does not.
    EXPECT_NE(rig.markup("quote-q1-valid").find("#DC3545"), std::string::npos) << "yesterday is past";
    EXPECT_EQ(rig.markup("quote-q2-valid").find("#DC3545"), std::string::npos) << "today is not";
    // The layouts tell the fastest quote differently, bold days in the table and a tag on the
    // card. A quote without days shows a dash in its table cell but has no such line on its card.
    if (width >= 600) {
      EXPECT_NE(rig.markup("quote-q2-days").find("bold"), std::string::npos);
      EXPECT_EQ(rig.markup("quote-q1-days").find("bold"), std::string::npos);
      EXPECT_EQ(rig.findAs<Gtk::Label>("quote-q3-days")->get_text(), "—");
      EXPECT_FALSE(rig.has("quote-q2-lowest")) << "the table carries no tags";
    } else {
      EXPECT_TRUE(rig.has("quote-q2-lowest"));
      EXPECT_TRUE(rig.has("quote-q3-lowest"));
      EXPECT_FALSE(rig.has("quote-q1-lowest"));
      EXPECT_TRUE(rig.has("quote-q2-fastest"));
      EXPECT_FALSE(rig.has("quote-q3-days")) << "no line without delivery days";
      EXPECT_EQ(rig.findAs<Gtk::Label>("quote-q2-days")->get_text(), "3 days");
    }
  }
  // One quote: green and bold, but no tag and nothing to compare.
  QuoteRig rig;
  rig.backend.hold({"purchasing.manage"});
  // Index 1 is q2, which is then both the cheapest and the fastest by default. The amount keeps
  // its style, while the tags and the comparison need a second quote.
  rig.detail["quotes"] = Json::array({rig.detail["quotes"][1]});
  rig.open(500);
  EXPECT_NE(rig.markup("quote-q2-amount").find("#16A34A"), std::string::npos);
  EXPECT_FALSE(rig.has("quote-q2-lowest"));
  EXPECT_FALSE(rig.has("quote-q2-fastest"));
  EXPECT_FALSE(rig.has("quote-compare"));
  EXPECT_TRUE(rig.has("quote-add"));
}

TEST(QuotePane, ASavedCopyOffersNothing) {
  QuoteRig rig;
  rig.backend.hold({"purchasing.manage"});
  rig.detail = detailWith("q2");
  rig.open();
  // Shows that the order button was there with a live answer, so its absence further down comes
  // from the saved copy. This first load also fills the store that the copy is read from.
  ASSERT_TRUE(rig.has("quote-q2-order"));
  // Set before the provider is invalidated, so that the reload meets a dropped connection.
  rig.down = true;
  const int before = rig.reads;
  rig.backend.container().invalidate(app::office::officeQuoteRequestProvider("r1"));
  ASSERT_TRUE(rig.waitFor([&] { return rig.reads > before && rig.shows("cached-banner"); }));
  ui_test::pumpPending();
  for (const char* name : {"quote-add", "quote-compare", "quote-q1-choose", "quote-q2-order", "attachments-add-quote"})
    EXPECT_FALSE(rig.has(name)) << name;
  EXPECT_TRUE(rig.has("quote-row-q1")) << "the copy still shows the quotes";
}

TEST(QuotePane, ChoosingTakesAReasonOfThreeCharacters) {
  QuoteRig rig;
  rig.backend.hold({"purchasing.quotes.manage"});
  auto& pane = rig.open();
  ASSERT_TRUE(rig.press("quote-q1-choose"));
  EXPECT_EQ(rig.findAs<Gtk::Label>("supply-note-title")->get_text(), "Choose Atlas — why?");
  // The length is taken after trimming: \" ab \" has four characters but counts as two and is
  // refused without a post, while \" abc \" below counts as three and is sent as \"abc\".
  rig.answerNote(" ab ");
  EXPECT_TRUE(rig.waitFor([&] { return rig.host.snackBars().text() == "Give a reason of at least 3 characters"; }));
  EXPECT_TRUE(rig.posts.empty());
  ASSERT_TRUE(rig.press("quote-q3-choose"));
  EXPECT_EQ(rig.findAs<Gtk::Label>("supply-note-title")->get_text(), "Choose — — why?") << "a quote without a name";
  const int before = rig.reads;
  rig.answerNote(" abc ");
  rig.settle(pane, before);
  ASSERT_EQ(rig.posts.size(), 1u);
  EXPECT_TRUE(rig.posts[0].path.ends_with("/purchasing/requests/r1/quotes/q3/choose")) << rig.posts[0].path;
  EXPECT_EQ(rig.posts[0].body, R"({"selectionReason":"abc"})");
  // A missing header and an empty one both become the empty string here, so either fails the
  // check.
  EXPECT_FALSE(rig.posts[0].header("Idempotency-Key").value_or("").empty());
  EXPECT_EQ(rig.host.snackBars().text(), "Offer chosen");
}

TEST(QuotePane, TheComparisonSendsTheQuotesInTheAnswersOrder) {
  QuoteRig rig;
  rig.backend.hold({"purchasing.quotes.manage"});
  // The time is given in UTC and shown in local time: 09:30Z reads 10:30 below, which holds where
  // the local zone is one hour ahead of UTC on that date.
  rig.detail["comparisons"] = Json::array({{{"quoteId", "q1"}, {"comparedAt", "2026-03-09T09:30:00Z"}}});
  auto& pane = rig.open();
  Gtk::Widget* note = rig.find("quote-last-compared");
  ASSERT_NE(note, nullptr);
  // The text is looked up inside this note and not in the whole window, because the label's name
  // is not specific to it.
  auto* noteText = fw::ui::findWidgetAs<Gtk::Label>(*note, "office-note-text");
  ASSERT_NE(noteText, nullptr);
  EXPECT_EQ(noteText->get_text(), "Last comparison: 09/03/2026 10:30");
  const int before = rig.reads;
  ASSERT_TRUE(rig.press("quote-compare"));
  rig.settle(pane, before);
  ASSERT_EQ(rig.posts.size(), 1u);
  EXPECT_TRUE(rig.posts[0].path.ends_with("/purchasing/requests/r1/quotes/compare"));
  // By price the order would be q2, q3, q1, so this body can only come from the order of the
  // answer.
  EXPECT_EQ(rig.posts[0].body, R"({"quoteIds":["q1","q2","q3"]})") << "not the cheapest-first order";
  EXPECT_EQ(rig.host.snackBars().text(), "Comparison saved");
  // A refused comparison: the office's text, and the pane reloads all the same.
  rig.replies.push_back(LoopbackReply::json(409, R"({"error": "invalid_status", "message": "moved"})"));
  const int again = rig.reads;
  ASSERT_TRUE(rig.press("quote-compare"));
  ASSERT_TRUE(rig.waitShown("office-conflict"));
  // Closes the conflict dialog without taking an action. The count was taken before the press, so
  // the reload is seen whether it comes before or after the closing.
  ASSERT_TRUE(rig.press("none"));
  rig.settle(pane, again);
}

TEST(QuotePane, TheOrderFromTheChosenQuote) {
  struct Case {
    const char* what;
    std::string chosen;
    bool clear;
    std::optional<int> days;  // the expected day proposed and sent, from today
  };
  // q2 has 3 delivery days and q3 has none, which gives a proposed day and an empty field. The
  // last case starts from the proposed day and removes it by hand.
  const std::vector<Case> table{
      {"with delivery days", "q2", false, 3},
      {"without delivery days", "q3", false, std::nullopt},
      {"the proposed day cleared", "q2", true, std::nullopt},
  };
  for (const Case& c : table) {
    SCOPED_TRACE(c.what);
    QuoteRig rig;
    rig.backend.hold({"purchasing.manage", "purchasing.read"});
    rig.detail = detailWith(c.chosen);
    auto& pane = rig.open();
    ASSERT_TRUE(rig.press("quote-" + c.chosen + "-order"));
    ASSERT_TRUE(rig.waitShown("quote-order-confirm"));
    auto* field = rig.findAs<app::office::DateField>("quote-order-expected");
    ASSERT_NE(field, nullptr);
    const bool proposed = c.chosen == "q2";
    ASSERT_EQ(field->value().has_value(), proposed);
    // Compared as a day, because the proposal also carries a time of day.
    if (proposed) EXPECT_EQ(field->value()->format_string("%Y-%m-%d").raw(), dayFromToday(3));
    if (c.clear) {
      ASSERT_TRUE(rig.press("quote-order-expected-clear"));
    }
    const int before = rig.reads;
    ASSERT_TRUE(rig.press("confirm"));
    rig.settle(pane, before);
    ASSERT_EQ(rig.posts.size(), 1u);
    Json expected{{"orgId", "org-1"}, {"supplierId", c.chosen == "q2" ? "s2" : "s3"}, {"requestId", "r1"},
                  {"quoteId", c.chosen}};
    // The body is compared as a whole, so without a day `expectedAt` must be absent; a null or
    // empty value would fail.
    if (c.days) expected["expectedAt"] = dayFromToday(*c.days);
    EXPECT_EQ(rig.posts[0].body, expected.dump());
    EXPECT_TRUE(rig.posts[0].path.ends_with("/purchasing/orders"));
    ASSERT_TRUE(rig.waitFor([&] { return rig.router->location().path() == "/supply/orders/po-9"; }));
    EXPECT_EQ(rig.host.snackBars().text(), "Draft order created");
  }
  // Cancelled: nothing is sent.
  QuoteRig rig;
  rig.backend.hold({"purchasing.manage", "purchasing.read"});
  rig.detail = detailWith("q2");
  rig.open();
  ASSERT_TRUE(rig.press("quote-q2-order"));
  ASSERT_TRUE(rig.press("cancel"));
  // Gives a post sent by mistake the time to show up before the list is checked for being empty.
  for (int i = 0; i < 4; ++i) ui_test::pumpPending();
  EXPECT_TRUE(rig.posts.empty());
  EXPECT_EQ(rig.router->location().path(), "/supply/quotes");
}

TEST(QuotePane, AnOrderRetriedAfterALostAnswerKeepsItsKey) {
  QuoteRig rig(true);
  rig.backend.hold({"purchasing.manage", "purchasing.read"});
  rig.detail = detailWith("q2");
  auto& pane = rig.open();
  // One whole round from the button to the reload. It can be run again after the router has moved
  // to the order, because the pane sits directly in the window and not in a routed page.
  const auto order = [&](bool clear) {
    ASSERT_TRUE(rig.press("quote-q2-order"));
    ASSERT_TRUE(rig.waitShown("quote-order-confirm"));
    if (clear) {
      ASSERT_TRUE(rig.press("quote-order-expected-clear"));
    }
    const int before = rig.reads;
    ASSERT_TRUE(rig.press("confirm"));
    rig.settle(pane, before);
  };
  // The server stores the order but its answer comes after the client gave up.
  rig.replies.push_back(LoopbackReply::stalled());
  // The post is recorded although its answer never arrives in time, and the pane reloads after the
  // failure too, which lets settle() return.
  order(false);
  EXPECT_EQ(rig.router->location().path(), "/supply/quotes") << "no order to open";
  // The queue is empty again, so this attempt gets the 201 with po-9.
  order(false);
  ASSERT_EQ(rig.posts.size(), 2u);
  const auto key = [&](std::size_t i) { return rig.posts.at(i).header("Idempotency-Key").value_or(""); };
  EXPECT_FALSE(key(0).empty());
  EXPECT_EQ(key(0), key(1)) << "the same order again, under the same key";
  ASSERT_TRUE(rig.waitFor([&] { return rig.router->location().path() == "/supply/orders/po-9"; }));
  // Once an order exists, another one from the quote is another order; a changed day
  // is another body, under another key.
  rig.replies.push_back(LoopbackReply::stalled());
  order(false);
  // The third post stalled, so an unchanged retry would reuse its key as in the first pair;
  // clearing the day changes the body and so must change the key.
  order(true);
  ASSERT_EQ(rig.posts.size(), 4u);
  EXPECT_NE(key(2), key(1));
  EXPECT_NE(key(3), key(2));
  EXPECT_FALSE(Json::parse(rig.posts[3].body).contains("expectedAt"));
}

}  // namespace
