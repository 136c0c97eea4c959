#pragma once
// Reactions written as one line of text for the chain generator's tests and
// benchmarks, and a pass state built from them.

#include <QStringList>

#include "app/topics/topic_gen_pass.h"
#include "app/utils/zm_random.h"

namespace zm::test {

// "2Na + Cl₂ = 2NaCl": sides split at " = ", substances at " + ". A
// substance written with a leading "!" is locked.
inline ReactionPtr rx(const QString& equation, const QString& condition = {}) {
    const QStringList sides = equation.split(QStringLiteral(" = "));
    auto side = [](const QString& text) {
        Substances out;
        if (text.trimmed().isEmpty()) return out;
        for (QString t : text.split(QStringLiteral(" + "))) {
            t = t.trimmed();
            const bool locked = t.startsWith(u'!');
            if (locked) t.remove(0, 1);
            out.append(makeSubstance(Substance{.t = t, .l = locked}));
        }
        return out;
    };
    Reaction r;
    r.left = side(sides.value(0));
    r.right = side(sides.value(1));
    r.c = condition;
    return makeReaction(std::move(r));
}

inline QList<ReactionPtr> rxs(const QStringList& equations) {
    QList<ReactionPtr> out;
    for (const QString& e : equations) out.append(rx(e));
    return out;
}

// A pass over the given reactions with a fixed seed and a clock that never moves.
inline gen::Gen passOf(const QList<ReactionPtr>& reactions, GenOptions options = {},
                       std::uint64_t seed = 1) {
    gen::GenSeam seam;
    seam.seed = seed;
    seam.clockUs = [] { return qint64(0); };
    options.maxSteps = std::max(options.maxSteps, 2);
    return gen::Gen(gen::prepareReactions(reactions), options, {}, seam);
}

// A linear chain through the reactions with the given indices, each going on
// from its first product.
inline int linearChain(gen::Gen& g, const QList<int>& reactionIndices) {
    int root = -1, last = -1;
    for (int r : reactionIndices) {
        const int s = g.newStep(r, 0);
        if (last >= 0) g.addChild(last, s);
        if (root < 0) root = s;
        last = s;
    }
    return root;
}

// A topic of organic reactions over a small pool of substances, so that most
// reactions share substances: each turns one substance and water into two
// others.
inline QList<ReactionPtr> denseTopic(int reactions, int substances = 30, std::uint64_t seed = 5) {
    ZmRandom random(seed);
    auto name = [](int m) { return QStringLiteral("C%1H%2O").arg(m + 1).arg(2 * m + 4); };
    QList<ReactionPtr> out;
    for (int i = 0; i < reactions; ++i) {
        const int a = random.nextInt(substances);
        const int b = (a + 1 + random.nextInt(substances - 1)) % substances;
        int c = (a + 1 + random.nextInt(substances - 1)) % substances;
        if (c == b) c = (c + 1) % substances == a ? (c + 2) % substances : (c + 1) % substances;
        out.append(rx(name(a) + " + H₂O = " + name(b) + " + " + name(c)));
    }
    return out;
}

// A chain of the given length found by always taking the first reaction that
// consumes the link product and has not been used; shorter when none is left.
inline int greedyChain(gen::Gen& g, int steps, int start = 0) {
    std::vector<char> used(g.reactions.size(), 0);
    int root = g.newStep(start, 0), last = root;
    used[size_t(start)] = 1;
    for (int k = 1; k < steps; ++k) {
        int next = -1;
        for (int c : g.consumers[size_t(g.productKey(last))])
            if (!used[size_t(c)]) {
                next = c;
                break;
            }
        if (next < 0) break;
        used[size_t(next)] = 1;
        const int s = g.newStep(next, 0);
        g.addChild(last, s);
        last = s;
    }
    return root;
}

}  // namespace zm::test
