#include "app/test_variants/page_capture.h"

#include <QBuffer>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <cmath>

#include "app/test_variants/test_page_layout.h"
#include "app/test_variants/test_page_painter.h"

namespace zm {

QByteArray capturePng(const std::function<void(QPainter&)>& paint, QSizeF size, double ratio) {
    const int w = int(std::ceil(size.width() * ratio - 1e-6));
    const int h = int(std::ceil(size.height() * ratio - 1e-6));
    if (w <= 0 || h <= 0) return {};
    QImage image(w, h, QImage::Format_RGB32);
    if (image.isNull()) return {};
    image.fill(Qt::white);
    {
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.scale(ratio, ratio);
        paint(p);
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    writer.setQuality(40);  // zlib level 5 or so: small files, quick to write
    if (!writer.write(image)) return {};
    return bytes;
}

QByteArray _capturePage(const TestPageLayout& layout, int page) {
    return capturePng([&](QPainter& p) { paintTestPage(p, layout, page); },
                      QSizeF(layout.geometry().W, kPrintPageHeight));
}

}  // namespace zm
