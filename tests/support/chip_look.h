#pragma once
// How a chip is drawn: the colour that fills most of it, read from the
// widget as it paints now. A chosen chip and a plain one differ in it.

#include <QHash>
#include <QImage>
#include <QWidget>

namespace zm::test {

inline QRgb mostCommonColour(QWidget* widget) {
    const QImage image = widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
    QHash<QRgb, int> counts;
    for (int y = 0; y < image.height(); ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) ++counts[line[x]];
    }
    QRgb best = 0;
    int most = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > most) most = it.value(), best = it.key();
    return best;
}

}  // namespace zm::test
