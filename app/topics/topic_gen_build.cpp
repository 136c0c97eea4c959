// Turning a picked candidate into a genetic chain: a top node with the start
// substances, one node per step, arrows labelled with the other reactants and
// the conditions, by-products under the last arrows, cross-links, and the
// letters of the unknowns. With a random part of the substances unknown,
// every arrow should still carry one (at its start, its end or above it).

#include <algorithm>
#include <functional>

#include "app/topics/topic_gen_pass.h"

namespace zm::gen {

namespace {

// The minus sign that marks a by-product under an arrow.
const QString kMinus = QStringLiteral("\u2212");

// How a reactant or by-product is written above or under an arrow.
QString shownText(const Substance& s) {
    return s.g.isEmpty() ? withoutCoef(s.t) : s.g;
}

}  // namespace

// Letters run from A to Z for 0 to 25, then get a number: 26 gives A1, 51 gives Z1 and 52 gives
// A2, so no two numbers share a name.
QString Gen::lname(int k) {
    QString name(QChar(char16_t(u'A' + k % 26)));
    if (k >= 26) name += QString::number(k / 26);
    return name;
}

GItems Gen::minusOf(int s) const {
    const Step& st = step(s);
    const Substances& right = reactions[size_t(st.reaction)].reaction->right;
    GItems items;
    for (qsizetype k = 0; k < right.size(); ++k) {
        // Skipped by position, not by key, so a second occurrence of the product still counts as a
        // by-product.
        if (k == st.product) continue;
        const Substance& sub = *right[k];
        // Digits at the front of t are removed before coef() is put there, so the coefficient does
        // not appear twice.
        const QString text =
            sub.c ? sub.coef() + (sub.g.isEmpty() ? withoutCoef(sub.t) : sub.g) : shownText(sub);
        items.append(makeItem(GItem{.text = kMinus + text}));
    }
    return items;
}

std::pair<GItems, GItems> Gen::_edgeLabel(int reaction, int arrivingKey,
                                          const std::map<int, QString>& reagentLetters) const {
    if (reagentLetters.empty()) return {_label(reaction, arrivingKey), {}};
    const R& r = reactions[size_t(reaction)];
    GItems plain, lettered;
    bool skipped = false;
    for (size_t j = 0; j < r.leftId.size(); ++j) {
        // The arriving substance is already drawn as the node before the arrow, so its first
        // occurrence is left out; a second one stays as a reagent.
        if (!skipped && r.leftId[j] == arrivingKey) {
            skipped = true;
            continue;
        }
        const QString text = shownText(*r.reaction->left[qsizetype(j)]);
        const auto letter = reagentLetters.find(int(j));
        if (letter == reagentLetters.end())
            plain.append(makeItem(GItem{.text = text}));
        else
            lettered.append(
                makeItem(GItem{.text = text, .unknown = true, .letter = letter->second}));
    }
    // Unlettered reactants come first, then the lettered ones, then the conditions in brackets.
    // The second half of the pair stays empty; build() adds by-products to it.
    GItems top = plain + lettered;
    const QString cond = r.cond();
    if (!cond.isEmpty()) top.append(makeItem(GItem{.text = u'(' + cond + u')'}));
    return {top, {}};
}

GeneticTreePtr Gen::build(int root) {
    // From here a step is known by its position in this list, and position 0 is the root. Links
    // count nodes one higher, with 0 for the top node.
    const std::vector<int> steps = preorder(root);
    const size_t n = steps.size();
    auto at = [&](int s) {
        return size_t(std::find(steps.begin(), steps.end(), s) - steps.begin());
    };
    auto keyAt = [&](size_t i) { return productKey(steps[i]); };
    auto childrenOf = [&](size_t i) {
        std::vector<size_t> out;
        const Step& st = step(steps[i]);
        for (int c = 0; c < st.childCount(); ++c) out.push_back(at(st.child[c]));
        return out;
    };
    // Two children made by one reaction are two of its products, so the arrow splits and carries
    // one label. Children from two reactions get a labelled arrow each.
    auto isFork = [&](size_t i) {
        const Step& st = step(steps[i]);
        return st.childCount() == 2 && step(st.child[0]).reaction == step(st.child[1]).reaction;
    };
    const RoleClassifier classifier = classifierOf(root);
    auto roleOfProduct = [&](size_t i) -> const Role& {
        const Step& st = step(steps[i]);
        return reactions[size_t(st.reaction)].rightRole[size_t(st.product)];
    };

    // Eligible steps: not locked; with main-only, the main ones when there
    // are any, else the carbon dioxide ones, else all.
    std::vector<char> eligible(n, 0);
    for (size_t i = 0; i < n; ++i) eligible[i] = !locked(steps[i]);
    if (options.mainOnly) {
        // Applies a filter only when at least one eligible step passes it; otherwise it changes
        // nothing and answers false, so the next filter can be tried.
        auto narrow = [&](auto keep) {
            bool any = false;
            for (size_t i = 0; i < n; ++i) any = any || (eligible[i] && keep(i));
            if (!any) return false;
            for (size_t i = 0; i < n; ++i) eligible[i] = eligible[i] && keep(i);
            return true;
        };
        if (!narrow([&](size_t i) { return classifier.isMain(roleOfProduct(i)); }))
            narrow([&](size_t i) { return roleOfProduct(i).carbonDioxide; });
    }
    std::vector<size_t> eligibleList;
    for (size_t i = 0; i < n; ++i)
        if (eligible[i]) eligibleList.push_back(i);

    std::vector<char> unknown(n, 0);
    // Half of the steps, rounded up: 3 steps give 2, 4 give 2 and 5 give 3. The trimming further
    // down aims at the same number.
    const int half = std::max(1, int(n + 1) / 2);
    if (options.allUnknown) {
        for (size_t i : eligibleList) unknown[i] = 1;
    } else {
        std::vector<size_t> order = eligibleList;
        shuffle(order);
        const size_t take = std::min(size_t(half), order.size());
        for (size_t k = 0; k < take; ++k) unknown[order[k]] = 1;
    }

    const R& top = reactions[size_t(step(root).reaction)];
    std::vector<int> rootCandidates;
    // Start substances that are locked or not main get no start letter, whatever rootUnknown says.
    for (size_t j = 0; j < top.leftId.size(); ++j)
        if (!top.reaction->left[qsizetype(j)]->l && classifier.isMain(top.leftRole[j]))
            rootCandidates.push_back(int(j));
    bool rootUnknown = false;
    if (!rootCandidates.empty()) {
        if (options.rootUnknown == 1) rootUnknown = true;
        if (options.rootUnknown == 2) rootUnknown = random.nextInt(2) == 1;
    }
    std::map<int, QString> rootLetters;
    // The size is read before the entry is inserted, so the first candidate gets A.
    if (rootUnknown)
        for (int j : rootCandidates) rootLetters[j] = lname(int(rootLetters.size()));

    std::vector<QString> letters(n);
    std::vector<std::map<int, QString>> reagentLetters(n);
    // Rebuilds all letters from unknown, so it has to run after each change to unknown. It may add
    // to unknown itself, and with reagentsUnknown it draws the reagent places anew.
    auto assign = [&] {
        // One substance must not be a letter in one node and open in another: an unknown step
        // pulls in every eligible step with the same key.
        for (size_t i = 0; i < n; ++i) {
            if (!unknown[i]) continue;
            for (size_t e = 0; e < n; ++e)
                if (eligible[e] && keyAt(e) == keyAt(i)) unknown[e] = 1;
        }
        std::fill(letters.begin(), letters.end(), QString());
        for (auto& m : reagentLetters) m.clear();
        std::vector<std::pair<int, QString>> keyLetters;
        for (size_t i = 0; i < n; ++i) {
            if (!unknown[i]) continue;
            auto it = std::find_if(keyLetters.begin(), keyLetters.end(),
                                   [&](const auto& e) { return e.first == keyAt(i); });
            // One letter per key, continuing after the start letters: with A taken by a start
            // substance, the first key gets B and the next C.
            if (it == keyLetters.end()) {
                keyLetters.push_back(
                    {keyAt(i), lname(int(rootLetters.size() + keyLetters.size()))});
                it = keyLetters.end() - 1;
            }
            letters[i] = it->second;
        }
        if (!options.reagentsUnknown) return;
        for (size_t u = 0; u < n; ++u) {
            if (letters[u].isEmpty() || !_coefOf(steps[u]).isEmpty()) continue;
            std::vector<std::pair<size_t, int>> places;
            for (size_t k = 0; k < n; ++k) {
                // A fork's label is built without reagent letters, so its arrows offer no place.
                if (k == u || isFork(k)) continue;
                for (size_t a : childrenOf(k)) {
                    const R& r = reactions[size_t(step(steps[a]).reaction)];
                    bool skipped = false;
                    for (size_t j = 0; j < r.leftId.size(); ++j) {
                        if (!skipped && r.leftId[j] == keyAt(k)) {
                            skipped = true;
                            continue;
                        }
                        if (r.leftId[j] != keyAt(u) || r.reaction->left[qsizetype(j)]->l ||
                            !classifier.isMain(r.leftRole[j]) || reagentLetters[a].count(int(j)))
                            continue;
                        places.push_back({a, int(j)});
                    }
                }
            }
            if (places.empty()) continue;
            // One of the fitting places is drawn, so an unknown step adds at most one reagent
            // letter per run of assign().
            const auto [a, j] = places[size_t(random.nextInt(int(places.size())))];
            reagentLetters[a][j] = letters[u];
        }
    };
    // The arrows without an unknown: the first one (as the root alone) and
    // every step-to-child arrow, in pre-order.
    auto badArrows = [&] {
        std::vector<std::vector<size_t>> bad;
        // The first arrow starts at the top node, so an unknown start substance covers it as well.
        if (!rootUnknown && !unknown[0] && reagentLetters[0].empty()) bad.push_back({0});
        for (size_t s = 0; s < n; ++s)
            for (size_t c : childrenOf(s))
                if (!unknown[s] && !unknown[c] && reagentLetters[c].empty()) bad.push_back({s, c});
        return bad;
    };
    auto anyBad = [&] { return !badArrows().empty(); };

    assign();
    if (!options.allUnknown) {
        // Each round makes one more step unknown, at the start or end of an arrow that shows none.
        // The bound keeps the loop finite.
        for (size_t round = 0; round < n + 2; ++round) {
            std::vector<std::vector<size_t>> bad = badArrows();
            if (bad.empty()) break;
            auto eligibleOf = [&](const std::vector<size_t>& arrow) {
                std::vector<size_t> out;
                for (size_t m : arrow)
                    if (eligible[m]) out.push_back(m);
                return out;
            };
            const size_t pick = size_t(random.nextInt(int(bad.size())));
            std::vector<size_t> members = eligibleOf(bad[pick]);
            // If neither end may be unknown, the first other bare arrow with an eligible end is
            // taken. When none has one, the remaining arrows stay bare.
            if (members.empty()) {
                bad.erase(bad.begin() + long(pick));
                for (const auto& arrow : bad) {
                    members = eligibleOf(arrow);
                    if (!members.empty()) break;
                }
                if (members.empty()) break;
            }
            unknown[members[size_t(random.nextInt(int(members.size())))]] = 1;
            assign();
        }
        std::vector<size_t> order;
        for (size_t i = 0; i < n; ++i)
            if (unknown[i]) order.push_back(i);
        shuffle(order);
        // The repair may have gone over half, so unknowns are tried for removal in random order. A
        // removal is undone if it leaves an arrow bare. When another step with the same key is
        // still unknown, assign() marks u again and nothing is gained.
        for (size_t u : order) {
            if (std::count(unknown.begin(), unknown.end(), 1) <= half) break;
            unknown[u] = 0;
            assign();
            if (anyBad()) {
                unknown[u] = 1;
                assign();
            }
        }
    }

    QList<GLinkPtr> chainLinks;
    std::vector<int> linkEnds;
    if (options.extraBranches) {
        chainLinks = links(root);
        for (const GLinkPtr& l : chainLinks) {
            linkEnds.push_back(l->aNode);
            linkEnds.push_back(l->bNode);
        }
    }
    // By-products under later arrows are drawn only at such nodes: no child and no cross-link.
    // Adding 1 turns the step position into the node number used by links.
    auto endsAlone = [&](size_t i) {
        return step(steps[i]).childCount() == 0 &&
               std::find(linkEnds.begin(), linkEnds.end(), int(i) + 1) == linkEnds.end();
    };

    std::function<GNodePtr(size_t)> node = [&](size_t i) {
        const Substance& product = productOf(steps[i]);
        const QString coef = _coefOf(steps[i]);
        SubstancePtr shown;
        if (!coef.isEmpty()) {
            shown = product.g.isEmpty()
                        ? makeSubstance(Substance{.t = coef + withoutCoef(product.t),
                                                  .s = _noRing(product.s)})
                        : makeSubstance(Substance{.t = coef + product.g});
        } else {
            shown = _plain(product);
        }
        GNode out;
        out.subs = {shown};
        out.unknown = {bool(unknown[i])};
        // The coefficient stays readable in front of the letter: 2 and B give "2B".
        out.letters = {letters[i].isEmpty() ? QString() : coef + letters[i]};
        const bool fork = isFork(i);
        for (size_t c : childrenOf(i)) {
            GEdge e;
            e.to = node(c);
            if (!fork) {
                auto [t, b] = _edgeLabel(step(steps[c]).reaction, keyAt(i), reagentLetters[c]);
                e.top = std::move(t);
                e.bottom = std::move(b);
                if (endsAlone(c)) e.bottom += minusOf(steps[c]);
            }
            out.out.append(makeEdge(std::move(e)));
        }
        if (fork) out.forkTop = _label(step(steps[childrenOf(i)[0]]).reaction, keyAt(i));
        return makeNode(std::move(out));
    };

    GNode topNode;
    // Each round adds one entry to subs, unknown and letters, which keeps the three lists aligned
    // by reactant position.
    for (qsizetype j = 0; j < top.reaction->left.size(); ++j) {
        const Substance& s = *top.reaction->left[j];
        topNode.subs.append(_plain(s));
        const auto letter = rootLetters.find(int(j));
        topNode.unknown.append(letter != rootLetters.end());
        topNode.letters.append(letter == rootLetters.end()
                                   ? QString()
                                   : (s.c ? s.coef() : QString()) + letter->second);
    }
    GEdge first;
    // No arriving key is passed: all reactants already stand in the top node.
    first.top = _label(step(root).reaction, std::nullopt);
    const bool linkIntoTop = std::any_of(chainLinks.begin(), chainLinks.end(),
                                         [](const GLinkPtr& l) { return l->bNode == 0; });
    // By-products appear under the first arrow when the start is unknown and no link enters the
    // top node, or when the chain is a single step whose node no link touches.
    if ((rootUnknown && !linkIntoTop) || endsAlone(0)) first.bottom = minusOf(root);
    first.to = node(0);
    topNode.out = {makeEdge(std::move(first))};
    return makeTree(GeneticTree{.root = makeNode(std::move(topNode)), .links = chainLinks});
}

}  // namespace zm::gen
