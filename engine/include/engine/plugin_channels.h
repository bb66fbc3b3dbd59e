#pragma once

// The method and event channels of the six desktop plugins, shared by each plugin and by
// the application's channel clients.
namespace engine::channels {

inline constexpr const char* kFileChooser = "tolbrenn/file_chooser";
inline constexpr const char* kSecretStorage = "tolbrenn/secret_storage";
inline constexpr const char* kWebrtc = "tolbrenn/webrtc";
inline constexpr const char* kWebrtcEvents = "tolbrenn/webrtc/events";
inline constexpr const char* kPrinting = "tolbrenn/printing";
inline constexpr const char* kAudioRecorder = "tolbrenn/audio_recorder";
inline constexpr const char* kAudioRecorderEvents = "tolbrenn/audio_recorder/events";
inline constexpr const char* kUrlLauncher = "tolbrenn/url_launcher";

}  // namespace engine::channels
