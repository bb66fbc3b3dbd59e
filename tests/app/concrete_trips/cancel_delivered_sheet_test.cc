// The cancel-delivered sheet under Xvfb with a fake picker against a loopback server: the
// reason's minimum in characters, the photos it needs, each photo uploaded at once with
// the proof caption, the result's ids in order, a failed upload that keeps the list, and
// the truck and volume line.
#include <gtest/gtest.h>

#include <async/spawn.h>
#include <libsoup/soup.h>

#include <any>
#include <fstream>

#include "app/concrete_trips/concrete_trips_rig.h"
#include "app/concrete_trips/no_location_backend.h"
#include "components/trip_media_picker.h"
#include "data/device/geolocation_backend.h"
#include "data/device/location_service.h"
#include "data/device/location_service_provider.h"
#include "features/concrete_trips/cancel_delivered_sheet.h"
#include "framework/db/temp_dir.h"

using namespace concretetrips;

namespace {

// Runs the cancel-delivered sheet end to end without a real picker, location service or remote
// server. A test queues the picker's answers in a shared list, presses a photo button, and the
// sheet posts the file to the rig's loopback route, which answers with a queued reply or the next
// id. CancelRig's open() spawns the sheet, and keepAnswer stores its outcome in result: the outer
// optional is set once the sheet has closed, the inner one only if it was submitted. A picker
// answer must be queued before the press, as an empty list reads as a cancelled pick.
fw::Task<std::optional<std::string>> pickedFrom(std::shared_ptr<std::vector<std::optional<std::string>>> answers) {
  std::optional<std::string> answer;
  if (!answers->empty()) {
    answer = answers->front();
    answers->erase(answers->begin());
  }
  co_return answer;
}

app::ConcreteTrip deliveredTrip() {
  app::ConcreteTrip trip;
  trip.id = "t1";
  trip.requestId = "o1";
  trip.tripNumber = 3;
  trip.status = "delivered";
  trip.plannedVolumeM3 = 8;
  // Differs from the planned 8, so the printed line shows which of the two was used.
  trip.deliveredVolumeM3 = 7.5;
  app::NamedRef truck;
  truck.id = "v1";
  truck.name = "Mixer 3";
  truck.plate = "AB-12";
  trip.vehicle = truck;
  return trip;
}

// Both the task and the rig hold the target through a shared pointer, so a late answer still has
// somewhere to go.
fw::Task<void> keepAnswer(fw::Task<std::optional<app::CancelDelivered>> showing,
                          std::shared_ptr<std::optional<std::optional<app::CancelDelivered>>> into) {
  std::optional<app::CancelDelivered> answer = co_await std::move(showing);
  *into = std::move(answer);
}

// The value of a multipart form field in a recorded request, none when it has none.
std::optional<std::string> formValue(const RecordedRequest& request, const std::string& name) {
  // libsoup takes the multipart boundary from a Content-Type header, so the recorded one is copied
  // into a fresh header set.
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_REQUEST);
  soup_message_headers_replace(headers, "Content-Type", request.header("Content-Type").value_or("").c_str());
  GBytes* body = g_bytes_new(request.body.data(), request.body.size());
  SoupMultipart* multipart = soup_multipart_new_from_message(headers, body);
  std::optional<std::string> value;
  // The parser returns null for a body it can't read as multipart; the loop is then skipped and
  // the result stays empty. There is no break on a match, so the last of several fields with the
  // same name wins.
  for (int i = 0; multipart && i < soup_multipart_get_length(multipart); ++i) {
    SoupMessageHeaders* partHeaders = nullptr;
    GBytes* partBody = nullptr;
    // The part's headers and body still belong to the multipart and must not be freed here.
    soup_multipart_get_part(multipart, i, &partHeaders, &partBody);
    GHashTable* params = nullptr;
    // On failure no table is handed out, so there is nothing to destroy before moving on.
    if (!soup_message_headers_get_content_disposition(partHeaders, nullptr, &params)) continue;
    const char* partName = static_cast<const char*>(g_hash_table_lookup(params, "name"));
    if (partName && name == partName) {
      gsize size = 0;
      const char* data = static_cast<const char*>(g_bytes_get_data(partBody, &size));
      // Built with its size, because the part's bytes do not end in a null character.
      value = std::string(data ? data : "", size);
    }
    // partName points into this table, so it can only go once the comparison is done.
    g_hash_table_destroy(params);
  }
  if (multipart) soup_multipart_free(multipart);
  g_bytes_unref(body);
  soup_message_headers_unref(headers);
  return value;
}

