#pragma once
// The market's own Uzbek texts and the ways it writes numbers: the market
// screen's table, the guide videos' table, counts in groups of three digits,
// play times and playback speeds.

#include <QString>

namespace zm {

// The market screen's and the app page's text of a key; the key itself when
// the table has none.
QString marketText(const QString& key);
// The guide-video screens' text of a key; the key itself when missing.
QString guideText(const QString& key);

// Decimal digits with a space before every group of three counted from the
// right: 999, "1 000", "1 234 567"; a minus sign stays in front.
QString groupDigits(qint64 value);
// A play time: "04:07" under an hour, "1:02:05" from one hour on.
QString playTime(qint64 ms);
// A playback speed: "1x" for 1, otherwise its shortest decimal with at least
// one digit after the point: "2.0x", "0.75x".
QString speedLabel(double speed);

}  // namespace zm
