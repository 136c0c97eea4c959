#pragma once
// The chain questions of a test printout. For every reaction that holds a
// genetic chain, the plan decides which of the chain's unknown letters are
// asked (the same in every variant) and, per variant, four answer options
// with the right one among them. Everything derives from the reactions, the
// test mode and one seed, and every (reaction, variant) draws from its own
// generator, so the printed pages, the stored answer key and a plan rebuilt
// later always agree, whatever order they are asked in.
//
// Also here: the pool of substances of the reaction base and the topics that
// wrong options may come from, and the choice of the pupils' Titul numbers.

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "app/reaction/genetic_tree.h"
#include "app/reaction/reaction.h"

namespace zm {

class ZmRandom;

// One chain question.
struct _Ask {
    QStringList letters{};      // asked letters in the chain's letter order, without leading digits
    QStringList answers{};      // the substance behind each asked letter
    QSet<QString> chainKeys{};  // _key of every substance of every box of the chain
};

class TestPlan {
public:
    TestPlan(QList<ReactionPtr> reactions, int mostAsked, bool useBase, bool ownFirst,
             std::int64_t seed);

    // Whether reaction i has a chain question. The other queries are for
    // such reactions only.
    bool asks(int i) const;
    int askedOf(int i) const;
    // The asked letters as the question names them: "A", "A va B", "A, B va C".
    QString letterOf(int i) const;
    // The options of reaction i in variant v, in printed order (one to four).
    const QStringList& options(int i, int v) const;
    // The index of the right option in options(i, v).
    int correct(int i, int v) const;
    int questionCount() const { return int(asks_.size()); }

    const QList<ReactionPtr>& reactions() const { return reactions_; }
    const QStringList& ownPool() const { return ownPool_; }
    const QStringList& basePool() const { return basePool_; }
    const _Ask& ask(int i) const { return asks_.at(i); }

private:
    struct Options {
        QStringList texts;
        int correct = 0;
    };
    // A pool with the id of each text's key.
    struct Pool {
        QStringList texts;
        std::vector<int> keys;
    };
    const Options& options_(int i, int v) const;
    Options make_(int i, int v) const;
    int keyId_(const QString& key);

    QList<ReactionPtr> reactions_;
    bool ownFirst_;
    bool useBase_;
    std::int64_t seed_;
    int mostAsked_;
    QStringList ownPool_;
    QStringList basePool_;
    std::map<int, _Ask> asks_;
    // Keys of all pool texts and chain substances as small ids, so that a
    // question's filters are array lookups.
    QHash<QString, int> keyIds_;
    Pool own_;
    Pool base_;
    std::map<int, std::vector<int>> chainKeyIds_;
    mutable QHash<QString, Options> optionCache_;
};

// How many letters a chain of n letters asks at most: 1 below 5 letters, 2
// for 5 or 6, 3 from 7; never more than mostAsked.
int askedCount(int letters, int mostAsked);

// For every pair of the chain's letters (in letter order) how far apart they
// stand: boxes are 2 apart across one arrow, a box and a label on an arrow
// leaving it 1, letters of one box 0; 1048576 when one cannot reach the other.
QList<QList<int>> letterDistances(const GeneticTree& chain);

// The k letter positions, ascending, that stand farthest apart (largest
// smallest distance, then largest sum) with one at least in the later half
// of the chain; ties broken with the generator.
QList<int> farthestLetters(const QList<QList<int>>& distances, int k, ZmRandom& random);

// Distinct substance texts of the reaction base, then of the topics:
// gross formulas where typed, else the texts without coefficients; never a
// Hal or Me placeholder. A store that fails to read shortens the list.
QStringList baseSubstancePool();

// count Titul numbers from 1000 to 9999 that are not used, in a shuffled
// order; fewer when fewer are free (titlesShortage tells first).
QList<int> assignTitles4(int count, ZmRandom& random, const QSet<int>& used);
// The message when fewer than needed Titul numbers are free; none when enough are.
std::optional<QString> titlesShortage(int needed, const QSet<int>& used);

// With one letter the text alone; else "A — NaOH;  B — NaCl".
QString _combo(const QStringList& letters, const QStringList& texts);
// What decides that two substance texts are the same: blanks removed,
// subscript digits as digits, letter case kept.
QString _key(const QString& text);
// "A", "A va B", "A, B va C".
QString _joinLetters(const QStringList& letters);

}  // namespace zm
