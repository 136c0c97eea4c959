#pragma once
// Text whose glyphs are painted through a left-to-right gradient of accent,
// sky blue and warm.

#include <QFont>
#include <QWidget>

namespace zm {

class ZmGradientText : public QWidget {
    Q_OBJECT
public:
    ZmGradientText(const QString& text, const QFont& font, QWidget* parent = nullptr);
    QString text() const { return text_; }
    void setAlignment(Qt::Alignment a);
    Qt::Alignment alignment() const { return align_; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int w) const override;
    // The height `text` takes in `font` wrapped at width `w`, as the widget
    // measures it; safe on any thread.
    static int heightFor(const QFont& font, const QString& text, Qt::Alignment align, int w);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QString text_;
    Qt::Alignment align_ = Qt::AlignHCenter;
};

}  // namespace zm
