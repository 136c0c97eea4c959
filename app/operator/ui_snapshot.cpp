/*
 * Turns collected controls, text lines and placed texts into the numbered screen text, and judges
 * which presses need a confirmation. uiFinishSnapshot drives the work: it names grid cells by row
 * and column, drops buttons left without a name, then writes the lines within a size budget. Each
 * item keeps two labels, the raw one for the confirmation rules and a masked one for the text that
 * is written out. The confirmation functions take the finished snapshot, since they also read its
 * dialog text and items.
 */
#include "app/operator/ui_snapshot.h"

#include <QHash>
#include <QRegularExpression>
#include <algorithm>

namespace zm {

namespace {

// Patterns keep the meaning of the server's side: ASCII \d and \b, letter
// case folded also for Cyrillic.
const QRegularExpression& re(const char* pattern, bool caseless) {
    // One compiled object per pattern text for the life of the program.
    static QHash<const char*, QRegularExpression*> cache;
    // The key is the address of the pattern, not its text, so callers pass the named constants
    // below. The caseless flag counts only on the first call for a pattern; later calls get the
    // object already compiled.
    QRegularExpression*& r = cache[pattern];
    if (!r) {
        r = new QRegularExpression(QString::fromUtf8(pattern),
                                   caseless ? QRegularExpression::CaseInsensitiveOption
                                            : QRegularExpression::NoPatternOption);
        r->optimize();
    }
    // The expressions live on the heap, so this reference stays good when the hash grows and moves
    // its entries.
    return *r;
}

// Needs at least nine characters, with a digit at both ends: "90 123 45 67" matches, while "12345"
// is too short.
const char* const kPhone = R"(\+?\d[\d \-()]{7,}\d)";
// Anchored at the start only, so longer labels that begin with one of these words count too.
const char* const kCancel =
    "^(bekor|yopish|orqaga|yo'q|close|cancel|back|отмена|закрыть|назад|нет)";
// Not anchored: a stem anywhere in the label is enough, so "o'chir" also catches its inflected
// forms. Apostrophes here are plain ASCII, so text must pass through uiNorm first.
const char* const kRisky =
    "o'chir|ochirish|yubor|jo'nat|ogohlantir|chiqish|chiqarib|chiqarish|tozala|tiklash|joylash|"
    "ulashish|to'lov cheki|chek yarat|yopish maktab|maktabni yop|uzish|bloklash|delete|remove|"
    "send|logout|log out|удал|отправ|выйти|очист|восстанов|опубликов|поделиться";
// What installs or starts programs, replaces the running application or a
// saved set: as final as a deletion.
const char* const kRiskyHere = "yuklab olish|yangilash|^almashtirish$|^ochish$";
// These are names that uiIconName gives out, matched whole and in lower case, for buttons whose
// label is just the icon's name.
const char* const kRiskyIcon = "^(delete|send|logout|share|block)$";
const char* const kYes =
    R"(^(ha\b|ha,|ok$|okey|tasdiq|roziman|davom|albatta|yes|confirm|да\b|подтверд|продолж|ок$))";
const char* const kNotice = "xabardor|уведом";

bool matches(const char* pattern, bool caseless, const QString& text) {
    return re(pattern, caseless).match(text).hasMatch();
}

// Tells a name from a mark or a number: "Ali" passes, "5" and "5A" do not. Letters are basic Latin
// and the Cyrillic range U+0410 to U+044F.
bool hasTwoLetters(const QString& text) {
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        auto letter = [](QChar c) {
            const char16_t u = c.unicode();
            return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= 0x410 && u <= 0x44F);
        };
        if (letter(text[i]) && letter(text[i + 1])) return true;
    }
    return false;
}

bool hasDigit(const QString& text) {
    return std::any_of(text.begin(), text.end(),
                       [](QChar c) { return c.unicode() >= '0' && c.unicode() <= '9'; });
}

QString quoted(const QString& text) {
    return QLatin1Char('"') + text + QLatin1Char('"');
}

// A text that brings its own sent form is used as given; otherwise the visible text is masked.
QString sentOf(const UiPlacedText& t) {
    return t.sent.isEmpty() ? uiMask(t.text) : t.sent;
}

}  // namespace

// Returns null for a number that is not in the list, for example a button dropped while finishing.
// The pointer goes into items, so it holds only while that list is unchanged.
const UiItem* UiSnapshot::item(int n) const {
    for (const UiItem& i : items)
        if (i.n == n) return &i;
    return nullptr;
}

