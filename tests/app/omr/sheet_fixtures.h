/*
 * Runs a page's own paint routine against two kinds of target. One is a white image at a chosen
 * scale, for tests that need pixels. The other is a device that rasterises nothing: its engine
 * keeps the painter's current pen, brush and opacity, and turns the draw calls it receives into
 * entries of a colour set. A page type needs only size() and paint(QPainter&) to work with either.
 */
#pragma once
// Answer sheets as the tests see them: the project's own pages painted into
// images, and a recording device that collects every colour a page paints.

#include <QImage>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QSet>
#include <cmath>

#include "app/omr/answer_sheet_page.h"
#include "app/omr/match_sheet_page.h"

namespace zm::test {

// A page drawing painted on white at `ratio` pixels per point, the height
// rounded up.
template <typename Page>
QImage paintedPage(const Page& page, double ratio) {
    const QSizeF size = page.size();
    // The 1e-9 absorbs floating-point error before rounding up: a product of 1190.0000000001 gives
    // 1190 pixels, not 1191 with an empty last column.
    QImage image(int(std::ceil(size.width() * ratio - 1e-9)),
                 int(std::ceil(size.height() * ratio - 1e-9)), QImage::Format_RGB32);
    // A new QImage holds uninitialised memory, so the fill must come before painting.
    image.fill(Qt::white);
    QPainter p(&image);
    p.scale(ratio, ratio);
    page.paint(p);
    p.end();
    return image;
}

// A paint device that draws nothing and records, as ARGB, the colour of every
// pen that strokes and every brush that fills.
class ColourRecorder : public QPaintDevice {
public:
    ColourRecorder(int width, int height) : width_(width), height_(height) {}
    ~ColourRecorder() override = default;

    QPaintEngine* paintEngine() const override { return &engine_; }
    const QSet<QRgb>& colours() const { return engine_.colours; }

protected:
    // At 72 dpi one device unit equals one point, so pages paint here unscaled. The millimetre
    // sizes are cut to whole numbers: a width of 595 gives 209.
    int metric(PaintDeviceMetric m) const override {
        switch (m) {
            case PdmWidth:
                return width_;
            case PdmHeight:
                return height_;
            case PdmWidthMM:
                return int(width_ * 25.4 / 72);
            case PdmHeightMM:
                return int(height_ * 25.4 / 72);
            case PdmDpiX:
            case PdmDpiY:
            case PdmPhysicalDpiX:
            case PdmPhysicalDpiY:
                return 72;
            case PdmDepth:
                return 32;
            case PdmNumColors:
                return 0x7fffffff;
            case PdmDevicePixelRatio:
                return 1;
            case PdmDevicePixelRatioScaled:
                // Qt expects this ratio in fixed point, so a ratio of 1 is the scale factor
                // itself.
                return int(devicePixelRatioFScale());
        }
        return 0;
    }

private:
    class Engine : public QPaintEngine {
    public:
        // Claiming all features makes QPainter hand over state such as opacity instead of
        // emulating it, which is why the engine applies opacity itself.
        Engine() : QPaintEngine(QPaintEngine::AllFeatures) {}
        bool begin(QPaintDevice*) override { return true; }
        bool end() override { return true; }
        Type type() const override { return QPaintEngine::User; }
        // Only the parts flagged dirty are read; the others keep their values from earlier
        // updates.
        void updateState(const QPaintEngineState& state) override {
            if (state.state() & DirtyPen) pen = state.pen();
            if (state.state() & DirtyBrush) brush = state.brush();
            if (state.state() & DirtyOpacity) opacity = state.opacity();
        }
        void drawRects(const QRectF*, int) override { shape(); }
        void drawRects(const QRect*, int) override { shape(); }
        void drawEllipse(const QRectF&) override { shape(); }
        void drawPath(const QPainterPath&) override { shape(); }
        void drawPolygon(const QPointF*, int, PolygonDrawMode) override { shape(); }
        void drawLines(const QLineF*, int) override { stroke(); }
        void drawPoints(const QPointF*, int) override { stroke(); }
        void drawTextItem(const QPointF&, const QTextItem&) override { stroke(); }
        void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {
            // The picture's pixels are not examined; the entry 0, fully transparent black, stands
            // for it in the set.
            colours.insert(0);  // no picture belongs on a sheet
        }
        void drawImage(const QRectF&, const QImage&, const QRectF&,
                       Qt::ImageConversionFlags) override {
            colours.insert(0);
        }

        mutable QSet<QRgb> colours;
        QPen pen;
        QBrush brush;
        double opacity = 1;

    private:
        // Opaque black at opacity 0.5 is recorded as 0x80000000, a different entry from solid
        // black.
        QRgb withOpacity(QColor c) const {
            c.setAlphaF(float(c.alphaF() * opacity));
            return c.rgba();
        }
        void stroke() {
            if (pen.style() != Qt::NoPen) colours.insert(withOpacity(pen.color()));
        }
        // Outline and fill count separately, so one shape can add two colours, or none without pen
        // and brush.
        void shape() {
            stroke();
            if (brush.style() != Qt::NoBrush) colours.insert(withOpacity(brush.color()));
        }
    };
    int width_;
    int height_;
    // Mutable because paintEngine() is const yet must return a non-const pointer.
    mutable Engine engine_;
};

// Returns a copy of the set, as the recorder that owns it ends with the call.
template <typename Page>
QSet<QRgb> paintedColours(const Page& page) {
    ColourRecorder device(int(std::ceil(page.size().width())),
                          int(std::ceil(page.size().height())));
    QPainter p(&device);
    page.paint(p);
    p.end();
    return device.colours();
}

}  // namespace zm::test
