// The silos: their levels, their movements with one delivery note photo, a new silo and
// a restock from a supplier's delivery.
#include "demo_plant.h"

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <glib.h>

#include <string>
#include <vector>

#include "support/form_parts.h"

namespace demo {

namespace {

// Stamped as the author on restocks and receipts recorded while the backend runs; the seeded rows
// carry their own name, or null for production.
constexpr const char* kUser = "Demo Dispatcher";

// A delivery note photo of 640 × 400: a pale sheet with a darker heading band and lines.
std::string receiptPng() {
  // RGB without alpha at 8 bits a channel means three bytes per pixel, hence the x * 3 below.
  GdkPixbuf* pixbuf = gdk_pixbuf_new(GDK_COLORSPACE_RGB, false, 8, 640, 400);
  // Rows may be padded, so a row is found by the stride and not by 640 × 3 = 1920 bytes.
  const int stride = gdk_pixbuf_get_rowstride(pixbuf);
  guchar* pixels = gdk_pixbuf_get_pixels(pixbuf);
  for (int y = 0; y < 400; ++y)
    for (int x = 0; x < 640; ++x) {
      guchar* p = pixels + y * stride + x * 3;
      const bool band = y < 70;
      // Rules repeat every 40 rows and are three rows thick, such as y = 150, 151 and 152. The
      // first has just rows 111 and 112, because y = 110 itself is excluded.
      const bool line = y > 110 && (y - 110) % 40 < 3 && x > 40 && x < 600;
      const guchar shade = band ? 60 : line ? 120 : 240;
      // The three channels give (60, 90, 140) for the band, (120, 120, 120) for a rule and (240,
      // 240, 230) for the paper, whose blue is lowered by 10 to warm it.
      p[0] = shade;
      p[1] = band ? 90 : shade;
      p[2] = band ? 140 : shade - (line ? 0 : 10);
    }
  gchar* buffer = nullptr;
  gsize size = 0;
  gdk_pixbuf_save_to_buffer(pixbuf, &buffer, &size, "png", nullptr, nullptr);
  // The size is passed because PNG data contains zero bytes, which would otherwise end the string
  // early. The copy must be made before g_free; a null buffer is never handed to the string
  // constructor.
  std::string bytes(buffer ? buffer : "", size);
  g_free(buffer);
  g_object_unref(pixbuf);
  return bytes;
}

void seedStock(Plant& plant) {
  // s1 starts at 12 under its threshold of 15, while s3 sits well above its own; s2 and s4 show
  // materials that have no threshold at all.
  plant.materials = {
      {{"id", "s1"},
       {"name", "Ciment CPJ 42.5"},
       {"kind", "cement"},
       {"unit", "t"},
       {"capacity", 80},
       {"level", 12},
       {"lowThreshold", 15}},
      {{"id", "s2"}, {"name", "Sable 0/3"}, {"kind", "sand"}, {"unit", "t"}, {"capacity", 200}, {"level", 150}},
      {{"id", "s3"},
       {"name", "Gravier 8/15"},
       {"kind", "gravel"},
       {"unit", "t"},
       {"capacity", 250},
       {"level", 96.5},
       {"lowThreshold", 40}},
      {{"id", "s4"},
       {"name", "Adjuvant SP"},
       {"kind", "admixture"},
       {"unit", "l"},
       {"capacity", 5000},
       {"level", 1800}}};
  // One past s4, so the first material added gets the id s5.
  plant.nextMaterial = 5;
  const std::time_t now = std::time(nullptr);
  // Newest first, and the figures chain: the adjustment leaves 5, the restock of 25 makes 30, and
  // the consumption of 18 leaves 12, which is the level given to s1 above. Change one and the
  // others must follow.
  plant.movements["s1"] = {{{"id", "mv3"},
                            {"kind", "consumption"},
                            {"quantity", -18},
                            {"levelAfter", 12},
                            {"createdAt", isoAt(now - 3 * 3600)},
                            {"createdByName", nullptr},
                            {"note", "Production du matin"}},
                           {{"id", "mv2"},
                            {"kind", "restock"},
                            {"quantity", 25},
                            {"levelBefore", 5},
                            {"levelAfter", 30},
                            {"createdAt", isoAt(now - 26 * 3600)},
                            {"createdByName", "Amine Kaci"},
                            {"receiptNumber", "LCB-88120"},
                            {"supplierName", "Lafarge Biskria"},
                            {"hasReceiptPhoto", true}},
                           {{"id", "mv1"},
                            {"kind", "adjustment"},
                            {"quantity", -2.5},
                            {"levelAfter", 5},
                            {"createdAt", isoAt(now - 50 * 3600)},
                            {"createdByName", "Amine Kaci"},
                            {"note", "Inventaire"}}};
  // Photos are keyed by movement id, and mv2 is the seeded movement that announces one with
  // hasReceiptPhoto.
  plant.photos["mv2"] = receiptPng();
  // Receipts are keyed by their number, so sending LCB-88120 again is answered with a 409 that
  // shows this entry.
  plant.receipts["LCB-88120"] = {{"enteredBy", "Amine Kaci"},
                                 {"enteredAt", isoAt(now - 26 * 3600)},
                                 {"material", "Ciment CPJ 42.5"},
                                 {"quantity", 25},
                                 {"unit", "t"}};
  plant.nextMovement = 4;
}

// Every check comes before the first change, so a refused restock leaves the level, movements,
// photos and receipts as they were.
LoopbackReply restock(Plant& plant, Json& material, const RecordedRequest& request) {
  const std::vector<testsupport::FormPart> parts = testsupport::formPartsOf(request);
  const testsupport::FormPart* quantityPart = testsupport::partNamed(parts, "quantity");
  const testsupport::FormPart* numberPart = testsupport::partNamed(parts, "receiptNumber");
  const testsupport::FormPart* supplierPart = testsupport::partNamed(parts, "supplierName");
  const testsupport::FormPart* file = testsupport::partNamed(parts, "file");
  if (!file || file->bytes.empty()) return refusal(400, "receipt_photo_required");
  const std::string number = numberPart ? numberPart->bytes : "";
  // atof gives 0 for text that is not a number, so a missing, unreadable or negative quantity ends
  // in the same refusal.
  const double quantity = quantityPart ? std::atof(quantityPart->bytes.c_str()) : 0;
  if (number.empty() || quantity <= 0) return refusal(400, "invalid_receipt");
  // The receipts belong to the plant and not to one material, so a number used for cement is
  // refused for sand too.
  if (const auto used = plant.receipts.find(number); used != plant.receipts.end())
    return refusal(409, "receipt_already_used", {{"existing", used->second}});
  // Read before the level is raised, since the movement reports both sides: 12 plus a delivery of
  // 20 gives levelBefore 12 and levelAfter 32.
  const double before = numberOf(material, "level");
  material["level"] = before + quantity;
  const std::string id = "mv" + std::to_string(plant.nextMovement++);
  Json movement{{"id", id},
                {"kind", "restock"},
                {"quantity", quantity},
                {"levelBefore", before},
                {"levelAfter", before + quantity},
                {"createdAt", isoNow()},
                {"createdByName", kUser},
                {"receiptNumber", number},
                {"hasReceiptPhoto", true}};
  if (supplierPart) movement["supplierName"] = supplierPart->bytes;
  auto& list = plant.movements[textOf(material, "id")];
  // Inserted at the front to keep the newest-first order of the seeded movements.
  list.insert(list.begin(), movement);
  // Stored under the movement's id, which is what the receipt-photo path looks up.
  plant.photos[id] = file->bytes;
  // This entry is what makes a second delivery with the same number fail.
  plant.receipts[number] = {{"enteredBy", kUser},
                            {"enteredAt", movement["createdAt"]},
                            {"material", material["name"]},
                            {"quantity", quantity},
                            {"unit", material["unit"]}};
  return LoopbackReply::json(201, Json{{"movement", movement}}.dump());
}

}  // namespace

// The handlers each hold a copy of the shared pointer, so the plant lives on after this function
// returns and they all see the same stock.
void addPlantStock(LoopbackServer& server, const std::string& api, std::shared_ptr<Plant> plant) {
  seedStock(*plant);
  server.on("GET", api + "/plant/materials", [plant](const RecordedRequest&) {
    return LoopbackReply::json(200, Json{{"materials", plant->materials}}.dump());
  });
  server.on("POST", api + "/plant/materials", [plant](const RecordedRequest& request) {
    Json body = bodyOf(request);
    if (textOf(body, "name").empty() || numberOf(body, "capacity") <= 0) return refusal(400, "invalid_material");
    Json material{{"id", "s" + std::to_string(plant->nextMaterial++)},
                  {"name", body["name"]},
                  {"kind", textOf(body, "kind")},
                  {"unit", textOf(body, "unit")},
                  {"capacity", body["capacity"]},
                  {"level", numberOf(body, "level")}};
    // Copied when sent and otherwise left out, as for the seeded materials without a threshold.
    if (body.contains("lowThreshold")) material["lowThreshold"] = body["lowThreshold"];
    plant->materials.push_back(material);
    return LoopbackReply::json(201, Json{{"material", material}}.dump());
  });
  server.on("*", api + "/plant/materials/*", [plant](const RecordedRequest& request) {
    // The prefix is written out here and in the movements handler, so `api` has to be "/api/v1"
    // for the pieces to line up. "/api/v1/plant/materials/s1/restock" gives "s1" and "restock".
    const auto pieces = segmentsAfter(request.path, "/api/v1/plant/materials/");
    // Points into the plant's own list, so the level that restock changes is the one the materials
    // list returns.
    Json* material = pieces.size() == 2 ? plant->material(pieces[0]) : nullptr;
    if (!material) return unknown(request);
    if (request.method == "GET" && pieces[1] == "movements")
      return LoopbackReply::json(200, Json{{"movements", plant->movements[pieces[0]]}}.dump());
    if (request.method == "POST" && pieces[1] == "restock") return restock(*plant, *material, request);
    return unknown(request);
  });
  server.on("GET", api + "/plant/movements/*", [plant](const RecordedRequest& request) {
    const auto pieces = segmentsAfter(request.path, "/api/v1/plant/movements/");
    const auto photo = pieces.size() == 2 ? plant->photos.find(pieces[0]) : plant->photos.end();
    // The end() test comes first: with a path of another shape, pieces[1] might not exist.
    if (photo == plant->photos.end() || pieces[1] != "receipt-photo") return unknown(request);
    LoopbackReply reply = LoopbackReply::json(200, photo->second);
    // JPEG data starts with the bytes FF D8; anything else is announced as PNG, the format of the
    // seeded photo. rfind with position 0 tests the start alone.
    reply.contentType = photo->second.rfind("\xFF\xD8", 0) == 0 ? "image/jpeg" : "image/png";
    return reply;
  });
}

}  // namespace demo
