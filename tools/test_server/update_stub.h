#pragma once
// The update server's stand-in: the version answers "/zm/version" (login
// server) and "/downloads/version.json" (platform bases) and the program
// archives "/zm/download/windows" and "/downloads/Zelmoran_Windows.zip".
// It announces build 147 (this build: nothing newer) until told otherwise;
// the announced size and digest are always those of the bytes served.
//   POST /_control/update {"build", "version", "archive": a kind below, or
//                          "folder": a program folder to serve zipped,
//                          "chunkBytes", "chunkIntervalMs"}
// Archive kinds: "good" (the program file and a data file at the top),
// "app_folder" (the same inside "App/"), "no_program", "setuid" (the program
// file marked set-user-id), and the hostile
// "absolute", "dotdot", "backslash", "colon", "control", "link",
// "encrypted", "many" (10,001 entries), "huge" (declares over 1 GiB).

#include <QByteArray>
#include <QString>
#include <memory>

#include "tools/test_server/test_server.h"

namespace zm::testserver {

class UpdateStub {
public:
    explicit UpdateStub(TestServer& server);

    // The archive of a kind above (empty for an unknown kind). The program
    // file of "good" and "app_folder" holds `program`.
    static QByteArray archive(const QString& kind, const QByteArray& program = "#!/bin/sh\n");
    // Every file below folder, zipped with its rights; empty when unreadable.
    static QByteArray archiveOfFolder(const QString& folder);

    void setBuild(int build, const QString& version = {});
    void setArchive(const QByteArray& bytes);
    // Serve the archive in pieces of this size, one every intervalMs.
    void setPacing(qint64 chunkBytes, int intervalMs);
    // Answers this JSON in place of the built answer.
    void setAnswer(const Json& answer);
    QByteArray servedArchive() const;

    struct State;

private:
    std::shared_ptr<State> state_;
};

}  // namespace zm::testserver
