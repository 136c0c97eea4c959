#pragma once
// A plain-text label that shows at most a given number of lines, the last one
// cut with an ellipsis, optionally over a lightly tinted band.

#include <QColor>
#include <QWidget>
#include <functional>

#include "app/theme/zm_palette.h"

namespace zm {

class LinesLabel : public QWidget {
    Q_OBJECT
public:
    // maxLines 0 shows every line.
    LinesLabel(double pixelSize, std::function<QColor(const ZmPalette&)> colour,
               QWidget* parent = nullptr);

    void setText(const QString& text);
    QString text() const { return text_; }
    void setMaxLines(int maxLines);
    int maxLines() const { return maxLines_; }
    // The band behind the text, in the colour of the palette; none when invalid.
    void setBand(std::function<QColor(const ZmPalette&)> band, QMargins padding);
    // The lines shown at the current width.
    QStringList lines() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QStringList linesAt(int width) const;
    QString text_;
    int maxLines_ = 0;
    std::function<QColor(const ZmPalette&)> colour_;
    std::function<QColor(const ZmPalette&)> band_;
    QMargins padding_;
};

}  // namespace zm
