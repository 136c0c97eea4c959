#pragma once
// A file selector for screen tests: the save dialog answers a given path (or
// cancels), the open dialog answers given paths, the folder dialog a given
// folder (or cancels), and each remembers the last request. Installing one
// replaces the registered selector until the installer goes out of scope.

#include <memory>
#include <optional>

#include "platform/plugins.h"

namespace zm::test {

class FakeFileSelector : public platform::FileSelector {
public:
    std::optional<QString> saveAnswer;  // none: the teacher cancels
    QStringList openAnswer;             // empty: the teacher cancels
    std::optional<QString> folderAnswer;  // none: the teacher cancels
    platform::SaveFileRequest lastSave;
    platform::OpenFileRequest lastOpen;
    int saveRequests = 0;
    int openRequests = 0;
    QString lastFolderTitle;
    int folderRequests = 0;

    void saveFile(const platform::SaveFileRequest& r,
                  std::function<void(std::optional<QString>)> done) override {
        lastSave = r;
        ++saveRequests;
        done(saveAnswer);
    }
    void openFiles(const platform::OpenFileRequest& r,
                   std::function<void(QStringList)> done) override {
        lastOpen = r;
        ++openRequests;
        done(openAnswer);
    }
    void pickDirectory(const QString& title,
                       std::function<void(std::optional<QString>)> done) override {
        lastFolderTitle = title;
        ++folderRequests;
        done(folderAnswer);
    }
};

// Registers a fresh fake for the lifetime of this object.
struct InstalledFileSelector {
    std::shared_ptr<FakeFileSelector> fake = std::make_shared<FakeFileSelector>();
    InstalledFileSelector() { platform::PluginRegistry::instance().setFileSelector(fake); }
    ~InstalledFileSelector() { platform::PluginRegistry::instance().setFileSelector(nullptr); }
    FakeFileSelector* operator->() const { return fake.get(); }
};

}  // namespace zm::test
