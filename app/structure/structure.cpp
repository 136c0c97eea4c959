// The structure value, its key text and its compact JSON form.

#include "app/structure/structure.h"

#include <QSet>
#include <charconv>
#include <cmath>
#include <limits>

#include "app/utils/json_text.h"

namespace zm {

using Json = nlohmann::ordered_json;

namespace {

// Deepest array or object that may stand where a label is expected; deeper
// values are refused rather than written out recursively.
constexpr int kMaxLabelDepth = 32;

// A JSON number as a finite double.
std::optional<double> finiteNumber(const Json& value) {
    if (!value.is_number()) return std::nullopt;
    const double d = value.get<double>();
    if (!std::isfinite(d)) return std::nullopt;
    return d;
}

// A JSON number as a 64-bit integer, reals cut toward zero. Non-finite
// numbers and numbers outside the 64-bit range cannot become an integer.
std::optional<qint64> integerOf(const Json& value) {
    // is_number_integer() is also true for unsigned values, so those are sent to the range check
    // below instead of being read as signed.
    if (value.is_number_integer() && !value.is_number_unsigned()) return value.get<qint64>();
    if (value.is_number_unsigned()) {
        const auto u = value.get<quint64>();
        if (u > static_cast<quint64>(std::numeric_limits<qint64>::max())) return std::nullopt;
        return static_cast<qint64>(u);
    }
    const auto d = finiteNumber(value);
    if (!d) return std::nullopt;
    // Cutting comes first, so 2.9 gives 2 and -0.5 gives 0. The bounds then differ on purpose:
    // -2^63 itself fits a qint64 while 2^63 does not. Casting a double outside that range would be
    // undefined behaviour.
    const double cut = std::trunc(*d);
    // 2^63 is exactly representable; every double below it fits.
    if (cut >= 9223372036854775808.0 || cut < -9223372036854775808.0) return std::nullopt;
    return static_cast<qint64>(cut);
}

// Out-of-range numbers are pulled to the nearest limit, but a value that cannot become an integer
// is still refused. With limits 1 and 3, 0 gives 1, 2.9 gives 2 and 7 gives 3.
std::optional<int> clampedInteger(const Json& value, int low, int high) {
    const auto n = integerOf(value);
    if (!n) return std::nullopt;
    // The clamp works on 64 bits before narrowing; cast first, 4294967297 would wrap to 1 instead
    // of ending at the high limit.
    return static_cast<int>(std::clamp<qint64>(*n, low, high));
}

// The outermost array or object counts as depth 1 and scalars do not count, so with a limit of 32,
// 32 nested arrays pass and 33 are refused. The stack holds pointers into value, which must stay
// unchanged during the walk.
bool nestedDeeperThan(const Json& value, int limit) {
    // Iterative walk: hostile input may nest far deeper than the stack allows.
    std::vector<std::pair<const Json*, int>> stack{{&value, 1}};
    while (!stack.empty()) {
        // The pair is copied, not referenced, because pop_back() destroys the stack's own entry.
        auto [node, depth] = stack.back();
        stack.pop_back();
        if (!node->is_structured()) continue;
        if (depth > limit) return true;
        for (const auto& child : *node) stack.emplace_back(&child, depth + 1);
    }
    return false;
}

// The text of whatever value stands where a label is expected: a string as
// it is, anything else as its JSON text ("null", "12", "true").
std::optional<QString> textOf(const Json& value) {
    if (value.is_string()) return QString::fromStdString(value.get_ref<const std::string&>());
    // The depth is checked before dump(), which descends into nested values recursively.
    if (value.is_structured() && nestedDeeperThan(value, kMaxLabelDepth)) return std::nullopt;
    // The replace handler substitutes invalid UTF-8 inside nested strings; the default handler
    // would throw, and the fromJson readers promise not to.
    return QString::fromStdString(value.dump(-1, ' ', false, Json::error_handler_t::replace));
}

// Reads one atom array [id, el, x, y, show?].
std::optional<Atom> atomFrom(const Json& item) {
    // Elements after the fifth are ignored, and a missing fifth means the label is not forced.
    if (!item.is_array() || item.size() < 4) return std::nullopt;
    const auto id = integerOf(item[0]);
    const auto el = textOf(item[1]);
    const auto x = finiteNumber(item[2]);
    const auto y = finiteNumber(item[3]);
    if (!id || !el || !x || !y) return std::nullopt;
    // Only a number equal to 1 sets the flag; JSON true or any other number leaves it off without
    // refusing the atom.
    const bool show = item.size() >= 5 && item[4].is_number() && item[4] == 1;
    return Atom{*id, *el, *x, *y, show};
}

// Reads one bond array [start, end, order, kind?]; order and kind are
// clamped into their ranges.
std::optional<Bond> bondFrom(const Json& item) {
    if (!item.is_array() || item.size() < 3) return std::nullopt;
    const auto start = integerOf(item[0]);
    const auto end = integerOf(item[1]);
    const auto order = clampedInteger(item[2], 1, 3);
    if (!start || !end || !order) return std::nullopt;
    // A missing kind means a plain bond, but one that is present and not a number, null included,
    // refuses the whole bond.
    int kind = 0;
    if (item.size() >= 4) {
        const auto k = clampedInteger(item[3], 0, 2);
        if (!k) return std::nullopt;
        kind = *k;
    }
    return Bond{*start, *end, *order, kind};
}

// All or nothing: one malformed atom refuses the whole list, while an empty array gives an empty
// list. Repeated ids are not checked here.
std::optional<QList<Atom>> atomsFrom(const Json& value) {
    if (!value.is_array()) return std::nullopt;
    QList<Atom> atoms;
    atoms.reserve(static_cast<qsizetype>(value.size()));
    for (const auto& item : value) {
        auto atom = atomFrom(item);
        if (!atom) return std::nullopt;
        atoms.append(std::move(*atom));
    }
    return atoms;
}

// A member name that is an integer in decimal: an optional sign and digits.
std::optional<qint64> decimalKey(const std::string& name) {
    const char* begin = name.data();
    const char* end = begin + name.size();
    // std::from_chars accepts a leading minus but no plus, so the plus is stepped over by hand.
    if (begin != end && *begin == '+') ++begin;
    if (begin == end || (*begin == '-' && begin + 1 == end)) return std::nullopt;
    qint64 value = 0;
    const auto [ptr, ec] = std::from_chars(begin, end, value);
    // The whole name has to be consumed: "7a" stops early and is refused, as is a number too large
    // for 64 bits.
    if (ec != std::errc() || ptr != end) return std::nullopt;
    return value;
}

// Mirror of atomFrom: the fifth element is written only when set, since the reader takes its
// absence as false.
Json atomJson(const Atom& atom) {
    Json a = Json::array(
        {atom.id, atom.el.toStdString(), roundCoordinate(atom.x), roundCoordinate(atom.y)});
    if (atom.show) a.push_back(1);
    return a;
}

// A plain double bond from 1 to 2 is stored as [1,2,2], a bold one as [1,2,2,1]; bondFrom reads
// the missing kind as 0.
Json bondJson(const Bond& bond) {
    Json b = Json::array({bond.startAtom, bond.endAtom, bond.order});
    if (bond.kind != 0) b.push_back(bond.kind);
    return b;
}

// The buffer holds any finite double: the largest has 309 digits before the point, so 313
// characters with sign, point and two decimals. std::to_chars ignores the locale, which keeps the
// key text the same everywhere.
void appendFixed2(QString& out, double value) {
    if (value == 0) value = 0.0;  // one zero: -0.0 is the same place as 0.0
    char buffer[400];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 2);
    if (result.ec == std::errc())
        out += QLatin1String(buffer, static_cast<qsizetype>(result.ptr - buffer));
}

}  // namespace

