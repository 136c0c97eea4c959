/*
 * Builds random values bottom-up: texts go into substances and items, these into nodes and edges,
 * and those into chains or plain reactions. Every draw advances the one random source held by the
 * generator, so a seed reproduces a value only if the same calls are made in the same order.
 * Adding, removing or reordering a draw therefore changes what follows it. Percentages steer how
 * often optional parts appear, so that empty and missing parts occur beside full ones.
 */
#pragma once
// Random reactions and chains for the round-trip tests and the benchmark,
// drawn from the application's own seeded random source.

#include <QString>
#include <cmath>

#include "app/reaction/genetic_tree.h"
#include "app/reaction/reaction.h"
#include "app/structure/structure.h"
#include "app/utils/zm_random.h"

namespace zm::test {

class ValueGenerator {
public:
    explicit ValueGenerator(std::uint64_t seed) : random_(seed) {}

    // Draws made through this reference advance the same sequence as the generator's own methods.
    ZmRandom& random() { return random_; }
    // The draw runs from 0 to 99, so chance(30) holds for 0 to 29.
    bool chance(int percent) { return random_.nextInt(100) < percent; }

    QString text(int maxLength = 8) {
        static const QString pool[] = {"H₂O",  "NaOH", "2H₂",     "O₂",      "Fe₂(SO₄)₃",
                                       "Hal",  "Me¹",  "t",       "(kons.)", "°C",
                                       "kat.", "½O₂",  "C₆H₁₂O₆", "−H₂O",    "CH₃COOH"};
        // Ready-made texts ignore maxLength: even text(3) can return "Fe₂(SO₄)₃".
        if (chance(70)) return pool[random_.nextInt(int(std::size(pool)))];
        static const char16_t chars[] = u"AaZz09 ₂₃⁺⁻\"\\/\n\tçʻ→⇌{}[],:";
        QString out;
        // Counts draws, not characters: a surrogate pair adds two QChars, so eight draws can give
        // up to sixteen. Zero draws give an empty text.
        const int length = random_.nextInt(maxLength + 1);
        for (int i = 0; i < length; ++i) {
            if (chance(5)) {
                out += QString::fromUtf8("🧪");  // a pair of surrogates
                continue;
            }
            // The array ends with the literal's terminating null; subtracting one keeps it out of
            // the draw.
            out += QChar(chars[random_.nextInt(int(std::size(chars)) - 1)]);
        }
        return out;
    }

    // Blanks around a text, as typed; writing trims them.
    QString padded() {
        // Blanks are added even to an empty text, so the result can consist of blanks alone.
        QString t = chance(50) ? QString() : text();
        if (chance(30)) t = "  " + t;
        if (chance(30)) t += " ";
        return t;
    }

    // Gives a value from -range to range in steps of a millionth of it: with range 5, a draw of
    // 1500000 becomes 0.5 * 5 = 2.5.
    double real(double range) {
        return (double(random_.nextInt(2000001)) - 1000000.0) / 1000000.0 * range;
    }

    // Atoms are numbered from 1 and each is bonded to the one before it, so the structure is an
    // unbranched chain; a single atom has no bonds.
    StructurePtr structure() {
        QList<Atom> atoms;
        QList<Bond> bonds;
        const int count = 1 + random_.nextInt(4);
        for (int i = 1; i <= count; ++i) {
            atoms.append(Atom{i, chance(50) ? "C" : "O", real(5), real(5), chance(20)});
            if (i > 1) bonds.append(Bond{i - 1, i, 1 + random_.nextInt(3), random_.nextInt(3)});
        }
        return std::make_shared<const Structure>(atoms, bonds,
                                                 static_cast<DrawStyle>(random_.nextInt(3)));
    }

    SubstancePtr substance() {
        Substance s;
        s.t = text();
        s.l = chance(30);
        s.c = chance(20);
        if (chance(15)) s.s = structure();
        if (chance(15)) s.g = text();
        return makeSubstance(std::move(s));
    }

    GItems items() {
        GItems out;
        const int count = random_.nextInt(3);
        for (int i = 0; i < count; ++i) {
            GItem item{text(), chance(30),
                       chance(20) ? QString(QChar(u'A' + random_.nextInt(26))) : QString()};
            out.append(makeItem(std::move(item)));
        }
        return out;
    }

