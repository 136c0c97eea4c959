/*
 * Holds the fixed Uzbek strings of the market and the guide videos, and formats counts, play times
 * and speeds for display. Both text functions pass their own table to one shared lookup, so the
 * same key, such as "title" or "offline", can read differently in each. The number functions keep
 * no state and depend only on their argument.
 */
#include "market/src/market_texts.h"

#include <QHash>
#include <cstdlib>

#include "app/utils/json_text.h"

namespace zm {

namespace {

using Table = QHash<QString, QString>;

// A missing key comes back as it was given, so a mistyped key appears on screen as the key itself
// and raises no error. The search works on a const table and adds nothing to it.
QString lookUp(const Table& table, const QString& key) {
    const auto it = table.find(key);
    return it == table.end() ? key : *it;
}

}  // namespace

// The table is built on the first call and kept for the rest of the run. "update" and "reload"
// read the same today but are separate keys, so one can be reworded without the other.
QString marketText(const QString& key) {
    static const Table table = {
        {"title", "Orbanel Market"},
        {"search", "Ilovalarni qidirish"},
        {"hero1", "Barcha ilovalar bir joyda"},
        {"hero2", "Bitta Telegram hisob bilan hamma ilovadan foydalaning"},
        {"open", "Ochish"},
        {"install", "Yuklab olish"},
        {"update", "Yangilash"},
        {"soon", "Tez orada"},
        {"web", "Brauzerda ochish"},
        {"telegram", "Telegramda ochish"},
        {"self", "Hozir ochiq"},
        {"none", "Hech narsa topilmadi"},
        {"downloaded", "marta yuklab olingan"},
        {"offline",
         QString::fromUtf8("Server bilan aloqa yo'q — saqlangan ro'yxat ko'rsatilmoqda")},
        {"download", "Yuklanmoqda"},
        {"verify", "Tekshirilmoqda"},
        {"extract", "O'rnatilmoqda"},
        {"done", "Tayyor"},
        {"error", "Xatolik"},
        {"notAvail", "Bu qurilma uchun hali mavjud emas"},
        {"reload", "Yangilash"},
        {"desktop", "Kompyuter"},
        {"phone", "Telefon"},
        {"webp", "Veb"},
        {"tg", "Telegram"},
        {"guide", "Video qo'llanma"},
        {"newv", "Yangi video"},
        {"guideSub", "Ilovadan foydalanishni video orqali o'rganing"},
        {"about", "Ilova haqida"},
        {"features", "Imkoniyatlar"},
        {"info", "Ma'lumot"},
        {"version", "Versiya"},
        {"size", "Hajmi"},
        {"platforms", "Platformalar"},
        {"installed", "O'rnatilgan"},
        {"mb", "MB"},
        {"hint", "Kompyuterda ilova avtomatik o'rnatiladi va ish stolida yorliq paydo bo'ladi."},
    };
    return lookUp(table, key);
}

QString guideText(const QString& key) {
    static const Table table = {
        {"title", "Video qo'llanmalar"},
        {"empty", "Hozircha video qo'llanma yo'q"},
        {"offline", QString::fromUtf8("Internet yo'q — saqlangan videolar ko'rsatilmoqda")},
        {"retry", "Qayta urinish"},
        {"views", "ko'rish"},
        {"likes", "layk"},
        {"saving", "Internetsiz ko'rish uchun saqlanmoqda"},
        {"saved", QString::fromUtf8("Qurilmada saqlangan — internetsiz ham ochiladi")},
        {"needNet", "Bu videoni ochish uchun internet kerak (hali saqlanmagan)"},
        {"err", "Video ochilmadi"},
        {"more", "Ko'proq"},
        {"less", "Kamroq"},
        {"prev", "Oldingi video"},
        {"next", "Keyingi video"},
        {"volume", "Ovoz"},
        {"speed", "Tezlik"},
    };
    return lookUp(table, key);
}

QString groupDigits(qint64 value) {
    // The sign is dropped in unsigned arithmetic because the smallest qint64 has no positive
    // counterpart, and negating it as a signed value would overflow.
    const QString digits = QString::number(value < 0 ? -quint64(value) : quint64(value));
    QString out;
    for (int i = 0; i < digits.size(); ++i) {
        // A space goes in where the digits still to come are a multiple of three. For 1234567 that
        // is at i = 1 (six left) and i = 4 (three left); i > 0 keeps a space from leading a number
        // such as 123456.
        if (i > 0 && (digits.size() - i) % 3 == 0) out += QLatin1Char(' ');
        out += digits[i];
    }
    return value < 0 ? QLatin1Char('-') + out : out;
}

QString playTime(qint64 ms) {
    // Negative times count as zero and part seconds are cut off, not rounded: 59999 ms gives
    // "00:59".
    const qint64 total = std::max<qint64>(0, ms) / 1000;
    // For 3725999 ms the total is 3725 s, so h = 1, m = 62 % 60 = 2 and s = 5, written "1:02:05".
    const qint64 h = total / 3600, m = total / 60 % 60, s = total % 60;
    auto two = [](qint64 n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); };
    if (h > 0) return QStringLiteral("%1:%2:%3").arg(h).arg(two(m), two(s));
    return QStringLiteral("%1:%2").arg(two(m), two(s));
}

QString speedLabel(double speed) {
    // Taken out first because the general form keeps a digit after the point and would give
    // "1.0x".
    if (speed == 1.0) return QStringLiteral("1x");
    return realText(speed) + QLatin1Char('x');
}

}  // namespace zm
