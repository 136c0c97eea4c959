#pragma once
// The end of a search field while something is typed: "3/7" (or "Topilmadi"
// in the danger colour), and buttons to the previous hit, the next hit and
// to close the search. The screen owns the hits; this only shows them.

#include <QWidget>

class QLabel;

namespace zm {

class SearchCounter : public QWidget {
    Q_OBJECT
public:
    explicit SearchCounter(QWidget* parent = nullptr);

    // The current hit (clamped) among `count`; no hits shows "Topilmadi".
    void setHits(int current, int count);
    QString text() const;

signals:
    void previous();
    void next();
    void closeRequested();

private:
    void restyle();
    QLabel* counter_;
    bool found_ = true;
};

}  // namespace zm
