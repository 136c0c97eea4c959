/*
 * Lays a text out with QTextLayout at a fixed width, then hands each line back as a plain string,
 * so callers can count or draw them themselves.
 */
#include "app/widgets/break_lines.h"

#include <QFontMetricsF>
#include <QList>
#include <QTextLayout>
#include <QTextOption>

namespace zm {

QStringList breakLines(const QString& text, const QFont& font, double width, int maxLines) {
    QStringList out;
    QTextLayout layout(text, font);
    QTextOption opt;
    opt.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(opt);
    layout.beginLayout();
    QList<QTextLine> lines;
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) break;
        line.setLineWidth(width);
        lines << line;
    }
    layout.endLayout();
    const QFontMetricsF fm(font);
    for (int i = 0; i < lines.size() && i < maxLines; ++i) {
        const QTextLine& l = lines[i];
        if (i == maxLines - 1 && lines.size() > maxLines)
            out << fm.elidedText(text.mid(l.textStart()), Qt::ElideRight, width);
        else
            out << text.mid(l.textStart(), l.textLength()).trimmed();
    }
    return out;
}

}  // namespace zm
