/*
 * Turns a tree of spans into a QTextDocument and measures, paints and hit-tests it. The
 * constructor flattens the tree into runs of characters with one format each, and each inline box
 * becomes one U+FFFC character whose format carries an index into a vector kept beside the
 * document. The layout calls the registered handler to size and draw those characters, so the
 * vector and the indices must stay in step. Restyling flattens a new tree the same way and
 * compares it character by character with what was inserted. Backgrounds stay out of the layout
 * and are painted before the text.
 */
#include "app/reaction/rich_text.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <QTextObjectInterface>

namespace zm {

namespace {

constexpr int kBoxObjectType = QTextFormat::UserObject + 1;
constexpr int kBoxIndexProperty = QTextFormat::UserProperty + 1;
// A marked run's background. Kept apart from the format's own background,
// which the layout would paint over the whole height of a line that an arrow
// or a drawing has made tall; the mark covers only the run's own letters.
constexpr int kMarkProperty = QTextFormat::UserProperty + 2;

// Every font property is set explicitly, so two formats compare equal only when the whole look
// agrees; formatIndex and restyle rely on that comparison.
QTextCharFormat formatFor(const TextStyle& style, const QColor& ambient) {
    QTextCharFormat format;
    format.setFont(style.font(), QTextCharFormat::FontPropertiesAll);
    format.setForeground(style.color.value_or(ambient));
    if (style.background) format.setProperty(kMarkProperty, *style.background);
    return format;
}

}  // namespace

// Sizes and paints the inline boxes from the spans kept beside the document.
class RichText::Handler : public QObject, public QTextObjectInterface {
    Q_OBJECT
    Q_INTERFACES(QTextObjectInterface)
public:
    // Keeps a reference, not a copy: the constructor of RichText fills the vector after creating
    // the handler, and restyle later replaces its elements in place. The vector must outlive every
    // layout and paint.
    explicit Handler(const std::vector<ZmPlaceholderSpan>& boxes) : boxes_(boxes) {}

    QSizeF intrinsicSize(QTextDocument*, int, const QTextFormat& format) override {
        const ZmPlaceholderSpan* box = boxFor(format);
        return box ? box->size : QSizeF();
    }

    void drawObject(QPainter* painter, const QRectF& rect, QTextDocument*, int,
                    const QTextFormat& format) override {
        const ZmPlaceholderSpan* box = boxFor(format);
        if (!box || !box->paint) return;
        // The box is drawn in the ink of its own run, which formatFor took from the style or,
        // failing that, from the ambient colour.
        const QColor ink = format.toCharFormat().foreground().color();
        // The callback may change pen, font or transform; the layout goes on drawing text with the
        // same painter afterwards.
        painter->save();
        box->paint(*painter, rect, ink);
        painter->restore();
    }

    const ZmPlaceholderSpan* boxFor(const QTextFormat& format) const {
        // intProperty gives 0 when the property is missing, which would pass for the first box;
        // hence the hasProperty test as well as the range check.
        const int index = format.intProperty(kBoxIndexProperty);
        if (!format.hasProperty(kBoxIndexProperty) || index < 0 || index >= int(boxes_.size()))
            return nullptr;
        return &boxes_[size_t(index)];
    }

private:
    const std::vector<ZmPlaceholderSpan>& boxes_;
};

namespace {

// A run of characters with one format: text, or the U+FFFC of an inline box.
struct Piece {
    QString text;
    QTextCharFormat format;
};

// Flattens a span tree into its runs, in order, and collects its boxes.
struct Flattener {
    std::vector<Piece>& pieces;
    std::vector<ZmPlaceholderSpan>& boxes;
    QColor ambient;

