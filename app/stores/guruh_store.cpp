/*
 * Keeps the groups in one JSON file: operations load it, work on their own list and, where they
 * change groups, write the whole list back. A read is classed by how much of the file was
 * understood, and the shared StoreFileGuard is told, both after a load and before a save replaces
 * the file. ensureIds runs on load and on save, so hand-made pupils leave either with distinct
 * numbers. The binding methods change only the StoredTest they are given.
 */
#include "app/stores/guruh_store.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <chrono>
#include <cstdlib>

#include "app/stores/test_store.h"
#include "app/utils/json_text.h"
#include "app/utils/safe_file.h"
#include "app/utils/store_file_guard.h"
#include "app/utils/user_error.h"

namespace zm {

namespace {

using Json = nlohmann::ordered_json;

const QString kFileName = QStringLiteral("guruhlar.json");
const QString kCopyName = QStringLiteral("guruhlar.json.buzilgan");

// One guard for the whole process, made on first use, so that load, save and takeNotice share what
// it knows about the file.
StoreFileGuard& guard() {
    static StoreFileGuard g({QStringLiteral("Guruhlar"), kFileName, kCopyName,
                             QStringLiteral("Guruhlarni saqlab bo'lmadi: ")});
    return g;
}

struct ReadResult {
    StoreRead read;
    QList<Guruh> groups;
};

// The groups of the file; any entry of the wrong shape makes the whole file
// unreadable, a pupil number beyond any ID grid only that pupil not read in full.
ReadResult readFile(const QString& path) {
    ReadResult result;
    const StoreFileBytes file = readStoreFile(path);
    if (file.state == StoreFileBytes::State::Missing) return result;
    // Assumed unreadable from here on, so the early returns and the catch need not set it; only a
    // list converted to its end changes the kind.
    result.read.kind = StoreRead::Kind::Unreadable;
    // Nesting is measured on the raw bytes, before the parser builds a tree from them.
    if (file.state == StoreFileBytes::State::Unreadable ||
        jsonNestsDeeperThan(
            std::string_view(file.bytes.constData(), std::size_t(file.bytes.size()))))
        return result;
    try {
        const Json top = Json::parse(file.bytes.constBegin(), file.bytes.constEnd());
        if (!top.is_array()) return result;
        int notInFull = 0;
        for (const Json& g : top) result.groups.append(Guruh::fromJson(g, &notInFull));
        result.read.skipped = notInFull;
        result.read.kind = notInFull ? StoreRead::Kind::Partial : StoreRead::Kind::Whole;
    } catch (const std::exception&) {
        // Groups converted before the faulty entry are dropped as well; otherwise a part of the
        // file would pass for its content.
        result.groups.clear();
    }
    return result;
}

qint64 nowMicros() {
    using namespace std::chrono;
    return duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
}

// More lenient than the reader of the groups file: a register value without a text form gives the
// empty text instead of an exception.
QString text(const Json& object, const char* key) {
    const auto it = object.find(key);
    if (it == object.end()) return {};
    return jsonTextForm(*it).value_or(QString());
}

}  // namespace

QString GuruhStore::_file() {
    const QString path = TestStore::sibling(kFileName);
    removeLeftoverTemporaries(path);
    return path;
}

QList<Guruh> GuruhStore::load() {
    const QString path = _file();
    // Taken before the read, so that a file replaced in between does not get its newer stamp tied
    // to the older content.
    const QString stamp = fileStamp(path);
    ReadResult r = readFile(path);
    guard().afterRead(path, stamp, r.read);
    return ensureIds(r.groups);
}

void GuruhStore::save(QList<Guruh>& groups) {
    // Works on the caller's own list, so the caller afterwards holds the same numbers as the file.
    ensureIds(groups);
    const QString path = _file();
    Json top = Json::array();
    for (const Guruh& g : groups) top.push_back(g.toJson());
    // Invalid UTF-8 is written as the replacement character; the default handler would throw and
    // the save would be lost.
    const QByteArray bytes =
        QByteArray::fromStdString(top.dump(-1, ' ', false, Json::error_handler_t::replace));
    // Whatever the file holds now (it may have been replaced since it was
    // read), one that does not read in full is kept before it is written over.
    guard().write(path, bytes, [&] { return readFile(path).read; });
}

std::optional<Guruh> GuruhStore::find(const std::optional<QString>& id) {
    if (!id) return std::nullopt;
    // load() gives a list of its own, so the match can be moved out of it.
    for (Guruh& g : load())
        if (g.id == *id) return std::move(g);
    return std::nullopt;
}

QString GuruhStore::newId() {
    return QStringLiteral("g") + QString::number(nowMicros());
}

// Register numbers are reserved first, so a hand-made pupil with the same number gives way
// wherever it stands in the list. With a register pupil on 2 and hand-made pupils on 1, 1 and
// none, the first keeps 1 and the other two get 3 and 4.
QList<Guruh>& GuruhStore::ensureIds(QList<Guruh>& groups) {
    QSet<qint64> used;
    for (const Guruh& g : groups)
        for (const Student& s : g.students)
            if (s.qvId && s.number) used.insert(*s.number);
    // Pointers into the groups' own pupil lists: no pupil may be added or removed until the
    // numbers are handed out.
    QList<Student*> needing;
    for (Guruh& g : groups) {
        for (Student& s : g.students) {
            if (s.qvId) continue;
            if (!s.number || used.contains(*s.number)) {
                needing.append(&s);
            } else {
                used.insert(*s.number);
            }
        }
    }
    // One rising cursor: the free numbers are handed out smallest first.
    qint64 next = 1;
    for (Student* s : needing) {
        while (used.contains(next)) ++next;
        s->number = next;
        used.insert(next);
    }
    return groups;
}

std::optional<QString> GuruhStore::bind(StoredTest& test, const Guruh& group) {
    if (test.id4) {
        test.group = group.id;
        test.pupilSheets = {};
        // Pairs are rebuilt by replaying the results in order, so a later sheet of the same pupil
        // replaces an earlier one. assignById looks the group up in the stored file; a group that
        // is not saved yet is not found there, and the search then runs over all stored groups.
        for (const StoredResult& r : test.results) assignById(test, r.sheetKey, r.pupilId);
        return std::nullopt;
    }
    // Sheets in their stored order go to pupils in name order: with five sheets and three pupils,
    // the first three are given out and two stay free. The count is checked before the test is
    // touched.
    const QList<QString> keys = test.titles.keys();
    const QList<Student> pupils = group.sorted();
    if (keys.size() < pupils.size()) {
        return QStringLiteral(
                   "Testda %1 ta varaq (Titul) bor, guruhda esa %2 ta o'quvchi. "
                   "Guruhni kichraytiring yoki testni ko'proq varaq bilan tayyorlang.")
            .arg(keys.size())
            .arg(pupils.size());
    }
    test.group = group.id;
    test.pupilSheets = {};
    for (qsizetype i = 0; i < pupils.size(); ++i) test.pupilSheets.insert(pupils[i].id, keys[i]);
    return std::nullopt;
}

void GuruhStore::assignById(StoredTest& test, const QString& sheetKey, const QString& idText) {
    // A register pupil without a number has an empty ID text too, so an empty text would match
    // such pupils.
    if (idText.isEmpty()) return;
    const QList<Guruh> groups = load();
    const Guruh* group = nullptr;
    if (test.group)
        for (const Guruh& g : groups)
            if (g.id == *test.group) {
                group = &g;
                break;
            }
    // The test is unbound, or its group is no longer stored. It is bound only if exactly one group
    // has the ID: when two groups each have a "0007", the test stays as it was.
    if (!group) {
        const Guruh* only = nullptr;
        int holders = 0;
        for (const Guruh& g : groups) {
            const bool has = std::any_of(g.students.begin(), g.students.end(),
                                         [&](const Student& s) { return s.idText() == idText; });
            if (has) {
                only = &g;
                ++holders;
            }
        }
        if (holders != 1) return;
        group = only;
        test.group = group->id;
        // The old pairs named pupils of another group.
        test.pupilSheets = {};
    }
    const auto pupil = std::find_if(group->students.begin(), group->students.end(),
                                    [&](const Student& s) { return s.idText() == idText; });
    if (pupil == group->students.end()) return;
    // Keeps pupils and sheets one to one by leaving out any pair that has this sheet or this
    // pupil. With A on s1 and B on s2, giving s2 to A leaves only A on s2.
    OrderedMap<QString, QString> kept;
    for (const auto& [pupilId, key] : test.pupilSheets)
        if (key != sheetKey && pupilId != pupil->id) kept.insert(pupilId, key);
    kept.insert(pupil->id, sheetKey);
    test.pupilSheets = std::move(kept);
}

QvApplied GuruhStore::applyQvSnapshot(const QList<Json>& snapshot) {
    // Checked whole first, so that a malformed snapshot writes nothing.
    for (const Json& sg : snapshot) {
        const auto students = sg.is_object() ? sg.find("students") : sg.end();
        // The object test comes first, so the iterator is not used for an entry that has no
        // members.
        if (!sg.is_object() || students == sg.end() || !students->is_array() ||
            !std::all_of(students->begin(), students->end(),
                         [](const Json& s) { return s.is_object(); }))
            throw UserError(
                QStringLiteral("Qivora Jurnal javobi noto'g'ri: o'quvchilar ro'yxati yo'q"));
    }

    QList<Guruh> groups = load();
    QvApplied applied;
    QSet<QString> seenGroups;
    for (const Json& sg : snapshot) {
        const QString rid = text(sg, "id");
        seenGroups.insert(rid);
        // Groups are matched by the register's id, so one renamed there is updated and not added
        // again.
        qsizetype at = -1;
        for (qsizetype i = 0; i < groups.size(); ++i)
            if (groups[i].qvId == rid) {
                at = i;
                break;
            }
        if (at < 0) {
            groups.append(Guruh(QStringLiteral("qv_") + rid, text(sg, "name"), rid));
            at = groups.size() - 1;
            ++applied.groupsCreated;
        }
        // Taken after the append, which may move the list's storage; no group may be added while
        // this reference is in use.
        Guruh& group = groups[at];
        const QString name = text(sg, "name").trimmed();
        // A blank name from the register leaves the stored one in place.
        if (!name.isEmpty()) group.name = name;

        QSet<QString> seenPupils;
        // Indexing a const object needs the member to exist, which the check at the top has
        // established.
        for (const Json& sp : sg["students"]) {
            const QString pid = text(sp, "id");
            seenPupils.insert(pid);
            // Built afresh and assigned over the stored pupil, so a number kept earlier goes away
            // when the register gives no usable one.
            Student pupil;
            pupil.id = QStringLiteral("qv_") + pid;
            pupil.firstName = text(sp, "firstName").trimmed();
            pupil.lastName = text(sp, "lastName").trimmed();
            pupil.qvId = pid;
            // toLongLong gives the value and catches overflow but also accepts surrounding blanks,
            // so the pattern is there to refuse " 12", while "+12" is read as 12.
            static const QRegularExpression digits(QStringLiteral("^[+-]?[0-9]+$"));
            const QString wq = text(sp, "wqId");
            bool ok = false;
            const qint64 number = wq.toLongLong(&ok);
            // Only a number the groups file reads back: a larger one would be
            // stored and then lost at the next load.
            if (ok && digits.match(wq).hasMatch() && std::abs(number) < qint64(kMaxJsonNumber))
                pupil.number = number;
            const auto existing = std::find_if(group.students.begin(), group.students.end(),
                                               [&](const Student& s) { return s.qvId == pid; });
            if (existing != group.students.end()) {
                *existing = pupil;
            } else {
                group.students.append(pupil);
                ++applied.studentsAdded;
            }
        }
        const qsizetype before = group.students.size();
        // Only pupils with a register id can be removed here; those added by hand stay in the
        // group.
        group.students.removeIf(
            [&](const Student& s) { return s.qvId && !seenPupils.contains(*s.qvId); });
        applied.studentsRemoved += int(before - group.students.size());
    }
    // Walks backwards, so removeAt() does not shift groups still to be visited.
    for (qsizetype i = groups.size() - 1; i >= 0; --i) {
        Guruh& g = groups[i];
        if (!g.qvId || seenGroups.contains(*g.qvId)) continue;
        // A register group absent from the snapshot lives on only through its hand-made pupils: it
        // keeps its id and name but becomes a local group, and with no such pupils it is removed.
        // An empty snapshot does this to every register group.
        QList<Student> local;
        for (const Student& s : g.students)
            if (!s.qvId) local.append(s);
        applied.studentsRemoved += int(g.students.size() - local.size());
        if (local.isEmpty())
            groups.removeAt(i);
        else
            g = Guruh(g.id, g.name, std::nullopt, local);
    }
    // The single write, after all merging. Its ensureIds also renumbers hand-made pupils whose
    // number a register pupil has just taken.
    save(groups);
    return applied;
}

std::optional<QString> GuruhStore::takeNotice() {
    return guard().takeNotice();
}

}  // namespace zm
