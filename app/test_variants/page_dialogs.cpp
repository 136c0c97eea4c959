/*
 * Builds the contents of four dialogs of the page editor: margins, spacings, watermark and a text
 * to insert. The margin and spacing dialogs share one number field: a typed or stepped value goes
 * out through the field's callback, comes back clamped through setValue, and is what the field
 * shows once editing ends. Those two and the watermark dialog report changes as they are made, so
 * closing them undoes nothing. The text dialog reports once, when its text is submitted. Each
 * constructor fills a titled box and closes through the AppDialog it was given.
 */
#include "app/test_variants/page_dialogs.h"

#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTextDocument>
#include <QTextOption>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "app/test_variants/gen_controls.h"
#include "app/theme/app_fonts.h"
#include "app/theme/zm_theme.h"
#include "app/ui/app_dialog.h"
#include "app/widgets/pill_button.h"

namespace zm {

namespace {

// Rounds for display only: 12.5 shows as "13" while the field still holds 12.5, so one step up
// gives 13.5, shown as "14".
QString mmText(double v) {
    return QString::number(std::lround(v));
}

// Plain text format keeps characters such as < and & literal, where QLabel would otherwise guess
// at rich text. The label starts without a parent; the layout it is added to gives it one.
QLabel* plainLabel(const QString& text) {
    auto* label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}

// The pattern lets through neither a sign nor a decimal point, so typed numbers are whole and not
// negative. It does accept an empty text, so readers of the field must handle that case
// themselves.
QValidator* digitsOnly(QObject* parent) {
    return new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), parent);
}

// A dialog box with its title and the close button beside it.
ZmDialogBox* dialogBox(AppDialog* dialog, const QString& title, int width, const QString& key) {
    auto* box = new ZmDialogBox(title, QString());
    box->setObjectName(key);
    box->setFixedWidth(width);
    // The lambda keeps the bare dialog pointer, so the dialog has to outlive the box.
    box->addTitleClose([dialog] { dialog->close(); }, key + QStringLiteral("_close"));
    return box;
}

}  // namespace

// The starting value is taken as given, without clamping; limits come in only through the
// callback, which is expected to answer with setValue. The key names the line edit and, with _up
// and _down added, the two step buttons.
MarginField::MarginField(const QString& icon, const QString& label, double value,
                         std::function<void(double)> onChanged, const QString& key, QWidget* parent)
    : QWidget(parent), value_(value), onChanged_(std::move(onChanged)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    auto* caption = new QHBoxLayout;
    auto* glyph = new QLabel;
    glyph->setPixmap(zmIcon(icon, comboSel(this), 14).pixmap(14, 14));
    caption->addWidget(glyph);
    caption->addWidget(plainLabel(label), 1);
    column->addLayout(caption);
    auto* row = new QHBoxLayout;
    row->setSpacing(4);
    edit_ = new QLineEdit(mmText(value));
    edit_->setObjectName(key);
    edit_->setMinimumHeight(36);
    edit_->setValidator(digitsOnly(edit_));
    edit_->setInputMethodHints(Qt::ImhDigitsOnly);
    // Needed for eventFilter to see the edit lose focus and put the kept value back.
    edit_->installEventFilter(this);
    // textEdited fires for the user's typing but not for setText, so the texts written by
    // setValue, spin and eventFilter do not come back here as new input.
    connect(edit_, &QLineEdit::textEdited, this, [this](const QString& text) {
        bool ok = false;
        const double v = text.toDouble(&ok);
        // An emptied field does not convert, so nothing is reported and value_ stays as it was
        // until a number is typed.
        if (ok && onChanged_) onChanged_(v);
    });
    row->addWidget(edit_, 1);
    row->addWidget(plainLabel(QStringLiteral("mm")));
    auto* spins = new QVBoxLayout;
    spins->setSpacing(0);
    for (int step : {1, -1}) {
        auto* b = new QToolButton;
        b->setObjectName(key + (step > 0 ? QStringLiteral("_up") : QStringLiteral("_down")));
        b->setFixedSize(22, 18);
        b->setStyleSheet(
            QStringLiteral("QToolButton{border:none;background:transparent;padding:0;}"));
        b->setIconSize(QSize(15, 15));
        b->setIcon(
            zmIcon(step > 0 ? QStringLiteral("arrow_drop_up") : QStringLiteral("arrow_drop_down"),
                   comboSel(this), 15));
        b->setAutoRaise(true);
        // The step is captured by value because the loop variable is gone by the time a button is
        // clicked.
        connect(b, &QToolButton::clicked, this, [this, step] { spin(step); });
        spins->addWidget(b);
    }
    row->addLayout(spins);
    column->addLayout(row);
}

