#pragma once
// A layout that sets its items in lines, wrapping to a new line when the
// next item does not fit: chips, tiles and toolbar items. Lines are aligned
// to the left or centred.

#include <QLayout>
#include <QList>

namespace zm {

class FlowLayout : public QLayout {
public:
    // spacing: between items of a line; lineSpacing: between lines.
    explicit FlowLayout(QWidget* parent = nullptr, int spacing = 8, int lineSpacing = 6);
    ~FlowLayout() override;

    // Each line centred in the width instead of starting at the left.
    void setCentred(bool centred);
    bool centred() const { return centred_; }
    int lineSpacing() const { return lineSpacing_; }

    void addItem(QLayoutItem* item) override;
    int count() const override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize minimumSize() const override;
    QSize sizeHint() const override;
    void setGeometry(const QRect& rect) override;

private:
    int place(const QRect& rect, bool apply) const;
    QList<QLayoutItem*> items_;
    int lineSpacing_;
    bool centred_ = false;
};

}  // namespace zm
