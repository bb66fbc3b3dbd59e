/*
 * Gives a picker function bound to the container's messenger, the folder for picked images and a
 * file filter label in the application's language.
 */
#include "components/driver_document_picker.h"

#include <state/state.h>

#include "base/i18n/locale_provider.h"
#include "base/i18n/tr.h"
#include "base/platform/messenger_provider.h"
#include "base/platform/picked_images_folder_provider.h"

namespace app {

const fw::Provider<DriverDocumentPicker> driverDocumentPickerProvider([](fw::Ref& ref) -> DriverDocumentPicker {
  engine::Messenger* messenger = ref.watch(messengerProvider);
  const fw::ImagePicker picker(*messenger, ref.watch(pickedImagesFolderProvider));
  const std::string label = tr("docsImagesFilter", ref.watch(localeProvider));
  // Captures copies, since picker and label are locals that end with this call.
  return [picker, label](fw::ImageSource source) { return picker.pick(source, label); };
});

}  // namespace app
