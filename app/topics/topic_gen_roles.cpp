// What part a substance may play in a generated chain: whether it is a main
// substance, whether it may link two reactions, whether the teacher locked
// it, and how it is shown on a node.

#include <algorithm>

#include "app/reaction/gross_formula.h"
#include "app/structure/structure.h"
#include "app/topics/topic_gen_pass.h"

namespace zm::gen {

namespace {

// Matches on composition alone: exactly two elements with two H and one O, so H2O2 fails on its
// second O.
bool isWater(const ElementCounts& g) {
    return g.size() == 2 && g.value(QStringLiteral("H")) == 2 && g.value(QStringLiteral("O")) == 1;
}

// Accepts CO and CO2. The size test comes first, so CH2O, which has a third element, is turned
// away although its C and O counts fit.
bool isCarbonOxide(const ElementCounts& g) {
    if (g.size() != 2 || g.value(QStringLiteral("C")) != 1) return false;
    const qint64 o = g.value(QStringLiteral("O"));
    return o == 1 || o == 2;
}

// With two elements and one H fixed, a single halogen atom settles the match: HCl passes, while
// HClO fails on size.
bool isHydrogenHalide(const ElementCounts& g) {
    if (g.size() != 2 || g.value(QStringLiteral("H")) != 1) return false;
    for (const char* hal : {"F", "Cl", "Br", "I"})
        if (g.value(QLatin1String(hal)) == 1) return true;
    return false;
}

}  // namespace

// The coefficient is stripped once, and both the counts and the organic flag are read from that
// same text. The counts may be absent, which isMain and the counting loops below test for.
Gross grossOf(const Substance& s) {
    const QString text = withoutCoef(s.t);
    return Gross{.counts = parseGross(text), .organic = isOrganicFormula(text)};
}

// The order of the tests matters. A formula without counts passes as main, and single elements and
// water are refused before the organic or key element rule is asked. With key element Fe, FeCl3 is
// main, while HCl and plain Fe are not.
bool Classifier::isMain(const Gross& g) const {
    if (everything || !g.counts) return true;
    if (g.counts->size() == 1) return false;
    if (isWater(*g.counts)) return false;
    if (organic) return g.organic;
    return !keyElement.isEmpty() && g.counts->contains(keyElement);
}

Classifier mainClassifier(const std::vector<const Gross*>& list) {
    Classifier c;
    c.organic = std::any_of(list.begin(), list.end(), [](const Gross* g) { return g->organic; });
    // The key element stays unset here, because isMain decides by the organic flag alone in this
    // mode.
    if (c.organic) return c;
    // Elements in the order first met, each counted once per substance.
    QList<std::pair<QString, int>> counts;
    for (const Gross* g : list) {
        if (!g->counts) continue;
        for (const auto& [symbol, n] : *g->counts) {
            // H and O cannot become the key element. If the list holds nothing else, the key
            // element stays empty and isMain refuses every substance that has counts.
            if (symbol == u"H" || symbol == u"O") continue;
            auto it = std::find_if(counts.begin(), counts.end(),
                                   [&name = symbol](const auto& e) { return e.first == name; });
            if (it == counts.end())
                counts.append({symbol, 1});
            else
                ++it->second;
        }
    }
    // The strict comparison lets the element met first win a tie. FeCl3, Fe2O3 and FeSO4 give Fe
    // 3, Cl 1 and S 1, so Fe is chosen.
    int best = 0;
    for (const auto& [symbol, n] : counts)
        if (n > best) {
            best = n;
            c.keyElement = symbol;
        }
    return c;
}

// Same choice as mainClassifier, but on integer element ids kept in two fixed arrays, so the
// counting itself allocates nothing.
RoleClassifier roleClassifier(const std::vector<const Role*>& list) {
    RoleClassifier c;
    c.organic = std::any_of(list.begin(), list.end(), [](const Role* r) { return r->organic; });
    if (c.organic) return c;
    // Elements in the order first met, each counted once per substance.
    int ids[64], counts[64];
    int known = 0;
    for (const Role* r : list) {
        for (int e : r->elements) {
            int i = 0;
            while (i < known && ids[i] != e) ++i;
            if (i == known) {
                // Once 64 different elements are known, a new one is ignored to stay within the
                // arrays; those already known go on being counted.
                if (known == 64) continue;
                ids[known] = e;
                counts[known++] = 0;
            }
            ++counts[i];
        }
    }
    int best = 0;
    for (int i = 0; i < known; ++i)
        if (counts[i] > best) {
            best = counts[i];
            c.keyElement = ids[i];
        }
    return c;
}

// The classifier is drawn from this chain alone: the reactants of its first reaction and the
// product chosen at each step, the root included. The list holds pointers into reactions, which
// must not change meanwhile.
RoleClassifier Gen::classifierOf(int root) const {
    if (!options.mainOnly) return RoleClassifier{.everything = true};
    std::vector<const Role*> list;
    for (const Role& r : reactions[size_t(step(root).reaction)].leftRole) list.push_back(&r);
    for (int s : preorder(root))
        list.push_back(&reactions[size_t(step(s).reaction)].rightRole[size_t(step(s).product)]);
    return roleClassifier(list);
}

Classifier mainClassifier(const Substances& list) {
    std::vector<Gross> grosses;
    grosses.reserve(size_t(list.size()));
    for (const SubstancePtr& s : list) grosses.push_back(grossOf(*s));
    // Pointers are taken only after grosses is complete, since growing that vector could move its
    // elements.
    std::vector<const Gross*> refs;
    for (const Gross& g : grosses) refs.push_back(&g);
    return mainClassifier(refs);
}

QSet<QString> _nonNodeKeys(const std::vector<R>& reactions) {
    std::vector<const Gross*> all;
    for (const R& r : reactions)
        for (const Gross& g : r.leftGross) all.push_back(&g);
    for (const R& r : reactions)
        for (const Gross& g : r.rightGross) all.push_back(&g);
    // Without an organic substance no product is barred. Past this line the classifier is in
    // organic mode, so the key element plays no part.
    if (std::none_of(all.begin(), all.end(), [](const Gross* g) { return g->organic; })) return {};
    const Classifier classifier = mainClassifier(all);
    QSet<QString> keys;
    for (const R& r : reactions) {
        for (size_t k = 0; k < r.rightGross.size(); ++k) {
            const Gross& g = r.rightGross[k];
            // A product whose formula gave no counts stays allowed as a node.
            if (!g.counts) continue;
            if (g.counts->size() == 1 || isWater(*g.counts) || isCarbonOxide(*g.counts) ||
                isHydrogenHalide(*g.counts) || !classifier.isMain(g))
                keys.insert(r.right[qsizetype(k)]);
        }
    }
    return keys;
}

// A substance between two reactions appears twice, as a product of one and a reactant of the next,
// and a lock on either copy counts. The keys tie the two copies together.
bool Gen::locked(int s) const {
    if (productOf(s).l) return true;
    const int key = productKey(s);
    const Step& st = step(s);
    for (int c = 0; c < st.childCount(); ++c) {
        const R& next = reactions[size_t(step(st.child[c]).reaction)];
        for (size_t j = 0; j < next.leftId.size(); ++j)
            if (next.leftId[j] == key && next.reaction->left[qsizetype(j)]->l) return true;
    }
    return false;
}

// False only when the step and all steps below it are locked; select drops such roots.
bool Gen::hasEligible(int s) const {
    if (!locked(s)) return true;
    const Step& st = step(s);
    for (int c = 0; c < st.childCount(); ++c)
        if (hasEligible(st.child[c])) return true;
    return false;
}

// The product's own coefficient wins. Failing that, the first matching reactant in a child's
// reaction supplies it, and the result is empty if neither side has one to show.
QString Gen::_coefOf(int s) const {
    const Substance& product = productOf(s);
    if (product.c && !product.coef().isEmpty()) return product.coef();
    const int key = productKey(s);
    const Step& st = step(s);
    for (int c = 0; c < st.childCount(); ++c) {
        const R& next = reactions[size_t(step(st.child[c]).reaction)];
        for (size_t j = 0; j < next.leftId.size(); ++j) {
            const Substance& reactant = *next.reaction->left[qsizetype(j)];
            if (next.leftId[j] == key && reactant.c && !reactant.coef().isEmpty())
                return reactant.coef();
        }
    }
    return {};
}

// A non-empty g replaces the text and drops the structure: g "C2H6O" with coefficient "2" and c
// set becomes "2C2H6O". Otherwise the text stays, less its coefficient when c is unset, along with
// a structure that hides ring atoms.
SubstancePtr Gen::_plain(const Substance& s) {
    if (!s.g.isEmpty()) return makeSubstance(Substance{.t = (s.c ? s.coef() : QString()) + s.g});
    return makeSubstance(Substance{.t = s.c ? s.t : withoutCoef(s.t), .s = _noRing(s.s)});
}

// Works on a copy, because the structure passed in is const and may be shared. Null stays null.
StructurePtr Gen::_noRing(const StructurePtr& s) {
    if (!s) return {};
    return std::make_shared<const Structure>(s->copyWith({.hideRingAtoms = true}));
}

std::vector<int> Gen::_reactionsOf(int s) const {
    std::vector<int> out{step(s).reaction};
    // Every step below adds its reaction once, in pre-order; a fork's two
    // steps therefore list their one reaction twice.
    std::vector<int> below = preorder(s);
    // Index 0 is s itself, whose reaction is already in out.
    for (size_t i = 1; i < below.size(); ++i) out.push_back(step(below[i]).reaction);
    return out;
}

}  // namespace zm::gen