    // Visits depth first: a span's own text comes before its children. A span's style replaces the
    // inherited one as a whole, with no merging of single attributes.
    void add(const TextSpan& span, const TextStyle& inherited) {
        const TextStyle& style = span.style ? *span.style : inherited;
        if (!span.text.isEmpty()) pieces.push_back({span.text, formatFor(style, ambient)});
        for (const InlineSpan& child : span.children) {
            if (const auto* text = std::get_if<TextSpan>(&child.item)) {
                add(*text, style);
            } else {
                const auto& box = std::get<ZmPlaceholderSpan>(child.item);
                QTextCharFormat format = formatFor(box.style ? *box.style : style, ambient);
                format.setObjectType(kBoxObjectType);
                // The index is the vector's size before the push, so the first box gets 0. As no
                // two boxes share an index, their formats differ and neighbouring boxes never join
                // into one fragment.
                format.setProperty(kBoxIndexProperty, int(boxes.size()));
                format.setVerticalAlignment(box.onBaseline ? QTextCharFormat::AlignBaseline
                                                           : QTextCharFormat::AlignMiddle);
                if (!box.tooltip.isEmpty()) format.setToolTip(box.tooltip);
                boxes.push_back(box);
                pieces.push_back({QString(QChar::ObjectReplacementCharacter), format});
            }
        }
    }
};

// The index of `format` among `formats`, added when new. A line has a handful
// of distinct formats.
int formatIndex(std::vector<QTextCharFormat>& formats, const QTextCharFormat& format) {
    for (size_t i = 0; i < formats.size(); ++i)
        if (formats[i] == format) return int(i);
    formats.push_back(format);
    return int(formats.size()) - 1;
}

// Each character's format index, and the characters in order.
std::vector<int> charFormatsOf(const std::vector<Piece>& pieces,
                               std::vector<QTextCharFormat>& formats, QString* chars) {
    // With formats empty at first, the pieces "2H", "₂" and "O", where first and last look alike,
    // give {0, 0, 1, 0}. Known formats keep their index, so results of two calls can be compared
    // when the second starts from the first one's list.
    std::vector<int> out;
    for (const Piece& piece : pieces) {
        const int index = formatIndex(formats, piece.format);
        out.insert(out.end(), size_t(piece.text.size()), index);
        if (chars) *chars += piece.text;
    }
    return out;
}

}  // namespace

RichText::RichText(const TextSpan& span, std::optional<QColor> ambient, double maxWidth)
    : document_(std::make_unique<QTextDocument>()) {
    // Without a margin the layout's origin is the text's own corner, and size() counts nothing but
    // the text.
    document_->setDocumentMargin(0);
    document_->setUndoRedoEnabled(false);
    const TextStyle root = span.style.value_or(TextStyle{});
    document_->setDefaultFont(root.font());
    QTextOption option = document_->defaultTextOption();
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    document_->setDefaultTextOption(option);

    // The handler reads the boxes through a reference; every box is added
    // before the first layout.
    handler_ = std::make_unique<Handler>(boxes_);
    document_->documentLayout()->registerHandler(kBoxObjectType, handler_.get());

    std::vector<Piece> pieces;
    // This fills boxes_ too, so it has to run before the first insertText, when the layout begins
    // to ask for box sizes.
    Flattener{pieces, boxes_, ambient.value_or(defaultInk())}.add(span, root);
    QTextCursor cursor(document_.get());
    // One edit: the layout runs once for the whole text, not after each run.
    document_->setTextWidth(maxWidth < 0 ? -1 : maxWidth);
    cursor.beginEditBlock();
    if (root.lineHeight) {
        // Every line exactly lineHeight × size tall, as the style asks, or at
        // least that tall where the lines hold their boxes.
        QTextBlockFormat block = cursor.blockFormat();
        // A style of size 16 with a lineHeight of 1.5 gives lines of 24. Set before any text goes
        // in, so that the blocks started by line breaks inherit it.
        block.setLineHeight(*root.lineHeight * root.size(), root.linesHoldBoxes
                                                                ? QTextBlockFormat::MinimumHeight
                                                                : QTextBlockFormat::FixedHeight);
        cursor.setBlockFormat(block);
    }
    for (const Piece& piece : pieces) cursor.insertText(piece.text, piece.format);
    cursor.endEditBlock();

    charFormats_ = charFormatsOf(pieces, formats_, &chars_);
    // A "\r\n" goes in as one block break: positions would no longer be
    // character indices, and such a text is only ever built anew.
    if (document_->characterCount() != chars_.size() + 1) {
        // The document's count includes its closing paragraph separator, hence the + 1: "a\r\nb"
        // has 4 characters and also counts 4, where 5 is expected. An empty chars_ makes every
        // later restyle return Failed.
        chars_.clear();
        formats_.clear();
        charFormats_.clear();
    }
}

// All comparisons work on local copies and come before the first change, so a Failed result leaves
// document, boxes and formats as they were.
RichText::Restyle RichText::restyle(const TextSpan& span, std::optional<QColor> ambient) {
    const TextStyle root = span.style.value_or(TextStyle{});
    if (chars_.isEmpty() || root.font() != document_->defaultFont()) return Restyle::Failed;
    std::vector<Piece> pieces;
    std::vector<ZmPlaceholderSpan> boxes;
    Flattener{pieces, boxes, ambient.value_or(defaultInk())}.add(span, root);
    if (boxes.size() != boxes_.size()) return Restyle::Failed;
    // A box of another size would move everything around it; such a change calls for a new layout.
    for (size_t i = 0; i < boxes.size(); ++i)
        if (boxes[i].size != boxes_[i].size) return Restyle::Failed;
    QString chars;
    chars.reserve(chars_.size());
    // Starting from the formats in use keeps their indices, so an equal index below means that the
    // character's format has not changed.
    std::vector<QTextCharFormat> formats = formats_;
    const std::vector<int> next = charFormatsOf(pieces, formats, &chars);
    if (chars != chars_) return Restyle::Failed;

    // The boxes keep their places and sizes; their painters are the new ones.
    for (size_t i = 0; i < boxes.size(); ++i) boxes_[i] = std::move(boxes[i]);
    bool changed = false;
    QTextCursor cursor(document_.get());
    const int n = int(next.size());
    for (int i = 0; i < n;) {
        if (next[size_t(i)] == charFormats_[size_t(i)]) {
            ++i;
            continue;
        }
        // Extends the run while the new format stays the same and differs from the old one. Old
        // {0, 0, 0, 1} against new {0, 2, 2, 1} formats only positions 1 and 2.
        int end = i + 1;
        while (end < n && next[size_t(end)] == next[size_t(i)] &&
               next[size_t(end)] != charFormats_[size_t(end)])
            ++end;
        if (!changed) cursor.beginEditBlock();
        changed = true;
        cursor.setPosition(i);
        cursor.setPosition(end, QTextCursor::KeepAnchor);
        // Replaces the format instead of merging into it, so a mark that the new span lacks
        // disappears.
        cursor.setCharFormat(formats[size_t(next[size_t(i)])]);
        i = end;
    }
    // One edit: the changed runs are laid out again once, at the same width.
    if (changed) cursor.endEditBlock();
    formats_ = std::move(formats);
    charFormats_ = next;
    // Unchanged speaks of the formats only; the boxes, painters included, have been taken over by
    // then.
    return changed ? Restyle::Restyled : Restyle::Unchanged;
}

// Members are destroyed in reverse order of declaration, which would take the handler before the
// document; the explicit reset turns that round.
RichText::~RichText() {
    // The layout refers to the handler; the document goes first.
    document_.reset();
}

void RichText::setWidth(double maxWidth) {
    document_->setTextWidth(maxWidth < 0 ? -1 : maxWidth);
}

// idealWidth is the width the lines really use: text 80 wide under a limit of 300 reports 80. A
// piece too wide for the limit is reported at the limit.
QSizeF RichText::size() const {
    if (document_->textWidth() < 0) return {document_->idealWidth(), document_->size().height()};
    return {std::min(document_->idealWidth(), document_->textWidth()), document_->size().height()};
}

// Although const, this lays the document out at the other width and then again at the old one.
// Only a call for the current width is free of that.
QSizeF RichText::sizeAt(double maxWidth) const {
    const double width = document_->textWidth();
    if (width == (maxWidth < 0 ? -1 : maxWidth)) return size();
    document_->setTextWidth(maxWidth < 0 ? -1 : maxWidth);
    const QSizeF laidOut = size();
    document_->setTextWidth(width);
    return laidOut;
}

double RichText::naturalWidth() const {
    return sizeAt(-1).width();
}

double RichText::minimumWidth() const {
    const double width = document_->textWidth();
    const QTextOption option = document_->defaultTextOption();
    // Laid out one pixel wide and broken only between words, every line holds
    // one piece that cannot be broken further.
    QTextOption words = option;
    // Under the constructor's wrap mode, a width of 1 would split words into single characters and
    // the result would be too small.
    words.setWrapMode(QTextOption::WordWrap);
    document_->setDefaultTextOption(words);
    document_->setTextWidth(1);
    const double widest = document_->idealWidth();
    document_->setDefaultTextOption(option);
    document_->setTextWidth(width);
    return widest;
}

// Draws in the layout's own coordinates, so the painter must already be translated.
void RichText::paintMarks(QPainter& painter) const {
    QAbstractTextDocumentLayout* layout = document_->documentLayout();
    for (QTextBlock block = document_->begin(); block.isValid(); block = block.next()) {
        const QTextLayout* textLayout = block.layout();
        const QPointF origin = layout->blockBoundingRect(block).topLeft();
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextCharFormat format = fragment.charFormat();
            if (!format.hasProperty(kMarkProperty)) continue;
            const QColor mark = format.property(kMarkProperty).value<QColor>();
            const QFontMetricsF metrics(format.font());
            // Fragments count from the start of the document, lines from the start of their block.
            // A fragment at 12 with length 5, in a block starting at 10, covers 2 to 7.
            const int from = fragment.position() - block.position();
            const int to = from + fragment.length();
            for (int i = 0; i < textLayout->lineCount(); ++i) {
                const QTextLine line = textLayout->lineAt(i);
                // A run that wraps gets one rectangle per line. For 2 to 7 with a break at 4, the
                // first line marks 2 to 4 and the second 4 to 7.
                const int start = std::max(from, line.textStart());
                const int end = std::min(to, line.textStart() + line.textLength());
                if (start >= end) continue;
                const double baseline = line.y() + line.ascent();
                const double left = line.cursorToX(start);
                const double right = line.cursorToX(end);
                painter.fillRect(QRectF(origin.x() + left, origin.y() + baseline - metrics.ascent(),
                                        right - left, metrics.ascent() + metrics.descent()),
                                 mark);
            }
        }
    }
}

