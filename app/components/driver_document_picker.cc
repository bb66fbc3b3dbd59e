#include "components/driver_document_picker.h"

#include <glib.h>
#include <state/state.h>

#include "base/i18n/locale_provider.h"
#include "base/i18n/tr.h"
#include "base/platform/messenger_provider.h"

namespace app {

const fw::Provider<std::string> pickedImagesFolderProvider([](fw::Ref&) {
  const char* program = g_get_prgname();
  gchar* path = g_build_filename(g_get_user_cache_dir(), program && *program ? program : "tolbrenn", "tmp", nullptr);
  std::string folder = path;
  g_free(path);
  return folder;
});

const fw::Provider<DriverDocumentPicker> driverDocumentPickerProvider([](fw::Ref& ref) -> DriverDocumentPicker {
  engine::Messenger* messenger = ref.watch(messengerProvider);
  const fw::ImagePicker picker(*messenger, ref.watch(pickedImagesFolderProvider));
  const std::string label = tr("docsImagesFilter", ref.watch(localeProvider));
  return [picker, label](fw::ImageSource source) { return picker.pick(source, label); };
});

}  // namespace app
