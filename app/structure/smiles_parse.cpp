// Reading one line of SMILES into atoms and bonds.
//
// The dialect is small on purpose: one molecule, the organic subset, aromatic
// lower-case atoms, bracket atoms of the elements the drawing knows, bond
// symbols, branches and ring bonds numbered up to 99. Stereo marks, mass
// numbers and "/" "\" are read and ignored; charges only pass where they can
// form a nitro group.

#include <QRegularExpression>
#include <algorithm>
#include <map>
#include <string>

#include "app/structure/smiles_exception.h"
#include "app/structure/smiles_graph.h"
#include "app/structure/structure_labels.h"

namespace zm::smiles {

namespace {

bool isAromaticLetter(char32_t c) {
    return c == U'b' || c == U'c' || c == U'n' || c == U'o' || c == U'p' || c == U's';
}

// Only one-character strings reach this test, so "Cl" and "Br" never match here; organicAtom takes
// those two before it asks.
bool isOrganic(const QString& el) {
    static const QStringList kOrganic = {"B", "C", "N", "O", "P", "S", "F", "Cl", "Br", "I"};
    return kOrganic.contains(el);
}

QString fromCodePoints(const std::u32string& s, size_t from, size_t count) {
    return QString::fromUcs4(s.data() + from, static_cast<qsizetype>(count));
}

// Elements allowed inside brackets: those whose valence the drawing knows.
bool isBracketElement(const QString& el) {
    return valenceOf(el).has_value();
}

// A cursor index walks the text while prev_ and pending_ carry the context from one symbol to the
// next. bracketAtom and organicAtom return the index just past what they read. A Reader serves one
// read(): the result is moved out and the parsing state is not reset.
class Reader {
public:
    explicit Reader(std::u32string text) : text_(std::move(text)) {}

    ParsedSmiles read() {
        size_t i = 0;
        const size_t n = text_.size();
        while (i < n) {
            const char32_t c = text_[i];
            switch (c) {
                case U'(':
                    if (prev_ < 0) fail("Noto'g'ri qavs");
                    // The branch point is remembered, and prev_ stays on it so that the first atom
                    // inside the branch bonds to it. In "CC(C)O", atom 1 is pushed, atom 2 bonds
                    // to it, and ")" restores atom 1, so the oxygen bonds to atom 1 as well.
                    branches_.push_back(prev_);
                    ++i;
                    continue;
                case U')':
                    if (branches_.empty()) fail("Qavs juftligi buzilgan");
                    prev_ = branches_.back();
                    branches_.pop_back();
                    ++i;
                    continue;
                case U'-':
                    pending_ = 1;
                    ++i;
                    continue;
                case U'=':
                    pending_ = 2;
                    ++i;
                    continue;
                case U'#':
                    pending_ = 3;
                    ++i;
                    continue;
                case U':':
                    // Order 0 stands for an aromatic bond, which is why "no symbol written" has to
                    // be -1.
                    pending_ = 0;
                    ++i;
                    continue;
                case U'/':
                case U'\\':
                    ++i;
                    continue;
                case U'%': {
                    // Both characters after "%" must exist before they are read; "%12" at the very
                    // end of the text just passes.
                    if (i + 2 >= n) fail("Halqa raqami noto'g'ri");
                    const char32_t d1 = text_[i + 1];
                    const char32_t d2 = text_[i + 2];
                    // The two characters as a decimal integer: "%05" names
                    // ring 5, "%+5" too; anything else is no number (-1).
                    int number = -1;
                    if (isDigit(d1) && isDigit(d2))
                        number = int(d1 - U'0') * 10 + int(d2 - U'0');
                    else if (d1 == U'+' && isDigit(d2))
                        number = int(d2 - U'0');
                    ringBond(number);
                    i += 3;
                    continue;
                }
                case U'[':
                    i = bracketAtom(i);
                    continue;
                default:
                    break;
            }
            if (isDigit(c)) {
                ringBond(int(c - U'0'));
                ++i;
                continue;
            }
            // Whatever is left must be an atom without brackets. organicAtom either moves forward
            // or throws, so the loop cannot stall on an unknown character.
            i = organicAtom(i);
        }
        if (!branches_.empty()) fail("Qavs juftligi buzilgan");
        if (!openRings_.empty()) fail("Halqa yopilmagan");
        if (out_.atoms.empty()) fail("Atom topilmadi");
        return std::move(out_);
    }

private:
    [[noreturn]] static void fail(const QString& message) { throw SmilesException(message); }
    static bool isDigit(char32_t c) { return c >= U'0' && c <= U'9'; }

