#pragma once
// A block of plain text that wraps to its width, optionally cut after a
// number of lines with an ellipsis: names and counts on cards. Search hits
// in it are drawn in black on yellow. The same layout measures and paints.

#include <QColor>
#include <QFont>
#include <QString>
#include <QWidget>
#include <vector>

#include "app/reaction/search_norm.h"

namespace zm {

class MarkedText : public QWidget {
    Q_OBJECT
public:
    explicit MarkedText(QWidget* parent = nullptr);

    void setText(const QString& text);
    QString text() const { return text_; }
    void setTextFont(const QFont& font);
    void setColour(const QColor& colour);
    // Paints in the palette's soft ink (follows the theme).
    void setSoft(bool soft);
    // 0: as many lines as needed.
    void setMaxLines(int lines);
    // Names: lines break at spaces only, a word wider than the line is cut
    // with an ellipsis, and the whole text is the tooltip while any of it is
    // cut. Otherwise a word too long for a line breaks inside.
    void setNameBreaks(bool names);
    // Shown in soft ink while the text is empty (the text itself stays empty).
    void setPlaceholder(const QString& placeholder);
    // Some of the text is cut at the current width.
    bool isShortened() const;
    // Ranges of the text drawn as search hits.
    void setHits(std::vector<TextHit> hits);
    const std::vector<TextHit>& hits() const { return hits_; }
    // Lines stand this many times their natural height apart (1: natural).
    void setLineHeight(double factor);

    // The height the text needs at a width, with this font and line limit.
    static int measure(const QString& text, const QFont& font, int width, int maxLines = 0,
                       bool nameBreaks = false, double lineHeight = 1);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;
    bool event(QEvent* e) override;

private:
    QString shown() const;
    QString text_;
    QFont font_;
    QColor colour_;
    int maxLines_ = 0;
    bool soft_ = false;
    bool nameBreaks_ = false;
    QString placeholder_;
    std::vector<TextHit> hits_;
    double lineHeight_ = 1;
};

}  // namespace zm
