#pragma once
// A reaction as one line of rich text: the equation text with a drawn arrow
// carrying the conditions, drawn structures in place of their formulas, bold
// locked substances and placeholder names, marked search hits and a video
// icon; and the answer line of a test question. Spans only; RichText lays
// them out and paints them.

#include <QList>
#include <QString>
#include <algorithm>
#include <optional>
#include <vector>

#include "app/reaction/reaction.h"
#include "app/reaction/search_norm.h"
#include "app/reaction/text_span.h"
#include "app/structure/structure.h"
#include "app/structure/structure_layout.h"

namespace zm {

inline constexpr unsigned kHitBackground = 0xFFFFEB3B;         // a search hit
inline constexpr unsigned kCurrentHitBackground = 0xFFFF9800;  // the current one

struct ReactionSpanOptions {
    bool boldLocked = false;  // locked substances, coefficient included, in bold
    int curHit = -1;          // index into hits of the current hit
    std::vector<TextHit> hits{};
    std::optional<double> maxArrowWidth{};  // also the widest an inline structure may be
    QString prefix{};                       // plain text in front, such as "3) "
    bool printStructs = false;              // structures sized for print
    bool youtube = false;                   // the video icon after a reaction with a link
};

// The reaction's span with `style` at its root. `unknown` lists the positions
// (left side first, counted from 0) shown as the letters A to D, in order.
TextSpan buildReactionSpan(const Reaction& reaction, const TextStyle& style,
                           const QList<int>& unknown, const ReactionSpanOptions& options = {});

// The unit (pixels per bond) of a structure drawn inline on screen next to
// text of `fontSize`: 1.35 x the font size, or larger where the atom labels
// would otherwise come out smaller than a teacher can read next to that text
// (the line grows with the drawing).
double inlineScreenUnit(const StructureLayout& layout, double fontSize);
// The label font the painter picks on screen at that unit.
double inlineScreenLabelFont(const StructureLayout& layout, double unit);
// The smallest label font an inline drawing shows next to text of fontSize.
inline double readableLabelFont(double fontSize) {
    return std::max(11.0, 0.65 * fontSize);
}

// An inline drawing of the structure at the style's font size; for print with
// labels kept at full size where they fit. Shrunk to `maxWidth` when wider.
ZmPlaceholderSpan structureSpan(const StructurePtr& structure, const TextStyle& style,
                                std::optional<double> maxWidth, bool printStructs);

// "A = …" for each asked position (or each letter of a chain), with the
// answer or a blank to fill in.
TextSpan buildAnswerSpan(const Reaction& reaction, const QList<int>& unknown, bool showAnswers,
                         const TextStyle& style, std::optional<double> maxWidth);

// Where the trimmed query occurs in the text, compared after the search
// normalisation (subscripts as digits, lower case); non-overlapping.
std::vector<TextHit> findRanges(const QString& text, const QString& query);

}  // namespace zm
