// The screen picture as records: masking, clipping, table cells, the
// description's size limits and the rule of which taps need the teacher's
// leave.
#include <gtest/gtest.h>

#include "app/operator/ui_snapshot.h"

using namespace zm;

namespace {

UiItem button(int n, const QString& label, QRectF rect = {0, 0, 40, 30}) {
    UiItem i;
    i.n = n;
    i.kind = UiKind::button;
    i.label = label;
    i.rect = rect;
    return i;
}

TEST(UiText, MasksPhoneLikeNumbersOnly) {
    const std::pair<const char*, const char*> cases[] = {
        {"Tel: 12 345 67 89", "Tel: [raqam]"},
        {"2024-01-15 10", "[raqam]"},
        {"+998 (90) 123-45-67 ga qo'ng'iroq", "[raqam] ga qo'ng'iroq"},
        {"12345678", "12345678"},
        {"1234567 va 89", "1234567 va 89"},
        // Digits of other scripts are no digits to the server's pattern.
        {"١٢٣٤٥٦٧٨٩٠", "١٢٣٤٥٦٧٨٩٠"},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(uiMask(QString::fromUtf8(in)), QString::fromUtf8(out)) << in;
}

TEST(UiText, ClipCompressesWhiteSpaceAndCuts) {
    EXPECT_EQ(uiClip(QStringLiteral("  a \n\t b  "), 10), "a b");
    EXPECT_EQ(uiClip(QStringLiteral("abcdef"), 4), QStringLiteral("abcd…"));
    EXPECT_EQ(uiClip(QStringLiteral("abcd"), 4), "abcd");
    EXPECT_EQ(uiNorm(QStringLiteral(" O‘chir Oʻchir Oʼ `´ ")), "O'chir O'chir O' ''");
}

// Masked before it is cut: a number at the cut is hidden whole, where a cut
// first would leave digits too few for the mask to see.
TEST(UiText, ClipMaskedHidesANumberAtTheCut) {
    const QString text = QStringLiteral("Tel:  +998 90 123 45 67");
    EXPECT_EQ(uiClip(text, 8), QStringLiteral("Tel: +99…"));  // what the mask no longer sees
    EXPECT_EQ(uiClipMasked(text, 8), QStringLiteral("Tel: [ra…"));
    EXPECT_EQ(uiClipMasked(text, 40), "Tel: [raqam]");
    UiItem field;
    field.n = 1;
    field.kind = UiKind::field;
    field.label = QStringLiteral("Telefon");
    field.value = QString(95, QLatin1Char('a')) + QStringLiteral(" +998 90 123 45 67");
    EXPECT_EQ(uiItemLine(field),
              "[1] maydon \"Telefon\" qiymati=\"" + QString(95, QLatin1Char('a')) + " [raq…\"");
}

TEST(UiText, IconNamesCoverTheTable) {
    const std::pair<const char*, const char*> cases[] = {
        {"delete_outline", "delete"}, {"delete_sweep", "delete"},
        {"arrow_back", "back"},       {"more_vert", "menu"},
        {"science", "formula"},       {"send_rounded", "send"},
        {"open_in_new", ""},          {"", ""}};
    for (const auto& [icon, name] : cases)
        EXPECT_EQ(uiIconName(QString::fromLatin1(icon)), QString::fromLatin1(name)) << icon;
}

struct ConfirmCase {
    const char* label;
    UiKind kind;
    bool inDialog;
    const char* dialogText;
    bool asked;
};

TEST(UiNeedsConfirm, OneTableOfLabelsAndDialogs) {
    const char* deleting = "Rostdan ham o'chirmoqchimisiz?";
    const ConfirmCase cases[] = {
        {"O'chirish", UiKind::button, false, "", true},
        {"Oʻchirish", UiKind::button, false, "", true},  // a typographic apostrophe
        {"O’chirish", UiKind::button, false, "", true},
        {"O'chirish", UiKind::field, false, "", false},  // a field never
        {"O'chirish", UiKind::toggle, false, "", true},
        {"Bekor qilish", UiKind::button, true, deleting, false},
        {"Yo'q", UiKind::button, true, deleting, false},
        {"Ha", UiKind::button, true, deleting, true},
        {"Ha", UiKind::button, false, deleting, false},  // not inside the dialog
        {"Ha", UiKind::button, true, "Saqlab qo'yaymi?", false},
        {"Ha, davom etish", UiKind::button, true, "Siz xabardor bo'ldingiz", true},
        {"OK", UiKind::button, true, deleting, true},
        {"ОК", UiKind::button, true, deleting, true},  // Cyrillic letters, case folded
        {"ок", UiKind::button, true, deleting, true},
        {"Hammasi", UiKind::button, true, deleting, false},
        {"Tasdiqlash", UiKind::button, true, "Удалить запись?", true},
        {"Подтвердить", UiKind::button, true, "Удалить запись?", true},
        // Cyrillic letters are no word characters to \b: "Да" alone is no
        // agreeing word, as on the server.
        {"Да", UiKind::button, true, deleting, false},
        {"delete", UiKind::button, false, "", true},
        {"share", UiKind::button, false, "", true},
        {"Share", UiKind::button, false, "", false},  // the icon names compare exactly
        {"Yuborish", UiKind::button, false, "", true},
        {"Chiqish", UiKind::button, false, "", true},
        {"Orqaga", UiKind::button, false, "", false},
        {"Saqlash", UiKind::button, false, "", false},
        // Installing, starting and replacing: as final as deleting.
        {"Yuklab olish", UiKind::button, false, "", true},
        {"Yangilash", UiKind::button, false, "", true},
        {"Hozir yangilash", UiKind::button, false, "", true},
        {"Almashtirish", UiKind::button, true, "Shu nom band", true},
        {"Ochish", UiKind::button, false, "", true},
        {"Fayl ochish", UiKind::button, false, "", false},
        {"Almashtirish usuli", UiKind::button, false, "", false},
    };
    for (const ConfirmCase& c : cases) {
        UiItem item = button(1, QString::fromUtf8(c.label));
        item.kind = c.kind;
        item.inDialog = c.inDialog;
        UiSnapshot snap;
        snap.dialogText = QString::fromUtf8(c.dialogText);
        EXPECT_EQ(uiNeedsConfirm(item, snap), c.asked)
            << c.label << " / " << c.dialogText << " / dialog " << c.inDialog;
    }
}

// Enter in a dialog's field answers the dialog: asked for when one of its
// buttons or its text would be, naming the button (or the field).
TEST(UiEnterNeedsConfirm, FollowsTheDialogsButtonsAndText) {
    struct Case {
        bool inDialog;
        const char* dialogText;
        QStringList buttons;
        int named;  // 0: not asked; 1: the field; 2 + k: the k-th button
    };
    const char* publishing =
        "Platformaga joylash \"Kimyo\" platformaga joylanadi. Bekor qilish Joylash";
    const Case cases[] = {
        {true, publishing, {"Bekor qilish", "Joylash"}, 3},
        {true, "Rostdan ham o'chirasizmi?", {"Yo'q", "Ha"}, 3},
        {true, "Yozuvni o'chirish", {"Saqlash"}, 1},  // only the text speaks of it
        {true, "Siz xabardor qilinasiz", {"Saqlash"}, 1},
        {true, "Yangi nom Bekor qilish Saqlash", {"Bekor qilish", "Saqlash"}, 0},
        {false, "", {"O'chirish"}, 0},  // no dialog: Enter answers nothing
    };
    for (const Case& c : cases) {
        UiSnapshot snap;
        snap.dialogText = QString::fromUtf8(c.dialogText);
        UiItem field;
        field.n = 1;
        field.kind = UiKind::field;
        field.label = QStringLiteral("Nomi");
        field.inDialog = c.inDialog;
        snap.items.append(field);
        int n = 2;
        for (const QString& label : c.buttons) {
            UiItem b = button(n++, label);
            b.inDialog = c.inDialog;
            snap.items.append(b);
        }
        const UiItem* named = uiEnterNeedsConfirm(snap.items[0], snap);
        EXPECT_EQ(named ? named->n : 0, c.named) << c.dialogText;
        // A button is never asked for through this rule.
        if (snap.items.size() > 1) {
            EXPECT_FALSE(uiEnterNeedsConfirm(snap.items[1], snap));
        }
    }
}

// A grid of equal tap areas, 40 × 30, at x = 100 + 50·column, y = 100 + 40·row,
// with a name left of each row and a header over each column.
struct Grid {
    QList<UiItem> items;
    QList<UiPlacedText> texts;
    Grid(const QStringList& headers, int rows) {
        int n = 1;
        for (int r = 0; r < rows; ++r) {
            texts.append(
                {QRectF(10, 100 + 40 * r + 5, 80, 20), QStringLiteral("O'quvchi %1").arg(r + 1), {}});
            for (int c = 0; c < headers.size(); ++c) {
                UiItem i = button(n++, r == 0 && c == 0 ? QStringLiteral("A") : QString(),
                                  QRectF(100 + 50 * c, 100 + 40 * r, 40, 30));
                i.plainTarget = true;
                items.append(i);
            }
        }
        for (int c = 0; c < headers.size(); ++c)
            texts.append({QRectF(100 + 50 * c + 10, 70, 20, 20), headers[c], {}});
    }
};

TEST(UiCells, GridCellsTakeTheirRowAndColumn) {
    Grid g({"1", "2", "3"}, 2);
    uiNameCells(g.items, g.texts);
    EXPECT_TRUE(g.items[0].cell);
    EXPECT_EQ(g.items[0].label, "qator: O'quvchi 1, ustun: 1");
    EXPECT_EQ(g.items[0].value, "A");
    EXPECT_EQ(g.items[5].label, "qator: O'quvchi 2, ustun: 3");
    EXPECT_EQ(uiItemLine(g.items[0]), "[1] katak \"qator: O'quvchi 1, ustun: 1\" ichida=\"A\"");
    EXPECT_EQ(uiItemLine(g.items[1]), "[2] katak \"qator: O'quvchi 1, ustun: 2\" bo'sh");

    // Letters over the columns: a group of two is no table, three are.
    Grid two({"A", "B"}, 1);
    uiNameCells(two.items, two.texts);
    EXPECT_FALSE(two.items[0].cell);
    Grid three({"A", "B", "C"}, 1);
    uiNameCells(three.items, three.texts);
    EXPECT_TRUE(three.items[2].cell);
    EXPECT_EQ(three.items[2].label, "qator: O'quvchi 1, ustun: C");

    // Styled buttons never become cells.
    Grid styled({"1", "2", "3"}, 1);
    for (UiItem& i : styled.items) i.plainTarget = false;
    uiNameCells(styled.items, styled.texts);
    EXPECT_FALSE(styled.items[0].cell);
}

TEST(UiDescription, LinesMarksAndUnlabelledButtons) {
    QList<UiItem> items;
    UiItem icon = button(1, QString());
    icon.value = QStringLiteral("delete");
    items.append(icon);
    items.append(button(2, QString()));  // nothing to say: no line, no item
    UiItem field;
    field.n = 3;
    field.kind = UiKind::field;
    field.label = QStringLiteral("Telefon");
    field.value = QStringLiteral("+998 90 123 45 67");
    field.inDialog = true;
    items.append(field);
    UiItem box;
    box.n = 4;
    box.kind = UiKind::toggle;
    box.value = QStringLiteral("o'chiq");
    box.disabled = true;
    items.append(box);
    const QList<UiLine> lines = {
        {QStringLiteral("Sarlavha 12 345 67 89"), 0}, {{}, 1}, {{}, 2}, {{}, 3}, {{}, 4}};
    const UiSnapshot s = uiFinishSnapshot(items, lines, {}, QStringLiteral(" Oyna matni "),
                                          QStringLiteral("BaseScreen"));
    EXPECT_EQ(s.item(2), nullptr);
    ASSERT_NE(s.item(1), nullptr);
    EXPECT_EQ(s.item(1)->label, "delete");
    EXPECT_EQ(s.dialogText, "Oyna matni");
    EXPECT_EQ(s.text,
              QStringLiteral("Oyna (ichki nomi): BaseScreen\n"
                             "Sarlavha [raqam]\n"
                             "[1] tugma \"delete\"\n"
                             "[3] maydon \"Telefon\" qiymati=\"[raqam]\" (ochiq oynacha ichida)\n"
                             "[4] belgi \"\" o'chiq (hozir bosib bo'lmaydi)"));
}

TEST(UiDescription, TextLinesGoFirstAndTheWholeIsCut) {
    // 200 text lines of 99 characters (20000 with their breaks) around 2 items.
    QList<UiItem> items = {button(1, QStringLiteral("Birinchi")),
                           button(2, QStringLiteral("Oxirgi"))};
    QList<UiLine> lines;
    lines.append({{}, 1});
    for (int k = 0; k < 200; ++k) lines.append({QString(99, QChar(u'a' + k % 26)), 0});
    lines.append({{}, 2});
    UiSnapshot s = uiFinishSnapshot(items, lines, {}, {}, {});
    EXPECT_LE(s.text.size(), kUiLinesBudget);
    EXPECT_TRUE(s.text.startsWith("[1] tugma \"Birinchi\"\naaaa"));
    EXPECT_TRUE(s.text.endsWith("[2] tugma \"Oxirgi\""));
    // The first 129 text lines of 100 fit beside the two items (12940 in all).
    EXPECT_EQ(s.text.count(QLatin1Char('\n')), 2 + 129 - 1);
    EXPECT_EQ(s.text.size(), 12940 - 1);

    // Items alone beyond the budget: every item line stays, the text is cut at 13200.
    QList<UiItem> many;
    QList<UiLine> manyLines;
    for (int n = 1; n <= 240; ++n) {
        many.append(button(n, QString(100, QLatin1Char('x'))));
        manyLines.append({{}, n});
        manyLines.append({QStringLiteral("matn"), 0});
    }
    s = uiFinishSnapshot(many, manyLines, {}, {}, QStringLiteral("GenScreen"));
    EXPECT_EQ(s.text.size(), kUiTextCut);
    EXPECT_FALSE(s.text.contains("matn"));
    EXPECT_TRUE(s.text.startsWith("Oyna (ichki nomi): GenScreen\n[1] tugma"));
}

}  // namespace
