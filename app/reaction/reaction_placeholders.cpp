#include "app/reaction/reaction_placeholders.h"

#include "app/utils/zm_random.h"

namespace zm {

namespace {

const QString kHal = QStringLiteral("Hal");

// Walks the choices of one symbol per option list, depth first with the first
// list outermost, each list in its order, skipping a symbol already chosen at
// an earlier position. Choices come one at a time, so a caller that needs only
// the first few never pays for the tens of thousands that three lists of
// metals allow.
class ChoiceWalk {
public:
    explicit ChoiceWalk(const QList<QStringList>& lists)
        : lists_(lists), next_(lists.size(), 0), choice_(lists.size()) {}

    // The next choice, or false when there is none left.
    bool next(QStringList& out) {
        const int k = int(lists_.size());
        if (done_) return false;
        if (k == 0) {
            // No lists: exactly one choice, the empty one.
            done_ = true;
            out.clear();
            return true;
        }
        // After a full choice, continue at the innermost position.
        int p = started_ ? k - 1 : 0;
        started_ = true;
        while (p >= 0) {
            bool placed = false;
            const QStringList& list = lists_[p];
            while (next_[p] < list.size()) {
                const QString& symbol = list[next_[p]++];
                if (usedBefore(symbol, p)) continue;
                choice_[p] = symbol;
                placed = true;
                break;
            }
            if (!placed) {
                next_[p] = 0;
                --p;
                continue;
            }
            if (p == k - 1) {
                out = choice_;
                return true;
            }
            ++p;
        }
        done_ = true;
        return false;
    }

private:
    bool usedBefore(const QString& symbol, int p) const {
        for (int i = 0; i < p; ++i)
            if (choice_[i] == symbol) return true;
        return false;
    }

    const QList<QStringList>& lists_;
    QList<qsizetype> next_;
    QStringList choice_;
    bool started_ = false;
    bool done_ = false;
};

// Each token whose index has a symbol in the choice becomes that symbol; a
// token beyond the choice stays as written.
QString replaceTokens(const QString& text, const QStringList& hal, const QStringList& me) {
    QString out;
    qsizetype from = 0;
    auto it = kPlaceholder().globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch token = it.next();
        const QStringList& choice = token.capturedView(1) == kHal ? hal : me;
        const int index = placeholderIndex(token);
        out += QStringView(text).mid(from, token.capturedStart() - from);
        if (index < choice.size())
            out += choice[index];
        else
            out += token.capturedView();
        from = token.capturedEnd();
    }
    if (from == 0) return text;
    out += QStringView(text).mid(from);
    return out;
}

SubstancePtr concreteSubstance(const SubstancePtr& source, const QStringList& hal,
                               const QStringList& me) {
    Substance s = *source;
    s.t = replaceTokens(source->t, hal, me);
    if (source->s) {
        QList<Atom> atoms;
        atoms.reserve(source->s->atoms().size());
        for (const Atom& atom : source->s->atoms())
            atoms.append(atom.copyWith({.el = replaceTokens(atom.el, hal, me)}));
        s.s = std::make_shared<const Structure>(source->s->copyWith({.atoms = std::move(atoms)}));
    }
    return makeSubstance(std::move(s));
}

ReactionPtr concreteReaction(const Reaction& source, const QStringList& hal,
                             const QStringList& me) {
    Reaction r;
    for (const SubstancePtr& s : source.left) r.left.append(concreteSubstance(s, hal, me));
    for (const SubstancePtr& s : source.right) r.right.append(concreteSubstance(s, hal, me));
    r.n = source.n;
    r.c = source.c;
    r.tp = source.tp;
    r.yt = source.yt;
    r.m = source.m;  // shared, not copied
    r.rv = source.rv;
    return makeReaction(std::move(r));
}

}  // namespace

bool ReactionPlaceholders::hasPlaceholders(const Reaction& reaction) {
    return !reaction.chain && (!reaction.hs.isEmpty() || !reaction.ms.isEmpty());
}

QList<ReactionPtr> ReactionPlaceholders::expand(const ReactionPtr& reaction) {
    if (!hasPlaceholders(*reaction)) return {reaction};

    QList<ReactionPtr> result;
    ChoiceWalk halWalk(reaction->hs);
    QStringList hal;
    QStringList me;
    while (result.size() < kMaxConcreteReactions && halWalk.next(hal)) {
        ChoiceWalk meWalk(reaction->ms);
        bool anyMe = false;
        while (result.size() < kMaxConcreteReactions && meWalk.next(me)) {
            anyMe = true;
            result.append(concreteReaction(*reaction, hal, me));
        }
        // Without a single Me choice no Hal choice can pair with anything.
        if (!anyMe) break;
    }
    return result;
}

ReactionPtr ReactionPlaceholders::concrete(const ReactionPtr& reaction, ZmRandom& random) {
    const QList<ReactionPtr> all = expand(reaction);
    if (all.isEmpty()) return reaction;
    return all[random.nextInt(int(all.size()))];
}

}  // namespace zm
