#pragma once
// Reactions and the substances on their sides: immutable values shared by
// reference between screens, stores, undo stacks and caches. Nothing here
// changes a value; an edit builds a new one.

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <memory>
#include <utility>

namespace zm {

class Structure;
using StructurePtr = std::shared_ptr<const Structure>;
class GeneticTree;
using GeneticTreePtr = std::shared_ptr<const GeneticTree>;
class ZmRandom;

// Questions name their unknowns A to D; a reaction never asks more than four.
inline constexpr int kMaxUnknowns = 4;

// One formula on one side of a reaction.
struct Substance {
    QString t{};       // the formula as written, possibly led by an ASCII coefficient ("2H₂O")
    bool l = false;    // locked: never chosen as an unknown
    bool c = false;    // keep the coefficient in front of the letter when asked
    StructurePtr s{};  // the drawn structural formula, or none
    QString g{};       // the gross formula typed for the structure; empty when none

    // The leading run of ASCII digits of t; empty when there is none.
    QString coef() const;
};
using SubstancePtr = std::shared_ptr<const Substance>;
using Substances = QList<SubstancePtr>;

inline SubstancePtr makeSubstance(Substance s) {
    return std::make_shared<const Substance>(std::move(s));
}

// What a question shows for one substance.
struct ReactionPiece {
    int coefLen = 0;  // leading characters drawn as text before the structure
    bool locked = false;
    StructurePtr structure{};  // drawn in place of the text when set
    QString text{};
    bool unknown = false;  // text is then the letter
};
using ReactionPieces = QList<ReactionPiece>;

class Reaction;
using ReactionPtr = std::shared_ptr<const Reaction>;

// One chemical reaction. A position is an index into all(): the left
// substances first, then the right ones.
class Reaction {
public:
    Substances left{};
    Substances right{};
    int n = 1;                // how many substances a question asks (0 asks nothing)
    QString c{};              // condition text over the arrow
    QString tp{};             // temperature, shown followed by " °C"
    QString yt{};             // video link
    QStringList m{};          // condition marks
    bool rv = false;          // reversible
    GeneticTreePtr chain{};   // the chain this reaction stands for, or none
    QList<QStringList> hs{};  // per "Hal" placeholder index, the symbols it may take
    QList<QStringList> ms{};  // the same for "Me"

    Substances all() const;

    // Plain text of the reaction; unknown positions show their letters.
    // A chain reaction is its chain's lines joined with three blanks.
    QString equation(const QList<int>& unknowns = {}) const;
    // One piece per substance of each side; the j-th listed unknown gets the
    // j-th letter of A to D.
    std::pair<ReactionPieces, ReactionPieces> pieces(const QList<int>& unknowns) const;

    // The text over the arrow: condition, marks and temperature; empty when none.
    QString arrowLabel() const;
    bool hasConditions() const;

    // A random ascending choice of positions to ask.
    QList<int> pickUnknowns(ZmRandom& random) const;
    // How many substances may become unknowns.
    int eligibleCount() const;
    // How many different choices of unknowns exist.
    long long unknownVariants() const;
    // A choice different from avoid where one exists (up to 40 draws).
    QList<int> pickDifferent(ZmRandom& random, const QSet<int>& avoid) const;

    // The reaction that stands for a whole chain: the first box's substances
    // on the left, those reached by always following the last arrow on the right.
    static ReactionPtr fromChain(const GeneticTreePtr& tree);

private:
    // n held to what a question can ask: 0..4.
    int askCount_() const;
};

inline ReactionPtr makeReaction(Reaction r) {
    return std::make_shared<const Reaction>(std::move(r));
}

// Joins label parts: a part that begins with "°C" or "(" follows one blank,
// any other part follows ", ". Empty parts are kept.
QString joinLabelParts(const QStringList& parts);

// ASCII digits become subscript digits; everything else stays.
QString toSub(const QString& text);

}  // namespace zm
