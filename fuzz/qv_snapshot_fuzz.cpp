// Feeds arbitrary bytes to the merge of a class-register snapshot into the
// stored groups (a JSON array of the register's groups; anything else is
// taken as one group). A snapshot that is refused writes nothing; a merged
// one leaves every group and pupil made by hand in place, gives each
// register group and pupil its place, counts what it did truly, and stores
// what reads back the same.

#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "app/stores/guruh_store.h"
#include "app/utils/json_text.h"
#include "app/utils/user_error.h"
#include "fuzz/fuzz_support.h"

namespace {

using Json = nlohmann::ordered_json;

// The stored groups before each merge: one made by hand and one from the
// register, which the snapshot may keep or drop.
const char* const kStored =
    R"([{"id":"g1","name":"7-A","students":[{"id":"s1","f":"Ali","l":"Karimov","n":1},)"
    R"({"id":"s2","f":"Vali","l":"","n":2}]},)"
    R"({"id":"qv_5","name":"8-B","qv":"5","students":[{"id":"qv_51","f":"Olim","l":"Ota",)"
    R"("qv":"51","n":7},{"id":"s9","f":"Bek","l":"Sobirov","n":3}]}])";

QString textOf(const Json& object, const char* key) {
    const auto it = object.find(key);
    if (it == object.end()) return {};
    return zm::jsonTextForm(*it).value_or(QString());
}

// Pupils made by hand have numbers of their own, apart from the register's.
void checkNumbers(const QList<zm::Guruh>& groups) {
    QSet<qint64> register_, own;
    for (const zm::Guruh& g : groups)
        for (const zm::Student& s : g.students)
            if (s.qvId && s.number) register_.insert(*s.number);
    for (const zm::Guruh& g : groups)
        for (const zm::Student& s : g.students) {
            if (s.qvId) continue;
            if (!s.number || register_.contains(*s.number) || own.contains(*s.number)) std::abort();
            own.insert(*s.number);
        }
}

std::string text(const QList<zm::Guruh>& groups) {
    Json list = Json::array();
    for (const zm::Guruh& g : groups) list.push_back(g.toJson());
    return list.dump(-1, ' ', false, Json::error_handler_t::replace);
}

bool wellShaped(const QList<Json>& snapshot) {
    for (const Json& g : snapshot) {
        if (!g.is_object() || !g.contains("students") || !g["students"].is_array()) return false;
        for (const Json& s : g["students"])
            if (!s.is_object()) return false;
    }
    return true;
}

const zm::Student* pupilWith(const QList<zm::Guruh>& groups, const QString& id) {
    for (const zm::Guruh& g : groups)
        for (const zm::Student& s : g.students)
            if (s.id == id) return &s;
    return nullptr;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    zm::fuzz::setUpDataRoot();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The snapshot arrives as a reply, which is read no deeper than that.
    if (zm::jsonNestsDeeperThan(std::string_view(reinterpret_cast<const char*>(data), size)))
        return 0;
    const Json json = Json::parse(data, data + size, nullptr, false);
    if (json.is_discarded()) return 0;
    QList<Json> snapshot;
    if (json.is_array())
        for (const Json& g : json) snapshot << g;
    else
        snapshot << json;

    const QString path = zm::GuruhStore::_file();
    zm::fuzz::removeOthers(QFileInfo(path).absolutePath(), {});
    zm::fuzz::writeFile(path, kStored);
    const QList<zm::Guruh> before = zm::GuruhStore::load();

    zm::QvApplied applied;
    try {
        applied = zm::GuruhStore::applyQvSnapshot(snapshot);
    } catch (const zm::UserError& e) {
        if (wellShaped(snapshot) || e.message().isEmpty()) std::abort();
        if (zm::fuzz::readFile(path) != QByteArray(kStored)) std::abort();
        return 0;
    }
    if (!wellShaped(snapshot)) std::abort();

    // What the merge stored reads back as it stands.
    const QList<zm::Guruh> after = zm::GuruhStore::load();
    if (zm::fuzz::readFile(path) != QByteArray::fromStdString(text(after))) std::abort();
    checkNumbers(after);

    // Pupils made by hand stay.
    for (const zm::Guruh& g : before)
        for (const zm::Student& s : g.students) {
            if (s.qvId) continue;
            const zm::Student* kept = pupilWith(after, s.id);
            if (!kept || kept->firstName != s.firstName || kept->lastName != s.lastName)
                std::abort();
        }
    // Each register group holds the pupils of its last appearance in the
    // snapshot, by their register ids, with the names and numbers given there.
    QMap<QString, const Json*> last;
    QSet<QString> newGroups;
    for (const Json& sg : snapshot) {
        const QString rid = textOf(sg, "id");
        last[rid] = &sg;
        if (std::none_of(before.begin(), before.end(),
                         [&](const zm::Guruh& g) { return g.qvId == rid; }))
            newGroups.insert(rid);
    }
    for (auto it = last.cbegin(); it != last.cend(); ++it) {
        const auto group = std::find_if(after.begin(), after.end(),
                                        [&](const zm::Guruh& g) { return g.qvId == it.key(); });
        if (group == after.end()) std::abort();
        QMap<QString, const Json*> pupils;
        for (const Json& sp : (*it.value())["students"]) pupils[textOf(sp, "id")] = &sp;
        int registerPupils = 0;
        for (const zm::Student& s : group->students) {
            if (!s.qvId) continue;
            ++registerPupils;
            const Json* sp = pupils.value(*s.qvId);
            if (!sp || s.firstName != textOf(*sp, "firstName").trimmed()) std::abort();
            static const QRegularExpression digits(QStringLiteral("^[+-]?[0-9]+$"));
            const QString wq = textOf(*sp, "wqId");
            bool ok = false;
            const qint64 n = wq.toLongLong(&ok);
            const bool number = ok && digits.match(wq).hasMatch();
            if (number && std::abs(n) < zm::kMaxJsonNumber && s.number != n) std::abort();
        }
        if (registerPupils != pupils.size()) std::abort();
    }
    // Register groups that the snapshot no longer has keep only the pupils
    // made by hand.
    for (const zm::Guruh& g : after)
        if (g.qvId && !last.contains(*g.qvId)) std::abort();
    int pupilsBefore = 0, pupilsAfter = 0;
    for (const zm::Guruh& g : before)
        for (const zm::Student& s : g.students) pupilsBefore += s.qvId ? 1 : 0;
    for (const zm::Guruh& g : after)
        for (const zm::Student& s : g.students) pupilsAfter += s.qvId ? 1 : 0;
    if (applied.groupsCreated != newGroups.size()) std::abort();
    if (pupilsBefore + applied.studentsAdded - applied.studentsRemoved != pupilsAfter) std::abort();
    (void)zm::GuruhStore::takeNotice();
    return 0;
}