// Steps from the kept value, not from the text on screen. The callback is expected to store the
// result through setValue: at a limit of 60, a step up asks for 61, 60 is kept and the field goes
// on showing 60.
void MarginField::spin(int step) {
    if (onChanged_) onChanged_(value_ + step);
    QPointer<MarginField> self(this);
    // A tool button does not take focus when clicked, so the edit may still have it and setValue
    // then leaves the text alone. The text is therefore written here, once the callbacks have
    // returned and value_ is settled.
    QTimer::singleShot(0, this, [self] {
        if (self) self->edit_->setText(mmText(self->value_));
    });
}

// While the edit has focus only value_ changes, so typing is not rewritten midway. With a lower
// limit of 5, typing 12 passes through 1: value_ becomes 5, the text stays "1", and the next digit
// makes it 12.
void MarginField::setValue(double value) {
    value_ = value;
    if (!edit_->hasFocus() && edit_->text() != mmText(value)) edit_->setText(mmText(value));
}

// Leaving the field shows what was really kept: an empty text returns to the last value, and 99
// under a limit of 60 turns into 60. The event is passed on, so the edit still handles its own
// loss of focus.
bool MarginField::eventFilter(QObject* watched, QEvent* e) {
    if (watched == edit_ && e->type() == QEvent::FocusOut) edit_->setText(mmText(value_));
    return QWidget::eventFilter(watched, e);
}

namespace {

// The key is both the name under which a change is reported and, after "field_", the object name
// of the field.
struct FieldSpec {
    QString key, icon, label;
    double value;
};

// The fields of one dialog in a grid; each keeps its value within low..high
// and hands the value as entered to the editor.
void addFields(QGridLayout* grid, const QList<FieldSpec>& fields, double low, double high,
               const PageValueChange& onChange, int columns, int width) {
    int k = 0;
    for (const FieldSpec& spec : fields) {
        // The callback must reach a field that does not exist until its constructor returns, so it
        // goes through a shared slot filled just afterwards. The slot holds a QPointer, which owns
        // nothing and turns null with the field, so field and callback do not keep each other
        // alive.
        auto holder = std::make_shared<QPointer<MarginField>>();
        const QString key = spec.key;
        auto* field = new MarginField(
            spec.icon, spec.label, spec.value,
            [holder, key, low, high, onChange](double v) {
                // The clamped value is stored before the editor hears of the change, so the field
                // is already up to date if onChange leads back to it. std::clamp needs low to be
                // no greater than high.
                if (*holder) (*holder)->setValue(std::clamp(v, low, high));
                if (onChange) onChange(key, v);
            },
            QStringLiteral("field_") + key);
        *holder = field;
        // A width of 0 leaves the sizing to the grid.
        if (width > 0) field->setFixedWidth(width);
        // Fills row by row: with two columns the third field, k = 2, lands in row 1, column 0.
        grid->addWidget(field, k / columns, k % columns);
        ++k;
    }
}

}  // namespace

