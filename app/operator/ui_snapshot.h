#pragma once
// The assistant's picture of the open screen as plain records: the numbered
// controls the teacher could operate now, the texts around them, and the
// description in Uzbek that goes to the assistant's server. The walk over the
// live widgets (ui_agent) fills these records; what is said about them here,
// and the rule of which taps the teacher must allow first, needs no widget.

#include <QList>
#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QString>
#include <optional>

namespace zm {

enum class UiKind { button, field, toggle };

// One numbered control.
struct UiItem {
    int n = 0;  // from 1, in walk order; numbers of dropped items are not reused
    UiKind kind = UiKind::button;
    QPointer<QObject> element;  // the control; gone once the screen closed
    QString label;              // what it is called; a table cell's row and column
    // The label as the server reads it: each piece masked before it was cut,
    // so that a number at the cut does not half-show. Empty for an item made
    // by hand: its label is then masked whole.
    QString sentLabel;
    QString value;  // a field's text, a toggle's state, a button's icon name, a cell's text
    bool disabled = false;
    bool inDialog = false;
    bool cell = false;
    // A self-made tap target, not an icon or a styled button: only these
    // may be cells of a table.
    bool plainTarget = false;
    std::optional<QRectF> rect;  // in window coordinates
    QList<QRectF> inner;         // rectangles of the items made directly inside it
};

// A text seen on the screen, where it lies (for the titles of table cells).
struct UiPlacedText {
    QRectF rect;
    QString text;
    QString sent;  // as the server reads it (masked, then cut); empty: the text masked
};

// A line of the description in walk order: a text, or the item of a number.
struct UiLine {
    QString text;
    int item = 0;  // 0 for a text line
};

struct UiSnapshot {
    QList<UiItem> items;  // in number order
    QString dialogText;   // the texts of open dialogs, space-separated
    QString text;         // the description for the server
    // The item of that number; null when there is none (also when dropped).
    const UiItem* item(int n) const;
};

inline constexpr int kUiMaxItems = 240;
inline constexpr int kUiTextMax = 160;
inline constexpr int kUiLabelMax = 120;
inline constexpr int kUiValueMax = 100;
inline constexpr int kUiLinesBudget = 13000;
inline constexpr int kUiTextCut = 13200;

// White space runs made one space, trimmed, cut to max characters with "…".
QString uiClip(const QString& text, int max);
// Phone-like numbers replaced by "[raqam]".
QString uiMask(const QString& text);
// What the server may read of a text: white space made one space, numbers
// masked, then cut as uiClip cuts. (Cut first, a number at the edge would
// lose the digits the mask looks for and go out half.)
QString uiClipMasked(const QString& text, int max);
// Typographic apostrophes made plain, trimmed.
QString uiNorm(const QString& text);
// The short name of a Material icon as the server knows it ("delete" for
// "delete_outline"); empty for icons it has no name for.
QString uiIconName(const QString& materialName);

// Adds a text found inside an item to its label (not for fields); `sent` is
// the same text as the server reads it (empty: the text masked).
void uiAddToLabel(UiItem& item, const QString& text, const QString& sent = {});

// The item's label as the server reads it.
QString uiSentLabel(const UiItem& item);

// Recognises the cells of a table among the items: small equal tap areas
// with a row title to their left and a column title above them.
void uiNameCells(QList<UiItem>& items, const QList<UiPlacedText>& texts);

// Ends a walk: names the cells, gives unlabelled buttons their icon name,
// drops buttons still without a label, and writes the description.
UiSnapshot uiFinishSnapshot(QList<UiItem> items, const QList<UiLine>& lines,
                            const QList<UiPlacedText>& texts, const QString& dialogText,
                            const QString& screenName);

// The line of an item in the description.
QString uiItemLine(const UiItem& item);

// Whether the teacher must allow a tap on the item first.
bool uiNeedsConfirm(const UiItem& item, const UiSnapshot& snapshot);

// Enter in a dialog's field answers the dialog as its default button does,
// so it is asked for whenever the dialog's text or one of its buttons would
// be asked for. Null when the teacher need not be asked; else the item the
// question names: the first such button, or the field itself when only the
// dialog's text is risky.
const UiItem* uiEnterNeedsConfirm(const UiItem& field, const UiSnapshot& snapshot);

}  // namespace zm
