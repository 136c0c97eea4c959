#include "app/ui/zm_elided_label.h"

#include <QHelpEvent>
#include <QPainter>
#include <QTextDocument>
#include <QToolTip>

namespace zm {

ZmElidedLabel::ZmElidedLabel(const QString& text, QWidget* parent) : QLabel(text, parent) {
    setTextFormat(Qt::PlainText);
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
}

QSize ZmElidedLabel::minimumSizeHint() const {
    return QSize(24, QLabel::minimumSizeHint().height());
}

QString ZmElidedLabel::shownText() const {
    const QRect r = contentsRect();
    return fontMetrics().elidedText(text(), Qt::ElideRight, r.width());
}

void ZmElidedLabel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setFont(font());
    p.setPen(palette().color(QPalette::WindowText));
    p.drawText(contentsRect(), int(Qt::AlignVCenter | Qt::AlignLeft), shownText());
}

bool ZmElidedLabel::event(QEvent* e) {
    // A tooltip set from outside wins; otherwise a cut text shows in full.
    if (e->type() == QEvent::ToolTip && toolTip().isEmpty()) {
        auto* help = static_cast<QHelpEvent*>(e);
        // The tip takes markup; the label's text (a set name, a server's
        // news title) goes in as the plain text it is.
        if (isElided())
            QToolTip::showText(help->globalPos(), Qt::convertFromPlainText(text()), this);
        else
            QToolTip::hideText();
        return true;
    }
    return QLabel::event(e);
}

}  // namespace zm