    // Recurses through the outgoing edges. The root gets up to three arrows and deeper nodes up to
    // two, while nodes at depth 4 get none, which bounds the tree.
    GNodePtr node(int depth) {
        GNode node;
        const int subs = chance(5) ? 0 : 1 + random_.nextInt(3);
        for (int i = 0; i < subs; ++i) {
            node.subs.append(
                makeSubstance(Substance{.t = text(), .s = chance(10) ? structure() : nullptr}));
            // The lists may be shorter than the box.
            if (chance(80)) node.unknown.append(chance(30));
            // A skipped entry moves the later ones forward: if only the second of three substances
            // is skipped, the third one's letter lands at index 1.
            if (chance(60))
                node.letters.append(chance(20) ? QString(QChar(u'A' + random_.nextInt(26)))
                                               : QString());
        }
        const int arrows = depth >= 4 ? 0 : random_.nextInt(depth == 0 ? 4 : 3);
        for (int i = 0; i < arrows; ++i) {
            GEdge e;
            e.top = items();
            e.bottom = items();
            e.to = this->node(depth + 1);
            e.dir = random_.nextInt(4);
            e.rev = chance(20);
            // Ranges from -2 to 2, whatever the number of substances in the node.
            e.src = random_.nextInt(5) - 2;
            e.angle = chance(50) ? 0 : real(3.2);
            e.len = chance(50) ? 0 : real(200);
            node.out.append(makeEdge(std::move(e)));
        }
        if (chance(30)) node.forkTop = items();
        if (chance(30)) node.forkBottom = items();
        return makeNode(std::move(node));
    }

    // The tree comes first, because links refer to nodes by their index in the list that nodes()
    // returns.
    GeneticTreePtr chain() {
        GeneticTree tree;
        tree.root = node(0);
        tree.ml = chance(30);
        const QList<GNodePtr> nodes = tree.nodes();
        QList<std::pair<int, int>> ends;
        // Collects every (node, substance) pair, so a link end always names an existing substance;
        // nodes without substances contribute none.
        for (int i = 0; i < nodes.size(); ++i)
            for (int j = 0; j < nodes[i]->subs.size(); ++j) ends.append({i, j});
        // Without any substance there is nothing to pick an end from, so no links are made.
        const int links = ends.isEmpty() ? 0 : random_.nextInt(3);
        for (int i = 0; i < links; ++i) {
            // Both ends are drawn independently, so a link may join a substance to itself and two
            // links may share their ends.
            const auto a = ends[random_.nextInt(int(ends.size()))];
            const auto b = ends[random_.nextInt(int(ends.size()))];
            GLink link{.aNode = a.first, .aSub = a.second, .bNode = b.first, .bSub = b.second};
            link.style = random_.nextInt(5);
            // Style 0 leaves both sides at their defaults.
            if (link.style != 0) {
                link.sideA = random_.nextInt(4);
                link.sideB = random_.nextInt(4);
            }
            if (chance(40)) link.bend = real(100);
            link.top = items();
            link.bottom = items();
            link.rev = chance(20);
            tree.links.append(makeLink(std::move(link)));
        }
        return makeTree(std::move(tree));
    }

    ReactionPtr reaction() {
        // One reaction in ten wraps a chain; the rest are filled field by field, and either side
        // may stay empty.
        if (chance(10)) return Reaction::fromChain(chain());
        Reaction r;
        const int left = random_.nextInt(4), right = random_.nextInt(4);
        for (int i = 0; i < left; ++i) r.left.append(substance());
        for (int i = 0; i < right; ++i) r.right.append(substance());
        r.n = random_.nextInt(5);
        r.c = padded();
        r.tp = padded();
        r.yt = padded();
        const int marks = chance(60) ? 0 : 1 + random_.nextInt(3);
        for (int i = 0; i < marks; ++i) r.m.append(chance(20) ? QString() : text());
        r.rv = chance(30);
        // Both lists are filled by the same rule: usually none, otherwise one or two sets of zero
        // to two texts, so empty sets occur too.
        for (QList<QStringList>* sets : {&r.hs, &r.ms}) {
            const int count = chance(70) ? 0 : 1 + random_.nextInt(2);
            for (int i = 0; i < count; ++i) {
                QStringList set;
                const int options = random_.nextInt(3);
                for (int j = 0; j < options; ++j) set.append(text(3));
                sets->append(set);
            }
        }
        return makeReaction(std::move(r));
    }

private:
    ZmRandom random_;
};

}  // namespace zm::test
