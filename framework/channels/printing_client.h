#pragma once

#include <optional>
#include <string>
#include <vector>

#include "async/task.h"
#include "channels/method_channel.h"

namespace fw {

// The desktop's printing service, reached over the printing plugin's channel: the CUPS
// printers, direct printing of a PDF on one of them, GTK's print dialog, saving a PDF
// where the user chooses and sharing one with the desktop's PDF handler. Documents are
// PDF bytes. Every failure of the service reaches the caller as an exception (the
// engine's ChannelError); a cancelled dialog is an answer, not a failure.
class PrintingClient {
 public:
  struct Printer {
    std::string name;  // the CUPS queue, the handle for direct printing
    std::string url;
    bool isDefault = false;
    std::string location;
    std::string comment;
    std::string model;
    bool available = true;
    bool operator==(const Printer&) const = default;
  };

  // A page in points with its margins.
  struct PageFormat {
    double width = 0;
    double height = 0;
    double marginTop = 0;
    double marginRight = 0;
    double marginBottom = 0;
    double marginLeft = 0;
    // 210 × 297 mm with margins of 2 cm on every side.
    static PageFormat a4();
  };

  explicit PrintingClient(engine::Messenger& messenger);

  // Empty when the computer has no printer (or no CUPS server).
  Task<std::vector<Printer>> listPrinters() const;
  // Whether the printer took the job. The printer's own page settings apply.
  Task<bool> directPrintPdf(std::string printer, std::string pdf, std::string name) const;
  // True when the document was printed, false when the user cancelled the dialog.
  Task<bool> layoutPdf(std::string pdf, std::string name, PageFormat format = PageFormat::a4()) const;
  // The path written, none when the user cancelled.
  Task<std::optional<std::string>> savePdf(std::string pdf, std::string fileName) const;
  // Writes the document under `fileName` and opens it with the desktop's handler; the
  // path written.
  Task<std::string> sharePdf(std::string pdf, std::string fileName) const;

 private:
  MethodChannel channel_;
};

}  // namespace fw
