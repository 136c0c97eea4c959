#include "app/test_variants/page_capture.h"

#include <zlib.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <QImage>
#include <QPainter>
#include <QtEndian>
#include <cmath>
#include <cstring>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "app/test_variants/test_page_layout.h"
#include "app/test_variants/test_page_painter.h"

namespace zm {

namespace {

// True when every pixel is a shade of grey: such a page is stored with one
// byte a pixel instead of three: the same picture from a third of the data.
bool allGrey(const QImage& image) {
    const int w = image.width(), h = image.height();
    for (int y = 0; y < h; ++y) {
        const auto* px = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        QRgb differs = 0;  // red against green and green against blue, all at once
        for (int x = 0; x < w; ++x) differs |= (px[x] ^ (px[x] >> 8)) & 0xffffu;
        if (differs) return false;
    }
    return true;
}

void appendChunk(QByteArray& out, const char* type, const char* data, quint32 length) {
    char head[8];
    qToBigEndian(length, head);
    std::memcpy(head + 4, type, 4);
    out.append(head, 8);
    out.append(data, length);
    uLong crc = crc32(0, reinterpret_cast<const Bytef*>(type), 4);
    crc = crc32(crc, reinterpret_cast<const Bytef*>(data), length);
    char tail[4];
    qToBigEndian(quint32(crc), tail);
    out.append(tail, 4);
}

// The big buffers of a capture, lent from a shared stock and kept from page
// to page: a run draws thousands of pages on the pool, and blocks of 18 MB
// allocated and freed per page leave the heap fragmented, holding several
// times what the pages need. releaseCaptureBuffers gives them back.
struct CaptureBuffers {
    QImage pages[2];  // the last two sizes drawn: portrait pages, landscape sheets
    QByteArray deflated;
    QByteArray row;

    QImage& image(int w, int h) {
        for (QImage& image : pages)
            if (image.width() == w && image.height() == h) return image;
        std::swap(pages[0], pages[1]);
        pages[0] = QImage();  // the old block goes before the new one comes
        pages[0] = QImage(w, h, QImage::Format_RGB32);
        return pages[0];
    }
};

std::mutex stockMutex;
std::vector<std::unique_ptr<CaptureBuffers>> stock;

class Lease {
public:
    Lease() {
        std::lock_guard lock(stockMutex);
        if (!stock.empty()) {
            mine_ = std::move(stock.back());
            stock.pop_back();
        }
        if (!mine_) mine_ = std::make_unique<CaptureBuffers>();
    }
    ~Lease() {
        std::lock_guard lock(stockMutex);
        stock.push_back(std::move(mine_));
    }
    Lease(const Lease&) = delete;
    Lease& operator=(const Lease&) = delete;
    CaptureBuffers* operator->() const { return mine_.get(); }
    CaptureBuffers& operator*() const { return *mine_; }

private:
    std::unique_ptr<CaptureBuffers> mine_;
};

QByteArray encodeWith(const QImage& image, CaptureBuffers& buffers);

}  // namespace

void releaseCaptureBuffers() {
    std::vector<std::unique_ptr<CaptureBuffers>> gone;
    {
        std::lock_guard lock(stockMutex);
        gone.swap(stock);
    }
    gone.clear();
#ifdef __GLIBC__
    malloc_trim(0);  // the freed blocks back to the system, not kept by the heap
#endif
}

QByteArray encodePagePng(const QImage& image) {
    const Lease buffers;
    return encodeWith(image, *buffers);
}

namespace {

QByteArray encodeWith(const QImage& image, CaptureBuffers& buffers) {
    const int w = image.width(), h = image.height();
    if (w <= 0 || h <= 0 || image.format() != QImage::Format_RGB32) return {};
    const bool grey = allGrey(image);
    const int channels = grey ? 1 : 3;
    const qsizetype rowBytes = qsizetype(w) * channels + 1;

    char header[13];
    qToBigEndian(quint32(w), header);
    qToBigEndian(quint32(h), header + 4);
    header[8] = 8;                   // bits per sample
    header[9] = char(grey ? 0 : 2);  // grey or RGB
    header[10] = header[11] = header[12] = 0;

    z_stream z{};
    if (deflateInit2(&z, 1, Z_DEFLATED, 15, 8, Z_DEFAULT_STRATEGY) != Z_OK) return {};
    QByteArray& idat = buffers.deflated;
    const auto bound = qsizetype(deflateBound(&z, uLong(rowBytes * h)));
    if (idat.size() < bound) idat.resize(bound);
    z.next_out = reinterpret_cast<Bytef*>(idat.data());
    z.avail_out = uInt(idat.size());

    // Level 1: mostly white pages deflate almost as small as at level 6, in
    // a fraction of the time. Rows unfiltered (type 0): on such pages no
    // filter makes them smaller.
    QByteArray& row = buffers.row;
    row.resize(rowBytes);
    row[0] = '\0';
    bool ok = true;
    for (int y = 0; y < h && ok; ++y) {
        const auto* px = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        auto* r = reinterpret_cast<uchar*>(row.data()) + 1;
        if (grey) {
            for (int x = 0; x < w; ++x) r[x] = uchar(qBlue(px[x]));
        } else {
            for (int x = 0; x < w; ++x) {
                r[3 * x] = uchar(qRed(px[x]));
                r[3 * x + 1] = uchar(qGreen(px[x]));
                r[3 * x + 2] = uchar(qBlue(px[x]));
            }
        }
        z.next_in = reinterpret_cast<Bytef*>(row.data());
        z.avail_in = uInt(rowBytes);
        ok = deflate(&z, y + 1 == h ? Z_FINISH : Z_NO_FLUSH) != Z_STREAM_ERROR;
    }
    const bool finished = ok && z.avail_in == 0 && z.total_out > 0;
    const auto deflated = quint32(z.total_out);
    deflateEnd(&z);
    if (!finished) return {};

    QByteArray out;
    out.reserve(qsizetype(deflated) + 64);
    out.append("\x89PNG\r\n\x1a\n", 8);
    appendChunk(out, "IHDR", header, 13);
    appendChunk(out, "IDAT", idat.constData(), deflated);
    appendChunk(out, "IEND", "", 0);
    return out;
}

}  // namespace

QByteArray capturePng(const std::function<void(QPainter&)>& paint, QSizeF size, double ratio) {
    const int w = int(std::ceil(size.width() * ratio - 1e-6));
    const int h = int(std::ceil(size.height() * ratio - 1e-6));
    if (w <= 0 || h <= 0) return {};
    const Lease buffers;
    QImage& image = buffers->image(w, h);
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
    return encodeWith(image, *buffers);
}

QByteArray _capturePage(const TestPageLayout& layout, int page) {
    return capturePng([&](QPainter& p) { paintTestPage(p, layout, page); },
                      QSizeF(layout.geometry().W, kPrintPageHeight));
}

}  // namespace zm
