/*
 * Converts reactions to ordered JSON and back, and builds the text key that identifies them.
 * Writing leaves out optional fields that are empty or off, and reading takes null as not given
 * but throws ReactionJsonError for most values of the wrong type. The writer and the key trim the
 * same fields and cover the same data, so a new stored field has to be handled in the writer, the
 * reader and the key alike. A readable chain decides the whole reaction, and the other keys are
 * then not read.
 */
#include "app/reaction/reaction_json.h"

#include <algorithm>
#include <cmath>

#include "app/reaction/genetic_json.h"
#include "app/reaction/genetic_tree.h"
#include "app/structure/structure.h"
#include "app/utils/json_text.h"

namespace zm {

using Json = nlohmann::ordered_json;

namespace {

// Never returning is what lets callers use a value right after its check, as textForm() does with
// its optional. The message reaches the user, so it is in the language of the interface.
[[noreturn]] void fail(const QString& detail) {
    throw ReactionJsonError(QStringLiteral("Reaksiya yozuvi noto'g'ri: ") + detail);
}

QString quoted(const char* key) {
    return QStringLiteral("\"%1\"").arg(QLatin1String(key));
}

// --- writing ---

Json substanceJ(const Substance& s) {
    Json j = jsonObject(5);
    j["t"] = s.t.toStdString();
    // Written even when false, unlike the optional keys below.
    j["l"] = s.l;
    if (s.c) j["c"] = true;
    if (s.s) j["s"] = s.s->toJson();
    if (!s.g.isEmpty()) j["g"] = s.g.toStdString();
    return j;
}

Json sideJ(const Substances& side) {
    Json a = Json::array();
    // Every entry is dereferenced, so a side must not hold null pointers.
    for (const SubstancePtr& s : side) a.push_back(substanceJ(*s));
    return a;
}

Json textsJ(const QStringList& texts) {
    Json a = Json::array();
    for (const QString& t : texts) a.push_back(t.toStdString());
    return a;
}

Json optionSetsJ(const QList<QStringList>& sets) {
    Json a = Json::array();
    for (const QStringList& set : sets) a.push_back(textsJ(set));
    return a;
}

// --- reading ---

bool present(const Json& v) {
    return !v.is_null();
}

// List entries need not be strings: another value is taken in its text form, and only one nested
// too deeply is refused. stringFrom() is stricter and refuses every value that is neither null nor
// a string.
QString textForm(const Json& v, const char* key) {
    if (v.is_string()) return jsonString(v);
    const std::optional<QString> form = jsonTextForm(v);
    if (!form) fail(quoted(key) + QStringLiteral(" ichidagi qiymat juda chuqur"));
    return *form;
}

Substances sideFrom(const Json& v, const char* key) {
    // Both sides must be given as lists, though a list may be empty. The key is passed along only
    // to name the side in the message.
    if (!v.is_array()) fail(quoted(key) + QStringLiteral(" ro'yxati yo'q"));
    Substances side;
    side.reserve(qsizetype(v.size()));
    for (const Json& entry : v) {
        if (!entry.is_object()) fail(quoted(key) + QStringLiteral(" ichidagi modda obyekt emas"));
        const Json& t = jsonAt(entry, "t");
        if (!t.is_string()) fail(QStringLiteral("moddaning \"t\" matni yo'q"));
        Substance s;
        s.t = jsonString(t);
        s.l = jsonTrue(jsonAt(entry, "l"));
        s.c = jsonTrue(jsonAt(entry, "c"));
        const Json& structure = jsonAt(entry, "s");
        if (present(structure)) s.s = Structure::fromJson(structure);
        const Json& g = jsonAt(entry, "g");
        // A "g" that is not a string is left out without an error, whereas a bad "t" rejects the
        // whole reaction.
        if (g.is_string()) s.g = jsonString(g);
        side.append(makeSubstance(std::move(s)));
    }
    return side;
}

QString stringFrom(const Json& object, const char* key) {
    const Json& v = jsonAt(object, key);
    if (!present(v)) return {};
    if (!v.is_string()) fail(quoted(key) + QStringLiteral(" matn emas"));
    return jsonString(v);
}

QStringList textsFrom(const Json& v, const char* key) {
    QStringList out;
    for (const Json& entry : v) out.append(textForm(entry, key));
    return out;
}

QList<QStringList> optionSetsFrom(const Json& object, const char* key) {
    const Json& v = jsonAt(object, key);
    if (!present(v)) return {};
    if (!v.is_array()) fail(quoted(key) + QStringLiteral(" ro'yxat emas"));
    QList<QStringList> out;
    for (const Json& set : v) {
        if (!set.is_array()) fail(quoted(key) + QStringLiteral(" ichidagi qiymat ro'yxat emas"));
        out.append(textsFrom(set, key));
    }
    return out;
}

// The textual form of the written key, kept separate from the readers' much
// tighter bound: a chain's own form nests three levels per box.
constexpr int kChainKeyDepth = 4 * kMaxChainDepth + kMaxJsonTextDepth;

// Each optional part has its own mark in front or behind, so a locked "2H₂O" gives "2H₂O*" and
// differs from the unlocked one.
QString substanceKey(const Substance& s) {
    QString key = s.t;
    if (s.l) key += u'*';
    if (s.c) key += u'^';
    if (s.s) key += u'#' + s.s->key();
    if (!s.g.isEmpty()) key += u'~' + s.g;
    return key;
}

QString sideKey(const Substances& side) {
    QStringList keys;
    keys.reserve(side.size());
    // Substances stay in their written order, so the same side in another order has another key.
    for (const SubstancePtr& s : side) keys.append(substanceKey(*s));
    return keys.join(u'+');
}

}  // namespace

Json ReactionJson::toJson(const Reaction& r) {
    Json j = jsonObject(11);
    j["left"] = sideJ(r.left);
    j["right"] = sideJ(r.right);
    j["n"] = r.n;
    const QString c = r.c.trimmed();
    if (!c.isEmpty()) j["c"] = c.toStdString();
    const QString tp = r.tp.trimmed();
    if (!tp.isEmpty()) j["tp"] = tp.toStdString();
    const QString yt = r.yt.trimmed();
    if (!yt.isEmpty()) j["yt"] = yt.toStdString();
    if (!r.m.isEmpty()) j["m"] = textsJ(r.m);
    if (r.rv) j["rv"] = true;
    if (!r.hs.isEmpty()) j["hs"] = optionSetsJ(r.hs);
    if (!r.ms.isEmpty()) j["ms"] = optionSetsJ(r.ms);
    // The sides are stored beside the chain, but reading a valid chain derives them from it again.
    if (r.chain) j["gc"] = GeneticTreeJson::toJson(*r.chain);
    return j;
}

QString ReactionJson::key(const Reaction& r) {
    // H₂ + O₂ → 2H₂O with n = 1 and nothing else set gives "H₂+O₂=2H₂O|1|||||". The bars stay for
    // empty fields, so "450" as a condition and "450" as a temperature give different keys.
    QString key = sideKey(r.left) + u'=' + sideKey(r.right);
    key += u'|' + QString::number(r.n);
    key += u'|' + r.c.trimmed();
    key += u'|' + r.tp.trimmed();
    key += u'|' + r.yt.trimmed();
    key += u'|' + r.m.join(u',');
    key += u'|';
    if (r.rv) key += QStringLiteral("rv");
    // The tags tell the two kinds apart; without them the same lists under "hs" or "ms" would give
    // the same key.
    if (!r.hs.isEmpty()) key += QStringLiteral("|hs") + *jsonTextForm(optionSetsJ(r.hs));
    if (!r.ms.isEmpty()) key += QStringLiteral("|ms") + *jsonTextForm(optionSetsJ(r.ms));
    if (r.chain)
        key += QStringLiteral("|gc") +
               jsonTextForm(GeneticTreeJson::toJson(*r.chain), kChainKeyDepth).value_or(QString());
    return key;
}

ReactionPtr reactionFromJson(const Json& json) {
    if (!json.is_object()) fail(QStringLiteral("reaksiya obyekt emas"));
    const Json& gc = jsonAt(json, "gc");
    if (present(gc)) {
        // A null result falls through, and the reaction is then read from its own sides.
        if (GeneticTreePtr chain = GeneticTreeJson::fromJson(gc)) return Reaction::fromChain(chain);
    }
    Reaction r;
    r.left = sideFrom(jsonAt(json, "left"), "left");
    r.right = sideFrom(jsonAt(json, "right"), "right");
    const Json& n = jsonAt(json, "n");
    // Null keeps the default of 1. Otherwise the fraction is dropped after clamping: 2.9 gives 2
    // and -3 gives 0.
    if (present(n)) {
        if (!n.is_number()) fail(QStringLiteral("\"n\" son emas"));
        const double v = n.get<double>();
        // This check comes first because clamping lets NaN through, and converting NaN to int is
        // undefined.
        if (std::isnan(v)) fail(QStringLiteral("\"n\" noto'g'ri son"));
        // A question never asks more than four letters, A to D; any number
        // beyond is clamped, however large.
        r.n = int(std::trunc(std::clamp(v, 0.0, double(kMaxUnknowns))));
    }
    r.c = stringFrom(json, "c");
    r.tp = stringFrom(json, "tp");
    r.yt = stringFrom(json, "yt");
    const Json& m = jsonAt(json, "m");
    if (present(m)) {
        if (!m.is_array()) fail(QStringLiteral("\"m\" ro'yxat emas"));
        r.m = textsFrom(m, "m");
    }
    r.rv = jsonTrue(jsonAt(json, "rv"));
    r.hs = optionSetsFrom(json, "hs");
    r.ms = optionSetsFrom(json, "ms");
    return makeReaction(std::move(r));
}

}  // namespace zm
