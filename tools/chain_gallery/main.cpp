// zm_chain_gallery: the sample chains drawn read-only, one PNG per chain, look
// and font size: OUT_DIR/<name>-<light|dark>-<size>.png.
//   zm_chain_gallery OUT_DIR [--sizes 17,40]
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QStringList>
#include <cstdio>

#include "app/chain/chain_diagram.h"
#include "app/chain/sample_chains.h"
#include "app/theme/app_fonts.h"
#include "app/theme/zm_palette.h"

using namespace zm;

// Draws every gallery chain in both looks and at each size, so the two default sizes give four
// images per chain. QGuiApplication has to exist before fonts are registered or anything is
// painted, and the fonts have to be registered before the first diagram is measured. The run ends
// with 2 when no output folder is given.
int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    registerAppFonts();
    const QStringList args = app.arguments();
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: zm_chain_gallery OUT_DIR [--sizes 17,40]\n");
        return 2;
    }
    const QString out = args[1];
    QDir().mkpath(out);
    QList<double> sizes{17, 40};
    // indexOf gives -1 for a missing option, and index 0 is the program itself, so only a positive
    // index with a value after it replaces the defaults: "--sizes 20,32" draws at 20 and 32 only.
    const int at = int(args.indexOf("--sizes"));
    if (at > 0 && at + 1 < args.size()) {
        sizes.clear();
        for (const QString& s : args[at + 1].split(',')) sizes.append(s.toDouble());
    }
    for (const samples::NamedChain& named : samples::galleryChains()) {
        for (const bool dark : {false, true}) {
            const ZmPalette& palette = dark ? ZmPalette::dark() : ZmPalette::light();
            for (const double size : sizes) {
                const ChainDiagram diagram(named.chain, size, QColor::fromRgb(palette.ink));
                const QSizeF s = diagram.size();
                QImage image(int(s.width()) + 24, int(s.height()) + 24, QImage::Format_ARGB32);
                image.fill(QColor::fromRgb(palette.surface));
                {
                    // The inner scope ends the painter, so that drawing on the image is finished
                    // before it is saved.
                    QPainter painter(&image);
                    painter.setRenderHint(QPainter::Antialiasing);
                    painter.setRenderHint(QPainter::TextAntialiasing);
                    // The faint frame shows the size the diagram reports; ink that leaves it can
                    // be seen.
                    painter.setPen(QColor(255, 0, 0, 60));
                    painter.drawRect(QRectF(12, 12, s.width(), s.height()));
                    diagram.paint(painter, QPointF(12, 12));
                }
                const QString file = QStringLiteral("%1/%2-%3-%4.png")
                                         .arg(out, named.name, dark ? "dark" : "light")
                                         .arg(int(size));
                image.save(file);
                std::printf("%s %.0fx%.0f\n", qPrintable(file), s.width(), s.height());
            }
        }
    }
    return 0;
}
