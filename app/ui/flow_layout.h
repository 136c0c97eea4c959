#pragma once
// A layout that places its items in rows and wraps to a new row when the
// next item does not fit: the condition pills, the equation row, the
// structure editor's bars. Items keep their size hints; rows are aligned to
// the top left, or each row centred in the width.

#include <QLayout>
#include <QList>

namespace zm {

class FlowLayout : public QLayout {
public:
    explicit FlowLayout(QWidget* parent = nullptr, int spacing = 10, int runSpacing = 8);
    ~FlowLayout() override;

    void setSpacings(int spacing, int runSpacing);
    // Items of one row stand on a common top edge (default) or centre.
    void setCentred(bool centred) { centred_ = centred; }
    // Each row stands centred in the width instead of at the left.
    void setRowsCentred(bool centred) {
        rowsCentred_ = centred;
        invalidate();
    }
    // Removes every item without deleting the widgets.
    void takeAll();

    void addItem(QLayoutItem* item) override;
    int count() const override { return int(items_.size()); }
    QLayoutItem* itemAt(int index) const override { return items_.value(index); }
    QLayoutItem* takeAt(int index) override;
    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize minimumSize() const override;
    QSize sizeHint() const override;
    void setGeometry(const QRect& rect) override;

private:
    int arrange(const QRect& rect, bool apply) const;
    QList<QLayoutItem*> items_;
    int spacing_;
    int runSpacing_;
    bool centred_ = false;
    bool rowsCentred_ = false;
};

}  // namespace zm
