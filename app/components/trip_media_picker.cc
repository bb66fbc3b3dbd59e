/*
 * Provides the function that opens the photo or video chooser. Messenger, folder and language are
 * all watched, so a change in one of them yields a new function, with the filter names translated
 * again.
 */
#include "components/trip_media_picker.h"

#include <state/state.h>

#include "base/i18n/locale_provider.h"
#include "base/i18n/tr.h"
#include "base/platform/messenger_provider.h"
#include "base/platform/picked_images_folder_provider.h"

namespace app {

const fw::Provider<TripMediaPicker> tripMediaPickerProvider([](fw::Ref& ref) -> TripMediaPicker {
  engine::Messenger* messenger = ref.watch(messengerProvider);
  const fw::ImagePicker picker(*messenger, ref.watch(pickedImagesFolderProvider), kTripMediaPhotoOptions);
  const std::string language = ref.watch(localeProvider);
  const std::string photos = tr("mediaPhotosFilter", language);
  const std::string videos = tr("mediaVideosFilter", language);
  // Captures copies, because the function is called after these locals are gone.
  return [picker, photos, videos](fw::ImageSource source, bool video) {
    return video ? picker.pickVideo(source, videos) : picker.pick(source, photos);
  };
});

}  // namespace app