// Works in whole thousandths: 0.8660254 becomes 866.0254, then 866, then 0.866. Infinite and NaN
// input comes back unchanged.
double roundCoordinate(double value) {
    const double scaled = value * 1000.0;
    // Values this large carry no thousandths to round.
    if (!std::isfinite(scaled) || std::fabs(scaled) >= 4503599627370496.0) return value;
    // The rounded integer has no sign of its own: -0.0004 is stored as 0.0.
    return std::round(scaled) / 1000.0 + 0.0;
}

// Changes has no id field, so bonds and folded groups that name this atom still find it after the
// edit.
Atom Atom::copyWith(const Changes& changes) const {
    return Atom{id, changes.el.value_or(el), changes.x.value_or(x), changes.y.value_or(y),
                changes.show.value_or(show)};
}

// Coordinates and the angle are rounded on the way out, so a group read back may differ from this
// one beyond the third decimal. The order of path is kept, as its last id is the anchor.
Json Collapsed::toJson() const {
    Json atomsJson = Json::array();
    for (const auto& a : atoms) atomsJson.push_back(atomJson(a));
    Json bondsJson = Json::array();
    for (const auto& b : bonds) bondsJson.push_back(bondJson(b));
    Json pathJson = Json::array();
    for (qint64 id : path) pathJson.push_back(id);
    Json out = jsonObject(6);
    out["l"] = label.toStdString();
    out["r"] = reversed.toStdString();
    out["a"] = std::move(atomsJson);
    out["b"] = std::move(bondsJson);
    out["p"] = std::move(pathJson);
    // Without an angle the member is left out, which fromJson reads back as no angle.
    if (angle) out["n"] = roundCoordinate(*angle);
    return out;
}

