#pragma once
// Where the application keeps its per-user files.

#include <QString>

namespace zm {

inline constexpr const char* kDataFolderName = "VivazozadeVuzarovo";
inline constexpr const char* kTestDataFolderName = "VivazozadeVuzarovo_test";
// Environment variable that marks a test run ("true").
inline constexpr const char* kTestRunVariable = "ZM_TEST_RUN";

// The root of the per-user files: APPDATA when set, else the platform's
// per-user data folder. Computed once per process.
QString appDataRoot();

// appDataRoot joined with "VivazozadeVuzarovo", created (owner-only) when missing.
QString dataFolder();
// A file of the data folder (creates the folder).
QString dataFile(const QString& name);

bool isTestRun();
// The folder of the theme, login, news and assistant files: the data folder,
// or during a test run the temporary folder joined with "VivazozadeVuzarovo_test".
QString sessionFolder();
QString sessionFile(const QString& name);

// Creates a folder with its parents; new folders are owner-only.
bool ensureFolder(const QString& path);

// Makes the data folder (and the session folder, where that is another)
// owner-only, whatever rights it was found with; done at every start. False
// when a folder could not be made or its rights not set.
bool secureDataFolder();

}  // namespace zm
