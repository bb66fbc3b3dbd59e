#pragma once

#include <async/lifetime.h>
#include <async/task.h>
#include <channels/image_picker.h>
#include <state/provider.h>

#include <exception>
#include <functional>
#include <optional>
#include <string>

#include "data/office/purchase_attachment.h"

namespace Gtk {
class Widget;
}

namespace fw {
class Ref;
}

namespace app::office {

// Picks one image for an attachment: the file chooser showing images, the picture turned
// upright and scaled down to at most 2400 pixels wide, a PNG written again as a PNG and
// any other image as a JPEG at quality 85 (so that the bytes match the name the upload
// gives them); none when the user picks nothing. Tests give their own.
using PurchaseScanPicker = std::function<fw::Task<std::optional<std::string>>()>;

inline constexpr fw::ImagePicker::Options kPurchaseScanOptions{.maxWidth = 2400, .jpegQuality = 85, .keepPng = true};

// Over the file chooser channel of the container's messenger.
extern const fw::Provider<PurchaseScanPicker> purchaseScanPickerProvider;

// The user text of a failed attachment upload: "This exact file is already attached
// here" when the server refused a duplicate (by either way of sending), the no-internet
// text for a lost connection (also a resumable upload that stopped moving), else the
// server's message or the office's text of the failure.
std::string attachFailureText(const std::string& language, const std::exception_ptr& failure);

// Lets the user pick an image and attaches it to `target` as `kind`, with the capture
// metadata of a picked file. True once the server saved it, with "Scan attached"; false
// when nothing was picked or the calling screen went meanwhile (both silent), and after a
// failure, which it shows in a red snack and logs. `context` is the calling screen's
// widget and `alive` its lifetime: nothing touches either once it has gone; `ref` is the
// screen's own.
fw::Task<bool> attachPurchaseScan(Gtk::Widget& context, fw::LifetimeToken alive, fw::Ref& ref, std::string kind,
                                  PurchaseAttachmentTarget target);

}  // namespace app::office
