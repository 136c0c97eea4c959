#pragma once
// The rules of the compose screen that need no window: substance fields to
// and from substances, the Hal/Me element sets a reaction needs, the keys by
// which duplicates and look-alikes are found, the check that turns the
// fields into a reaction, the cards' order for a topic, and the panel
// geometry. The screen holds the widgets; these functions hold the logic.

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "app/base/generate_selection.h"
#include "app/reaction/reaction.h"
#include "app/structure/structure.h"

namespace zm {

// What one substance field holds, as plain values.
struct SubFields {
    QString text;  // the formula as typed; with a structure only its coefficient
    bool locked = false;
    bool keepCoef = false;
    StructurePtr structure{};
    bool useGross = false;
    QString gross;
};

// The leading ASCII digits of the trimmed text; empty when there are none.
QString _coefOf(const QString& text);
// The fields of one side from its substances, padded to at least two.
QList<SubFields> _make(const Substances& substances);
// The substances of one side; an empty field without a structure is skipped.
Substances _subs(const QList<SubFields>& fields);

// The element sets a placeholder kind needs when its indices `used` occur:
// none used gives an empty list; an index beyond the sets gives none (a set
// is missing); else the sets up to the largest used index.
std::optional<QList<QStringList>> _usedSets(const QList<QStringList>& sets, const QList<int>& used);

// Equal exactly for reactions that are the same question (sides in any order
// and spacing, the same sets, conditions, marks and reversibility).
QString _dupKey(const Reaction& reaction);
// The duplicate key without the right side and the left coefficients: equal
// for reactions a pupil could mistake for one another.
QString _leftKey(const Reaction& reaction);

// One card of the screen: a finished reaction and the unknowns it shows.
struct ComposeCard {
    ReactionPtr reaction;
    QList<int> unknowns;
    bool removing = false;
    quint64 id = 0;  // unique in the run: what the card's widget is found by
};
// A new card with unknowns drawn afresh.
ComposeCard makeComposeCard(ReactionPtr reaction);

// Everything the editor panel holds.
struct ComposeDraft {
    QList<SubFields> left, right;
    int n = 1;
    QString c, tp, yt;
    QStringList m;
    bool rv = false;
    QList<QStringList> hs, ms;
};

// The placeholder indices the substances use, per kind.
QList<int> usedIndices(const Substances& left, const Substances& right, const QString& kind);

// The reaction the fields stand for when both sides hold a substance and
// the Hal/Me sets they need exist (no further check); else none.
ReactionPtr draftReaction(const ComposeDraft& draft);

// What "Tayyor" finds. Refused: `message` is set and nothing else. Accepted:
// `reaction` is set; when `twin` >= 0 the teacher is first asked about the
// look-alike card at that position, with "twin_cur" and/or "twin_prev".
struct ComposeCheck {
    std::optional<QString> message;
    ReactionPtr reaction;
    int twin = -1;
    bool twinCur = false;
    bool twinPrev = false;
};
ComposeCheck checkDraft(const ComposeDraft& draft, const QList<ComposeCard>& cards);

// The warning shown when fewer substances may become unknowns than asked;
// the card is made all the same.
std::optional<QString> lockedWarning(const Reaction& reaction, int n);

// The reaction a card under edit comes back as: rebuilt from the fields when
// they make a reaction that can ask something, else none (the card returns
// unchanged).
ReactionPtr settledReaction(const ComposeDraft& draft);

// The message of "Noma'lumni aralashtirish" when no other choice exists;
// none when the unknowns can change.
std::optional<QString> shuffleRefusal(const Reaction& reaction);

// The cards' reactions for a topic, oldest first: the card under edit (as it
// was) back at its place, removed cards left out.
QList<ReactionPtr> _topicItems(const QList<ComposeCard>& cards, const ComposeCard* editing,
                               std::optional<int> editIndex);
// All cards' reactions, oldest first.
QList<ReactionPtr> oldestFirst(const QList<ComposeCard>& cards);

// Search over the cards: each card's equation (no unknowns) normalised.
std::vector<SelectionHit> composeHits(const QString& query, const QStringList& normTexts);

// The panel geometry of the body.
struct ComposeLayout {
    static constexpr int kSideBySide = 700;
    static constexpr int kMinPanel = 220;
    static constexpr int kKeepEditor = 420;
    static constexpr int kHandle = 8;
    static bool sideBySide(int bodyWidth) { return bodyWidth >= kSideBySide; }
    // The cards panel's width for a fraction of the body width.
    static double panelWidth(double split, double bodyWidth);
    // The fraction after the handle was dragged by dx (right narrows the panel).
    static double dragged(double split, double bodyWidth, double dx);
};

}  // namespace zm
