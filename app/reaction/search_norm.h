#pragma once
// The search normaliser shared by every search field: subscript and
// superscript digits become plain digits, "⁺" and "⁻" become "+" and "-",
// and every other character is lower-cased when its lower case is one
// character. The result is as long as the text, so positions carry over.

#include <QString>
#include <vector>

namespace zm {

QString _norm(const QString& text);

// One occurrence of a query in a text: [start, end).
struct TextHit {
    int start = 0;
    int end = 0;
    bool operator==(const TextHit&) const = default;
};

// Non-overlapping occurrences of the normalised query in the normalised text,
// searched from the start and continued after each hit ("aa" in "aaaa" gives 0 and 2).
std::vector<TextHit> findHits(const QString& text, const QString& query);

// The same over a text and a query that are already normalised.
std::vector<TextHit> findNormalisedHits(const QString& normText, const QString& normQuery);

}  // namespace zm
