#pragma once
// The panel of the platform screen's search over the whole platform: it
// floats over the panes (8 px from the left, 6 px from the top of the body,
// at most 560 px wide and 420 px high, scrolling inside) and shows the hits
// grouped as teachers, files and reactions, the query marked in each. A tap
// opens the hit in the panes. The search's state and its operations belong
// to PlatformScreen (platform_search.cpp holds them).

#include <QVariantAnimation>
#include <QWidget>

class QScrollArea;

namespace zm {

class PlatformScreen;

class PlatformSearchPanel : public QWidget {
    Q_OBJECT
public:
    PlatformSearchPanel(PlatformScreen* screen, QWidget* body);

    // Builds the content again from the screen's search state and shows or
    // hides the panel.
    void rebuild();
    // Puts the panel in its place in the body.
    void place();
    // The panel's box in the body (without its shadow).
    QRect box() const { return geometry(); }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QWidget* buildContent();
    PlatformScreen* screen_;
    QWidget* shadow_;
    QScrollArea* scroll_;
    bool shown_ = false;
    double slide_ = 0;  // 0 in place .. 1 at its start above
    QVariantAnimation enter_;
};

}  // namespace zm
