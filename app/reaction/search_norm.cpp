/*
 * Folds text and query to one plain form and finds the query there; findHits does both steps,
 * while findNormalisedHits lets a caller fold a text once and search it for several queries.
 */
#include "app/reaction/search_norm.h"

namespace zm {

QString _norm(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (u >= 0x2080 && u <= 0x2089) {
            // The offset within the range picks the digit: U+2082 lies 2 past U+2080 and gives
            // '2'.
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
        } else if (u < 0x80) {
            // ASCII is folded by arithmetic, 'A' (65) plus 32 giving 'a' (97), without the
            // temporary string the branch below builds.
            out.append(u >= u'A' && u <= u'Z' ? QChar(char16_t(u + 32)) : c);
        } else {
            const QString lower = QString(c).toLower();
            out.append(lower.size() == 1 ? lower.at(0) : c);
        }
    }
    return out;
}

std::vector<TextHit> findHits(const QString& text, const QString& query) {
    const QString q = _norm(query);
    if (q.isEmpty()) return {};
    return findNormalisedHits(_norm(text), q);
}

std::vector<TextHit> findNormalisedHits(const QString& t, const QString& q) {
    std::vector<TextHit> hits;
    // Callers can come here directly. An empty query would match at `from` and never move it on,
    // so the loop would not end.
    if (q.isEmpty()) return hits;
    qsizetype from = 0;
    while (true) {
        const qsizetype p = t.indexOf(q, from);
        if (p < 0) break;
        hits.push_back({int(p), int(p + q.size())});
        from = p + q.size();
    }
    return hits;
}

}  // namespace zm
