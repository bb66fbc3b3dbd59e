/*
 * Translates between C++ values and the JSON of the printing channel. Each request builds its
 * arguments, awaits channel_.invoke() and checks the type of the answer before converting it. An
 * answer of the wrong type throws std::runtime_error, while an error from the channel passes
 * through as it is. Printer entries are read more leniently: a missing detail gets a default
 * instead of failing the list.
 */
#include "channels/printing_client.h"

#include <engine/plugin_channels.h>

#include "pdf/page_size.h"

#include <cstdint>
#include <stdexcept>

namespace fw {

namespace {

using nlohmann::json;

// Sent as a JSON binary value because PDF bytes are in general not valid UTF-8, which a JSON
// string must be. Copying into std::uint8_t turns a negative char back into its byte, -1 into 255.
json documentValue(const std::string& pdf) { return json::binary(std::vector<std::uint8_t>(pdf.begin(), pdf.end())); }

// A missing member and one of another type both read as empty text.
std::string textMember(const json& object, const char* key) {
  auto it = object.find(key);
  return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// `fallback` stands in for a missing member and for one that is not a boolean, such as 0 or
// "true".
bool boolMember(const json& object, const char* key, bool fallback) {
  auto it = object.find(key);
  return it != object.end() && it->is_boolean() ? it->get<bool>() : fallback;
}

// A printer counts as available unless the entry says otherwise, and as the default only when the
// entry says so.
PrintingClient::Printer printerOf(const json& entry) {
  PrintingClient::Printer printer;
  printer.name = textMember(entry, "name");
  printer.url = textMember(entry, "url");
  printer.isDefault = boolMember(entry, "isDefault", false);
  printer.location = textMember(entry, "location");
  printer.comment = textMember(entry, "comment");
  printer.model = textMember(entry, "model");
  printer.available = boolMember(entry, "available", true);
  return printer;
}

// Carries the six numbers over in points, unconverted; the keys are part of what the service
// reads.
json formatValue(const PrintingClient::PageFormat& format) {
  json value = json::object();
  value["width"] = format.width;
  value["height"] = format.height;
  value["marginTop"] = format.marginTop;
  value["marginRight"] = format.marginRight;
  value["marginBottom"] = format.marginBottom;
  value["marginLeft"] = format.marginLeft;
  return value;
}

// Strict where boolMember() is lenient: false has a meaning of its own to the callers (job not
// taken, dialog cancelled), so a null or a number must not pass for it. `method` only names the
// request in the message.
bool booleanAnswer(const json& answer, const char* method) {
  if (!answer.is_boolean()) throw std::runtime_error(std::string("printing service answered ") + method + " without a yes or no");
  return answer.get<bool>();
}

}  // namespace

PrintingClient::PageFormat PrintingClient::PageFormat::a4() {
  // 20 mm is 20 / 25.4 × 72, about 56.7 points. The values below follow the field order of
  // PageFormat: width, height, then the four margins.
  constexpr double kMargin = pdf::millimetres(20);
  return {pdf::kA4.width, pdf::kA4.height, kMargin, kMargin, kMargin, kMargin};
}

PrintingClient::PrintingClient(engine::Messenger& messenger) : channel_(messenger, engine::channels::kPrinting) {}

Task<std::vector<PrintingClient::Printer>> PrintingClient::listPrinters() const {
  auto answer = co_await channel_.invoke("listPrinters");
  if (!answer.is_array()) throw std::runtime_error("printing service answered a printer list that is not a list");
  std::vector<Printer> printers;
  // Entries without a name are dropped, since the name is the handle that directPrintPdf() needs.
  // An empty array gives an empty list, not an error.
  for (const auto& entry : answer)
    if (entry.is_object() && !textMember(entry, "name").empty()) printers.push_back(printerOf(entry));
  co_return printers;
}

Task<bool> PrintingClient::directPrintPdf(std::string printer, std::string pdf, std::string name) const {
  // Arguments are built before the await: GCC 12 mishandles braced JSON inside co_await.
  json args = json::object();
  args["printer"] = std::move(printer);
  args["name"] = std::move(name);
  // documentValue() copies the bytes, so the PDF is held twice while the request is built.
  args["document"] = documentValue(pdf);
  auto answer = co_await channel_.invoke("printPdf", std::move(args));
  co_return booleanAnswer(answer, "printPdf");
}

Task<bool> PrintingClient::layoutPdf(std::string pdf, std::string name, PageFormat format) const {
  json args = json::object();
  args["name"] = std::move(name);
  args["document"] = documentValue(pdf);
  // The page size and margins go along only here; the direct print request has no format member.
  args["format"] = formatValue(format);
  auto answer = co_await channel_.invoke("printDialog", std::move(args));
  co_return booleanAnswer(answer, "printDialog");
}

Task<std::optional<std::string>> PrintingClient::savePdf(std::string pdf, std::string fileName) const {
  json args = json::object();
  args["document"] = documentValue(pdf);
  args["fileName"] = std::move(fileName);
  auto answer = co_await channel_.invoke("savePdf", std::move(args));
  // Null is the cancelled dialog and has to be tested before the type check, which would otherwise
  // throw for it.
  if (answer.is_null()) co_return std::nullopt;
  if (!answer.is_string()) throw std::runtime_error("printing service answered a saved file that is not a path");
  co_return answer.get<std::string>();
}

Task<std::string> PrintingClient::sharePdf(std::string pdf, std::string fileName) const {
  json args = json::object();
  args["document"] = documentValue(pdf);
  args["fileName"] = std::move(fileName);
  auto answer = co_await channel_.invoke("sharePdf", std::move(args));
  // Unlike in savePdf(), null is no valid answer here and throws like any other value that is not
  // text.
  if (!answer.is_string()) throw std::runtime_error("printing service answered a shared file that is not a path");
  co_return answer.get<std::string>();
}

}  // namespace fw
