#pragma once
// The heavy steps of one synchronisation run, as functions of values: they
// read files but touch no store's state and no widget, so the service runs
// them on a worker while the interface thread goes on. What they find is
// handed back to the interface thread, which tells the stores what was read
// and alone writes the teacher's files.

#include <QByteArray>
#include <QString>
#include <exception>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "app/sync/sync_merge.h"

namespace zm::sync {

using Json = nlohmann::ordered_json;

// What "sync.json" holds for this user: the state last agreed with the
// server, and, when a run stopped before it finished, what that run was about
// to agree on ("pending": its merge, and in "write" the entries it was to
// write into the local files). Empty in every other case.
struct Agreed {
    Json base = Json::object();
    std::optional<Json> pending;
    std::unordered_set<std::string> write;
};
Agreed readAgreed(const QString& path, const QString& userId);

// The base of this run. After a run that stopped, an entry counts as agreed
// as that run merged it where that merge took hold: an entry it was to write
// into the files, when the files hold it so (the teacher did not change it
// since); any other, when the server holds it so (its write went through). So
// what a stopped run wrote is not taken for the teacher's change, and what the
// server took is not taken for the other computer's.
Json baseOf(const Agreed& agreed, const Json& local, const Json& server);

// One data file as the run found it: its stamp, taken before its bytes were
// read, and the bytes.
struct FileRead {
    QString path;
    QString stamp;  // empty: the file is missing
    QByteArray bytes;
    bool exists() const { return !stamp.isEmpty(); }
};

struct Collected {
    FileRead base, topics, tests;
    // What the three files held, decoded; none when one of them exists and
    // did not read in full, or is of a form its store rewrites: the stores
    // must then read it themselves (they keep a copy, tell the teacher, or
    // rewrite it) and the collection fails or goes on as theirs does.
    std::optional<SyncMerge::LocalFiles> files;
    Json local = Json::object();  // the document of `files`
    Agreed agreed;
};

// Reads the three files and "sync.json" and builds the local document. The
// paths and stamps are given, taken on the interface thread before.
Collected collect(FileRead base, FileRead topics, FileRead tests, const QString& agreedPath,
                  const QString& userId);

// What a run merged, with the texts it writes.
struct Merged {
    Json merged;
    SyncMerge::Facts facts;
    // The pending state for "sync.json"; empty when the merge equals both
    // sides.
    QByteArray pendingBytes;
    // The write's body for the server; empty when the merge equals its side.
    QByteArray putBody;
    // The files' new contents, when the merge differs from the local side
    // and the files were decoded here; a document that does not read keeps
    // its failure for the moment the files would be written.
    std::optional<SyncMerge::LocalWrite> write;
    std::exception_ptr writeFailure;
};

// Which of the data files existed when the server's document came.
struct Present {
    bool base = true, topics = true, tests = true;
};

// The base of the run, the merge and what is written from it.
Merged merge(const Collected& collected, const Json& server, qint64 revision, Present present,
             const std::string& uidJson);

// Holds the run's large values and lets them go on a worker: freeing the
// trees of three documents takes the interface thread longer than writing
// them out.
class FreedOnWorker {
public:
    FreedOnWorker() = default;
    FreedOnWorker(const FreedOnWorker&) = delete;
    FreedOnWorker& operator=(const FreedOnWorker&) = delete;
    ~FreedOnWorker();
    void hold(std::shared_ptr<const void> value) { held_.push_back(std::move(value)); }

private:
    std::vector<std::shared_ptr<const void>> held_;
};

}  // namespace zm::sync
