#pragma once

#include <string>

namespace fw::ui {

// The bundle's data directory: "data" beside the given executable. Throws UiError when
// that directory does not exist, so that a caller can log it and go on without assets.
std::string dataDirBeside(const std::string& executablePath);

// The data directory beside the running executable (/proc/self/exe).
std::string bundleDataDir();

// Adds every font in `dataDir`/fonts to the process's fontconfig set and makes Pango (and
// so GTK) see them. Throws UiError when the directory is missing, unreadable or holds
// no font, and (after loading the others) when some of them are WOFF files, which
// fontconfig accepts but Pango never draws.
void loadBundledFonts(const std::string& dataDir);

}  // namespace fw::ui
