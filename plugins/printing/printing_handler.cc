/*
 * Routes the printing channel's calls by method name; a method that takes arguments checks them
 * before it prints, writes or opens a dialog. Listing and direct printing go to a worker, while
 * the dialogs and the launch of a shared file report back through callbacks. The handler owns at
 * most one print dialog and one save dialog, and gives each up when it reports that it has closed.
 */
#include "printing_handler.h"

#include <engine/view_window.h>
#include <gio/gio.h>

#include <nlohmann/json.hpp>

#include "pdf_file_writer.h"
#include "printing_arguments.h"
#include "worker_call.h"

namespace {

using nlohmann::json;
namespace args = printing_arguments;

void listPrinters(PrintBackendLibrary& backend, const engine::MethodReply& reply) {
  // The library is loaded while the capture is built, on the calling thread; the worker receives
  // only the function pointer and never touches the backend object.
  answerFromWorker([list = backend.get().listPrinters] { return list(); }, reply);
}

void printPdf(PrintBackendLibrary& backend, const json& arguments, const engine::MethodReply& reply) {
  std::string printer = args::requiredText(arguments, "printer");
  std::string name = args::requiredText(arguments, "name");
  std::string document = args::documentBytes(arguments, "document");
  // The worker's function owns its texts and bytes, because the arguments are only borrowed for
  // this call.
  answerFromWorker([print = backend.get().printPdf, printer = std::move(printer), name = std::move(name),
                    document = std::move(document)] { return json(print(printer, name, document)); },
                   reply);
}

// What the launch callback needs after sharePdf has returned; allocated there and freed in
// onLaunched.
struct Launch {
  engine::MethodReply reply;
  std::string path;
};

void onLaunched(GObject*, GAsyncResult* result, gpointer data) {
  // Takes ownership at once, so that both the success and the error path free it.
  std::unique_ptr<Launch> launch(static_cast<Launch*>(data));
  GError* error = nullptr;
  if (g_app_info_launch_default_for_uri_finish(result, &error)) return launch->reply.success(launch->path);
  // The path goes with the refusal: the file is there for the user to find.
  launch->reply.error("no-handler",
                      std::string("the saved file ") + launch->path + " could not be opened: " +
                          (error && error->message ? error->message : "no application for PDF files"),
                      json{{"path", launch->path}});
  if (error) g_error_free(error);
}

void sharePdf(const json& arguments, const engine::MethodReply& reply) {
  const std::string document = args::documentBytes(arguments, "document");
  // The name is checked before sharedPath makes the folder, so a refused name leaves nothing on
  // disk.
  const std::string path = pdf_file_writer::sharedPath(args::fileName(arguments, "fileName"));
  pdf_file_writer::write(path, document);
  gchar* uri = g_filename_to_uri(path.c_str(), nullptr, nullptr);
  if (!uri) return reply.error(pdf_file_writer::kWriteFailedCode, "the saved file has no address");
  g_app_info_launch_default_for_uri_async(uri, nullptr, nullptr, onLaunched, new Launch{reply, path});
  g_free(uri);
}

}  // namespace

// A weak reference, so the handler does not keep the view alive.
PrintingHandler::PrintingHandler(GtkWidget* view) { g_weak_ref_init(&view_, view); }

PrintingHandler::~PrintingHandler() {
  // The dialogs go first: one still waiting for the user answers its call from its destructor.
  printDialog_.reset();
  saveDialog_.reset();
  g_weak_ref_clear(&view_);
}

void PrintingHandler::handle(const std::string& method, const json& arguments, const engine::MethodReply& reply) {
  // Argument, backend and file errors thrown while a call is being started become its error reply
  // here.
  try {
    if (method == "listPrinters") return listPrinters(backend_, reply);
    if (method == "printPdf") return printPdf(backend_, arguments, reply);
    if (method == "printDialog") return printDialog(arguments, reply);
    if (method == "savePdf") return savePdf(arguments, reply);
    if (method == "sharePdf") return sharePdf(arguments, reply);
    reply.notImplemented();
  } catch (const engine::ChannelError& e) {
    reply.error(e);
  }
}

void PrintingHandler::printDialog(const json& arguments, const engine::MethodReply& reply) {
  const std::string name = args::requiredText(arguments, "name");
  const auto format = args::pageFormat(arguments);
  std::string bytes = args::documentBytes(arguments, "document");
  auto document = backend_.get().openPdf(std::move(bytes));
  if (printDialog_) return reply.error("already-open", "a print dialog is already open");
  // Moving the pointer out empties printDialog_, so a new dialog may be opened at once, while the
  // old object lives until the posted function is gone. The shared pointer makes that function
  // copyable, which a unique_ptr would not.
  printDialog_ = std::make_unique<PdfPrintDialog>(std::move(document), name, format, reply, [this] {
    // Released on a later turn, outside the dialog's own signal.
    std::shared_ptr<PdfPrintDialog> done(std::move(printDialog_));
    engine::postToMainLoop([done] {});
  });
  // The operation may finish inside this call; the delayed release keeps the dialog alive until
  // run() has returned.
  printDialog_->run(parentWindow());
}

void PrintingHandler::savePdf(const json& arguments, const engine::MethodReply& reply) {
  std::string document = args::documentBytes(arguments, "document");
  const std::string fileName = args::fileName(arguments, "fileName");
  if (saveDialog_) return reply.error("already-open", "a save dialog is already open");
  saveDialog_ = std::make_unique<PdfSaveDialog>(std::move(document), fileName, parentWindow(), reply, [this] {
    // Released later for the same reason as the print dialog: this runs inside the save dialog's
    // own answer().
    std::shared_ptr<PdfSaveDialog> done(std::move(saveDialog_));
    engine::postToMainLoop([done] {});
  });
  saveDialog_->show();
}

GtkWindow* PrintingHandler::parentWindow() { return engine::windowOfView(&view_); }
