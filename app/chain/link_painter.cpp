/*
 * Turns a link's point list into a stroked outline and an open arrow head. paintLink strokes what
 * linkStroke builds, then asks linkHeadOf for the tip and size and headLines for the two strokes,
 * leaving the head out when either returns none. Nothing is kept between calls.
 */
#include "app/chain/link_painter.h"

#include <QPainter>
#include <QPen>
#include <algorithm>
#include <cmath>

namespace zm {

namespace {

double dist(QPointF a, QPointF b) {
    return std::hypot(a.x() - b.x(), a.y() - b.y());
}

QPointF rot(QPointF v, double a) {
    return {v.x() * std::cos(a) - v.y() * std::sin(a), v.x() * std::sin(a) + v.y() * std::cos(a)};
}

}  // namespace

QPainterPath roundedPath(const LinkPath& path) {
    QPainterPath out;
    if (path.isEmpty()) return out;
    out.moveTo(path.front());
    for (qsizetype i = 1; i + 1 < path.size(); ++i) {
        const QPointF a = path[i - 1], p = path[i], b = path[i + 1];
        const double la = dist(p, a), lb = dist(b, p);
        // Taking at most half of each leg keeps the curves at both ends of a leg from overlapping:
        // legs of 10 and 40 give r = 5. A repeated point gives r = 0 and so the plain lineTo,
        // which keeps the divisions by la and lb away from zero.
        const double r = std::min({la / 2, lb / 2, 14.0});
        if (r >= 1) {
            out.lineTo(p + (a - p) * (r / la));
            out.quadTo(p, p + (b - p) * (r / lb));
        } else {
            out.lineTo(p);
        }
    }
    if (path.size() > 1) out.lineTo(path.back());
    return out;
}

QPainterPath linkStroke(const LinkPath& path, int style) {
    if (style == 2 || style == 3 || style == 4) return roundedPath(path);
    QPainterPath out;
    if (path.isEmpty()) return out;
    out.moveTo(path.front());
    for (qsizetype i = 1; i < path.size(); ++i) out.lineTo(path[i]);
    return out;
}

std::optional<LinkHead> linkHeadOf(const LinkPath& path, double width, std::optional<double> head,
                                   bool rev) {
    if (path.size() < 2) return std::nullopt;
    LinkHead h;
    h.size = head.value_or(std::max(4.2 * width, 9.0));
    h.tip = rev ? path.front() : path.back();
    h.from = rev ? path[1] : path[path.size() - 2];
    if (path.size() > 2) {
        const double leg = dist(h.tip, h.from);
        // Only a path with a bend fits its head to the leg it sits on: width 2 gives size 9, and a
        // leg of 6.5 is under 11.7, so the size becomes 5.
        if (leg < 1.3 * h.size) h.size = std::max(2.5 * width, leg / 1.3);
    }
    return h;
}

std::optional<std::pair<QLineF, QLineF>> headLines(QPointF tip, QPointF from, double size) {
    const QPointF d = tip - from;
    const double len = std::hypot(d.x(), d.y());
    if (len < 0.5) return std::nullopt;
    const QPointF u = d / len;
    return std::pair{QLineF(tip, tip - rot(u, 0.5) * size), QLineF(tip, tip - rot(u, -0.5) * size)};
}

void paintLink(QPainter& painter, const LinkPath& path, const QColor& color, int style,
               double width, double alpha, std::optional<double> head, bool rev) {
    if (path.size() < 2) return;
    QColor ink = color;
    ink.setAlphaF(float(std::clamp(alpha, 0.0, 1.0)));
    QPen pen(ink, width);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    painter.save();
    painter.setPen(pen);
    // With a brush left set by the caller, drawPath would also fill the path.
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(linkStroke(path, style));
    if (const auto h = linkHeadOf(path, width, head, rev)) {
        if (const auto lines = headLines(h->tip, h->from, h->size)) {
            painter.drawLine(lines->first);
            painter.drawLine(lines->second);
        }
    }
    painter.restore();
}

}  // namespace zm