// All or nothing: a malformed atom, bond, path id or angle refuses the whole group. Bonds and path
// ids are not compared with the group's atoms.
std::optional<Collapsed> Collapsed::fromJson(const Json& json) {
    if (!json.is_object()) return std::nullopt;
    // Lets a missing member read exactly like an explicit null. It is static because the lambda
    // below returns a reference to it.
    static const Json kNull;
    auto member = [&](const char* name) -> const Json& {
        const auto it = json.find(name);
        return it == json.end() ? kNull : *it;
    };
    // A missing "l" or "r" therefore becomes the text "null", whereas a missing "a", "b" or "p"
    // fails its array test and refuses the group.
    const auto label = textOf(member("l"));
    const auto reversed = textOf(member("r"));
    const auto atoms = atomsFrom(member("a"));
    if (!label || !reversed || !atoms) return std::nullopt;

    const Json& bondsJson = member("b");
    if (!bondsJson.is_array()) return std::nullopt;
    QList<Bond> bonds;
    for (const auto& item : bondsJson) {
        auto bond = bondFrom(item);
        if (!bond) return std::nullopt;
        bonds.append(*bond);
    }

    const Json& pathJson = member("p");
    if (!pathJson.is_array()) return std::nullopt;
    QList<qint64> path;
    for (const auto& item : pathJson) {
        const auto id = integerOf(item);
        if (!id) return std::nullopt;
        path.append(*id);
    }

    std::optional<double> angle;
    const Json& angleJson = member("n");
    if (!angleJson.is_null()) {
        angle = finiteNumber(angleJson);
        if (!angle) return std::nullopt;
    }
    return Collapsed{*label, *reversed, *atoms, std::move(bonds), std::move(path), angle};
}

// Stores the parts as given, without checking that ids are unique or that bonds and folded groups
// name existing atoms.
Structure::Structure(QList<Atom> atoms, QList<Bond> bonds, DrawStyle style, bool aromaticCircle,
                     CollapsedMap collapsed, bool hideRingAtoms)
    : atoms_(std::move(atoms)),
      bonds_(std::move(bonds)),
      style_(style),
      aromaticCircle_(aromaticCircle),
      collapsed_(std::move(collapsed)),
      hideRingAtoms_(hideRingAtoms) {}

// Each field is replaced on its own. Passing new atoms keeps the old bonds and folded groups, even
// those naming removed ids, so a caller that deletes atoms passes matching bonds too.
Structure Structure::copyWith(const Changes& changes) const {
    return Structure(
        changes.atoms.value_or(atoms_), changes.bonds.value_or(bonds_),
        changes.style.value_or(style_), changes.aromaticCircle.value_or(aromaticCircle_),
        changes.collapsed.value_or(collapsed_), changes.hideRingAtoms.value_or(hideRingAtoms_));
}

qint64 Structure::nextId() const {
    if (atoms_.isEmpty()) return 1;
    // Starting from the lowest value rather than 0 keeps the rule for negative ids: with -9 and -5
    // the result is -4.
    qint64 largest = std::numeric_limits<qint64>::min();
    for (const auto& a : atoms_) largest = std::max(largest, a.id);
    if (largest < std::numeric_limits<qint64>::max()) return largest + 1;
    // No id above the largest: take the smallest free positive one instead
    // of wrapping around into ids that may be taken.
    QSet<qint64> used;
    for (const auto& a : atoms_) used.insert(a.id);
    qint64 id = 1;
    while (used.contains(id)) ++id;
    return id;
}

std::optional<Atom> Structure::atom(qint64 id) const {
    for (const auto& a : atoms_)
        if (a.id == id) return a;
    return std::nullopt;
}

// Liveness is worked out on each call and never stored. Relabelling an anchor makes its group
// dormant while the entry stays in collapsed_, and giving the label back revives it.
CollapsedMap Structure::liveCollapsed() const {
    CollapsedMap live;
    for (const auto& entry : collapsed_) {
        const auto anchor = atom(entry.first);
        if (anchor && anchor->el == entry.second.label) live.push_back(entry);
    }
    return live;
}

// The first entry for the id decides: if its label no longer matches the anchor, the search ends
// with nothing.
std::optional<Collapsed> Structure::collapsedOf(qint64 id) const {
    for (const auto& entry : collapsed_) {
        if (entry.first != id) continue;
        const auto anchor = atom(id);
        if (anchor && anchor->el == entry.second.label) return entry.second;
        return std::nullopt;
    }
    return std::nullopt;
}