    // Appends an atom and bonds it to prev_, if there is one, then makes it the new prev_. The
    // size check comes before the append, so exactly kMaxSmilesAtoms atoms are still accepted.
    int addAtom(const QString& el, bool aromatic, std::optional<int> hCount) {
        if (static_cast<int>(out_.atoms.size()) >= kMaxSmilesAtoms)
            fail(QString("Atomlar soni juda ko'p (ko'pi bilan %1 ta)").arg(kMaxSmilesAtoms));
        const int index = static_cast<int>(out_.atoms.size());
        if (prev_ >= 0) {
            int order = pending_;
            // An unwritten bond is aromatic only when both ends are: "cc" gives order 0, while
            // "cC" and "c-c" give order 1.
            if (order < 0) order = (aromatic && out_.atoms[prev_].aromatic) ? 0 : 1;
            out_.bonds.push_back({prev_, index, order});
        }
        out_.atoms.push_back({el, aromatic, hCount, 0});
        pending_ = -1;
        prev_ = index;
        return index;
    }

    // The first use of a number opens a ring at prev_, the second closes it with a bond. In
    // "C1CC1", atom 0 is stored under 1 and atom 2 finds it, which adds the bond 0-2. Closing
    // erases the entry, so the same number can serve a later ring.
    void ringBond(int number) {
        if (number < 0 || prev_ < 0) fail("Halqa raqami noto'g'ri");
        auto open = openRings_.find(number);
        if (open == openRings_.end()) {
            openRings_.emplace(number, std::make_pair(prev_, pending_));
        } else {
            // The pair is copied out, not referenced, because erase destroys the map entry on the
            // next line.
            const auto [from, storedOrder] = open->second;
            openRings_.erase(open);
            int order = pending_;
            // A symbol at the closing digit wins over one at the opening digit, and the atoms
            // decide only when neither was written. "C=1CCC1" closes with order 2.
            if (order < 0) order = storedOrder;
            if (order < 0)
                order = (out_.atoms[prev_].aromatic && out_.atoms[from].aromatic) ? 0 : 1;
            if (from == prev_) fail("Halqa o'z-o'ziga yopilgan");
            // A ring bond between two atoms already bonded only changes the
            // order of that bond: the graph keeps one bond per pair, or the
            // layout would see an atom as its own neighbour.
            const int a = from;
            const int b = prev_;
            const auto same =
                std::find_if(out_.bonds.begin(), out_.bonds.end(), [a, b](const PBond& x) {
                    return (x.a == a && x.b == b) || (x.a == b && x.b == a);
                });
            if (same != out_.bonds.end()) {
                // In "C1C=1" the chain has already made the bond 0-1 with order 1; the ring digit
                // raises it to 2 and adds no second bond.
                same->order = order;
            } else {
                out_.bonds.push_back({a, b, order});
            }
        }
        pending_ = -1;
    }

