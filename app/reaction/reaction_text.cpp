/*
 * Builds the rich text of a reaction and of its answer line, with structures and the arrow as
 * painted boxes between runs of text. buildReactionSpan() starts from the plain equation, marks
 * each character as bold or as part of a search hit, notes which stretches a drawing replaces, and
 * then walks the text once to emit the children in order. All offsets refer to that equation, so
 * search hits must come from the same text with the same unknowns. Box sizes are settled while
 * building, and painting happens later through callbacks that own copies of what they need.
 */
#include "app/reaction/reaction_text.h"

#include <QPainter>
#include <QRegularExpression>
#include <algorithm>

#include "app/reaction/genetic_tree.h"
#include "app/reaction/reaction_arrow.h"
#include "app/reaction/reaction_placeholders.h"
#include "app/reaction/youtube_link.h"
#include "app/structure/structure_layout.h"
#include "app/structure/structure_painter.h"

namespace zm {

namespace {

const QString kAnswerBlank = QStringLiteral("________________");
const QString kAnswerGap = QStringLiteral("        ");
// Between a letter and its blank (or answer): no-break spaces, so that a
// line never ends with "B =" while its blank stands on the next line. Lines
// break only in the gaps between the entries.
const QString kAnswerEquals = QStringLiteral("\u00A0=\u00A0");
// These must match the letters Reaction::pieces() puts into the equation, or the answers would
// carry other names than the question.
const char16_t* const kLetters[] = {u"A", u"B", u"C", u"D"};

// A half-open stretch [start, end) of the equation text that the drawing replaces.
struct StructureRange {
    int start;
    int end;
    StructurePtr structure;
};

InlineSpan textChild(QString text, std::optional<TextStyle> style = std::nullopt) {
    return {TextSpan{std::move(text), std::move(style), {}}};
}

ZmPlaceholderSpan arrowSpan(const Reaction& reaction, const TextStyle& style,
                            std::optional<double> maxArrowWidth) {
    // No colour is set here, so the arrow takes the style's colour or else the ink handed over
    // when painting.
    const ReactionArrow arrow{reaction.arrowLabel(), style, std::nullopt, maxArrowWidth,
                              reaction.rv};
    ZmPlaceholderSpan span;
    span.size = QSizeF(arrow.size());
    span.style = style;
    span.paint = [arrow](QPainter& p, const QRectF& box, const QColor& ink) {
        arrow.paint(p, box.topLeft(), ink);
    };
    return span;
}

TextSpan chainSpan(const GeneticTree& chain, const TextStyle& style, const QString& prefix) {
    // Later lines begin with as many blanks as the prefix has characters: four for "12. ".
    const QString indent(prefix.size(), u' ');
    return TextSpan{prefix + chain.pathLines().join(u'\n' + indent), style, {}};
}

}  // namespace

// Both the choice of the unit and the measuring of the box ask here, so they agree on the label
// font. The wanted size is 0.42 of the unit, with a floor of 8 that applies below a unit of about
// 19.
double inlineScreenLabelFont(const StructureLayout& layout, double unit) {
    return paint_detail::fitFont(layout, unit, std::max(0.42 * unit, 8.0), 0.7);
}

double inlineScreenUnit(const StructureLayout& layout, double fontSize) {
    const double readable = readableLabelFont(fontSize);
    double unit = 1.35 * fontSize;
    bool labelled = false;
    for (const DAtom& a : layout.atoms) labelled = labelled || a.label.has_value();
    // A drawing without labels has nothing to keep readable and stays at 1.35 font sizes.
    if (!labelled) return unit;
    // Grown in small steps, up to three times the font size.
    for (int i = 0; i < 24 && unit < 3 * fontSize; ++i) {
        // The small tolerance lets a font that equals the readable size up to rounding count as
        // readable. If none does, the seventeenth step passes three font sizes (1.35 · 1.05^17 ≈
        // 3.09) and ends the loop before the count of 24 can.
        if (inlineScreenLabelFont(layout, unit) >= readable - 1e-9) break;
        unit *= 1.05;
    }
    return unit;
}

// Picks a unit for the drawing, measures the box including labels that stick out, and shrinks the
// unit when the box is wider than maxWidth. For print the label font is fixed here as well; on
// screen it stays open for the painter.
ZmPlaceholderSpan structureSpan(const StructurePtr& structure, const TextStyle& style,
                                std::optional<double> maxWidth, bool printStructs) {
    const double f = style.size();
    const StructureLayout layout = layoutStructure(*structure);
    double unit = 0;
    std::optional<double> labelFont;
    LabelOverflow screenOverflow;
    QSizeF size;
    // Size, label font and overflow all belong to the current unit, so this has to run again after
    // every change of it.
    auto measure = [&] {
        size = structureSizeOf(layout, unit);
        if (printStructs) {
            // The font wanted is at most the text's own size: at f = 12 a unit of 24 asks for 12,
            // and a unit of 15 asks for 10.
            labelFont = paint_detail::fitFont(layout, unit, std::min(f, unit / 1.5), 0.55);
            const LabelOverflow over = labelOverflow(layout, unit, *labelFont);
            size += QSizeF(over.left + over.right, over.top + over.bottom);
        } else {
            // On screen the painter picks the label font for the unit. A label
            // that sticks out past the atoms (an "O₂N" on the left of a ring)
            // gets room in the box, so that it neither runs into the arrow
            // before it nor is cut off at the start of a line.
            const double font = inlineScreenLabelFont(layout, unit);
            screenOverflow = labelOverflow(layout, unit, font);
            size += QSizeF(screenOverflow.left + screenOverflow.right,
                           screenOverflow.top + screenOverflow.bottom);
        }
    };

    unit =
        printStructs ? minUnitForLabels(*structure, f, 2 * f, 4 * f) : inlineScreenUnit(layout, f);
    measure();
    if (maxWidth && size.width() > *maxWidth && size.width() > 0) {
        // Scales in proportion: a unit of 30 with a box 200 wide and a limit of 150 becomes 22.5.
        unit = unit * *maxWidth / size.width();
        // Print first tries not to go below 1.5 font sizes; the loop below gives up that floor if
        // the box is still too wide.
        if (printStructs) unit = std::max(unit, 1.5 * f);
        measure();
        // Labels that stick out need not shrink in step with the unit, so one scaling may not be
        // enough. Each further round takes 2% extra to get under the limit, and six rounds bound
        // the work.
        for (int i = 0; printStructs && i < 6 && size.width() > *maxWidth; ++i) {
            unit = unit * *maxWidth / size.width() * 0.98;
            measure();
        }
    }

    ZmPlaceholderSpan span;
    span.size = size;
    span.style = style;
    // Without a colour of its own the drawing takes the ink of the text
    // around it (black at 87% unless the surroundings say otherwise). With a
    // fixed label font the painter keeps the labels inside by itself.
    const QPointF shift =
        printStructs ? QPointF() : QPointF(screenOverflow.left, screenOverflow.top);
    // The callback runs after this function has returned, so it captures by value, and the shared
    // pointer keeps the structure alive.
    span.paint = [structure, unit, shift, color = style.color,
                  font = printStructs ? labelFont : std::nullopt](QPainter& p, const QRectF& box,
                                                                  const QColor& ink) {
        p.translate(box.topLeft() + shift);
        StructurePainter(structure, unit, color.value_or(ink), font).paint(p, box.size());
    };
    return span;
}

TextSpan buildReactionSpan(const Reaction& reaction, const TextStyle& style,
                           const QList<int>& unknown, const ReactionSpanOptions& options) {
    // A chain is plain lines of text, so of the options only the prefix applies, and the unknowns
    // are not used.
    if (reaction.chain) return chainSpan(*reaction.chain, style, options.prefix);

    const QString text = reaction.equation(unknown);
    const int length = int(text.size());
    // One entry per character of the equation; flush() later compares neighbours to find where the
    // look changes.
    std::vector<bool> bold(size_t(length), false);
    std::vector<int> hitLevel(size_t(length), 0);
    std::vector<StructureRange> ranges;

    // Positions of the pieces: " + " between pieces of a side, " → " between
    // the sides, three characters each.
    const auto [left, right] = reaction.pieces(unknown);
    // In "2H₂ + O₂ → 2H₂O" the pieces start at 0, 6 and 11, with the arrow itself at 9.
    int pos = 0;
    for (const ReactionPieces* side : {&left, &right}) {
        if (side == &right) pos += 3;
        for (qsizetype i = 0; i < side->size(); ++i) {
            if (i > 0) pos += 3;
            const ReactionPiece& piece = (*side)[i];
            const int pieceLength = int(piece.text.size());
            if (options.boldLocked && piece.locked)
                std::fill_n(bold.begin() + std::min(pos, length),
                            std::clamp(pieceLength, 0, length - std::min(pos, length)), true);
            // The coefficient stays as text: "2C₆H₆" starting at 6 gives the range 7 to 11. An
            // unknown gets no range, since its drawing would give the answer away.
            if (piece.structure && !piece.unknown && pieceLength > piece.coefLen)
                ranges.push_back({pos + piece.coefLen, pos + pieceLength, piece.structure});
            pos += pieceLength;
        }
    }

    // Only a reaction with option lists has placeholders; elsewhere the same letters are ordinary
    // text and stay as they are.
    if (!reaction.hs.isEmpty() || !reaction.ms.isEmpty()) {
        auto it = kPlaceholder().globalMatch(text);
        while (it.hasNext()) {
            const auto token = it.next();
            for (qsizetype i = token.capturedStart(); i < token.capturedEnd(); ++i)
                bold[size_t(i)] = true;
        }
    }

    for (size_t h = 0; h < options.hits.size(); ++h) {
        const int level = int(h) == options.curHit ? 2 : 1;
        const TextHit& hit = options.hits[h];
        // Hits come from the caller, so they are cut to the text before indexing. Where two
        // overlap, the later one sets the level.
        for (int i = std::max(hit.start, 0); i < std::min(hit.end, length); ++i)
            hitLevel[size_t(i)] = level;
    }

    const int arrowPos = int(text.indexOf(reaction.rv ? QStringLiteral("⇌") : QStringLiteral("→")));

    TextSpan root{QString(), style, {}};
    if (!options.prefix.isEmpty()) root.children.push_back(textChild(options.prefix));

    // Cuts text[from, to) into runs of equal boldness and hit level.
    auto flush = [&](int from, int to) {
        int start = from;
        // An empty stretch adds no child, which covers a drawing at the very start or right beside
        // another box.
        while (start < to) {
            int end = start + 1;
            while (end < to && bold[size_t(end)] == bold[size_t(start)] &&
                   hitLevel[size_t(end)] == hitLevel[size_t(start)])
                ++end;
            TextStyle run = style;
            // The weight is set outright, so the weight of the passed style does not show in the
            // equation's text.
            run.weight = bold[size_t(start)] ? 700 : 400;
            if (hitLevel[size_t(start)] > 0) {
                run.background = QColor::fromRgba(
                    hitLevel[size_t(start)] == 2 ? kCurrentHitBackground : kHitBackground);
                run.color = QColor(Qt::black);
            }
            root.children.push_back(textChild(text.mid(start, end - start), run));
            start = end;
        }
    };

    // The walk moves through the ranges with a single forward index, so their starts must ascend.
    std::sort(ranges.begin(), ranges.end(),
              [](const StructureRange& a, const StructureRange& b) { return a.start < b.start; });
    size_t nextRange = 0;
    // Everything before runStart has already been emitted. Each box therefore first flushes the
    // text waiting in front of it and then moves runStart behind itself.
    int runStart = 0;
    int i = 0;
    while (i < length) {
        while (nextRange < ranges.size() && ranges[nextRange].start < i) ++nextRange;
        if (i == arrowPos) {
            flush(runStart, i);
            root.children.push_back({arrowSpan(reaction, style, options.maxArrowWidth)});
            runStart = ++i;
        } else if (nextRange < ranges.size() && ranges[nextRange].start == i) {
            const StructureRange& range = ranges[nextRange++];
            flush(runStart, i);
            root.children.push_back({structureSpan(range.structure, style, options.maxArrowWidth,
                                                   options.printStructs)});
            // Jumps over the formula text that the drawing stands for, so it is not shown a second
            // time.
            runStart = i = range.end;
        } else {
            ++i;
        }
    }
    // Emits what follows the last box.
    flush(runStart, length);

    if (options.youtube) {
        const QString link = reaction.yt.trimmed();
        // The icon only for a real video link; it opens the canonical link.
        if (auto icon = youtubeSpan(link, style.size()); !link.isEmpty() && icon) {
            root.children.push_back(textChild(QStringLiteral("  ")));
            root.children.push_back({std::move(*icon)});
        }
    }
    return root;
}

// Writes one entry per unknown, its letter followed by a blank line or the answer. The j-th listed
// position gets the j-th letter, as in the equation, so both must be given the same list in the
// same order.
TextSpan buildAnswerSpan(const Reaction& reaction, const QList<int>& unknown, bool showAnswers,
                         const TextStyle& style, std::optional<double> maxWidth) {
    TextSpan root{QString(), style, {}};
    if (reaction.chain) {
        const QStringList letters = reaction.chain->unknownLetters();
        const QStringList answers = reaction.chain->unknownAnswers();
        for (qsizetype j = 0; j < letters.size(); ++j) {
            if (j > 0) root.children.push_back(textChild(kAnswerGap));
            root.children.push_back(textChild(letters[j] + kAnswerEquals));
            // value() gives an empty text when there are fewer answers than letters.
            root.children.push_back(textChild(showAnswers ? answers.value(j) : kAnswerBlank));
        }
        return root;
    }

    static const QRegularExpression leadingCoefficient(QStringLiteral("^\\d+"));
    const Substances all = reaction.all();
    // There are only four letters, so a longer list is cut before it indexes them.
    const qsizetype asked = std::min<qsizetype>(unknown.size(), kMaxUnknowns);
    for (qsizetype i = 0; i < asked; ++i) {
        if (i > 0) root.children.push_back(textChild(kAnswerGap));
        root.children.push_back(textChild(QString::fromUtf16(kLetters[i]) + kAnswerEquals));
        const int position = unknown[i];
        // A position outside the reaction gets the blank too, so it never indexes the substances.
        if (!showAnswers || position < 0 || position >= all.size()) {
            root.children.push_back(textChild(kAnswerBlank));
            continue;
        }
        const SubstancePtr& substance = all[position];
        if (substance->s) {
            // Answers use the print sizing, with its fixed label font, wherever they are shown.
            root.children.push_back({structureSpan(substance->s, style, maxWidth, true)});
        } else {
            QString answer = substance->t;
            // The answer is the substance alone: "2H₂O" becomes "H₂O". Subscript digits are not
            // matched by the pattern.
            answer.remove(leadingCoefficient);
            root.children.push_back(textChild(answer));
        }
    }
    return root;
}

// Blanks around the query are dropped so that they cannot prevent a match. The ranges index into
// the given text, which must be the displayed equation if they are to serve as hits in
// buildReactionSpan().
std::vector<TextHit> findRanges(const QString& text, const QString& query) {
    return findHits(text, query.trimmed());
}

}  // namespace zm