void RichText::paint(QPainter& painter, QPointF topLeft) const {
    painter.save();
    painter.translate(topLeft);
    // Before the text, or the marks would cover the letters.
    paintMarks(painter);
    QAbstractTextDocumentLayout::PaintContext context;
    context.palette.setColor(QPalette::Text, defaultInk());
    document_->documentLayout()->draw(&painter, context);
    painter.restore();
}

// The rectangles are relative to the layout's top-left corner and hold for the current width only.
// The span pointers lead into boxes_, so they last no longer than this object, and a restyle
// changes what they point to.
std::vector<RichText::PlacedBox> RichText::placedBoxes() const {
    std::vector<PlacedBox> placed;
    QAbstractTextDocumentLayout* layout = document_->documentLayout();
    for (QTextBlock block = document_->begin(); block.isValid(); block = block.next()) {
        const QTextLayout* textLayout = block.layout();
        const QPointF origin = layout->blockBoundingRect(block).topLeft();
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextCharFormat format = fragment.charFormat();
            const ZmPlaceholderSpan* box = handler_->boxFor(format);
            if (!box) continue;
            for (int i = 0; i < fragment.length(); ++i) {
                const int pos = fragment.position() + i - block.position();
                const QTextLine line = textLayout->lineForTextPosition(pos);
                if (!line.isValid()) continue;
                const double x = line.cursorToX(pos);
                // Middle alignment: the box's centre sits half an x-height
                // above the baseline; a baseline box stands on it.
                const double baseline = line.y() + line.ascent();
                // The same arithmetic as Qt's layout uses for AlignMiddle, so the rectangle
                // matches the drawn box. With a height of 40 and an x-height of 8, halfX is 4 and
                // the top lies 22 above the baseline.
                const double halfX = QFontMetrics(format.font()).xHeight() / 2.0;
                const double top = box->onBaseline ? baseline - box->size.height()
                                                   : baseline - (box->size.height() + halfX) / 2.0;
                placed.push_back({box, QRectF(origin + QPointF(x, top), box->size)});
            }
        }
    }
    return placed;
}

