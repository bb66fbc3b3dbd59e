/*
 * Provides the function that picks a profile photo, with its picker and translated label already
 * bound. The provider watches the messenger, the folder and the locale, so a change in one of them
 * yields a new function.
 */
#include "features/more/profile_photo_picker.h"

#include <log/debug_log.h>
#include <state/state.h>

#include <utility>

#include "base/i18n/locale_provider.h"
#include "base/i18n/tr.h"
#include "base/platform/messenger_provider.h"
#include "base/platform/picked_images_folder_provider.h"

namespace app {

namespace {

// Takes the picker and the label by value: the coroutine's own copies last until the pick ends,
// even if the function that started it is gone.
fw::Task<std::optional<std::string>> pickPhoto(fw::ImagePicker picker, std::string label, fw::ImageSource source) {
  if (source == fw::ImageSource::camera) {
    fw::debugLog("profile photo: this build has no camera; the pick ends as cancelled");
    co_return std::nullopt;
  }
  fw::Task<std::optional<std::string>> picking = picker.pick(source, std::move(label));
  co_return co_await std::move(picking);
}

}  // namespace

const fw::Provider<ProfilePhotoPicker> profilePhotoPickerProvider([](fw::Ref& ref) -> ProfilePhotoPicker {
  engine::Messenger* messenger = ref.watch(messengerProvider);
  const fw::ImagePicker picker(*messenger, ref.watch(pickedImagesFolderProvider), kProfilePhotoOptions);
  const std::string label = tr("profilePhotoFilter", ref.watch(localeProvider));
  return [picker, label](fw::ImageSource source) { return pickPhoto(picker, label, source); };
});

}  // namespace app
