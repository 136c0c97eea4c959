#pragma once
// A row of segments of which exactly one is chosen: a rounded outline with
// a thin line between the segments, the chosen one tinted in the accent
// colour. Each segment is a checkable button with its own key, an optional
// icon and a label. Picking a segment tells `picked`; the owner decides what
// is current (setCurrent), so a pick may also be refused.

#include <QFrame>
#include <QList>
#include <QString>

class QPushButton;

namespace zm {

class ZmSegmentedButtons : public QFrame {
    Q_OBJECT
public:
    struct Segment {
        QString key;   // the button's objectName
        QString icon;  // a named icon, or empty for none
        QString label;
    };
    explicit ZmSegmentedButtons(const QList<Segment>& segments, QWidget* parent = nullptr);

    // Marks the segment as chosen (−1: none).
    void setCurrent(int index);
    int current() const { return current_; }
    // Segments share the whole width (true) or keep their natural width.
    void setExpanding(bool expanding);
    QPushButton* button(int index) const { return buttons_.value(index); }
    int count() const { return int(buttons_.size()); }

signals:
    void picked(int index);

private:
    void restyle();
    QList<Segment> segments_;
    QList<QPushButton*> buttons_;
    int current_ = -1;
};

}  // namespace zm