QString uiClip(const QString& text, int max) {
    const QString s = text.simplified();
    if (s.size() <= max) return s;
    // The ellipsis comes on top of the limit, so a clipped text has max + 1 characters.
    return s.left(max) + QChar(0x2026);
}

QString uiMask(const QString& text) {
    QString out = text;
    out.replace(re(kPhone, false), QStringLiteral("[raqam]"));
    return out;
}

QString uiClipMasked(const QString& text, int max) {
    // Masking comes before clipping, because a phone number cut at the limit could become too
    // short for the pattern and leave its first digits readable. Whitespace is collapsed even
    // earlier, so a number broken by a tab or a newline still matches.
    return uiClip(uiMask(text.simplified()), max);
}

// Folds typographic apostrophes, the backtick and the acute accent into the ASCII apostrophe that
// the word patterns use. Without it a label written with U+2018 or U+02BB would miss "o'chir".
QString uiNorm(const QString& text) {
    QString out = text;
    for (QChar& c : out) {
        switch (c.unicode()) {
            case 0x2018:
            case 0x2019:
            case 0x02BB:
            case 0x02BC:
            case 0x0060:
            case 0x00B4:
                c = QLatin1Char('\'');
                break;
            default:
                break;
        }
    }
    return out.trimmed();
}

QString uiIconName(const QString& materialName) {
    static const QHash<QString, QString> table = [] {
        const std::pair<const char*, const char*> rows[] = {
            {"add", "add add_circle add_circle_outline"},
            {"delete", "delete delete_outline delete_forever delete_sweep"},
            {"edit", "edit mode_edit drive_file_rename_outline"},
            {"close", "close cancel"},
            {"back", "arrow_back arrow_back_ios arrow_back_ios_new chevron_left"},
            {"next", "arrow_forward arrow_forward_ios chevron_right"},
            {"save", "save"},
            {"check", "check check_circle done"},
            {"search", "search"},
            {"share", "share ios_share"},
            {"download", "download file_download"},
            {"menu", "more_vert keyboard_control menu"},
            {"settings", "settings tune"},
            {"refresh", "refresh sync"},
            {"send", "send"},
            {"logout", "logout"},
            {"block", "block"},
            {"profile", "person person_outline account_circle"},
            {"history", "history"},
            {"calendar", "calendar_today calendar_month event"},
            {"camera", "camera_alt photo_camera"},
            {"copy", "content_copy"},
            {"chat", "chat chat_bubble forum chat_bubble_outline"},
            {"help", "help_outline info_outline info"},
            {"dropdown", "arrow_drop_down expand_more keyboard_arrow_down"},
            {"theme", "dark_mode light_mode"},
            {"print", "print"},
            {"upload", "upload_file upload attach_file"},
            {"remove", "remove remove_circle_outline"},
            {"image", "image add_photo_alternate photo_library"},
            {"star", "star star_border star_outline"},
            {"formula", "functions science"},
        };
        QHash<QString, QString> t;
        for (const auto& [name, icons] : rows)
            for (const QString& icon : QString::fromLatin1(icons).split(QLatin1Char(' ')))
                t.insert(icon, QString::fromLatin1(name));
        return t;
    }();
    // Style suffixes of the icon font ("delete_rounded") name the same icon.
    QString key = materialName;
    // A suffix is cut only when the full name is not in the table, so an exact entry wins. An icon
    // unknown after that gives an empty string.
    for (const char* suffix : {"_rounded", "_outlined", "_sharp"})
        if (key.endsWith(QLatin1String(suffix)) && !table.contains(key))
            key.chop(qsizetype(strlen(suffix)));
    return table.value(key);
}

void uiAddToLabel(UiItem& item, const QString& text, const QString& sent) {
    if (item.kind == UiKind::field || text.isEmpty()) return;
    // The length is tested before adding, so the last part may carry the label past the limit. A
    // part already contained in the label is skipped, even as a piece of a longer word.
    if (item.label.size() >= kUiLabelMax || item.label.contains(text)) return;
    const QString sentText = sent.isEmpty() ? uiMask(text) : sent;
    // Taken before item.label changes: with no sentLabel yet, uiSentLabel derives it from the
    // label, which would then already hold the new part.
    const QString sentSoFar = uiSentLabel(item);
    item.sentLabel = sentSoFar.isEmpty() ? sentText : sentSoFar + QStringLiteral(" · ") + sentText;
    item.label = item.label.isEmpty() ? text : item.label + QStringLiteral(" · ") + text;
}