// Expects a point relative to the text's corner: a caller that painted at some topLeft subtracts
// it first.
const ZmPlaceholderSpan* RichText::placeholderAt(QPointF point) const {
    for (const PlacedBox& placed : placedBoxes())
        if (placed.rect.contains(point)) return placed.span;
    return nullptr;
}

double RichText::baseline() const {
    const QTextBlock block = document_->begin();
    const QTextLayout* layout = block.isValid() ? block.layout() : nullptr;
    // Text without a laid-out line has no baseline and yields 0.
    if (!layout || layout->lineCount() == 0) return 0;
    const QTextLine line = layout->lineAt(0);
    const QPointF origin = document_->documentLayout()->blockBoundingRect(block).topLeft();
    return origin.y() + line.y() + line.ascent();
}

QString RichText::plainText() const {
    // The raw text keeps no-break spaces, which toPlainText would turn into ordinary ones; only
    // the separators between blocks need converting.
    QString text = document_->toRawText();
    text.replace(QChar::ParagraphSeparator, u'\n');
    return text;
}

RichText::CharLook RichText::lookAt(int position) const {
    QTextCursor cursor(document_.get());
    cursor.setPosition(position);
    // charFormat() describes the character before the cursor, so the cursor has to step past the
    // one asked for.
    cursor.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor);
    const QTextCharFormat format = cursor.charFormat();
    CharLook look;
    look.weight = format.fontWeight();
    look.foreground = format.foreground().color();
    if (format.hasProperty(kMarkProperty))
        look.background = format.property(kMarkProperty).value<QColor>();
    // Qt reports -1 here for a font whose size was set in points.
    look.pixelSize = format.font().pixelSize();
    return look;
}

double measureSpanHeight(const TextSpan& span, double maxWidth) {
    // Builds a whole document and discards it. To try several widths for one text, keep a RichText
    // and call sizeAt. No ambient ink is needed, as colour has no effect on height.
    return RichText(span, std::nullopt, maxWidth).size().height();
}

}  // namespace zm

#include "rich_text.moc"