class CancelRig : public TripsRig {
 public:
  explicit CancelRig(std::string language = "en") : TripsRig({"deliveries.correct"}, std::move(language)) {
    photo = dir.path() + "/proof.jpg";
    std::string bytes = "\xFF\xD8\xFF\xE0";
    bytes.resize(3000, 'p');
    // The temporary stream closes at the end of this statement, so the file is complete before a
    // pick hands out its path.
    std::ofstream(photo, std::ios::binary) << bytes;
    // The lambda copies the shared pointer, so the picker and addPhoto work on the same list.
    h.extraOverrides.push_back(app::tripMediaPickerProvider.overrideWithValue(
        app::TripMediaPicker([answers = answers](fw::ImageSource, bool) { return pickedFrom(answers); })));
    h.extraOverrides.push_back(app::locationServiceProvider.overrideWithValue(
        std::make_shared<app::LocationService>(std::make_shared<NoLocationBackend>())));
    // Queued replies are used up first, one for each upload. They do not advance the counter, so
    // after a failure the next accepted photo still gets the next id in line.
    h.server.on("POST", "/api/v1/concrete-trips/t1/media", [this](const RecordedRequest&) {
      if (!uploadReplies.empty()) {
        LoopbackReply reply = uploadReplies.front();
        uploadReplies.erase(uploadReplies.begin());
        return reply;
      }
      return LoopbackReply::json(201, R"({"media":{"id":"m)" + std::to_string(++uploaded) + R"("}})");
    });
  }

  app::CancelDeliveredSheet& open(app::ConcreteTrip trip = deliveredTrip()) {
    auto& below = show(*Gtk::make_managed<Gtk::Label>("order"));
    fw::spawn(keepAnswer(app::showCancelDeliveredSheet(below, container(), std::move(trip)), result), "sheet: ");
    EXPECT_TRUE(waitShown(app::CancelDeliveredSheet::kKey));
    return *findAs<app::CancelDeliveredSheet>(app::CancelDeliveredSheet::kKey);
  }
  void type(const std::string& text) {
    findAs<app::FleetFormInput>("cancel-delivered-reason")->setText(text);
    // Lets the change reach the status text and the submit button before a test reads them.
    ui_test::pumpPending();
  }
  bool submitEnabled() { return findAs<Gtk::Button>("cancel-delivered-submit")->get_sensitive(); }
  // Picks the fixture (or nothing) with the gallery button and waits for the upload.
  void addPhoto(bool picksOne = true, const char* button = "cancel-delivered-gallery") {
    answers->push_back(picksOne ? std::optional<std::string>(photo) : std::nullopt);
    // Counted before the press, so the wait below looks for exactly one more upload.
    const std::size_t before = h.server.countOf("POST", "/api/v1/concrete-trips/t1/media");
    // A failed ASSERT in a helper ends only the helper; the calling test goes on.
    ASSERT_TRUE(press(button));
    // The server counts a request before the sheet has dealt with the reply, so the wait also
    // needs the sheet to be no longer busy. A cancelled pick sends nothing and skips the wait.
    const bool sent = !picksOne || waitFor([&] {
      return h.server.countOf("POST", "/api/v1/concrete-trips/t1/media") == before + 1 && sheet() && !sheet()->busy();
    });
    ASSERT_TRUE(sent);
    // One task may remain: the one open() spawned goes on waiting until the sheet closes.
    ASSERT_TRUE(waitFor([] { return fw::detachedTasksRunning() <= 1; }));
    ui_test::pumpPending();
  }
  app::CancelDeliveredSheet* sheet() { return findAs<app::CancelDeliveredSheet>(app::CancelDeliveredSheet::kKey); }
  std::string snack() { return host.snackBars().showing() ? host.snackBars().text().raw() : ""; }

