#pragma once
// A rounded square filled with a gradient, holding a white icon: the mark of
// sections and titles.

#include <QPainter>
#include <QWidget>
#include <optional>

#include "app/theme/zm_palette.h"

namespace zm {

// Paints a badge of the rectangle's size (its shadow included when asked),
// scaled about its centre.
void paintIconBadge(QPainter& p, const QRectF& rect, const QString& icon,
                    const ZmGradient& gradient, const ZmPalette& palette, double scale = 1.0,
                    bool withShadow = true);
// The badge's own shadow.
ZmShadow iconBadgeShadow(const ZmPalette& palette);

class ZmIconBadge : public QWidget {
    Q_OBJECT
public:
    ZmIconBadge(const QString& icon, double size, QWidget* parent = nullptr);

    // Without a gradient the palette's brand gradient is used.
    void setGradient(std::optional<ZmGradient> gradient);
    // Grows or shrinks the badge about its centre (drawn, not laid out).
    void setScale(double scale);
    double scale() const { return scale_; }
    QString icon() const { return icon_; }
    double edge() const { return size_; }
    ZmGradient gradient() const;
    // Draws the shadow of a badge of `size` in a look ahead, on any thread.
    static void prepareShadow(double size, const ZmPalette& palette);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    void refreshShadow();
    QString icon_;
    double size_;
    double scale_ = 1;
    std::optional<ZmGradient> gradient_;
};

}  // namespace zm
