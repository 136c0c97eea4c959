#pragma once
// The rows of the platform screens: a tile of a teacher, a file or a search
// hit (an icon, a title with its search hits marked, a subtitle), and the
// background of a reaction row. Their colours follow the state they show
// and move to it smoothly.

#include <QColor>
#include <QVariantAnimation>
#include <QWidget>
#include <functional>
#include <vector>

#include "app/reaction/search_norm.h"

class QLabel;

namespace zm {

class MarkedText;
class ZmHoverBuilder;

// A rounded row (radius 14) that reacts to the mouse: selected, it takes the
// selection tint, a border in the brand colour at 60 % and a brand icon;
// hovered, the brand colour at 6 %. Without an icon name it has none.
class PlatformTile : public QWidget {
    Q_OBJECT
public:
    PlatformTile(const QString& icon, bool compact, QWidget* parent = nullptr);

    void setTitle(const QString& text, std::vector<TextHit> hits);
    void setSubtitle(const QString& text);
    void setSelected(bool selected);
    bool selected() const { return selected_; }
    void setOnTap(std::function<void()> onTap) { onTap_ = std::move(onTap); }
    MarkedText* title() const { return title_; }
    MarkedText* subtitle() const { return subtitle_; }
    // The fill drawn at this moment.
    QColor fill() const;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    void restyle();
    QString icon_;
    QLabel* iconLabel_ = nullptr;
    MarkedText* title_ = nullptr;
    MarkedText* subtitle_ = nullptr;
    ZmHoverBuilder* hover_ = nullptr;
    std::function<void()> onTap_;
    bool selected_ = false;
    int iconAccent_ = -1;  // which colour the icon was drawn in
    double t_ = 1;         // 0 the old look .. 1 the new one
    QColor fromFill_, toFill_, fromBorder_, toBorder_;
    QVariantAnimation anim_;
};

// The background of a reaction row: the reaction a search hit brought into
// view in the warm accent at 22 %, a marked one in the selection tint.
class PlatformRowBackground : public QWidget {
    Q_OBJECT
public:
    enum class Look { None, Marked, Flash };
    explicit PlatformRowBackground(QWidget* parent = nullptr);
    void setLook(Look look);
    Look look() const { return look_; }
    QColor fill() const;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QColor target() const;
    Look look_ = Look::None;
    QColor from_, to_;
    double t_ = 1;
    QVariantAnimation anim_;
};

}  // namespace zm
