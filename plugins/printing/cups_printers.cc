/*
 * Lists the queues of one CUPS server and sends PDFs to them. Both public functions open a
 * connection for the call alone, and its deleter closes it on return or throw. Listing turns each
 * destination into a JSON object; printing creates a job, streams the PDF as its one document and
 * then finishes it.
 */
#include "cups_printers.h"

#include <cups/cups.h>
#include <engine/channel_error.h>

#include <memory>

namespace cups_printers {

namespace {

using nlohmann::json;

struct HttpClose {
  void operator()(http_t* http) const { httpClose(http); }
};
using Connection = std::unique_ptr<http_t, HttpClose>;

// A connection to the configured server only (CUPS_SERVER, client.conf or the local
// socket), so that listing never browses the network for other printers.
Connection connectToServer() {
  // A blocking connection whose attempt gives up after 5000 ms; the result is null on failure, so
  // callers test it before use.
  return Connection(httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, 5000, nullptr));
}

std::string option(const cups_dest_t& dest, const char* name) {
  const char* value = cupsGetOption(name, dest.num_options, dest.options);
  return value ? value : "";
}

json describe(const cups_dest_t& dest) {
  std::string name = dest.name;
  // Queue "office" with the instance "draft" is listed as "office/draft".
  if (dest.instance) name += std::string("/") + dest.instance;
  const std::string state = option(dest, "printer-state");
  // Both options read as empty text when missing, which leaves the printer available: only state
  // "5" or accepting "false" rules it out.
  const std::string accepting = option(dest, "printer-is-accepting-jobs");
  json printer = json::object();
  printer["name"] = name;
  printer["url"] = option(dest, "device-uri");
  printer["isDefault"] = dest.is_default != 0;
  printer["location"] = option(dest, "printer-location");
  printer["comment"] = option(dest, "printer-info");
  printer["model"] = option(dest, "printer-make-and-model");
  // IPP printer-state 5 is "stopped".
  printer["available"] = state != "5" && accepting != "false";
  return printer;
}

}  // namespace

json list() {
  json printers = json::array();
  Connection http = connectToServer();
  if (!http) return printers;
  cups_dest_t* dests = nullptr;
  const int count = cupsGetDests2(http.get(), &dests);
  for (int i = 0; i < count; ++i) printers.push_back(describe(dests[i]));
  cupsFreeDests(count, dests);
  return printers;
}

bool printPdf(const std::string& printer, const std::string& title, const std::string& pdf) {
  Connection http = connectToServer();
  if (!http) throw engine::ChannelError(kPrintingUnavailableCode, "the CUPS server cannot be reached");
  const int job = cupsCreateJob(http.get(), printer.c_str(), title.c_str(), 0, nullptr);
  if (job == 0) {
    if (cupsLastError() == IPP_STATUS_ERROR_SERVICE_UNAVAILABLE)
      throw engine::ChannelError(kPrintingUnavailableCode, cupsLastErrorString());
    return false;
  }
  if (cupsStartDocument(http.get(), printer.c_str(), job, title.c_str(), CUPS_FORMAT_PDF, 1) != HTTP_STATUS_CONTINUE ||
      cupsWriteRequestData(http.get(), pdf.data(), pdf.size()) != HTTP_STATUS_CONTINUE) {
    // The open document request has to be ended before the same connection can carry the cancel,
    // which withdraws the job already created.
    cupsFinishDocument(http.get(), printer.c_str());
    cupsCancelJob2(http.get(), printer.c_str(), job, 0);
    return false;
  }
  // The IPP statuses up to this one are the successful ones, including success with ignored or
  // conflicting attributes.
  return cupsFinishDocument(http.get(), printer.c_str()) <= IPP_STATUS_OK_CONFLICTING;
}

}  // namespace cups_printers
