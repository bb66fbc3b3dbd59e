/*
 * Makes the photo picking function from the messenger, the images folder and the translated filter
 * label, all watched, so that a change of language also gives a new function.
 */
#include "features/profile/profile_photo_picker.h"

#include <state/state.h>

#include <utility>

#include "base/i18n/locale_provider.h"
#include "base/i18n/tr.h"
#include "base/platform/messenger_provider.h"
#include "base/platform/picked_images_folder_provider.h"
#include "components/pick_without_camera.h"

namespace app {

const fw::Provider<ProfilePhotoPicker> profilePhotoPickerProvider([](fw::Ref& ref) -> ProfilePhotoPicker {
  engine::Messenger* messenger = ref.watch(messengerProvider);
  const fw::ImagePicker picker(*messenger, ref.watch(pickedImagesFolderProvider), kProfilePhotoOptions);
  const std::string label = tr("profilePhotoFilter", ref.watch(localeProvider));
  // Both are captured by value, since the function outlives this call.
  return [picker, label](fw::ImageSource source) { return pickWithoutCamera(picker, label, source, "profile photo: "); };
});

}  // namespace app