  testsupport::TempDir dir;
  std::string photo;
  std::shared_ptr<std::vector<std::optional<std::string>>> answers =
      std::make_shared<std::vector<std::optional<std::string>>>();
  std::vector<LoopbackReply> uploadReplies;
  int uploaded = 0;
  // Starts with the outer optional empty, which is what tests wait on to see the sheet close.
  std::shared_ptr<std::optional<std::optional<app::CancelDelivered>>> result =
      std::make_shared<std::optional<std::optional<app::CancelDelivered>>>();
};

}  // namespace

TEST(CancelDeliveredSheet, TheReasonNeedsTenCharactersAndAPhoto) {
  CancelRig rig;
  rig.open();
  EXPECT_EQ(rig.textOf("cancel-delivered-status-text"), "Add at least one photo as proof.");
  rig.type("Returned  ");  // ten characters, no photo yet
  EXPECT_FALSE(rig.submitEnabled());
  EXPECT_EQ(rig.textOf("cancel-delivered-status-text"), "Add at least one photo as proof.");
  // With a photo in place, the cases below depend on the reason alone.
  rig.addPhoto();
  EXPECT_EQ(rig.sheet()->mediaIds(), (std::vector<std::string>{"m1"}));
  struct Case {
    const char* name;
    const char* reason;
    bool enabled;
  };
  // The length is taken after trimming and in characters: "  Returned  " is twelve long as typed
  // but falls below ten once trimmed. Nine Arabic letters take 18 bytes in UTF-8, so a count of
  // bytes would let them through.
  for (const Case& c :
       {Case{"nine after trimming", "  Returned  ", false}, Case{"ten", "Returned!!", true},
        Case{"ten Arabic letters", "ابتثجحخدذر", true}, Case{"nine Arabic letters", "ابتثجحخدذ", false}}) {
    SCOPED_TRACE(c.name);
    rig.type(c.reason);
    EXPECT_EQ(rig.submitEnabled(), c.enabled);
  }
}

TEST(CancelDeliveredSheet, TwoPhotosUploadedAtOnceWithTheProofCaptionAndTheResultInOrder) {
  CancelRig rig;
  rig.open();
  // One photo from each source, so the order of the two uploads can be told from captureSource.
  rig.addPhoto(true, "cancel-delivered-camera");
  EXPECT_EQ(rig.textOf("cancel-delivered-status-text"), "1 photo added as proof.");
  rig.addPhoto();
  EXPECT_EQ(rig.textOf("cancel-delivered-status-text"), "2 photos added as proof.");
  // Only the posts are kept, so other requests made by the page can't shift the indexes below.
  const std::vector<RecordedRequest> posts = [&] {
    std::vector<RecordedRequest> found;
    for (const RecordedRequest& r : rig.h.server.requests())
      if (r.method == "POST") found.push_back(r);
    return found;
  }();
  ASSERT_EQ(posts.size(), 2u);
  EXPECT_EQ(formValue(posts[0], "caption"), "Proof: delivered load cancelled");
  EXPECT_EQ(formValue(posts[0], "captureSource"), "camera");
  EXPECT_EQ(formValue(posts[1], "captureSource"), "gallery");
  rig.type("  Concrete refused on site  ");
  ASSERT_TRUE(rig.submitEnabled());
  ASSERT_TRUE(rig.press("cancel-delivered-submit"));
  ASSERT_TRUE(rig.waitFor([&] { return rig.result->has_value(); }));
  ASSERT_TRUE(rig.result->value().has_value());
  // Typed with spaces around it and handed back without them.
  EXPECT_EQ(rig.result->value()->reason, "Concrete refused on site");
  EXPECT_EQ(rig.result->value()->mediaIds, (std::vector<std::string>{"m1", "m2"}));
}

