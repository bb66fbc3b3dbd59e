// The supplier draft's bodies compared as JSON text, the form's field rules, the register
// rows' filters and badge, and the identity of the directory's query values.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>
#include <unordered_map>
#include <vector>

#include "components/office/office_list_frame.h"
#include "data/office/office_suppliers.h"
#include "data/suppliers/directory_records.h"
#include "data/suppliers/item_suppliers.h"
#include "features/supplier_register/supplier_rows.h"

namespace {

using app::office::Supplier;
using app::office::SupplierDraft;
using fw::Json;

// Feeds small JSON texts and hand-filled drafts to the supplier readers and helpers and compares
// what comes back with literal values, with no window and no server. loaded() gives the version 4
// supplier the patch cases start from: each case edits its own draft of it and compares that draft
// with the untouched record. Bodies are compared as dumped text, so the order of the keys counts
// as well as their values. The other tests build their own input, so the tests can run in any
// order.
Supplier loaded() {
  return Supplier::fromJson(Json::parse(R"({"id": "s1", "name": "Atlas", "code": "F-1", "taxId": "0016",
    "phone": "021", "categories": ["fuel", "parts", "chemicals"], "paymentTermsDays": 30, "notes": "n",
    "isActive": true, "version": 4})"));
}

// fields() writes every key, with null for a blank one, while toCreateJson() leaves the nulls out.
// Text is trimmed on the way, and the categories come out in the draft's own order: picked as
// other, parts, they are written as parts, other.
TEST(SupplierDraft, FieldsAndTheCreateBody) {
  SupplierDraft draft;
  draft.name = "  Sud Pièces ";
  draft.email = " ventes@sud.dz ";
  draft.categories = {"other", "parts"};
  EXPECT_EQ(
      draft.fields().dump(),
      R"({"name":"Sud Pièces","code":null,"taxId":null,"registryNumber":null,"phone":null,"email":"ventes@sud.dz",)"
      R"("address":null,"contactName":null,"categories":["parts","other"],"paymentTermsDays":null,"notes":null})");
  EXPECT_EQ(draft.toCreateJson("org-1").dump(),
            R"({"orgId":"org-1","name":"Sud Pièces","email":"ventes@sud.dz","categories":["parts","other"]})");
  SupplierDraft bare;
  bare.name = "X";
  bare.isActive = false;
  EXPECT_EQ(bare.toCreateJson(std::nullopt).dump(), R"({"name":"X","categories":[]})")
      << "categories always, never isActive, no orgId unknown";
  // An empty organisation id counts as an unknown one, so no "orgId":"" is sent.
  EXPECT_EQ(bare.toCreateJson(std::string()).dump(), R"({"name":"X","categories":[]})");
  // The name is judged after trimming, so three spaces are no name.
  bare.name = "   ";
  EXPECT_FALSE(bare.isValid());
}

// patchFrom() writes a key only where the draft differs from the loaded record, and always adds
// expectedVersion, here the 4 of loaded(). An emptied field is sent as null, since leaving its key
// out would mean that it had not changed.
TEST(SupplierDraft, PatchFromTheLoadedSupplier) {
  const Supplier before = loaded();
  struct Case {
    const char* what;
    // A plain function pointer is enough because the lambdas below capture nothing; an edit can
    // work only on the draft it is given.
    void (*edit)(SupplierDraft&);
    const char* patch;
  };
  const Case cases[] = {
      {"nothing changed", [](SupplierDraft&) {}, R"({"expectedVersion":4})"},
      {"the order of the categories only",
       [](SupplierDraft& d) {
         // The loaded order is fuel, parts, chemicals. The same three codes in another order are
         // no change, so the key stays out of the patch.
         d.categories = {"chemicals", "parts", "fuel"};
       },
       R"({"expectedVersion":4})"},
      {"the code cleared", [](SupplierDraft& d) { d.code = "  "; }, R"({"code":null,"expectedVersion":4})"},
      {"the terms emptied", [](SupplierDraft& d) { d.paymentTermsDays.reset(); },
       R"({"paymentTermsDays":null,"expectedVersion":4})"},
      {"a category picked keeps the other code", [](SupplierDraft& d) { d.categories.push_back("services"); },
       R"({"categories":["parts","fuel","services","chemicals"],"expectedVersion":4})"},
      {"a category dropped",
       [](SupplierDraft& d) {
         // A changed list is sent whole, not as the one code removed, and is put in order again:
         // chemicals, parts is written as parts, chemicals.
         d.categories = {"chemicals", "parts"};
       },
       R"({"categories":["parts","chemicals"],"expectedVersion":4})"},
      {"deactivated", [](SupplierDraft& d) { d.isActive = false; }, R"({"isActive":false,"expectedVersion":4})"},
      {"a name and an e-mail",
       [](SupplierDraft& d) {
         // The e-mail is set before the name, yet the patch lists the name first: the keys follow
         // the draft's field order, not the order of the edits.
         d.email = "a@b.dz";
         d.name = "Atlas SARL";
       },
       R"({"name":"Atlas SARL","email":"a@b.dz","expectedVersion":4})"},
  };
  for (const Case& c : cases) {
    // A fresh draft for each case keeps the edits from adding up.
    SupplierDraft draft = SupplierDraft::of(before);
    c.edit(draft);
    EXPECT_EQ(draft.patchFrom(before).dump(), c.patch) << c.what;
  }
  SupplierDraft created;
  created.name = "N";
  created.paymentTermsDays.reset();
  EXPECT_FALSE(created.toCreateJson("o").contains("paymentTermsDays")) << "emptied terms on a create: no key";
}

TEST(SupplierDraft, FieldRules) {
  // An empty address passes because the field is optional. "a@b" fails for want of a dot in the
  // domain, the others for a space or a second @.
  const std::vector<std::pair<std::string, bool>> emails{
      {"", true}, {"a@b", false}, {"a b@c.d", false}, {"a@b@c.d", false}, {"a@b.c", true}};
  for (const auto& [text, passes] : emails)
    EXPECT_EQ(!app::office::supplierEmailError(text).has_value(), passes) << text;
  // Both ends are allowed, 0 and 365; 366 and -1 are the first values outside.
  const std::vector<std::pair<std::string, bool>> terms{{"", true},     {"0", true},   {"365", true},
                                                        {"366", false}, {"-1", false}, {"abc", false}};
  for (const auto& [text, passes] : terms) {
    // The rule returns the key of a message, not its text, so the check holds in any language.
    const auto error = app::office::supplierTermsError(text);
    EXPECT_EQ(!error.has_value(), passes) << text;
    if (error) {
      EXPECT_EQ(*error, "offTermsInvalid");
    }
  }
  EXPECT_EQ(app::office::supplierEmailError("a@b").value_or(""), "offEmailInvalid");
}

// Reading is lenient: a missing count becomes 0, an amount sent as text ("1500") becomes a number,
// and a missing rate stays apart from a rate of zero and shows as a dash. 0.926 is rounded to 93
// %.
TEST(SupplierDetail, ReadFromTheAnswer) {
  const auto detail = app::office::SupplierDetail::fromJson(Json::parse(R"({"supplier": {"id": "s1", "name": "A"},
    "stats": {"orders": 12, "onTimeRate": 0.926, "totalOrdered": "1500"},
    "evaluations": [{"id": "e1", "score": 3.75, "delivery": 4, "comment": "  bien "}, 7, {"id": "e2"}]})"));
  EXPECT_EQ(detail.supplier.name, "A");
  EXPECT_EQ(detail.stats.orders, 12);
  EXPECT_EQ(detail.stats.openOrders, 0);
  EXPECT_EQ(app::office::supplierRateText(detail.stats.onTimeRate), "93 %");
  EXPECT_EQ(app::office::supplierRateText(detail.stats.acceptedRate), "\u2014");
  EXPECT_EQ(detail.stats.totalOrdered, 1500.0);
  ASSERT_EQ(detail.evaluations.size(), 2u) << "an element that is no object is skipped";
  EXPECT_EQ(detail.evaluations[0].comment, "bien");
  EXPECT_EQ(detail.evaluations[1].score, 0);
  EXPECT_EQ(app::office::SupplierDetail::fromJson(Json::parse(R"({"id": "s2", "name": "B"})")).supplier.id, "s2")
      << "the answer itself without a supplier object";
}

// The status, the category and the search must all match, and an empty category or search lets
// every row through. The search is trimmed and ignores case, so "  VENTES@ " finds b by its
// e-mail. The registry number and the address are not searched: "rc-9" and "rue" find nothing
// although c and b hold them.
TEST(SupplierRows, FilterAndBadge) {
  const std::vector<Supplier> suppliers = Supplier::parseList(Json::parse(R"({"suppliers": [
    {"id": "a", "name": "Atlas", "code": "F-1", "categories": ["fuel", "parts"], "rating": 4},
    {"id": "b", "name": "Béton", "email": "ventes@beton.dz", "address": "rue atlas", "categories": ["materials"]},
    {"id": "c", "name": "Chimie", "taxId": "NIF-77", "contactName": "Nadia", "isActive": false, "registryNumber": "RC-9"}]})"));
  std::vector<app::office::OfficeListRow> rows;
  // The rows stay in a named vector because the filter hands back pointers, not copies.
  for (const Supplier& s : suppliers) rows.push_back(app::office::supplierListRow(s, "en"));
  struct Case {
    const char* status;
    const char* category;
    const char* search;
    std::vector<std::string> ids;
  };
  const Case cases[] = {
      {"active", "", "", {"a", "b"}}, {"inactive", "", "", {"c"}},     {"all", "", "", {"a", "b", "c"}},
      {"all", "parts", "", {"a"}},    {"all", "materials", "", {"b"}}, {"all", "", "  VENTES@ ", {"b"}},
      {"all", "", "nif-77", {"c"}},   {"all", "", "nadia", {"c"}},     {"all", "", "f-1", {"a"}},
      {"all", "", "rc-9", {}},        {"all", "", "rue", {}},          {"active", "", "chimie", {}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> ids;
    for (const auto* row :
         app::office::officeFilterRows(rows, c.search, {{"status", c.status}, {"category", c.category}}))
      ids.push_back(row->id);
    EXPECT_EQ(ids, c.ids) << c.status << " " << c.category << " '" << c.search << "'";
  }
  EXPECT_EQ(app::office::supplierSubtitle("en", suppliers[0]), "F-1 · Fuel, Parts");
  // With neither code nor categories the subtitle is empty, with no separator left over.
  Supplier bare;
  EXPECT_EQ(app::office::supplierSubtitle("en", bare), "");
  EXPECT_EQ(app::office::ratingText(4, "en"), "4.0");
  EXPECT_EQ(app::office::ratingText(3.76, "en"), "3.8");
  // 3.25 is exact in binary, so this case pins the tie: it goes up to 3.3, where printf's usual
  // rounding to even would give 3.2.
  EXPECT_EQ(app::office::ratingText(3.25, "en"), "3.3");
  EXPECT_EQ(app::office::ratingText(3.1, "fr"), "3,1") << "the language's decimal mark";
  EXPECT_EQ(app::office::ratingText(4, "fr"), "4,0");
  EXPECT_EQ(app::office::ratingText(3.76, "ar"), "\u20663.8\u2069") << "isolated in Arabic";
  // The initial is a whole visible character: e followed by U+0301 keeps its accent though it is
  // two code points. Arabic has no capitals and stays as it is, and an empty name gives "?".
  const std::vector<std::pair<std::string, std::string>> initials{
      {"atlas", "A"}, {"élan", "É"}, {"e\u0301lan", "E\u0301"}, {"عمار", "ع"}, {"", "?"}};
  for (const auto& [name, initial] : initials) EXPECT_EQ(app::office::supplierInitial(name), initial) << name;
}

// Equality leaves out the limit but counts the offset and the exact text, case included. The
// queries serve as keys of a hash map, so two equal ones must also hash alike, or the map could
// hold both.
TEST(DirectoryQueries, Identity) {
  using app::suppliers::CrossOfferQuery;
  using app::suppliers::DirectoryQuery;
  DirectoryQuery a;
  a.q = "abc";
  DirectoryQuery bigger = a;
  bigger.limit = 200;
  EXPECT_EQ(a, bigger);
  EXPECT_EQ(std::hash<DirectoryQuery>()(a), std::hash<DirectoryQuery>()(bigger));
  DirectoryQuery next = a;
  next.offset = 50;
  EXPECT_NE(a, next);
  DirectoryQuery upper = a;
  upper.q = "ABC";
  EXPECT_NE(a, upper);
  // The two differ in their second and last values and still count as one query; only the item id
  // sets the third one apart.
  const CrossOfferQuery one{"i1", "", true, 50};
  const CrossOfferQuery other{"i1", "x", true, 10};
  EXPECT_EQ(one, other);
  EXPECT_EQ(std::hash<CrossOfferQuery>()(one), std::hash<CrossOfferQuery>()(other));
  EXPECT_NE(one, (CrossOfferQuery{"i2", "", true, 50}));
  std::unordered_map<CrossOfferQuery, int> entries;
  ++entries[one];
  ++entries[other];
  EXPECT_EQ(entries.size(), 1u) << "one entry for two queries of one stock item";
}

}  // namespace
