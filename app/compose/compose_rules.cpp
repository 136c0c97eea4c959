/*
 * Turns what the editor's fields hold into a reaction and decides whether it may become a card.
 * Field values pass through _subs into substances, build adds the element sets that their
 * placeholders call for, and checkDraft then compares the result with the cards by text keys. Two
 * keys drive that comparison: one for the same question and a looser one for a confusingly similar
 * left side. Cards are kept newest first, so lists that leave the screen are read backwards. Apart
 * from the card id counter the functions share no state.
 */
#include "app/compose/compose_rules.h"

#include <algorithm>
#include <atomic>

#include "app/reaction/gross_formula.h"
#include "app/reaction/reaction_placeholders.h"
#include "app/reaction/search_norm.h"
#include "app/utils/zm_random.h"

namespace zm {

namespace {

// Compares against ASCII digits, so digits of other scripts do not count as a coefficient.
bool startsWithDigit(const QString& text) {
    return !text.isEmpty() && text[0] >= QLatin1Char('0') && text[0] <= QLatin1Char('9');
}

// Gives "12" for "12H2O" and an empty string for "H2O". A leading space also gives an empty
// string, so callers that may hold untrimmed text trim it first.
QString leadingDigits(const QString& text) {
    qsizetype i = 0;
    while (i < text.size() && text[i] >= QLatin1Char('0') && text[i] <= QLatin1Char('9')) ++i;
    return text.left(i);
}

// Takes the text by value, so the removal works on a copy. Tabs and other white space stay.
QString withoutSpaces(QString text) {
    text.remove(QLatin1Char(' '));
    return text;
}

// One substance's piece of a key: its text as `shape` gives it, and its
// drawing when there is one.
template <typename Shape>
QString sideKey(const Substances& side, Shape shape) {
    QStringList pieces;
    pieces.reserve(side.size());
    for (const SubstancePtr& s : side) {
        QString piece = shape(s->t);
        // The drawing's key follows "#", so a drawn substance and a typed one with the same
        // formula give different pieces.
        if (s->s) piece += QLatin1Char('#') + s->s->key();
        pieces.append(piece);
    }
    // Sorting makes the order of writing irrelevant: H2 + O2 and O2 + H2 both end as "H2+O2".
    std::sort(pieces.begin(), pieces.end());
    return pieces.join(QLatin1Char('+'));
}

// The option sets in one text form that keeps their order: each set's
// symbols joined by "," inside brackets. Symbols never hold brackets or commas.
QString setsKey(const QList<QStringList>& sets) {
    QString out;
    for (const QStringList& set : sets)
        out += QLatin1Char('[') + set.join(QLatin1Char(',')) + QLatin1Char(']');
    return out;
}

// The marks are sorted on a copy, so the order in which they were chosen does not matter, while
// the element sets keep theirs because placeholders refer to them by index. The fields n and yt
// take no part: reactions that differ in those alone get equal keys.
QString conditionsKey(const Reaction& r) {
    QStringList marks = r.m;
    std::sort(marks.begin(), marks.end());
    return QLatin1Char('|') + setsKey(r.hs) + QLatin1Char('|') + setsKey(r.ms) + QLatin1Char('|') +
           r.c.trimmed() + QLatin1Char('|') + r.tp.trimmed() + QLatin1Char('|') +
           marks.join(QLatin1Char(',')) + QLatin1Char('|') +
           (r.rv ? QStringLiteral("true") : QStringLiteral("false"));
}

// Looks at the keep flag, not at the text; anyWrittenCoef asks whether there is a coefficient at
// all.
bool anyKeptCoef(const Substances& side) {
    return std::any_of(side.begin(), side.end(), [](const SubstancePtr& s) { return s->c; });
}

bool anyWrittenCoef(const Substances& side) {
    return std::any_of(side.begin(), side.end(),
                       [](const SubstancePtr& s) { return !s->coef().isEmpty(); });
}

quint64 nextCardId() {
    // Starts at 1, so no drawn id equals the 0 of a default-constructed card. The counter is
    // atomic, so calls from different threads still get different ids.
    static std::atomic<quint64> next{1};
    return next++;
}

}  // namespace

QString _coefOf(const QString& text) {
    return leadingDigits(text.trimmed());
}

QList<SubFields> _make(const Substances& substances) {
    QList<SubFields> out;
    for (const SubstancePtr& s : substances) {
        SubFields f;
        f.structure = s->s;
        // A stored gross formula switches its use on again, but just beside a drawing, as it is a
        // second way to write that drawing.
        f.useGross = s->s && !s->g.isEmpty();
        f.gross = s->g;
        // With a drawing the field shows the coefficient alone, because _subs puts the formula
        // back from the structure.
        f.text = s->s ? s->coef() : s->t;
        f.locked = s->l;
        f.keepCoef = s->c;
        out.append(std::move(f));
    }
    while (out.size() < 2) out.append(SubFields{});
    return out;
}

Substances _subs(const QList<SubFields>& fields) {
    Substances out;
    for (const SubFields& f : fields) {
        const QString text = f.text.trimmed();
        if (!f.structure) {
            if (text.isEmpty()) continue;
            // The keep flag survives if the text starts with a digit: "2H2O" can keep its
            // coefficient, "H2O" cannot, whatever the field's flag says.
            out.append(makeSubstance(
                Substance{.t = text, .l = f.locked, .c = f.keepCoef && startsWithDigit(text)}));
            continue;
        }
        // Beside a drawing anything after the digits is dropped. The text "2" with a drawing whose
        // formula is C6H6 gives "2C6H6", and an empty text gives "C6H6".
        const QString coef = leadingDigits(text);
        const QString gross = f.gross.trimmed();
        // A gross formula that does not fit is left out silently here. This is why checkDraft
        // looks for that problem before it calls build.
        const bool grossUsable = f.useGross && !grossProblem(*f.structure, gross);
        out.append(makeSubstance(Substance{.t = coef + f.structure->formula(),
                                           .l = f.locked,
                                           .c = f.keepCoef && !coef.isEmpty(),
                                           .s = f.structure,
                                           .g = grossUsable ? gross : QString()}));
    }
    return out;
}

std::optional<QList<QStringList>> _usedSets(const QList<QStringList>& sets,
                                            const QList<int>& used) {
    if (used.isEmpty()) return QList<QStringList>{};
    const int k = *std::max_element(used.begin(), used.end());
    if (k >= sets.size()) return std::nullopt;
    // Sets below the largest index stay even when unused, so that the indices still point at the
    // right set. With three sets, used index 1 returns the first two; used index 3 returns none.
    return sets.mid(0, k + 1);
}

// Coefficients stay in this key, so 2H2 + O2 and H2 + O2 are different questions.
QString _dupKey(const Reaction& r) {
    return sideKey(r.left, withoutSpaces) + QLatin1Char('=') + sideKey(r.right, withoutSpaces) +
           conditionsKey(r);
}

QString _leftKey(const Reaction& r) {
    const auto bare = [](const QString& t) {
        // The digits are cut before the spaces, so "2 H2O" and "2H2O" both leave "H2O".
        return withoutSpaces(t.mid(leadingDigits(t).size()));
    };
    return sideKey(r.left, bare) + conditionsKey(r);
}

ComposeCard makeComposeCard(ReactionPtr reaction) {
    ComposeCard card;
    ZmRandom random;
    // The unknowns are drawn before the pointer is moved into the card; after the move `reaction`
    // would be null. A null reaction gives a card without unknowns.
    card.unknowns = reaction ? reaction->pickUnknowns(random) : QList<int>{};
    card.reaction = std::move(reaction);
    card.id = nextCardId();
    return card;
}

// Both sides are gathered first, because a placeholder on the right needs its set just as one on
// the left does.
QList<int> usedIndices(const Substances& left, const Substances& right, const QString& kind) {
    QStringList texts;
    for (const Substances* side : {&left, &right})
        for (const SubstancePtr& s : *side) texts.append(s->t);
    for (const auto& [name, indices] : placeholdersIn(texts))
        if (name == kind) return indices;
    return {};
}

namespace {

// The reaction of the fields and why there is none: both sides, then the sets.
struct Built {
    ReactionPtr reaction;
    std::optional<QString> problem;
};

Built build(const ComposeDraft& d) {
    Reaction r;
    r.left = _subs(d.left);
    r.right = _subs(d.right);
    if (r.left.isEmpty() || r.right.isEmpty())
        return {nullptr,
                QStringLiteral("Zelmoranning ikkala tomonida ham kamida bitta modda bo'lsin")};
    // Sets chosen in the editor but not called for by a formula are cut off here, so they neither
    // reach the reaction nor change its keys.
    const auto hs = _usedSets(d.hs, usedIndices(r.left, r.right, QStringLiteral("Hal")));
    const auto ms = _usedSets(d.ms, usedIndices(r.left, r.right, QStringLiteral("Me")));
    if (!hs || !ms)
        return {nullptr,
                QStringLiteral("Formulada Hal/Me belgisi bor, lekin unga elementlar tanlanmagan: "
                               "«Galogen»/«Metall» tugmasi orqali tanlang")};
    r.n = d.n;
    r.c = d.c;
    r.tp = d.tp;
    r.yt = d.yt;
    r.m = d.m;
    r.rv = d.rv;
    r.hs = *hs;
    r.ms = *ms;
    return {makeReaction(std::move(r)), std::nullopt};
}

}  // namespace

ReactionPtr draftReaction(const ComposeDraft& draft) {
    return build(draft).reaction;
}

ComposeCheck checkDraft(const ComposeDraft& d, const QList<ComposeCard>& cards) {
    ComposeCheck out;
    // 1. A typed gross formula that does not fit its drawing.
    for (const QList<SubFields>* side : {&d.left, &d.right})
        for (const SubFields& f : *side)
            if (f.structure && f.useGross)
                if (auto problem = grossProblem(*f.structure, f.gross)) {
                    out.message = *problem;
                    return out;
                }
    // 2 and 3. Both sides, and the element sets of the placeholders.
    Built built = build(d);
    // The problem text goes out unchanged, so build's messages are what the teacher reads.
    if (!built.reaction) {
        out.message = built.problem;
        return out;
    }
    const Reaction& r = *built.reaction;
    // 4. Something must be able to become an unknown.
    if (r.eligibleCount() == 0) {
        out.message = QStringLiteral(
            "Hamma modda \"noma'lum qilinmasin\" deb belgilangan — kamida bittasi noma'lum bo'la "
            "olsin");
        return out;
    }
    // 5. The same question on a card already.
    const QString dup = _dupKey(r);
    for (const ComposeCard& card : cards)
        if (card.reaction && !card.reaction->chain && _dupKey(*card.reaction) == dup) {
            out.message = QStringLiteral(
                "Bunday zelmoran bor: o'ngdagi kartochkalarda shu zelmoran allaqachon turibdi");
            return out;
        }
    out.reaction = built.reaction;
    // 6. A look-alike, unless a coefficient of the new left side is kept.
    if (anyKeptCoef(r.left)) return out;
    const QString left = _leftKey(r);
    int twin = -1;
    for (int i = 0; i < cards.size(); ++i) {
        const ReactionPtr& other = cards[i].reaction;
        if (!other || other->chain || _leftKey(*other) != left) continue;
        // An earlier look-alike that already keeps a coefficient tells them apart.
        if (anyKeptCoef(other->left)) return out;
        // The first match is the one asked about, but the loop goes on, since a later look-alike
        // with a kept coefficient still makes the question needless.
        if (twin < 0) twin = i;
    }
    if (twin < 0) return out;
    const bool cur = anyWrittenCoef(r.left);
    const bool prev = anyWrittenCoef(cards[twin].reaction->left);
    // Keeping a coefficient needs a written one. If neither left side has any, the dialog would
    // have no choice to offer and the reaction is accepted without it.
    if (cur || prev) {
        out.twin = twin;
        out.twinCur = cur;
        out.twinPrev = prev;
    }
    return out;
}

std::optional<QString> lockedWarning(const Reaction& r, int n) {
    const int e = r.eligibleCount();
    if (e >= n) return std::nullopt;
    return QStringLiteral("Qulflangan moddalar ko'p: faqat ") + QString::number(e) +
           QStringLiteral(" ta modda noma'lum bo'la oladi (") + QString::number(n) +
           QStringLiteral(" ta so'ralgan)");
}

ReactionPtr settledReaction(const ComposeDraft& draft) {
    ReactionPtr r = draftReaction(draft);
    if (!r || r->eligibleCount() <= 0) return nullptr;
    return r;
}

std::optional<QString> shuffleRefusal(const Reaction& r) {
    if (r.unknownVariants() > 1) return std::nullopt;
    const int e = r.eligibleCount();
    if (e > 0)
        return QStringLiteral("Boshqa variant yo'q: faqat shu ") +
               (e == 1 ? QStringLiteral("modda") : QStringLiteral("tanlov")) +
               QStringLiteral(" noma'lum bo'la oladi (qulf belgisini tekshiring)");
    return QStringLiteral("Hamma modda \"noma'lum qilinmasin\" deb belgilangan");
}

QList<ReactionPtr> _topicItems(const QList<ComposeCard>& cards, const ComposeCard* editing,
                               std::optional<int> editIndex) {
    QList<ComposeCard> copy = cards;
    // The index is clamped because the list may be shorter than when editing began; without an
    // index the card goes to the top. The insertion works on a copy, so the screen's list stays as
    // it is.
    if (editing) copy.insert(std::clamp(editIndex.value_or(0), 0, int(copy.size())), *editing);
    QList<ReactionPtr> out;
    // Reading from the back turns newest first into oldest first.
    for (auto it = copy.crbegin(); it != copy.crend(); ++it)
        if (!it->removing && it->reaction) out.append(it->reaction);
    return out;
}

QList<ReactionPtr> oldestFirst(const QList<ComposeCard>& cards) {
    QList<ReactionPtr> out;
    out.reserve(cards.size());
    for (auto it = cards.crbegin(); it != cards.crend(); ++it)
        if (it->reaction) out.append(it->reaction);
    return out;
}

std::vector<SelectionHit> composeHits(const QString& query, const QStringList& normTexts) {
    return GenerateSelection::normalisedHits(_norm(query.trimmed()), {normTexts});
}

double ComposeLayout::panelWidth(double split, double w) {
    // The inner max keeps the upper bound from falling below the lower one, which std::clamp
    // requires. At width 1000 a split of 0.7 asks for 700 and gets 580, leaving 420 to the editor;
    // at width 600 both bounds are 220.
    return std::clamp(split * w, double(kMinPanel), std::max(w - kKeepEditor, double(kMinPanel)));
}

double ComposeLayout::dragged(double split, double w, double dx) {
    // Without a width there is nothing to divide by, so the split stays.
    if (w <= 0) return split;
    // At width 1000 a split of 0.3 dragged right by 50 gives 250, so 0.25 is returned. The limits
    // are those of panelWidth, so the stored split does not run past what can be shown.
    const double p =
        std::clamp(split * w - dx, double(kMinPanel), std::max(w - kKeepEditor, double(kMinPanel)));
    return p / w;
}

}  // namespace zm
