/*
 * Turns saved sets, topics, chains and tests into one keyed JSON document, merges two such
 * documents against a third, and turns a document back into file contents. documentOf and
 * prepareLocal mirror each other and must build the same keys. Between them mergeDocs decides
 * entry by entry on JSON texts and calls _union only when both sides changed an entry that both
 * still have. prepareLocal has to finish before writeLocal begins, since malformed input throws
 * there, while the files are still untouched.
 */
#include "app/sync/sync_merge.h"

#include <QDateTime>
#include <algorithm>
#include <cmath>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "app/base/base_store.h"
#include "app/reaction/genetic_json.h"
#include "app/reaction/reaction_json.h"
#include "app/stores/test_store.h"
#include "app/stores/topic_store.h"
#include "app/utils/json_text.h"
#include "app/utils/user_error.h"

namespace zm {

namespace {

using Json = SyncMerge::Json;

// One shared null, so that member can return a reference even when there is nothing to refer to.
const Json& nullJson() {
    static const Json n;
    return n;
}

// Compact text, the measure of equality throughout. The ordered JSON type keeps member order, so
// {"a":1,"b":2} and {"b":2,"a":1} count as different. Invalid UTF-8 is replaced instead of making
// dump throw.
std::string textOf(const Json& value) {
    return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::string textOf(const Json* value) {
    return value ? textOf(*value) : std::string("null");
}

// Gives null for a missing key and for a value that is not an object, so lookups can be chained
// without checks. The reference points into the object, which must outlive it.
const Json& member(const Json& object, const char* key) {
    if (!object.is_object()) return nullJson();
    const auto it = object.find(key);
    return it == object.end() ? nullJson() : *it;
}

bool isTestRecord(const Json& value) {
    return value.is_object() && member(value, "keys").is_object();
}

QString textForm(const Json& value) {
    if (value.is_string()) return QString::fromStdString(value.get<std::string>());
    return jsonTextForm(value).value_or(QString());
}

// A set's or topic's name as it stands in an entry; "" without one.
QString entryName(const Json& entry) {
    const Json& name = member(entry, "name");
    return name.is_null() ? QString() : textForm(name);
}

// Lower-casing makes names that differ only in case one entry: "Oksidlar" and "oksidlar" both give
// "s:oksidlar". The name as typed survives in the entry's "name".
std::string nameKey(const char* prefix, const QString& name) {
    return std::string(prefix) + name.toLower().toStdString();
}

// The tree's own JSON is its identity: an edited tree is a new entry and the old key disappears.
// The time is not in the key, so a changed time is a change of the same entry.
std::string chainKey(const GeneticTree& tree) {
    return "c:" + textOf(GeneticTreeJson::toJson(tree));
}

Json itemsJson(const QList<ReactionPtr>& items) {
    Json out = Json::array();
    for (const ReactionPtr& r : items) out.push_back(ReactionJson::toJson(*r));
    return out;
}

Json namedEntry(const QString& name, const QList<ReactionPtr>& items) {
    Json entry = Json::object();
    entry["name"] = name.toStdString();
    entry["items"] = itemsJson(items);
    return entry;
}

// Sets or replaces key in doc; a replaced value keeps its place.
void put(Json& doc, const std::string& key, Json value) {
    doc[key] = std::move(value);
}

UserError damaged(const QString& fileName) {
    return UserError(QStringLiteral("Sinxronlab bo'lmadi: %1 fayli to'liq o'qilmadi. "
                                    "Fayl o'zgartirilmadi.")
                         .arg(fileName));
}

// Each key's value and its JSON text, made once.
struct Indexed {
    // The pointers lead into the indexed document, which must stay alive and unmodified as long as
    // the index is used.
    std::unordered_map<std::string, std::pair<const Json*, std::string>> entries;

    explicit Indexed(const Json& doc) {
        if (!doc.is_object()) return;
        entries.reserve(doc.size());
        for (auto it = doc.begin(); it != doc.end(); ++it)
            entries.emplace(it.key(), std::make_pair(&it.value(), textOf(it.value())));
    }
    const std::pair<const Json*, std::string>* find(const std::string& key) const {
        const auto it = entries.find(key);
        return it == entries.end() ? nullptr : &it->second;
    }
};

// A missing key reads as "null" here, while valueIn gives nullptr for it. The merge needs both:
// the text to see a change, the pointer to tell a missing entry from one that holds null.
const std::string& textIn(const Indexed& doc, const std::string& key) {
    static const std::string null = "null";
    const auto* e = doc.find(key);
    return e ? e->second : null;
}

const Json* valueIn(const Indexed& doc, const std::string& key) {
    const auto* e = doc.find(key);
    return e ? e->first : nullptr;
}

bool presentValue(const Json* value) {
    return value && !value->is_null();
}

bool sortedByCreation(const StoredTest& a, const StoredTest& b) {
    if (a.created.at != b.created.at) return a.created.at < b.created.at;
    return a.created.micros < b.created.micros;
}

// Takes its own copy to sort, so two lists with the same tests in a different order give the same
// text, unless tests with equal creation times are swapped.
std::string testsText(QList<StoredTest> tests) {
    std::stable_sort(tests.begin(), tests.end(), sortedByCreation);
    std::string text = "[";
    for (qsizetype i = 0; i < tests.size(); ++i) {
        if (i) text += ',';
        tests[i].appendJsonText(text);
    }
    text += ']';
    return text;
}

}  // namespace

Json SyncMerge::collectLocal() {
    // Each store reads its file once and says whether it took in all of it.
    const std::optional<TopicData> topics = TopicStore::loadWhole();
    if (!topics) throw damaged(QStringLiteral("mavzular.json"));
    const std::optional<QList<SavedSet>> sets = BaseStore::loadWhole();
    if (!sets) throw damaged(QStringLiteral("baza.json"));
    const std::optional<QList<StoredTest>> tests = TestStore::loadWhole();
    if (!tests) throw damaged(QStringLiteral("testlar.json"));
    return documentOf(LocalFiles{*sets, *topics, *tests});
}

// Ids of topics and chains are left out of the entries, as they number things on this device only;
// prepareLocal keeps or assigns them. A chain without a tree has no key and is skipped, and one
// without a time gets no "ts" member.
Json SyncMerge::documentOf(const LocalFiles& files) {
    Json doc = Json::object();
    for (const SavedSet& set : files.sets)
        put(doc, nameKey("s:", set.name), namedEntry(set.name, set.items));
    for (const Topic& topic : files.topics.topics)
        put(doc, nameKey("t:", topic.name), namedEntry(topic.name, topic.items));
    for (const GenChain& chain : files.topics.chains) {
        if (!chain.tree) continue;
        Json entry = Json::object();
        entry["t"] = GeneticTreeJson::toJson(*chain.tree);
        if (chain.ts) entry["ts"] = chain.ts->toMSecsSinceEpoch();
        put(doc, chainKey(*chain.tree), std::move(entry));
    }
    for (const StoredTest& test : files.tests)
        put(doc, "k:" + test.id.toStdString(), test.toJson());
    return doc;
}

bool SyncMerge::_same(const Json* a, const Json* b) {
    return textOf(a) == textOf(b);
}

// The order of the top-level keys does not count, though the order inside an entry does. With
// equal sizes, finding each key of a in b is enough to show that b has no further ones.
bool SyncMerge::_equalDocs(const Json& a, const Json& b) {
    if (!a.is_object() || !b.is_object()) return textOf(a) == textOf(b);
    if (a.size() != b.size()) return false;
    for (auto it = a.begin(); it != a.end(); ++it) {
        const auto other = b.find(it.key());
        if (other == b.end() || textOf(it.value()) != textOf(*other)) return false;
    }
    return true;
}

// Joins two versions of one test. Results are matched by "tt", and of two with the same "tt" the
// one with the later "at" stays. Keys and titles are laid over each other with the local value
// winning, and the remaining fields are the local ones.
Json SyncMerge::_unionTest(const Json& local, const Json& server) {
    struct Kept {
        std::string tt;
        QString at;
        const Json* value;
    };
    // Holds pointers into the two arguments, so nothing is copied until the results are put
    // together at the end. groups maps a "tt" to its index here.
    std::vector<Kept> kept;
    std::unordered_map<std::string, size_t> groups;
    auto take = [&](const Json& results) {
        if (!results.is_array()) return;
        for (const Json& result : results) {
            if (!result.is_object()) continue;
            const std::string tt = textForm(member(result, "tt")).toStdString();
            const QString at = textForm(member(result, "at"));
            const auto found = groups.find(tt);
            if (found == groups.end()) {
                groups.emplace(tt, kept.size());
                kept.push_back({tt, at, &result});
            } else if (at >= kept[found->second].at) {
                // The winner takes over the slot of the one it replaces, so order follows first
                // appearance: server results 1, 2 and local results 2, 3 come out as 1, 2, 3. The
                // "at" values are compared as text.
                kept[found->second] = {tt, at, &result};
            }
        }
    };
    // The server goes first because take lets an equal "at" replace the earlier one: on a tie the
    // local result wins.
    take(member(server, "results"));
    take(member(local, "results"));

    // Server {"1":"A","2":"B"} under local {"2":"C"} gives {"1":"A","2":"C"}: a key that only one
    // side has is kept.
    auto overlay = [](const Json& under, const Json& over) {
        Json out = under.is_object() ? under : Json::object();
        if (over.is_object())
            for (auto it = over.begin(); it != over.end(); ++it) out[it.key()] = it.value();
        return out;
    };
    Json out = local;
    out["keys"] = overlay(member(server, "keys"), member(local, "keys"));
    out["titles"] = overlay(member(server, "titles"), member(local, "titles"));
    Json results = Json::array();
    for (const Kept& k : kept) results.push_back(*k.value);
    out["results"] = std::move(results);
    return out;
}

// Called for entries that both sides changed. Tests are tried first, then entries with two "items"
// lists; for anything else the local value stands. Two chains under one key share their tree, so
// there the local time is kept.
Json SyncMerge::_union(const Json& local, const Json& server) {
    if (isTestRecord(local) && isTestRecord(server)) return _unionTest(local, server);
    const Json& li = member(local, "items");
    const Json& ri = member(server, "items");
    if (li.is_array() && ri.is_array()) {
        Json items = Json::array();
        std::unordered_set<std::string> seen;
        // Local items come first, then the server's that are not there yet: [a, b] and [b, c] give
        // [a, b, c]. Items are compared by their whole JSON text, and repeats within one list are
        // dropped too.
        for (const Json* list : {&li, &ri})
            for (const Json& item : *list)
                if (seen.insert(textOf(item)).second) items.push_back(item);
        Json out = Json::object();
        out["name"] = member(local, "name");
        out["items"] = std::move(items);
        return out;
    }
    return local;
}

// For each key the side that differs from the base wins, and if neither differs the common value
// stays. With base 1, local 1, server 2 the result is 2; with base 1, local missing, server 1 the
// entry goes; with base 1, local missing, server 2 it stays as 2.
Json SyncMerge::mergeDocs(const Json& local, const Json& base, const Json& server, Facts* facts) {
    const Indexed L(local), B(base), R(server);
    if (facts) facts->differFromLocal.clear();
    // Local keys in their order, then those only the server has. A key found in the base alone was
    // removed on both sides and needs no visit.
    std::vector<std::string> keys;
    keys.reserve(L.entries.size() + R.entries.size());
    if (local.is_object())
        for (auto it = local.begin(); it != local.end(); ++it) keys.push_back(it.key());
    if (server.is_object())
        for (auto it = server.begin(); it != server.end(); ++it)
            if (!L.find(it.key())) keys.push_back(it.key());

    // Each taken value's text is one the sides already have, or is made once.
    bool equalsLocal = true, equalsServer = true;
    // Grows in step with out, entry for entry, so the finished text describes the same document
    // without writing it out again.
    std::string text = "{";
    size_t taken = 0;
    Json out = Json::object();
    for (const std::string& key : keys) {
        const Json* l = valueIn(L, key);
        const Json* r = valueIn(R, key);
        const std::string& lText = textIn(L, key);
        const std::string& rText = textIn(R, key);
        const std::string& bText = textIn(B, key);
        const bool lChanged = lText != bText;
        const bool rChanged = rText != bText;
        Json value;
        const std::string* valueText = nullptr;  // when the value is one side's own
        bool missing = false;
        if (lChanged && rChanged) {
            // When one side is missing the other must exist, because each key was taken from local
            // or server. A change therefore outweighs a removal.
            if (!l) {
                value = *r;
                valueText = &rText;
            } else if (!r) {
                value = *l;
                valueText = &lText;
            } else {
                value = _union(*l, *r);
            }
        } else if (lChanged) {
            if (l) {
                value = *l;
                valueText = &lText;
            } else {
                // Removed here and untouched on the server: the removal is carried over. The
                // branch below does the same for a removal on the server.
                missing = true;
            }
        } else {
            if (r) {
                value = *r;
                valueText = &rText;
            } else {
                missing = true;
            }
        }
        if (missing) {
            // Gone from the merge: it differs from a side that has it.
            if (l) equalsLocal = false;
            if (r) equalsServer = false;
            if (facts && l) facts->differFromLocal.push_back(key);
            continue;
        }
        // A test keeps its "match" if either side has one, even when the chosen value lacks it;
        // the local one is preferred. If the server's version without it is chosen and the local
        // test has it, the result equals neither side, so the borrowed text is dropped and made
        // anew below.
        if (isTestRecord(value) && member(value, "match").is_null()) {
            const Json* match = nullptr;
            if (l && presentValue(&member(*l, "match")))
                match = &member(*l, "match");
            else if (r && presentValue(&member(*r, "match")))
                match = &member(*r, "match");
            if (match) {
                value["match"] = *match;
                valueText = nullptr;
            }
        }
        if (facts) {
            std::string made;
            if (!valueText) {
                made = textOf(value);
                valueText = &made;
            }
            // The pointer is tested as well as the text, since a missing entry's text "null" would
            // equal that of an entry holding null.
            const bool asLocal = l && *valueText == lText;
            if (!asLocal) facts->differFromLocal.push_back(key);
            equalsLocal = equalsLocal && asLocal;
            equalsServer = equalsServer && r && *valueText == rText;
            if (taken++) text += ',';
            text += Json(key).dump();
            text += ':';
            text += *valueText;
        }
        out[key] = std::move(value);
    }
    if (facts) {
        text += '}';
        facts->text = std::move(text);
        facts->equalsLocal = equalsLocal && out.size() == L.entries.size();
        facts->equalsServer = equalsServer && out.size() == R.entries.size();
    }
    return out;
}

QList<ReactionPtr> SyncMerge::_parse(const Json& items) {
    if (!items.is_array())
        throw UserError(QStringLiteral("Sinxronlab bo'lmadi: serverdagi to'plam buzilgan."));
    QList<ReactionPtr> out;
    out.reserve(qsizetype(items.size()));
    for (const Json& item : items) {
        if (!item.is_object()) continue;
        // One unreadable reaction costs only itself; the others in the list are still taken.
        try {
            out.append(reactionFromJson(item));
        } catch (const std::exception&) {
        }
    }
    return out;
}

void SyncMerge::applyLocal(const Json& doc,
                           const std::function<void(std::string_view file)>& written) {
    if (!doc.is_object())
        throw UserError(QStringLiteral("Sinxronlab bo'lmadi: serverdagi ma'lumot buzilgan."));
    // The preparation is an argument of the write, so it is complete, or has thrown, before
    // writeLocal is entered.
    writeLocal(
        prepareLocal(doc, LocalFiles{BaseStore::load(), TopicStore::load(), TestStore::load()}),
        written);
}

// The document decides what exists and what it holds; the current files supply order and ids. With
// sets A, B now and a document of C, A, the result is A, C: A keeps its place with the document's
// contents, B is dropped and C is appended.
SyncMerge::LocalWrite SyncMerge::prepareLocal(const Json& doc, const LocalFiles& current) {
    if (!doc.is_object())
        throw UserError(QStringLiteral("Sinxronlab bo'lmadi: serverdagi ma'lumot buzilgan."));
    // Everything is read and checked first; the files are written only when
    // the whole document reads.
    std::unordered_set<std::string> handled;
    // True the first time a key is claimed. The second pass of each kind thus adds only what the
    // first left over, and two local entries that share a key yield one. The key prefixes let all
    // kinds share the one set.
    auto handle = [&](const std::string& key) { return handled.insert(key).second; };

    QList<SavedSet> sets;
    for (const SavedSet& set : current.sets) {
        const std::string key = nameKey("s:", set.name);
        const auto it = doc.find(key);
        if (it == doc.end() || !handle(key)) continue;
        sets.append(SavedSet{entryName(*it), _parse(member(*it, "items"))});
    }
    for (auto it = doc.begin(); it != doc.end(); ++it)
        if (it.key().starts_with("s:") && handle(it.key()))
            sets.append(SavedSet{entryName(*it), _parse(member(*it, "items"))});

    TopicData data;
    // Carried over before any id is drawn, so that new topics and chains are numbered on from the
    // local counter.
    data.nextId = current.topics.nextId;
    for (const Topic& topic : current.topics.topics) {
        const std::string key = nameKey("t:", topic.name);
        const auto it = doc.find(key);
        if (it == doc.end() || !handle(key)) continue;
        data.topics.append(Topic{topic.id, entryName(*it), _parse(member(*it, "items"))});
    }
    for (auto it = doc.begin(); it != doc.end(); ++it)
        if (it.key().starts_with("t:") && handle(it.key())) {
            const int id = data.newId();
            data.topics.append(Topic{id, entryName(*it), _parse(member(*it, "items"))});
        }
    for (const GenChain& chain : current.topics.chains) {
        if (!chain.tree) continue;
        const std::string key = chainKey(*chain.tree);
        if (!doc.contains(key) || !handle(key)) continue;
        data.chains.append(chain);
    }
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        if (!it.key().starts_with("c:") || !handle(it.key())) continue;
        GeneticTreePtr tree;
        try {
            tree = GeneticTreeJson::fromJson(member(*it, "t"));
        } catch (const std::exception&) {
        }
        // A chain whose tree does not read is left out, whereas a malformed time further down
        // stops everything with UserError.
        if (!tree) continue;
        GenChain chain;
        chain.tree = tree;
        const Json& ts = member(*it, "ts");
        if (!ts.is_null()) {
            if (!ts.is_number())
                throw UserError(
                    QStringLiteral("Sinxronlab bo'lmadi: serverdagi zanjir vaqti buzilgan."));
            // Beyond a few hundred thousand years no time reads back.
            const double ms = ts.get<double>();
            // The bound lies below the largest qint64, about 9.22e18, so the conversion below
            // cannot overflow; NaN and infinities are caught by the same test.
            if (!std::isfinite(ms) || std::abs(ms) > 8.64e18)
                throw UserError(
                    QStringLiteral("Sinxronlab bo'lmadi: serverdagi zanjir vaqti buzilgan."));
            // Integers are read directly because a double would round large ones. A fraction is
            // cut towards zero: 1500.9 becomes 1500.
            chain.ts = QDateTime::fromMSecsSinceEpoch(
                ts.is_number_integer() ? ts.get<qint64>() : qint64(std::trunc(ms)));
        }
        // Drawn only now, so a chain that was left out uses up no id.
        chain.id = data.newId();
        data.chains.append(std::move(chain));
    }
    // Newest first. A chain without a time counts as 0, the start of 1970, and so comes after
    // those with a later time; equal times keep their order.
    std::stable_sort(data.chains.begin(), data.chains.end(),
                     [](const GenChain& a, const GenChain& b) {
                         const qint64 ta = a.ts ? a.ts->toMSecsSinceEpoch() : 0;
                         const qint64 tb = b.ts ? b.ts->toMSecsSinceEpoch() : 0;
                         return ta > tb;
                     });

    QList<StoredTest> tests;
    // Unlike sets and topics, tests are taken from the document alone, and their order comes from
    // the sort by creation time.
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        if (!it.key().starts_with("k:")) continue;
        try {
            tests.append(StoredTest::fromJson(*it));
        } catch (const std::exception&) {
        }
    }
    std::stable_sort(tests.begin(), tests.end(), sortedByCreation);
    LocalWrite out{std::move(sets), std::move(data), std::nullopt};
    // The current tests are sorted for the comparison as well, so a difference in order alone
    // normally leaves tests empty and the file is not rewritten.
    if (testsText(tests) != testsText(current.tests)) out.tests = std::move(tests);
    return out;
}

// The files are written one after another, and each is reported only after its store call has
// returned. If a store throws, the files after it are neither written nor reported, while those
// before it keep their new contents.
void SyncMerge::writeLocal(const LocalWrite& write,
                           const std::function<void(std::string_view file)>& written) {
    auto told = [&](std::string_view file) {
        if (written) written(file);
    };
    BaseStore::_write(write.sets);
    told("baza.json");
    TopicStore::save(write.topics);
    told("mavzular.json");
    if (write.tests) {
        TestStore::save(*write.tests);
        told("testlar.json");
    }
}

}  // namespace zm