QString uiSentLabel(const UiItem& item) {
    return item.sentLabel.isEmpty() ? uiMask(item.label) : item.sentLabel;
}

// Names small, bare buttons of a grid by the text to their left and the text above them. A button
// lacking either one keeps its label.
void uiNameCells(QList<UiItem>& items, const QList<UiPlacedText>& texts) {
    auto candidate = [](const UiItem& i) {
        return i.kind == UiKind::button && i.label.size() <= 8 && i.plainTarget &&
               i.value.isEmpty() && i.rect && i.rect->width() <= 150 && i.rect->height() <= 90;
    };
    // Cells of one grid are recognised by equal size, rounded to whole units, such as "40x32".
    auto keyOf = [](const QRectF& r) {
        return QString::number(qRound(r.width())) + QLatin1Char('x') +
               QString::number(qRound(r.height()));
    };
    // The groups are complete before any item is renamed, because a renamed cell may no longer
    // pass the candidate test.
    QHash<QString, QList<QRectF>> groups;
    for (const UiItem& i : items)
        if (candidate(i)) groups[keyOf(*i.rect)].append(*i.rect);
    for (UiItem& i : items) {
        if (!candidate(i)) continue;
        const QRectF r = *i.rect;
        const QList<QRectF>& group = groups.value(keyOf(r));
        auto inGroup = [&group](QPointF p) {
            return std::any_of(group.begin(), group.end(),
                               [p](const QRectF& g) { return g.contains(p); });
        };
        const UiPlacedText* row = nullptr;
        QList<const UiPlacedText*> above;
        for (const UiPlacedText& t : texts) {
            const QPointF c = t.rect.center();
            // Text inside a cell of the same size is content, not a heading; otherwise a
            // neighbour's mark could name this cell.
            if (inGroup(c)) continue;
            // The row name has its centre within the cell's height and ends at its left edge, with
            // 2 units of tolerance. The longest such text wins, so a full name beats a short note
            // beside it.
            if (c.y() >= r.top() && c.y() <= r.bottom() && t.rect.right() <= r.left() + 2 &&
                hasTwoLetters(t.text) && (!row || t.text.size() > row->text.size()))
                row = &t;
            if (c.x() >= r.left() && c.x() <= r.right() && t.rect.bottom() <= r.top() + 2)
                above.append(&t);
        }
        if (!row || above.isEmpty()) continue;
        // Puts the nearest text above the cell first.
        std::stable_sort(above.begin(), above.end(), [](const auto* a, const auto* b) {
            return a->rect.bottom() > b->rect.bottom();
        });
        QString column = above.first()->text;
        // Joins a heading of two lines, upper line first. With "12" spanning 84 to 98 and "Du"
        // ending at 80, the gap is 4, so the column becomes "Du 12"; a gap over 8 leaves "12".
        if (above.size() > 1 && above.first()->rect.top() - above[1]->rect.bottom() <= 8)
            column = above[1]->text + QLatin1Char(' ') + column;
        // One or two buttons of a size are weak evidence of a grid, so they also need a digit in
        // the heading, as a day or lesson number would give.
        if (group.size() < 3 && !hasDigit(column)) continue;
        QString sentColumn = sentOf(*above.first());
        // Must use the same gap test as the column above, so that both labels name the same
        // heading.
        if (above.size() > 1 && above.first()->rect.top() - above[1]->rect.bottom() <= 8)
            sentColumn = sentOf(*above[1]) + QLatin1Char(' ') + sentColumn;
        i.cell = true;
        // The old label becomes the cell's content; an empty one is later written as "bo'sh".
        i.value = i.label;
        i.label = QStringLiteral("qator: ") + row->text + QStringLiteral(", ustun: ") + column;
        i.sentLabel =
            QStringLiteral("qator: ") + sentOf(*row) + QStringLiteral(", ustun: ") + sentColumn;
    }
}

QString uiItemLine(const UiItem& item) {
    // The cell test comes first because a named cell still has the button kind. A cell numbered 3
    // holding "5" reads: [3] katak "qator: Ali, ustun: Du 12" ichida="5".
    const char* word = item.cell                     ? "katak"
                       : item.kind == UiKind::button ? "tugma"
                       : item.kind == UiKind::field  ? "maydon"
                                                     : "belgi";
    QString line = QLatin1Char('[') + QString::number(item.n) + QStringLiteral("] ") +
                   QLatin1String(word) + QLatin1Char(' ') + quoted(uiSentLabel(item));
    if (item.kind == UiKind::field)
        line += QStringLiteral(" qiymati=") + quoted(uiClipMasked(item.value, kUiValueMax));
    if (item.kind == UiKind::toggle && !item.value.isEmpty()) line += QLatin1Char(' ') + item.value;
    if (item.cell)
        line += item.value.isEmpty() ? QStringLiteral(" bo'sh")
                                     : QStringLiteral(" ichida=") + quoted(uiMask(item.value));
    if (item.disabled) line += QStringLiteral(" (hozir bosib bo'lmaydi)");
    if (item.inDialog) line += QStringLiteral(" (ochiq oynacha ichida)");
    return line;
}

