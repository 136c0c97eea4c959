#pragma once
// Checked sheets one at a time on black: the ringed picture (zoom with the
// wheel or a pinch, drag to pan), the score, the questions got wrong, and on
// request a chip per question against the key.

#include <QList>
#include <QWidget>

#include "app/check/check_row.h"

class QVBoxLayout;

namespace zm {

class ScanResultScreen : public QWidget {
    Q_OBJECT
public:
    ScanResultScreen(QList<ScanView> views, int initialIndex, QWidget* parent = nullptr);
    int index() const { return i_; }

private:
    void rebuild();
    void show(int index);
    void openChips();
    QList<ScanView> views_;
    int i_ = 0;
    QWidget* page_ = nullptr;
    QVBoxLayout* column_ = nullptr;
};

}  // namespace zm