TEST(CancelDeliveredSheet, AFailedUploadOrANoneIdKeepsTheListAndSaysSo) {
  CancelRig rig;
  rig.open();
  rig.addPhoto();
  struct Case {
    const char* name;
    LoopbackReply reply;
  };
  // A success status without an id is treated like a refusal, since the result needs an id for
  // each photo.
  for (const Case& c : {Case{"a refusal", LoopbackReply::json(500, R"({"message":"boom"})")},
                        Case{"no id", LoopbackReply::json(201, R"({})")}}) {
    SCOPED_TRACE(c.name);
    // Clears the message of the previous case, which has the same text and would satisfy the wait
    // below too early.
    rig.host.snackBars().dismiss();
    rig.uploadReplies.push_back(c.reply);
    rig.addPhoto();
    EXPECT_EQ(rig.sheet()->mediaIds(), (std::vector<std::string>{"m1"}));
    EXPECT_TRUE(rig.waitFor([&] { return rig.snack() == "Could not send. Check the connection and retry."; }));
    // The button works again, so the user can retry.
    EXPECT_TRUE(rig.findAs<Gtk::Button>("cancel-delivered-gallery")->get_sensitive());
  }
  // Cancelling the picker changes nothing and says nothing.
  rig.host.snackBars().dismiss();
  // Comparing the total of requests shows that a cancelled pick sends nothing at all.
  const std::size_t posts = rig.h.server.requests().size();
  rig.addPhoto(false);
  EXPECT_EQ(rig.h.server.requests().size(), posts);
  EXPECT_EQ(rig.sheet()->mediaIds(), (std::vector<std::string>{"m1"}));
  EXPECT_EQ(rig.snack(), "");
  // Back closes it without a result.
  ASSERT_TRUE(rig.press("cancel-delivered-back"));
  ASSERT_TRUE(rig.waitFor([&] { return rig.result->has_value(); }));
  // Closed, but with no answer inside.
  EXPECT_FALSE(rig.result->value().has_value());
}

TEST(CancelDeliveredSheet, TheTruckAndVolumeLine) {
  struct Case {
    const char* name;
    std::optional<double> delivered;
    double planned;
    bool truck;
    const char* line;
  };
  // The delivered volume is shown when there is one, else the planned volume. One decimal is kept
  // and a tie goes up, so 7.25 gives 7.3, while a whole number prints without decimals. A trip
  // with no vehicle gets a dash in place of the plate.
  for (const Case& c :
       {Case{"delivered 7.5", 7.5, 8, true, "AB-12 · 7.5 m³"}, Case{"planned 8", std::nullopt, 8, true, "AB-12 · 8 m³"},
        Case{"7.25 rounds up", 7.25, 8, true, "AB-12 · 7.3 m³"},
        Case{"no vehicle", std::nullopt, 6, false, "— · 6 m³"}}) {
    SCOPED_TRACE(c.name);
    app::ConcreteTrip trip = deliveredTrip();
    trip.deliveredVolumeM3 = c.delivered;
    trip.plannedVolumeM3 = c.planned;
    if (!c.truck) trip.vehicle.reset();
    EXPECT_EQ(app::cancelDeliveredTruckLine(trip, "en"), c.line);
  }
  app::ConcreteTrip named = deliveredTrip();
  // Without a plate the line falls back to the vehicle's name.
  named.vehicle->plate.reset();
  EXPECT_EQ(app::cancelDeliveredTruckLine(named, "en"), "Mixer 3 · 7.5 m³");
  // In Arabic the volume sits between the marks U+2068 and U+2069, which isolate its direction so
  // that the number and unit stay together next to the Latin name.
  EXPECT_EQ(app::cancelDeliveredTruckLine(named, "ar"), "Mixer 3 · \u20687.5 م³\u2069");
  CancelRig rig("fr");
  rig.open();
  // The same volume with the decimal comma of French.
  EXPECT_EQ(rig.textOf("cancel-delivered-line"), "AB-12 · 7,5 m³");
  EXPECT_EQ(rig.sheet()->title(), "Annuler le chargement livré · #3");
}
