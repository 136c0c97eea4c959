#pragma once
// A one-line label that cuts its text with an ellipsis when it is too wide,
// and shows the whole text as a tooltip while it is cut. Titles of screens,
// bars and tiles use it; it can shrink to almost nothing without pushing its
// neighbours away.

#include <QLabel>

namespace zm {

class ZmElidedLabel : public QLabel {
    Q_OBJECT
public:
    explicit ZmElidedLabel(const QString& text = {}, QWidget* parent = nullptr);
    QSize minimumSizeHint() const override;
    // The text as painted at the current width.
    QString shownText() const;
    bool isElided() const { return shownText() != text(); }

protected:
    void paintEvent(QPaintEvent*) override;
    bool event(QEvent* e) override;
};

}  // namespace zm
