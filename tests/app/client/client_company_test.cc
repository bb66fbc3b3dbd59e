// The company screen and its prompt under Xvfb over a loopback backend, with a fake picture
// picker: when the prompt shows, the name rule, the seed, the picture's MIME type, the
// fields a reading fills and marks, the photo card's flag and which actions a running read
// or save leaves enabled.
#include <glibmm/fileutils.h>
#include <gtest/gtest.h>
#include <gtkmm/textview.h>

#include <nlohmann/json.hpp>

#include "client_rig.h"
#include "data/client/client_providers.h"
#include "features/client/client_company_prompt.h"
#include "features/client/client_company_screen.h"
#include "features/client/client_paper_picker.h"

using namespace clienttest;
using fw::Json;

namespace {

const char* kMe = "/api/v1/client/me";
const char* kCompany = "/api/v1/client/me/company";
const char* kRead = "/api/v1/client/me/company/read";

std::string profileWith(const Json& customer, bool reader = true) {
  return Json{{"customer", customer}, {"organization", {{"name", "Est"}}}, {"companyReader", reader}}.dump();
}

struct CompanyRig : ClientRig {
  // The picker gives a file named `pictureName` holding a few bytes, or none when empty.
  explicit CompanyRig(std::string pictureName = "paper.jpg") {
    // The bytes are the same for any name, so two pictures differ by their names alone. An empty
    // name writes no file and leaves picture empty, which pick answers as a cancelled choice.
    if (!pictureName.empty()) {
      picture = cache.path() + "/" + pictureName;
      Glib::file_set_contents(picture, "JPEGDATA");
    }
    // The override keeps a pointer to this rig, so the rig must not be copied or moved while its
    // container is in use.
    h.extraOverrides.push_back(app::clientPaperPickerProvider.overrideWithValue(
        [this](fw::ImageSource source) { return pick(this, source); }));
  }
  void open() {
    // The route is pushed before the screen is shown, so that a successful save can step back to
    // "/client" while a refused one leaves "/client/company" as the path.
    router->push("/client/company");
    show(*Gtk::make_managed<app::ClientCompanyScreen>(container(), *router));
  }
  // The rig is a parameter because parameters are copied into the coroutine's frame, while the
  // captures of a lambda coroutine would be gone once the lambda is. The source is noted before
  // the empty check, so a cancelled pick is recorded too.
  static fw::Task<std::optional<std::string>> pick(CompanyRig* self, fw::ImageSource source) {
    self->sources.push_back(source);
    if (self->picture.empty()) co_return std::nullopt;
    co_return self->picture;
  }
  Json lastBody(const std::string& method, const std::string& to) {
    const auto all = sent(method, to);
    return all.empty() ? Json() : Json::parse(all.back().body);
  }

  std::string picture;
  std::vector<fw::ImageSource> sources;
};

}  // namespace

