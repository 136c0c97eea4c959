#pragma once
// One laid-out piece of rich text (a TextSpan tree), measured and painted by
// the same layout on a widget, a QImage or a QPdfWriter page. Text wraps at
// word boundaries within the width it is given; inline boxes sit in the
// middle of their line.

#include <QColor>
#include <QPointF>
#include <QSizeF>
#include <QTextCharFormat>
#include <memory>
#include <optional>
#include <vector>

#include "app/reaction/text_span.h"

class QPainter;
class QTextDocument;

namespace zm {

class RichText {
public:
    // `ambient` is the ink of text whose styles give none (black at 87% when
    // absent). The text is laid out at most `maxWidth` wide (negative: on as
    // few lines as its line breaks allow).
    explicit RichText(const TextSpan& span, std::optional<QColor> ambient = std::nullopt,
                      double maxWidth = -1);
    ~RichText();
    RichText(const RichText&) = delete;
    RichText& operator=(const RichText&) = delete;

    // Takes the look of `span`, which holds the same characters and the same
    // inline boxes as the text laid out, such as the same line with other
    // search marks: only the runs whose format changed are formatted again,
    // and the document is not built anew. Fails, changing nothing, when the
    // characters, a box's size or the base font differ.
    enum class Restyle { Unchanged, Restyled, Failed };
    Restyle restyle(const TextSpan& span, std::optional<QColor> ambient = std::nullopt);

    // Lays the text out at most `maxWidth` wide; a negative width lays it out
    // on as few lines as its line breaks allow.
    void setWidth(double maxWidth);
    QSizeF size() const;
    // The size laid out at most `maxWidth` wide (negative: unwrapped), leaving
    // the current layout as it is.
    QSizeF sizeAt(double maxWidth) const;
    // The width of the text laid out without wrapping.
    double naturalWidth() const;
    // The width of the widest piece that cannot be broken: a word, a box.
    double minimumWidth() const;

    // Paints with the top-left corner at `topLeft`.
    void paint(QPainter& painter, QPointF topLeft = {}) const;

    // The inline box under a point of the laid-out text, or nullptr.
    const ZmPlaceholderSpan* placeholderAt(QPointF point) const;
    // Every inline box in visiting order, with its place in the layout.
    struct PlacedBox {
        const ZmPlaceholderSpan* span;
        QRectF rect;
    };
    std::vector<PlacedBox> placedBoxes() const;

    // The distance from the top to the first line's alphabetic baseline.
    double baseline() const;

    // The characters of the text; each inline box is one U+FFFC.
    QString plainText() const;

    // The format of the character at a position, for tests and hit marks.
    struct CharLook {
        int weight = 400;
        QColor foreground;
        std::optional<QColor> background;
        double pixelSize = 0;
    };
    CharLook lookAt(int position) const;

private:
    void paintMarks(QPainter& painter) const;

    class Handler;
    std::unique_ptr<QTextDocument> document_;
    std::unique_ptr<Handler> handler_;
    std::vector<ZmPlaceholderSpan> boxes_;
    // What was inserted, for restyle: the characters, the distinct formats
    // and each character's format among them. Empty when the document's
    // positions do not follow the characters one to one (a "\r\n").
    QString chars_;
    std::vector<QTextCharFormat> formats_;
    std::vector<int> charFormats_;
};

// The height of the span laid out at most `maxWidth` wide.
double measureSpanHeight(const TextSpan& span, double maxWidth);

}  // namespace zm
