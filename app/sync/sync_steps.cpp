/*
 * Turns the bytes on disk and the server's document into the values a run writes, and writes
 * nothing itself. collect() loads the agreed state, reads the data files and decodes them into one
 * local document. merge() takes that result, has baseOf() settle the common ancestor, merges three
 * ways and prepares the texts and file contents to write. Results pass from step to step as
 * values, so collect() has to finish before merge() starts. FreedOnWorker lets go of the large
 * ones afterwards.
 */
#include "app/sync/sync_steps.h"

#include <QtConcurrent>
#include <functional>
#include <utility>

#include "app/base/base_store.h"
#include "app/net/http_client.h"
#include "app/stores/test_store.h"
#include "app/stores/topic_store.h"
#include "app/utils/safe_file.h"

namespace zm::sync {

namespace {

// An absent entry and one holding JSON null both give "null" and so compare equal. Member order
// counts, because the type keeps it: {"a":1,"b":2} and {"b":2,"a":1} differ. Invalid UTF-8 is
// replaced, where the default handler would throw.
std::string textOf(const Json* value) {
    return value ? value->dump(-1, ' ', false, Json::error_handler_t::replace) : "null";
}

const Json* entry(const Json& doc, const std::string& key) {
    const auto it = doc.find(key);
    return it == doc.end() ? nullptr : &*it;
}

void dropKeys(Json& doc, const std::function<bool(const std::string&)>& drop) {
    for (auto it = doc.begin(); it != doc.end();) {
        // erase() returns the entry after the removed one; stepping on as well would skip it.
        if (drop(it.key()))
            it = doc.erase(it);
        else
            ++it;
    }
}

// The file's bytes; false when it cannot be read, or is gone since its stamp
// was taken (the stores then read what is there now).
bool readBytes(FileRead& file) {
    // A missing file succeeds with empty bytes, so callers tell it from an unreadable one by
    // exists().
    if (!file.exists()) return true;
    const StoreFileBytes read = readStoreFile(file.path);
    if (read.state != StoreFileBytes::State::Read) return false;
    file.bytes = read.bytes;
    return true;
}

}  // namespace

// An unreadable file, bad JSON, a missing member or another user's uid all give the same empty
// state, so one user's base never enters another's merge.
Agreed readAgreed(const QString& path, const QString& userId) {
    Agreed out;
    const StoreFileBytes file = readStoreFile(path);
    if (file.state != StoreFileBytes::State::Read) return out;
    std::optional<Json> json = net::decodeJson(file.bytes);
    if (!json || !json->is_object()) return out;
    const auto uid = json->find("uid");
    const auto base = json->find("base");
    if (uid == json->end() || !uid->is_string() || base == json->end() || !base->is_object())
        return out;
    if (QString::fromStdString(uid->get<std::string>()) != userId) return out;
    out.base = std::move(*base);
    const auto pending = json->find("pending");
    const auto write = json->find("write");
    // Taken only as a pair: without "write", baseOf() could not tell which side to compare an
    // entry with.
    if (pending != json->end() && pending->is_object() && write != json->end() &&
        write->is_array()) {
        out.pending = std::move(*pending);
        for (const Json& key : *write)
            if (key.is_string()) out.write.insert(key.get<std::string>());
    }
    return out;
}

Json baseOf(const Agreed& agreed, const Json& local, const Json& server) {
    if (!agreed.pending) return agreed.base;
    const Json& pending = *agreed.pending;
    Json out = Json::object();
    auto decide = [&](const std::string& key) {
        if (out.contains(key)) return;
        const Json* merged = entry(pending, key);
        const Json& side = agreed.write.count(key) ? local : server;
        // Say the base holds A, the stopped run merged B and the key is in `write`. Local files
        // holding B make B the base; files still holding A keep A. If the merge had deleted the
        // entry and that side lacks it too, both texts are "null" and the key stays out.
        if (textOf(merged) == textOf(entry(side, key))) {
            if (merged) out[key] = *merged;
        } else if (const Json* before = entry(agreed.base, key)) {
            out[key] = *before;
        }
    };
    for (auto it = agreed.base.begin(); it != agreed.base.end(); ++it) decide(it.key());
    // The second pass adds the keys that only the stopped merge had; the first covers those it
    // deleted.
    for (auto it = pending.begin(); it != pending.end(); ++it) decide(it.key());
    return out;
}

Collected collect(FileRead base, FileRead topics, FileRead tests, const QString& agreedPath,
                  const QString& userId) {
    Collected out;
    out.base = std::move(base);
    out.topics = std::move(topics);
    out.tests = std::move(tests);
    out.agreed = readAgreed(agreedPath, userId);
    // A failure here or below leaves `files` unset and `local` an empty object, while `agreed` is
    // already filled.
    if (!readBytes(out.base) || !readBytes(out.topics) || !readBytes(out.tests)) return out;

    SyncMerge::LocalFiles files;
    if (out.base.exists()) {
        std::optional<QList<SavedSet>> sets = BaseStore::_decodeWhole(out.base.bytes);
        if (!sets) return out;
        files.sets = std::move(*sets);
    }
    if (out.topics.exists()) {
        std::optional<TopicData> data = TopicStore::_decodeWhole(out.topics.bytes);
        if (!data) return out;
        files.topics = std::move(*data);
    }
    if (out.tests.exists()) {
        std::optional<QList<StoredTest>> list = TestStore::_decodeWhole(out.tests.bytes);
        if (!list) return out;
        files.tests = std::move(*list);
    }
    // Has to come before the move on the next step, which empties `files`.
    out.local = SyncMerge::documentOf(files);
    out.files = std::move(files);
    return out;
}

Merged merge(const Collected& collected, const Json& server, qint64 revision, Present present,
             const std::string& uidJson) {
    Json base = baseOf(collected.agreed, collected.local, server);
    // What the base lacks counts as new on the server's side: a file removed
    // by hand gets the server's copy back instead of deleting it everywhere.
    if (!present.base) dropKeys(base, [](const std::string& key) { return key.starts_with("s:"); });
    // This drops the "k:" entries too, so the tests file needs a check only when the topics file
    // exists.
    if (!present.topics)
        dropKeys(base, [](const std::string& key) { return !key.starts_with("s:"); });
    else if (!present.tests)
        // The tests are kept nowhere else on this computer; deleting every
        // test in the program leaves "[]", so this is a file removed by hand.
        dropKeys(base, [](const std::string& key) { return key.starts_with("k:"); });
    // The server was reset or never held anything: nothing counts as deleted.
    if (revision == 0) base = Json::object();

    Merged out;
    out.merged = SyncMerge::mergeDocs(collected.local, base, server, &out.facts);
    const SyncMerge::Facts& facts = out.facts;
    // `uidJson` and the merge's text are spliced in as they are, so both must already be valid
    // JSON, the uid with its quotes. The base written is the trimmed one from above.
    if (!facts.equalsServer || !facts.equalsLocal)
        out.pendingBytes = QByteArray::fromStdString(
            "{\"uid\":" + uidJson + ",\"base\":" + base.dump() + ",\"pending\":" + facts.text +
            ",\"write\":" + Json(facts.differFromLocal).dump() + "}");
    if (!facts.equalsServer)
        out.putBody = QByteArray::fromStdString("{\"rev\":" + std::to_string(revision) +
                                                ",\"data\":" + facts.text + "}");
    // When collect() could not decode the files, neither `write` nor `writeFailure` is set, even
    // if the merge differs from the local side.
    if (!facts.equalsLocal && collected.files) {
        try {
            out.write = SyncMerge::prepareLocal(out.merged, *collected.files);
        } catch (...) {
            out.writeFailure = std::current_exception();
        }
    }
    return out;
}

FreedOnWorker::~FreedOnWorker() {
    // With nothing held no task is started. Otherwise the worker drops these references; a value
    // someone else still shares lives on.
    if (held_.empty()) return;
    (void)QtConcurrent::run([held = std::move(held_)]() mutable { held.clear(); });
}

}  // namespace zm::sync