TEST(ClientCompanyPrompt, ShowsOnlyWhileTheCompanyIsIncomplete) {
  // The first case has the three details that make a company complete; each of the others drops
  // one, and that one is enough to bring the prompt.
  const struct {
    const char* name;
    Json customer;
    bool shown;
  } cases[] = {
      {"register, tax number and contact phone",
       {{"commercialRegistration", "RC"}, {"taxId", "NIF"}, {"contactPhone", "05"}},
       false},
      {"without the tax number", {{"commercialRegistration", "RC"}, {"contactPhone", "05"}}, true},
      {"without any phone", {{"commercialRegistration", "RC"}, {"taxId", "NIF"}}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ClientRig rig;
    rig.h.server.on("GET", kMe, LoopbackReply::json(200, profileWith(c.customer)));
    rig.show(*Gtk::make_managed<app::ClientCompanyPrompt>(rig.container(), *rig.router));
    // The prompt's absence would prove nothing before the profile has loaded, so both outcomes are
    // checked after it.
    ASSERT_TRUE(rig.waitFor([&] { return rig.container().read(app::clientProfileProvider).hasValue(); }));
    ui_test::pumpPending();
    if (c.shown) {
      ASSERT_TRUE(rig.waitShown(app::ClientCompanyPrompt::kKey));
      EXPECT_EQ(rig.textOf("client-company-prompt-title"), "Complete your company details");
      ASSERT_TRUE(rig.press(app::ClientCompanyPrompt::kKey));
      EXPECT_EQ(rig.path(), "/client/company");
    } else {
      EXPECT_FALSE(rig.shows(app::ClientCompanyPrompt::kKey));
    }
  }
}

TEST(ClientCompanyScreen, TheNameMustHaveTwoCharacters) {
  // The length counts after trimming: "  A " is one character as judged, while " AB " passes and
  // is sent as AB. Without a name the field is seeded with a dash, which is refused too: it is a
  // single character, though three bytes in UTF-8.
  const struct {
    const char* name;
    Json customer;
    const char* typed;  // nullptr: as seeded
    const char* seeded;
    bool sent;
  } cases[] = {
      {"one character", {{"name", "Amrani"}}, "  A ", "Amrani", false},
      {"two characters", {{"name", "Amrani"}}, " AB ", "Amrani", true},
      {"no name at all", Json::object(), nullptr, "—", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CompanyRig rig;
    rig.h.server.on("GET", kMe, LoopbackReply::json(200, profileWith(c.customer)));
    rig.h.server.on("PATCH", kCompany, LoopbackReply::json(200, R"({"customer": {"name": "AB"}})"));
    rig.open();
    ASSERT_TRUE(rig.waitShown("co-name-entry"));
    EXPECT_EQ(rig.entryText("co-name-entry"), c.seeded);
    if (c.typed) rig.type("co-name-entry", c.typed);
    // Fifteen digits, so the tax number passes its own rule and a refusal here can come from the
    // name alone. The blanks around it are gone in the body below.
    rig.type("co-taxId-entry", " 000216001234567 ");
    ASSERT_TRUE(rig.press("co-save"));
    if (!c.sent) {
      EXPECT_TRUE(rig.waitSnack("Write the company name."));
      EXPECT_TRUE(rig.sent("PATCH", kCompany).empty());
      EXPECT_EQ(rig.path(), "/client/company");
      continue;
    }
    ASSERT_TRUE(rig.waitSnack("Saved"));
    EXPECT_EQ(rig.path(), "/client");
    ASSERT_EQ(rig.sent("PATCH", kCompany).size(), 1u);
    // The form sends its ten fields in this order, with the untouched ones as empty strings rather
    // than left out.
    EXPECT_EQ(
        rig.sent("PATCH", kCompany)[0].body,
        R"({"name":"AB","commercialRegistration":"","taxId":"000216001234567","statisticalIdentifier":"","taxArticle":"",)"
        R"("address":"","phone":"","email":"","contactName":"","contactPhone":""})");
  }
}

// A tax number or a phone that cannot be one is refused beside its field and nothing is
// sent; corrected, the message goes and the form is sent as typed.
TEST(ClientCompanyScreen, ATaxNumberOrAPhoneThatCannotBeOneIsRefusedBesideItsField) {
  // Spaces are allowed in the right values: "0002 1600 1234 567" has 4 + 4 + 4 + 3 = 15 digits and
  // passes. "12" is refused as a phone though it is made of digits.
  const struct {
    const char* field;
    const char* wrong;
    const char* right;
    const char* message;
  } cases[] = {
      {"taxId", "NIF-1", "0002 1600 1234 567", "The tax number (NIF) has 15 digits."},
      {"phone", "call me", "0550 12 34 56", "Write a phone number, such as 0550 12 34 56 or +213 550 12 34 56."},
      {"contactPhone", "12", "+213 550 12 34 56", "Write a phone number, such as 0550 12 34 56 or +213 550 12 34 56."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.field);
    CompanyRig rig;
    rig.h.server.on("GET", kMe, LoopbackReply::json(200, profileWith({{"name", "Amrani"}})));
    rig.h.server.on("PATCH", kCompany, LoopbackReply::json(200, "{}"));
    rig.open();
    const std::string field = std::string("co-") + c.field;
    // Typing waits for the profile's name to appear, as a seed that came later could replace what
    // was typed.
    ASSERT_TRUE(rig.waitFor([&] { return rig.entryText("co-name-entry") == "Amrani"; }));
    rig.type(field + "-entry", c.wrong);
    ASSERT_TRUE(rig.press("co-save"));
    EXPECT_EQ(rig.textOf(field + "-error"), c.message);
    // Lets pending work run, so that a request started by the press would have its chance to show
    // before the check.
    ui_test::pumpPending();
    EXPECT_TRUE(rig.sent("PATCH", kCompany).empty());
    rig.type(field + "-entry", c.right);
    // The message goes with the typing itself, before the next press of save.
    EXPECT_EQ(rig.textOf(field + "-error"), "");
    ASSERT_TRUE(rig.press("co-save"));
    ASSERT_TRUE(rig.waitFor([&] { return rig.sent("PATCH", kCompany).size() == 1u; }));
    EXPECT_EQ(rig.lastBody("PATCH", kCompany)[c.field].get<std::string>(), c.right);
  }
}

// The head office address takes several lines, and they are sent as typed.
TEST(ClientCompanyScreen, TheAddressIsAnAreaOfSeveralLines) {
  CompanyRig rig;
  rig.h.server.on("GET", kMe, LoopbackReply::json(200, profileWith({{"name", "Amrani"}})));
  rig.h.server.on("PATCH", kCompany, LoopbackReply::json(200, "{}"));
  rig.open();
  ASSERT_TRUE(rig.waitFor([&] { return rig.entryText("co-name-entry") == "Amrani"; })) << "seeded first";
  auto* area = rig.findAs<Gtk::TextView>("co-address-area");
  ASSERT_NE(area, nullptr);
  area->get_buffer()->set_text("12 rue Didouche\nHydra, Alger");
  ASSERT_TRUE(rig.press("co-save"));
  ASSERT_TRUE(rig.waitFor([&] { return rig.sent("PATCH", kCompany).size() == 1u; }));
  // The \n in a raw string is a backslash and an n, which is how JSON writes a line break, so the
  // two match as text.
  EXPECT_NE(rig.sent("PATCH", kCompany)[0].body.find(R"("address":"12 rue Didouche\nHydra, Alger")"), std::string::npos)
      << rig.sent("PATCH", kCompany)[0].body;
}

TEST(ClientCompanyScreen, AFailedSaveKeepsTheFormAndShowsTheServersWord) {
  CompanyRig rig;
  // The form lets "x@y" through; the refusal comes from the server, whose message is shown as it
  // stands.
  rig.h.server.on("GET", kMe, LoopbackReply::json(200, profileWith({{"name", "Amrani"}, {"email", "x@y"}})));
  rig.h.server.on("PATCH", kCompany, LoopbackReply::json(422, R"({"message": "Email invalid"})"));
  rig.open();
  ASSERT_TRUE(rig.waitShown("co-save"));
  ASSERT_TRUE(rig.press("co-save"));
  ASSERT_TRUE(rig.waitSnack("Email invalid"));
  // The save button is disabled while the request runs and must come back after a failure, or the
  // customer could not try again with the form they filled.
  EXPECT_TRUE(rig.waitFor([&] { return rig.sensitive("co-save"); }));
  EXPECT_EQ(rig.entryText("co-email-entry"), "x@y");
  EXPECT_EQ(rig.path(), "/client/company");
}

TEST(ClientCompanyScreen, ThePicturesTypeFollowsItsName) {
  // PNG in capitals is still recognised, and an extension with no type of its own here, heic, is
  // sent as image/jpeg.
  const struct {
    const char* file;
    const char* prefix;
  } cases[] = {
      {"RC.PNG", "data:image/png;base64,"},
      {"scan.webp", "data:image/webp;base64,"},
      {"photo.heic", "data:image/jpeg;base64,"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    CompanyRig rig(c.file);
    rig.h.server.on("GET", kMe, LoopbackReply::json(200, profileWith({{"name", "Amrani"}})));
    // readCompanyPaper turns a 422 into an empty map, and the screen answers that with the message
    // awaited below.
    rig.h.server.on("POST", kRead, LoopbackReply::json(422, "{}"));
    rig.open();
    ASSERT_TRUE(rig.press("co-photo-gallery"));
    ASSERT_TRUE(rig.waitSnack("Nothing could be read. Try a sharper photo or type it."));
    // SlBFR0RBVEE= is the base64 of the eight bytes JPEGDATA: the file's bytes go out unchanged,
    // whatever type the prefix gives.
    EXPECT_EQ(rig.lastBody("POST", kRead)["image"].get<std::string>(), std::string(c.prefix) + "SlBFR0RBVEE=");
  }
}

TEST(ClientCompanyScreen, AReadingFillsAndMarksOnlyWhatItNames) {
  CompanyRig rig;
  rig.h.server.on("GET", kMe,
                  LoopbackReply::json(200, profileWith({{"name", "Amrani"}, {"address", "Hydra"}, {"taxId", "OLD"}})));
  // name and taxId replace values already there, the address keeps its own, and iban fills
  // nothing. NIF-9 is put in as read although it does not have 15 digits; that rule is applied on
  // saving.
  rig.h.server.on("POST", kRead,
                  LoopbackReply::json(200, R"({"fields": {"taxId": "NIF-9", "name": "SARL Amrani", "iban": "x"}})"));
  rig.open();
  ASSERT_TRUE(rig.press("co-photo-gallery"));
  ASSERT_TRUE(rig.waitSnack("Filled from the photo. Check, then save."));
  EXPECT_EQ(rig.entryText("co-name-entry"), "SARL Amrani");
  EXPECT_EQ(rig.entryText("co-taxId-entry"), "NIF-9");
  EXPECT_EQ(rig.findAs<Gtk::TextView>("co-address-area")->get_buffer()->get_text().raw(), "Hydra");
  EXPECT_TRUE(rig.shows("co-name-from-photo"));
  EXPECT_TRUE(rig.shows("co-taxId-from-photo"));
  EXPECT_FALSE(rig.shows("co-address-from-photo"));
  EXPECT_EQ(rig.textOf("co-taxId-from-photo"), "Read from the photo — check it");
  EXPECT_EQ(rig.sources, std::vector<fw::ImageSource>{fw::ImageSource::gallery});
}

TEST(ClientCompanyScreen, TheOutcomesOfAReading) {
  // The server's own word is preferred over the general message; it is found under "error" here
  // and under "message" in the failed save above. An empty snack marks the case that expects no
  // request.
  const struct {
    const char* name;
    LoopbackReply reply;
    const char* picture;
    const char* snack;
  } cases[] = {
      {"not offered", LoopbackReply::json(501, "{}"), "a.jpg", "Reading photos is not available. Please type it."},
      {"a failure with the server's word", LoopbackReply::json(500, R"({"error": "down"})"), "a.jpg", "down"},
      {"a failure without a word", LoopbackReply::json(500, "{}"), "a.jpg", "Could not load. Check your connection."},
      {"a cancelled pick", LoopbackReply::json(200, "{}"), "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CompanyRig rig(c.picture);
    rig.h.server.on("GET", kMe, LoopbackReply::json(200, profileWith({{"name", "Amrani"}})));
    rig.h.server.on("POST", kRead, c.reply);
    rig.open();
    ASSERT_TRUE(rig.press("co-photo-camera"));
    if (*c.snack) {
      EXPECT_TRUE(rig.waitSnack(c.snack));
    } else {
      ui_test::pumpPending();
      EXPECT_TRUE(rig.sent("POST", kRead).empty());
    }
    // Whatever the outcome, the photo buttons must come back and the save must be free again.
    EXPECT_TRUE(rig.waitFor([&] { return rig.shows("co-photo-gallery") && rig.sensitive("co-save"); }));
  }
}

TEST(ClientCompanyScreen, NoPhotoCardWithoutTheReader) {
  CompanyRig rig;
  rig.h.server.on("GET", kMe, LoopbackReply::json(200, profileWith({{"name", "Amrani"}}, false)));
  rig.open();
  // The card's absence counts only once the form is up, so the save button is awaited first.
  ASSERT_TRUE(rig.waitShown("co-save"));
  EXPECT_FALSE(rig.shows("co-photo-card"));
  EXPECT_FALSE(rig.shows("co-photo-gallery"));
}

TEST(ClientCompanyScreen, ARunningReadHoldsTheSaveAndARunningSaveNotThePhoto) {
  CompanyRig rig;
  rig.h.server.on("GET", kMe, LoopbackReply::json(200, profileWith({{"name", "Amrani"}})));
  // Held answers keep the read and then the save running for as long as the checks need, without
  // timed delays.
  rig.h.server.on("POST", kRead, LoopbackReply::heldUntilReleased(LoopbackReply::json(200, R"({"fields": {}})")));
  rig.h.server.on("PATCH", kCompany, LoopbackReply::heldUntilReleased(LoopbackReply::json(200, "{}")));
  rig.open();
  ASSERT_TRUE(rig.press("co-photo-gallery"));
  ASSERT_TRUE(rig.waitShown("coReading"));
  // A read hides the photo button and disables the save, since the fields may still change; a
  // running save disables the save button but leaves the photo buttons usable.
  EXPECT_FALSE(rig.sensitive("co-save"));
  EXPECT_FALSE(rig.shows("co-photo-gallery"));
  // releaseHeld gives the number of answers it let go. It is asked again until that is 1, because
  // the request may not have reached the server yet.
  ASSERT_TRUE(rig.waitFor([&] { return rig.h.server.releaseHeld() == 1; }));
  ASSERT_TRUE(rig.waitFor([&] { return rig.sensitive("co-save"); }));

  ASSERT_TRUE(rig.press("co-save"));
  ASSERT_TRUE(rig.waitFor([&] { return rig.sent("PATCH", kCompany).size() == 1; }));
  EXPECT_FALSE(rig.sensitive("co-save"));
  EXPECT_TRUE(rig.shows("co-photo-gallery"));
  EXPECT_TRUE(rig.sensitive("co-photo-gallery"));
  EXPECT_TRUE(rig.sensitive("co-photo-camera"));
  ASSERT_TRUE(rig.waitFor([&] { return rig.h.server.releaseHeld() == 1; }));
  EXPECT_TRUE(rig.waitSnack("Saved"));
}

TEST(ClientCompanyScreen, AFailedProfileOffersARetry) {
  CompanyRig rig;
  // The first load fails and the second succeeds, so the form appearing after the press shows that
  // the retry asks for the profile again.
  rig.h.server.on("GET", kMe,
                  testsupport::LoopbackServer::sequence(
                      {LoopbackReply::json(500, "{}"), LoopbackReply::json(200, profileWith({{"name", "Amrani"}}))}));
  rig.open();
  ASSERT_TRUE(rig.waitShown("client-company-retry"));
  EXPECT_FALSE(rig.shows("co-save"));
  ASSERT_TRUE(rig.press("client-company-retry"));
  ASSERT_TRUE(rig.waitShown("co-save"));
  EXPECT_EQ(rig.entryText("co-name-entry"), "Amrani");
}