UiSnapshot uiFinishSnapshot(QList<UiItem> items, const QList<UiLine>& lines,
                            const QList<UiPlacedText>& texts, const QString& dialogText,
                            const QString& screenName) {
    // Runs before the fallback below, which empties value: a button described only by its value
    // would then look like a bare cell. It also gives blank cells a label, which saves them from
    // the removal.
    uiNameCells(items, texts);
    for (UiItem& i : items) {
        if (i.kind == UiKind::button && i.label.isEmpty()) {
            i.label = i.value;
            // Cleared so that the sent form is derived, masked, from the new label.
            i.sentLabel.clear();
            i.value.clear();
        }
    }
    items.removeIf([](const UiItem& i) { return i.kind == UiKind::button && i.label.isEmpty(); });

    UiSnapshot snap;
    snap.items = std::move(items);
    snap.dialogText = dialogText.trimmed();

    struct Out {
        QString text;
        bool item;
    };
    QList<Out> out;
    // Counts one extra character per line for the newline.
    qsizetype total = 0;
    for (const UiLine& l : lines) {
        if (l.item == 0) {
            out.append({uiMask(l.text), false});
        } else if (const UiItem* i = snap.item(l.item)) {
            out.append({uiItemLine(*i), true});
        } else {
            // The line belongs to a button that was removed above.
            continue;
        }
        total += out.last().text.size() + 1;
    }
    // Item lines are what the server acts on: texts go first, from the end.
    for (qsizetype k = out.size() - 1; k >= 0 && total > kUiLinesBudget; --k) {
        if (out[k].item) continue;
        total -= out[k].text.size() + 1;
        out.removeAt(k);
    }
    QStringList joined;
    joined.reserve(out.size() + 1);
    if (!screenName.isEmpty()) joined.append(QStringLiteral("Oyna (ichki nomi): ") + screenName);
    for (const Out& o : out) joined.append(o.text);
    snap.text = joined.join(QLatin1Char('\n'));
    // A last hard cut that also covers the title line, which the budget does not count. It can
    // shorten item lines, while snap.items stays whole.
    if (snap.text.size() > kUiTextCut) snap.text.truncate(kUiTextCut);
    return snap;
}

// The order of the tests decides: a label that starts with a cancel word returns before the risky
// words are tried. The raw label is judged, not the masked one.
bool uiNeedsConfirm(const UiItem& item, const UiSnapshot& snapshot) {
    if (item.kind == UiKind::field) return false;
    const QString label = uiNorm(item.label);
    if (matches(kCancel, true, label)) return false;
    if (matches(kRisky, true, label) || matches(kRiskyHere, true, label)) return true;
    if (matches(kRiskyIcon, false, label)) return true;
    if (!item.inDialog) return false;
    if (!matches(kYes, true, label)) return false;
    // A plain yes takes its meaning from the dialog: "Ha" under "O'chirilsinmi?" needs
    // confirmation, under "Saqlansinmi?" it does not.
    return matches(kRisky, true, uiNorm(snapshot.dialogText)) ||
           matches(kNotice, true, snapshot.dialogText);
}

// Enter in a dialog's field may act like pressing one of its buttons, so the first button that
// needs confirmation is returned. If none does but the dialog text itself is risky, the field is
// returned; null means no confirmation. The result points into the snapshot or at the field passed
// in, so both must outlive it.
const UiItem* uiEnterNeedsConfirm(const UiItem& field, const UiSnapshot& snapshot) {
    if (field.kind != UiKind::field || !field.inDialog) return nullptr;
    for (const UiItem& i : snapshot.items)
        if (i.inDialog && i.kind == UiKind::button && uiNeedsConfirm(i, snapshot)) return &i;
    if (matches(kRisky, true, uiNorm(snapshot.dialogText)) ||
        matches(kNotice, true, snapshot.dialogText))
        return &field;
    return nullptr;
}

}  // namespace zm
