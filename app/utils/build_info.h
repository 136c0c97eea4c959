#pragma once
// What the running build knows of itself: the version text shown to the user
// and the build number that update checks compare. The program's version
// resource and the build scripts read the two definitions below, so they are
// the only place where either is written.

#define ZM_VERSION_TEXT "1.79.12"
#define ZM_BUILD_NUMBER 147

#define ZM_BUILD_INFO_TEXT_(x) #x
#define ZM_BUILD_INFO_TEXT(x) ZM_BUILD_INFO_TEXT_(x)

namespace zm::build {

// "1.79.12": for display only.
inline constexpr const char* kVersionText = ZM_VERSION_TEXT;
// 147: the one value that tells builds apart.
inline constexpr int kBuildNumber = ZM_BUILD_NUMBER;
// "1.79.12+147": the program's own version, as its version resource states it.
inline constexpr const char* kFullVersion = ZM_VERSION_TEXT "+" ZM_BUILD_INFO_TEXT(ZM_BUILD_NUMBER);

}  // namespace zm::build
