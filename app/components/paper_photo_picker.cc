#include "components/paper_photo_picker.h"

#include <state/state.h>

#include "base/i18n/locale_provider.h"
#include "base/i18n/tr.h"
#include "base/platform/messenger_provider.h"
#include "base/platform/picked_images_folder_provider.h"

namespace app {

namespace {

fw::Task<std::vector<std::string>> onePhoto(fw::ImagePicker picker, std::string filter) {
  fw::Task<std::optional<std::string>> picking = picker.pick(fw::ImageSource::camera, std::move(filter));
  std::optional<std::string> path = co_await std::move(picking);
  std::vector<std::string> paths;
  if (path) paths.push_back(std::move(*path));
  co_return paths;
}

}  // namespace

const fw::Provider<PaperPhotoPicker> paperPhotoPickerProvider([](fw::Ref& ref) -> PaperPhotoPicker {
  engine::Messenger* messenger = ref.watch(messengerProvider);
  const fw::ImagePicker picker(*messenger, ref.watch(pickedImagesFolderProvider), kPaperPhotoOptions);
  const std::string filter = tr("docsImagesFilter", ref.watch(localeProvider));
  return [picker, filter](fw::ImageSource source) {
    return source == fw::ImageSource::camera ? onePhoto(picker, filter) : picker.pickMany(filter);
  };
});

}  // namespace app