    size_t bracketAtom(size_t open) {
        const size_t close = text_.find(U']', open + 1);
        if (close == std::u32string::npos) fail("']' topilmadi");
        const QString inner = fromCodePoints(text_, open + 1, close - open - 1);
        // Group 2 is the element, group 4 the hydrogen digit and group 5 the charge. Groups 1 and
        // 3, the mass number and the stereo marks, are matched so that they are accepted, but are
        // not read afterwards.
        static const QRegularExpression kBracket(
            "^([0-9]*)([A-Z][a-z]?|[a-z])(@{0,2})(?:H([0-9]?))?([+-][0-9]?|\\+\\+|--)?$");
        const QRegularExpressionMatch m = kBracket.match(inner);
        if (!m.hasMatch()) fail("Atom yozuvi tushunarsiz: [" + inner + "]");

        QString el = m.captured(2);
        bool aromatic = false;
        // Aromatic letters are upper-cased before the element and charge checks, so "[n+]" is
        // tested as N.
        if (el.size() == 1 && isAromaticLetter(el.at(0).unicode())) {
            aromatic = true;
            el = el.toUpper();
        }
        if (!isBracketElement(el)) fail("Element qo'llab-quvvatlanmaydi: " + el);

        int charge = 0;
        if (m.hasCaptured(5)) {
            const QString sign = m.captured(5);
            // The sign must stand alone: "[N+]" and "[O-]" pass, while "[N+1]" and "[N++]" match
            // the pattern but are refused here.
            if (sign == "+" && el == "N") {
                charge = 1;
            } else if (sign == "-" && el == "O") {
                charge = -1;
            } else {
                fail("Zaryadlangan zarrachalar qo'llab-quvvatlanmaydi");
            }
        }

        // A bracket atom always gets a definite hydrogen count: "[N]" has 0, "[nH]" 1 and "[CH3]"
        // 3. Atoms outside brackets pass nullopt, which leaves the count unstated.
        int hydrogens = 0;
        const qsizetype h = inner.indexOf('H');
        if (h >= 0) {
            hydrogens = 1;
            if (h + 1 < inner.size() && inner.at(h + 1) >= '0' && inner.at(h + 1) <= '9')
                hydrogens = inner.at(h + 1).unicode() - '0';
        }

        const int index = addAtom(el, aromatic, hydrogens);
        // addAtom stores charge 0, so the real value is set once the atom exists.
        out_.atoms[index].charge = charge;
        return close + 1;
    }

    size_t organicAtom(size_t at) {
        const size_t n = text_.size();
        if (at + 1 < n) {
            const char32_t a = text_[at];
            const char32_t b = text_[at + 1];
            // Two-letter symbols are tried first; otherwise "Cl" would be read as carbon and then
            // fail on "l".
            if ((a == U'C' && b == U'l') || (a == U'B' && b == U'r')) {
                addAtom(fromCodePoints(text_, at, 2), false, std::nullopt);
                return at + 2;
            }
        }
        const char32_t c = text_[at];
        const QString written = fromCodePoints(text_, at, 1);
        if (isAromaticLetter(c)) {
            addAtom(written.toUpper(), true, std::nullopt);
        } else if (isOrganic(written)) {
            addAtom(written, false, std::nullopt);
        } else {
            fail("Tanilmagan belgi: " + written);
        }
        return at + 1;
    }

    std::u32string text_;
    ParsedSmiles out_;
    // Atoms to return to, innermost branch last; a non-empty stack at the end of the text means an
    // unclosed "(".
    std::vector<int> branches_;
    std::map<int, std::pair<int, int>> openRings_;  // number -> (atom, order or -1)
    // Index of the atom the next bond starts from, or -1 before the first atom.
    int prev_ = -1;
    // Bond order written since the last atom or ring digit: 0 aromatic, 1 to 3 for single to
    // triple, -1 when none was given.
    int pending_ = -1;
};

}  // namespace

ParsedSmiles parse(const QString& text) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) throw SmilesException("SMILES bo'sh");
    // The length is counted in UTF-16 units, before the conversion to code points.
    if (trimmed.size() > kMaxSmilesLength)
        throw SmilesException(
            QString("SMILES juda uzun (ko'pi bilan %1 belgi)").arg(kMaxSmilesLength));
    if (trimmed.contains('.')) throw SmilesException("Bir nechta modda (.) qo'llab-quvvatlanmaydi");
    // With whole code points, one index step is one character, and an error message can quote a
    // character outside the basic plane intact.
    const QList<uint> ucs4 = trimmed.toUcs4();
    std::u32string points(ucs4.begin(), ucs4.end());
    return Reader(std::move(points)).read();
}

}  // namespace zm::smiles
