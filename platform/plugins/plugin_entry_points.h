#pragma once
// Registration entry points of the four plug-in libraries, with the names
// under which the program asks the engine for their registrars.

#include "platform/plugins.h"

namespace zm::platform {

inline constexpr const char* kFileSelectorPluginName = "FileSelector";
inline constexpr const char* kSharePluginName = "Share";
inline constexpr const char* kUrlLauncherPluginName = "UrlLauncher";
inline constexpr const char* kVideoPlayerPluginName = "VideoPlayer";

void FileSelectorRegisterWithRegistrar(PluginRegistrar* registrar);
// The kind of file a file dialog asks for; the folder of the last file of
// each kind is remembered and the next dialog of that kind starts there:
// "scans" (pictures or a PDF of sheets to open), "pdfs" (printouts saved as
// PDF or Word), "workbooks" (XLSX), else the extensions joined by "_".
QString fileKind(const QList<FileTypeFilter>& filters, bool saving);
// Where a kind starts before any file of it was picked: the documents
// folder, or the home folder when there is none.
QString defaultFileFolder();
void ShareRegisterWithRegistrar(PluginRegistrar* registrar);
void UrlLauncherRegisterWithRegistrar(PluginRegistrar* registrar);
void VideoPlayerRegisterWithRegistrar(PluginRegistrar* registrar);

// The video player's Qt Multimedia module: its entry point, which answers a
// new factory, and where the program keeps it (the data folder, without the
// platform's prefix and suffix).
inline constexpr const char* kVideoModuleEntry = "zm_video_player_factory";
QString videoModulePath();
// A factory that loads the module at `modulePath` on its first player.
std::shared_ptr<VideoPlayerFactory> makeVideoPlayerFactory(const QString& modulePath);
inline constexpr const char* kVideoModuleMissing =
    "Videoni ochib bo'lmadi: dastur papkasidagi video kutubxonasi (zm_video) yuklanmadi.";

}  // namespace zm::platform