// A C at (0, -0.5) joined to an O at (1, -0.5) gives "1C0.00-0.50;2O1.00-0.50|1-2:1|0|false". Atom
// and bond order count, so the same drawing listed differently has another key. Folded groups and
// hideRingAtoms take no part.
QString Structure::key() const {
    QString out;
    bool first = true;
    for (const auto& a : atoms_) {
        if (!first) out += QLatin1Char(';');
        first = false;
        out += QString::number(a.id);
        out += a.el;
        appendFixed2(out, a.x);
        appendFixed2(out, a.y);
        if (a.show) out += QLatin1Char('!');
    }
    out += QLatin1Char('|');
    first = true;
    for (const auto& b : bonds_) {
        if (!first) out += QLatin1Char(',');
        first = false;
        out += QString::number(b.startAtom);
        out += QLatin1Char('-');
        out += QString::number(b.endAtom);
        out += QLatin1Char(':');
        out += QString::number(b.order);
        if (b.kind != 0) {
            out += QLatin1Char('k');
            out += QString::number(b.kind);
        }
    }
    out += QLatin1Char('|');
    out += QString::number(static_cast<int>(style_));
    out += QLatin1Char('|');
    out += aromaticCircle_ ? QLatin1String("true") : QLatin1String("false");
    return out;
}

// Members at their defaults are left out, so a skeletal structure without circle or live groups
// has just "a" and "b". hideRingAtoms is not written.
Json Structure::toJson() const {
    Json atomsJson = Json::array();
    for (const auto& a : atoms_) atomsJson.push_back(atomJson(a));
    Json bondsJson = Json::array();
    for (const auto& b : bonds_) bondsJson.push_back(bondJson(b));
    Json out = jsonObject(5);
    out["a"] = std::move(atomsJson);
    out["b"] = std::move(bondsJson);
    if (style_ != DrawStyle::skeletal) out["st"] = static_cast<int>(style_);
    if (aromaticCircle_) out["ar"] = true;
    const CollapsedMap live = liveCollapsed();
    if (!live.empty()) {
        Json cl = jsonObject(live.size());
        // Ids become member names here because JSON objects need text keys; decimalKey turns them
        // back.
        for (const auto& [id, group] : live) cl[std::to_string(id)] = group.toJson();
        out["cl"] = std::move(cl);
    }
    return out;
}

// Strict about the drawing, lenient about extras: malformed atoms, bonds or style refuse
// everything, while an "ar" that is not a boolean counts as false and an unreadable folded group
// is skipped.
StructurePtr Structure::fromJson(const Json& json) {
    if (!json.is_object()) return nullptr;
    const auto atomsIt = json.find("a");
    const auto bondsIt = json.find("b");
    if (atomsIt == json.end() || bondsIt == json.end()) return nullptr;
    auto atoms = atomsFrom(*atomsIt);
    if (!atoms) return nullptr;

    QSet<qint64> ids;
    for (const auto& a : *atoms) ids.insert(a.id);

    if (!bondsIt->is_array()) return nullptr;
    QList<Bond> bonds;
    for (const auto& item : *bondsIt) {
        // Two elements are enough at this point, as only the end ids are needed to decide whether
        // the bond is kept. A bond to an absent atom is thus dropped even when its order is
        // malformed.
        if (!item.is_array() || item.size() < 2) return nullptr;
        const auto start = integerOf(item[0]);
        const auto end = integerOf(item[1]);
        if (!start || !end) return nullptr;
        // A bond to an atom that is not there is dropped quietly.
        if (!ids.contains(*start) || !ids.contains(*end)) continue;
        const auto bond = bondFrom(item);
        if (!bond) return nullptr;
        bonds.append(*bond);
    }

    DrawStyle style = DrawStyle::skeletal;
    if (const auto it = json.find("st"); it != json.end() && !it->is_null()) {
        // A style index past the last one is clamped, so 7 reads as full; the clamp also keeps the
        // cast below on a declared enumerator.
        const auto index = clampedInteger(*it, 0, 2);
        if (!index) return nullptr;
        style = static_cast<DrawStyle>(*index);
    }

    const auto arIt = json.find("ar");
    const bool aromatic = arIt != json.end() && arIt->is_boolean() && arIt->get<bool>();

    CollapsedMap collapsed;
    if (const auto it = json.find("cl"); it != json.end() && it->is_object()) {
        for (const auto& [name, value] : it->items()) {
            const auto id = decimalKey(name);
            if (!id) continue;
            auto group = Collapsed::fromJson(value);
            if (!group) continue;
            // Names such as "7" and "+7" meet on one id: the later value wins
            // and the entry keeps its first place, as in any map.
            auto existing = std::find_if(collapsed.begin(), collapsed.end(),
                                         [&](const auto& entry) { return entry.first == *id; });
            if (existing != collapsed.end())
                existing->second = std::move(*group);
            else
                collapsed.emplace_back(*id, std::move(*group));
        }
    }

    return std::make_shared<const Structure>(std::move(*atoms), std::move(bonds), style, aromatic,
                                             std::move(collapsed), false);
}

}  // namespace zm
