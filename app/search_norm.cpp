/*
 * Folds digits, signs and case in both strings with _norm, then collects the query's places in the
 * text from left to right.
 */
#include "app/search_norm.h"

namespace zm {

QString _norm(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (u >= 0x2080 && u <= 0x2089) {
            out.append(QChar(u'0' + (u - 0x2080)));
        } else if (u == 0x2070) {
            out.append(QChar(u'0'));
        } else if (u == 0x00B9) {
            out.append(QChar(u'1'));
        } else if (u == 0x00B2) {
            out.append(QChar(u'2'));
        } else if (u == 0x00B3) {
            out.append(QChar(u'3'));
        } else if (u >= 0x2074 && u <= 0x2079) {
            out.append(QChar(u'4' + (u - 0x2074)));
        } else if (u == 0x207A) {
            out.append(QChar(u'+'));
        } else if (u == 0x207B) {
            out.append(QChar(u'-'));
        } else {
            const QString lower = QString(c).toLower();
            // When the lower case takes several units the original character stays, so hit
            // positions also fit the unfolded text.
            out.append(lower.size() == 1 ? lower.at(0) : c);
        }
    }
    return out;
}

std::vector<TextHit> findHits(const QString& text, const QString& query) {
    std::vector<TextHit> hits;
    const QString q = _norm(query);
    // An empty query would match without moving `from`, and the loop below would not end.
    if (q.isEmpty()) return hits;
    const QString t = _norm(text);
    qsizetype from = 0;
    while (true) {
        const qsizetype p = t.indexOf(q, from);
        if (p < 0) break;
        hits.push_back({int(p), int(p + q.size())});
        // Going on after the whole hit keeps hits apart: "aa" in "aaa" gives only [0, 2).
        from = p + q.size();
    }
    return hits;
}

}  // namespace zm
