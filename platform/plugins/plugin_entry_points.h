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
void ShareRegisterWithRegistrar(PluginRegistrar* registrar);
void UrlLauncherRegisterWithRegistrar(PluginRegistrar* registrar);
void VideoPlayerRegisterWithRegistrar(PluginRegistrar* registrar);

}  // namespace zm::platform
