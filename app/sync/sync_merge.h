#pragma once
// The document the synchronisation exchanges with the server, built from the
// three local files, and its three-way merge. Every entry's key carries its
// kind: "s:" a saved set, "t:" a topic, "c:" a kept chain (the chain's own
// JSON text), "k:" a stored test. Two values are the same when their JSON
// texts are; a missing entry counts as null. There are no deletion marks: an
// entry one side removed and the other left as it was is gone; an entry one
// side removed and the other changed stays.

#include <QList>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string_view>
#include <vector>

#include "app/base/base_store.h"
#include "app/reaction/reaction.h"
#include "app/stores/test_store.h"
#include "app/stores/topic_store.h"

namespace zm {

class SyncMerge {
public:
    SyncMerge() = delete;
    using Json = nlohmann::ordered_json;

    // The local document: sets in base order, topics, chains, tests in store
    // order. Throws UserError when one of the three files exists and did not
    // read in full (a damaged file, or records that do not read): the stores
    // would hand on less than the file holds, and the merge would delete the
    // rest everywhere.
    static Json collectLocal();
    // What the three files held as the stores read them.
    struct LocalFiles {
        QList<SavedSet> sets;
        TopicData topics;
        QList<StoredTest> tests;
    };
    // The local document of what the files held; touches no file or store,
    // so it may run on any thread.
    static Json documentOf(const LocalFiles& files);
    // What the merge knows without comparing again: whether it equals each
    // side (document equality, as _equalDocs), and its compact JSON text.
    struct Facts {
        bool equalsLocal = false;
        bool equalsServer = false;
        std::string text;
        // The keys whose entry the merge has otherwise than the local side.
        std::vector<std::string> differFromLocal;
    };
    // The merge of local and server against the last agreed base.
    static Json mergeDocs(const Json& local, const Json& base, const Json& server,
                          Facts* facts = nullptr);
    // Writes the document into "baza.json", "mavzular.json" and, when the
    // tests differ, "testlar.json". The whole document is checked before the
    // first write: an "items" that is not a list or a chain time that is not a
    // number throws UserError and nothing is written. Store failures pass on.
    // `written`, when given, hears each file's name once it is written.
    static void applyLocal(const Json& doc,
                           const std::function<void(std::string_view file)>& written = {});
    // applyLocal in two steps. What the files are to hold, from the document
    // and what they hold now (`current`, as read): it touches no file or
    // store, so it may run on any thread; throws UserError as applyLocal.
    struct LocalWrite {
        QList<SavedSet> sets;
        TopicData topics;
        std::optional<QList<StoredTest>> tests;  // none: the tests stay as they are
    };
    static LocalWrite prepareLocal(const Json& doc, const LocalFiles& current);
    // Writes it through the stores, "baza.json" first. The caller makes sure
    // the files are still those `current` was read from.
    static void writeLocal(const LocalWrite& write,
                           const std::function<void(std::string_view file)>& written = {});

    static bool _equalDocs(const Json& a, const Json& b);
    // Whether the two values have the same JSON text; null stands for a
    // missing value.
    static bool _same(const Json* a, const Json* b);
    static Json _union(const Json& local, const Json& server);
    static Json _unionTest(const Json& local, const Json& server);
    // The reactions of an "items" list; elements that do not read are left
    // out. Throws UserError when items is not a list.
    static QList<ReactionPtr> _parse(const Json& items);
};

}  // namespace zm
