#pragma once

#include <gtkmm/widget.h>

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "components/fleet_field.h"
#include "components/fleet_form_rules.h"
#include "data/fleet/driver_file_drafts.h"
#include "data/fleet/driver_file_records.h"
#include "data/documents/document_labels.h"
#include "data/documents/fleet_document_providers.h"
#include "features/fleet/driver_file_forms.h"

namespace fw {
class ProviderContainer;
}

// The driver file's documents section: the driver's stored papers as row cards (type,
// number, expiry). With "drivers.update" it offers the upload above the list and edit and
// delete on every row; with that right, or to the driver signed in on his own account, a
// row whose file is kept under "fleet/" opens as an image. The upload asks for the source,
// picks the image, has the server read it when the organisation uses the assistant, then
// opens the form prefilled with what was read. After every step that waits, a section
// that is no longer shown stops quietly; the picked image is deleted when the upload ends.
// Widget names: df-documents-tab, its action df-documents-add; rows df-document-<id> with
// <row>-open, <row>-edit and <row>-delete; the source sheet's df-documents-camera and
// df-documents-gallery; the preview docs-preview with docs-preview-image or
// docs-preview-text.
namespace app {

// The eight kinds a driver's document may be given, in the order offered.
const std::vector<std::string>& driverDocumentKinds();
// A driver document type's label: "Other" for "other", else the fleet papers' label.
std::string driverDocTypeLabel(std::string_view type, std::string_view language);

// The row card's texts: the type's label; the number when set, then the expiry.
RecordRowTexts documentRowTexts(const DriverDocument& document, std::string_view language);
// The form of an upload (no document) or of an edit: a type that is not one of the eight
// comes first among the choices, so that it stays selectable.
std::vector<FleetField> documentFormFields(const std::optional<DriverDocument>& editing, std::string_view language);
// The type ("license" when absent), the number and both days as handed over.
DriverDocumentDraft documentDraftOf(const FleetFormResult& values);
// The document an upload form starts from: the proposed type when it is one of the
// eight, else "license", with the proposed number and days.
DriverDocument proposedDocument(const DocumentPhotoProposal& proposal);
// Whether the signed-in user may open the stored files: with the manage right, or as the
// driver's own account.
bool mayOpenDocuments(bool manage, const std::optional<std::string>& signedInUserId,
                      const std::optional<std::string>& driverUserId);
// Only files kept under "fleet/" are offered for opening.
bool opensStoredFile(const DriverDocument& document);

// A managed widget; the container must outlive it.
Gtk::Widget& documentsTab(fw::ProviderContainer& container, std::string driverId);

}  // namespace app