// Margins are kept within 5 to 60 mm. Two columns of 168 with a gap of 14 take 350 of the box's
// 400 pixels.
MarginDialog::MarginDialog(AppDialog* dialog, const PageSettings& page, PageValueChange onChange) {
    ZmDialogBox* box = dialogBox(dialog, QStringLiteral("Sahifa maydonlari"), 400,
                                 QStringLiteral("margin_dialog"));
    auto* grid = new QGridLayout;
    grid->setSpacing(14);
    addFields(grid,
              {{"top", "vertical_align_top", "Yuqoridan", page.marginTop},
               {"bottom", "vertical_align_bottom", "Pastdan", page.marginBottom},
               {"left", "format_indent_increase", "Chapdan", page.marginLeft},
               {"right", "format_indent_decrease", "O'ngdan", page.marginRight}},
              5, 60, onChange, 2, 168);
    box->body()->addLayout(grid);
    box->addAction(
        QStringLiteral("OK"), true, [dialog] { dialog->close(); }, QStringLiteral("margin_ok"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(box);
}

// Unlike margins, a gap may be 0; the upper limit is 40 mm. The three fields share a single row.
SpacingDialog::SpacingDialog(AppDialog* dialog, const PageSettings& page,
                             PageValueChange onChange) {
    ZmDialogBox* box =
        dialogBox(dialog, QStringLiteral("Oraliqlar"), 600, QStringLiteral("spacing_dialog"));
    auto* grid = new QGridLayout;
    grid->setSpacing(14);
    addFields(
        grid,
        {{"question", "format_line_spacing", "Savollar orasi", page.questionGap},
         {"column", "view_column", "Ustun oralig'i", page.columnGap},
         {"pageNumber", "tag", QString::fromUtf8("Bet raqami — list qirrasi"), page.pageNumberGap}},
        0, 40, onChange, 3, 0);
    box->body()->addLayout(grid);
    box->addAction(
        QStringLiteral("OK"), true, [dialog] { dialog->close(); }, QStringLiteral("spacing_ok"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(box);
}

WatermarkDialog::WatermarkDialog(AppDialog* dialog, bool on, const QString& text,
                                 WatermarkMode mode, WatermarkChange onChange)
    : mode_(mode), onChange_(std::move(onChange)) {
    ZmDialogBox* box =
        dialogBox(dialog, QStringLiteral("Suv belgisi"), 420, QStringLiteral("watermark_dialog"));
    QVBoxLayout* body = box->body();
    switch_ = new QCheckBox(QStringLiteral("Yoqish"));
    switch_->setObjectName(QStringLiteral("watermark_on"));
    // Set before the signal is connected, so opening the dialog does not count as a change.
    switch_->setChecked(on);
    connect(switch_, &QCheckBox::toggled, this, [this] { emitChange(); });
    body->addWidget(switch_);
    body->addWidget(plainLabel(QStringLiteral("Yozuv matni")));
    text_ = new QLineEdit(text);
    text_->setObjectName(QStringLiteral("watermark_text"));
    text_->setPlaceholderText(QStringLiteral("Masalan: KARIMOVA Dilnoza"));
    connect(text_, &QLineEdit::textEdited, this, [this] { emitChange(); });
    body->addWidget(text_);
    body->addWidget(plainLabel(QStringLiteral("Turi")));
    auto* chips = new QHBoxLayout;
    single_ = new QPushButton(QStringLiteral("Bittali\nO'rtada, bitta katta"));
    single_->setObjectName(QStringLiteral("watermark_single"));
    multiple_ = new QPushButton(QStringLiteral("Ko'p\nButun sahifada, kichikroq"));
    multiple_->setObjectName(QStringLiteral("watermark_multiple"));
    for (QPushButton* chip : {single_, multiple_}) {
        makeChoiceChip(chip);
        chips->addWidget(chip);
    }
    // mode_ has to be set first, since both refresh and emitChange read it.
    connect(single_, &QPushButton::clicked, this, [this] {
        mode_ = WatermarkMode::single;
        refresh();
        emitChange();
    });
    connect(multiple_, &QPushButton::clicked, this, [this] {
        mode_ = WatermarkMode::multiple;
        refresh();
        emitChange();
    });
    body->addLayout(chips);
    box->addAction(
        QStringLiteral("OK"), true,
        [this, dialog] {
            // Sends the state once more, so the receiver gets it on OK even when nothing was
            // touched.
            emitChange();
            dialog->close();
        },
        QStringLiteral("watermark_ok"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(box);
    refresh();
}

// Both chips are set from mode_ instead of relying on the click's own toggle, so clicking the
// chosen one cannot leave neither checked. The chips are wired to clicked, which setChecked does
// not emit, so this reports nothing.
void WatermarkDialog::refresh() {
    single_->setChecked(mode_ == WatermarkMode::single);
    multiple_->setChecked(mode_ == WatermarkMode::multiple);
}

// Sends the whole state each time, on every keystroke too, with the text neither trimmed nor
// checked for being empty.
void WatermarkDialog::emitChange() {
    if (onChange_) onChange_(switch_->isChecked(), text_->text(), mode_);
}

// The size is clamped to 8 to 32 because the list index is worked out from it: 12 gives index 4,
// and 40 becomes 32, index 24, the last entry.
AddTextDialog::AddTextDialog(AppDialog* dialog, int questionCount, int fontSize, AddText onAdd)
    : dialog_(dialog), fontSize_(std::clamp(fontSize, 8, 32)), onAdd_(std::move(onAdd)) {
    ZmDialogBox* box =
        dialogBox(dialog, QStringLiteral("Matn qo'shish"), 420, QStringLiteral("add_text_dialog"));
    QVBoxLayout* body = box->body();
    body->addWidget(plainLabel(QStringLiteral("Matn yozish")));
    text_ = new QPlainTextEdit;
    text_->setObjectName(QStringLiteral("add_text_text"));
    text_->setPlaceholderText(QStringLiteral("Masalan: I BO'LIM"));
    // The text stands centred as it will on the page.
    QTextOption centred = text_->document()->defaultTextOption();
    centred.setAlignment(Qt::AlignHCenter);
    // defaultTextOption returned a copy, so the new alignment takes effect only when it is set
    // back on the document.
    text_->document()->setDefaultTextOption(centred);
    text_->setFixedHeight(3 * text_->fontMetrics().lineSpacing() + 14);
    body->addWidget(text_);
    body->addWidget(plainLabel(QStringLiteral("Shrift o'lchami")));
    QList<ComboBox::Entry> sizes;
    for (int pt = 8; pt <= 32; ++pt) sizes.append({QString::number(pt)});
    size_ = new ComboBox(QString::number(fontSize_), sizes, fontSize_ - 8, 100, [this](int k) {
        // Reverses the index: entry 4 is size 12. The start of the list, the clamp and both uses
        // of 8 must change together.
        fontSize_ = 8 + k;
        size_->set(QString::number(fontSize_), k);
    });
    size_->setObjectName(QStringLiteral("add_text_size"));
    body->addWidget(size_);
    body->addWidget(plainLabel(QStringLiteral("Qaysi savoldan oldin")));
    position_ = new QLineEdit;
    position_->setObjectName(QStringLiteral("add_text_position"));
    position_->setValidator(digitsOnly(position_));
    position_->setInputMethodHints(Qt::ImhDigitsOnly);
    position_->addAction(zmIcon(QStringLiteral("tag"), comboSel(this), 16),
                         QLineEdit::LeadingPosition);
    // The question count only shapes this hint; _submit does not compare the number with it.
    position_->setPlaceholderText(
        questionCount < 1 ? QString::fromUtf8("Hozircha savol yo'q — oxiriga qo'shiladi")
                          : QStringLiteral("Savol raqami (masalan 1..%1)").arg(questionCount));
    body->addWidget(position_);
    body->addWidget(
        plainLabel(QStringLiteral("Bo'sh qoldirilsa, matn barcha savollar oxiriga qo'shiladi.")));
    box->addAction(
        QStringLiteral("Qo'shish"), true, [this] { _submit(); }, QStringLiteral("add_text_go"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(box);
    text_->setFocus();
}

// A text of nothing but blanks leaves the dialog open and adds nothing. Otherwise the trimmed text
// is handed over before the dialog closes.
void AddTextDialog::_submit() {
    const QString text = text_->toPlainText().trimmed();
    if (text.isEmpty()) return;
    bool ok = false;
    const int n = position_->text().remove(QLatin1Char(' ')).toInt(&ok);
    // No number means the end of the questions. An empty position does not convert and gives
    // nullopt, and so does one too large for an int.
    if (onAdd_) onAdd_(text, ok ? std::optional<int>(n) : std::nullopt, fontSize_);
    dialog_->close();
}

}  // namespace zm
