/*
 * Answers questions about an immutable reaction: its plain text and drawable pieces with chosen
 * substances hidden behind letters, the label over the arrow, and which positions can be hidden
 * and in how many ways. Positions count through the left side and then the right, and the picking
 * and drawing code must keep that same order, because the lists one returns are fed to the other.
 * A reaction that stands for a chain takes its text and its count of unknowns from the chain and
 * picks no positions of its own.
 */
#include "app/reaction/reaction.h"

#include <algorithm>

#include "app/reaction/genetic_tree.h"
#include "app/utils/formula_chars.h"
#include "app/utils/zm_random.h"

namespace zm {

namespace {

const QString kLetters[kMaxUnknowns] = {QStringLiteral("A"), QStringLiteral("B"),
                                        QStringLiteral("C"), QStringLiteral("D")};

}  // namespace

QString Substance::coef() const {
    qsizetype i = 0;
    while (i < t.size() && isAsciiDigit(t[i])) ++i;
    return t.left(i);
}

Substances Reaction::all() const {
    return left + right;
}

// The field n is public and can hold any number, so it is bounded here before it sizes a list or
// counts choices.
int Reaction::askCount_() const {
    return std::clamp(n, 0, kMaxUnknowns);
}

std::pair<ReactionPieces, ReactionPieces> Reaction::pieces(const QList<int>& unknowns) const {
    // Only the first four listed positions can carry a letter.
    const QList<int> asked = unknowns.mid(0, kMaxUnknowns);
    // Runs on through both calls of piecesOf, so the left side must be built before the right one.
    int k = 0;
    auto piecesOf = [&](const Substances& side) {
        ReactionPieces out;
        out.reserve(side.size());
        for (const SubstancePtr& s : side) {
            // Letters follow the order of the list, not of the equation: for {2, 0} position 2
            // becomes "A" and position 0 becomes "B". A position listed twice keeps its first
            // letter.
            const qsizetype j = asked.indexOf(k);
            ++k;
            ReactionPiece piece;
            if (j >= 0) {
                piece.text = kLetters[j];
                piece.unknown = true;
            } else {
                // Only a drawn substance needs its text split: "2C₆H₆" keeps the "2" as text and
                // the drawing replaces the rest.
                piece.coefLen = s->s ? int(s->coef().size()) : 0;
                piece.locked = s->l;
                piece.structure = s->s;
                piece.text = s->t;
            }
            out.append(std::move(piece));
        }
        return out;
    };
    ReactionPieces l = piecesOf(left);
    ReactionPieces r = piecesOf(right);
    return {std::move(l), std::move(r)};
}

QString Reaction::equation(const QList<int>& unknowns) const {
    if (chain) return chain->pathLines().join(QStringLiteral("   "));
    const auto [l, r] = pieces(unknowns);
    auto sideText = [](const ReactionPieces& side) {
        QStringList texts;
        for (const ReactionPiece& p : side) texts.append(p.text);
        return texts.join(QStringLiteral(" + "));
    };
    // buildReactionSpan() counts three characters for each separator, so these strings and " + "
    // must keep that length.
    return sideText(l) + (rv ? QStringLiteral(" ⇌ ") : QStringLiteral(" → ")) + sideText(r);
}

// With c "UV", m {"Fe", "(kat)"} and tp "450" the label is "UV; Fe (kat); 450 °C".
QString Reaction::arrowLabel() const {
    QStringList parts;
    const QString cond = c.trimmed();
    if (!cond.isEmpty()) parts.append(cond);
    if (!m.isEmpty()) parts.append(joinLabelParts(m));
    const QString temp = tp.trimmed();
    if (!temp.isEmpty()) parts.append(temp + QStringLiteral(" °C"));
    return parts.join(QStringLiteral("; "));
}

bool Reaction::hasConditions() const {
    return !c.trimmed().isEmpty() || !tp.trimmed().isEmpty() || !m.isEmpty();
}

QList<int> Reaction::pickUnknowns(ZmRandom& random) const {
    if (chain) return {};
    QList<int> eligible;
    int pos = 0;
    for (const Substances* side : {&left, &right}) {
        for (const SubstancePtr& s : *side) {
            if (!s->l) eligible.append(pos);
            ++pos;
        }
    }
    random.shuffle(eligible);
    // Cutting the shuffled list gives distinct positions. The minimum keeps resize from growing
    // the list, which would add false zeros.
    eligible.resize(std::min<qsizetype>(askCount_(), eligible.size()));
    std::sort(eligible.begin(), eligible.end());
    return eligible;
}

int Reaction::eligibleCount() const {
    if (chain) return chain->unknownCount();
    int count = 0;
    for (const Substances* side : {&left, &right})
        for (const SubstancePtr& s : *side)
            if (!s->l) ++count;
    return count;
}

// Computes the binomial coefficient step by step. For 5 eligible and 2 asked, r goes 1, 4, 10;
// each division is exact because r is then itself a binomial coefficient. Asking 0 of several
// gives 1, the empty choice.
long long Reaction::unknownVariants() const {
    const int e = eligibleCount();
    if (e == 0) return 0;
    const int k = std::min(askCount_(), e);
    long long r = 1;
    for (int i = 1; i <= k; ++i) {
        r *= e - k + i;
        r /= i;
    }
    return r;
}

QList<int> Reaction::pickDifferent(ZmRandom& random, const QSet<int>& avoid) const {
    // A set has no order, so it is sorted to compare with the ascending lists from pickUnknowns().
    QList<int> a(avoid.begin(), avoid.end());
    std::sort(a.begin(), a.end());
    for (int attempt = 0; attempt < 40; ++attempt) {
        QList<int> u = pickUnknowns(random);
        if (u != a) return u;
    }
    return a;
}

ReactionPtr Reaction::fromChain(const GeneticTreePtr& tree) {
    Reaction r;
    r.chain = tree;
    if (tree && tree->root) {
        const GNode* node = tree->root.get();
        // The depth bound ends the walk even if arrows lead back to an earlier box.
        for (int depth = 0; !node->out.isEmpty() && depth < kMaxChainDepth; ++depth) {
            const GNode* next = node->out.last()->to.get();
            if (!next) break;
            node = next;
        }
        r.left = tree->root->subs;
        r.right = node->subs;
        r.n = std::clamp(tree->unknownCount(), 1, kMaxUnknowns);
    }
    return makeReaction(std::move(r));
}

QString joinLabelParts(const QStringList& parts) {
    QString out;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const QString& part = parts[i];
        if (i > 0) {
            const bool tight = part.startsWith(QStringLiteral("°C")) || part.startsWith(u'(');
            out += tight ? QStringLiteral(" ") : QStringLiteral(", ");
        }
        out += part;
    }
    return out;
}

QString toSub(const QString& text) {
    return subscriptDigits(text);
}

}  // namespace zm
