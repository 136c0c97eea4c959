/*
 * Asks in two stages whether a printout becomes a test, and hands the answer to the AppDialog that
 * holds it. The constructor builds both stages at once and hides the second; "Xa" swaps the
 * buttons and shows the choices. The fields matching_, fromGeneration_, fromBase_ and count_ hold
 * the truth: a tap changes one of them, then refresh_ writes them back to the widgets. choice()
 * turns the fields into a TestMode, and close_ passes it on to the waiting askTestMode.
 */
#include "app/test_variants/test_choice_dialog.h"

#include <QCheckBox>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>

#include "app/theme/zm_text_styles.h"
#include "app/theme/zm_theme.h"

namespace zm {

namespace {

// The column's greatest width, and also the width at which ColumnScroll measures its height. The
// two must agree, or the wrapped text would need another height than the one reserved.
constexpr int kColumnWidth = 380;
constexpr int kNarrowest = 240;

// A scroll area as tall as its column wants; the dialog frame limits it to
// the window, and the column scrolls when it does not fit.
class ColumnScroll : public QScrollArea {
public:
    using QScrollArea::QScrollArea;
    // The scroll bar's width is added on top, so the column can keep its 380 while the bar shows.
    QSize sizeHint() const override {
        const QWidget* w = widget();
        if (!w) return QScrollArea::sizeHint();
        const int h =
            w->hasHeightForWidth() ? w->heightForWidth(kColumnWidth) : w->sizeHint().height();
        return QSize(kColumnWidth + verticalScrollBar()->sizeHint().width(), h);
    }
    // Short windows scroll the column; a short column never gets more room than it needs.
    QSize minimumSizeHint() const override {
        // A column 300 tall asks for at least 80, one 50 tall for 50; with no widget set the
        // answer is 80.
        return QSize(kNarrowest, widget() ? std::min(80, heightForWidth(kColumnWidth)) : 80);
    }
    bool hasHeightForWidth() const override { return widget() != nullptr; }
    // Needs a widget, so callers test for one first. Widths above 380 are measured at 380, because
    // the column does not grow past that: given 500, the text still wraps at 380.
    int heightForWidth(int width) const override {
        const QWidget* w = widget();
        const int inner = std::min(width, kColumnWidth);
        return w->hasHeightForWidth() ? w->heightForWidth(inner) : w->sizeHint().height();
    }
};

// Plain text format keeps Qt from reading markup into the text. Word wrap makes the height depend
// on the width, which is why ColumnScroll asks for heightForWidth.
QLabel* plainLabel(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}

QLabel* heading(const QString& text, QWidget* parent) {
    QLabel* label = plainLabel(text, parent);
    label->setFont(baseFont(15, 600));
    return label;
}

// A tap on a check box's subtitle ticks the box, as on the box's own text.
class SubtitleTap : public QObject {
public:
    SubtitleTap(QCheckBox* box, QObject* parent) : QObject(parent), box_(box) {}

protected:
    // Toggling emits the box's own toggled signal, so a tap here takes the same path through
    // refresh_ as a tap on the box. Returning true ends the release event here; with the box
    // disabled or gone, it passes on as usual.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonRelease && box_ && box_->isEnabled()) {
            box_->toggle();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    // The box and the subtitle share a parent, so the box can be destroyed while this filter still
    // lives; the pointer then turns null.
    QPointer<QCheckBox> box_;
};

}  // namespace

TestChoiceDialog::TestChoiceDialog(AppDialog* dialog, QWidget* parent)
    : ZmDialogBox(QStringLiteral("Test"), QString(), parent), dialog_(dialog) {
    setObjectName(QStringLiteral("test_choice_dialog"));

    // Made without a parent; scroll->setWidget below takes ownership.
    auto* column = new QWidget;
    column->setObjectName(QStringLiteral("test_choice_column"));
    // 380 wide, narrower only when the window is.
    column->setMaximumWidth(kColumnWidth);
    column->setMinimumWidth(kNarrowest);
    column->setAutoFillBackground(false);
    auto* col = new QVBoxLayout(column);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(10);
    QLabel* question = plainLabel(
        QStringLiteral("Test sifatida tayyorlansinmi? O'quvchilar uchun javoblar varaqsi ham "
                       "tayyorlanadi."),
        column);
    question->setProperty("zmRole", "dialogContent");
    col->addWidget(question);

    // One container for the whole second stage, so a single hide or show switches it.
    choices_ = new QWidget(column);
    auto* c = new QVBoxLayout(choices_);
    c->setContentsMargins(0, 6, 0, 0);
    c->setSpacing(8);

    match_ = new QCheckBox(QStringLiteral("Noma'lum moddalarni moslash"), choices_);
    match_->setObjectName(QStringLiteral("test_match"));
    c->addWidget(match_, 0, Qt::AlignLeft);
    QLabel* subtitle = plainLabel(
        QStringLiteral("Variantsiz: o'quvchi zanjirdagi har bir harfga mos moddani jadvalda "
                       "bo'yaydi"),
        choices_);
    subtitle->setObjectName(QStringLiteral("test_match_subtitle"));
    subtitle->setContentsMargins(28, 0, 0, 0);
    subtitle->setProperty("zmRole", "subtitle");
    subtitle->setCursor(Qt::PointingHandCursor);
    // Parented to the subtitle it watches, the filter is deleted together with it.
    subtitle->installEventFilter(new SubtitleTap(match_, subtitle));
    c->addWidget(subtitle);

    auto* divider = new QFrame(choices_);
    divider->setFrameShape(QFrame::HLine);
    divider->setObjectName(QStringLiteral("test_choice_divider"));
    c->addSpacing(4);
    c->addWidget(divider);
    c->addSpacing(4);
    c->addWidget(
        heading(QStringLiteral("Xato variantlardagi moddalarni qayerdan olamiz?"), choices_));
    fromGenerationBox_ =
        new QCheckBox(QStringLiteral("Shu generatsiya ichidagi moddalardan"), choices_);
    fromGenerationBox_->setObjectName(QStringLiteral("test_src_gen"));
    c->addWidget(fromGenerationBox_, 0, Qt::AlignLeft);
    fromBaseBox_ = new QCheckBox(QStringLiteral("Zelmoran bazasidan"), choices_);
    fromBaseBox_->setObjectName(QStringLiteral("test_src_base"));
    c->addWidget(fromBaseBox_, 0, Qt::AlignLeft);
    c->addSpacing(4);
    c->addWidget(
        heading(QStringLiteral("Nechta noma'lum moddalar aniqlash buyurilsin?"), choices_));
    auto* chipRow = new QHBoxLayout;
    chipRow->setSpacing(8);
    for (int n = 1; n <= 3; ++n) {
        auto* chip = new QPushButton(QString::number(n) + QStringLiteral(" ta"), choices_);
        chip->setObjectName(QStringLiteral("test_count_%1").arg(n));
        makeChoiceChip(chip);
        // Uses clicked, not toggled: setChecked in refresh_ does not emit clicked, so no loop
        // arises. refresh_ then sets the three chips from count_, so pressing the chosen chip
        // again cannot leave none chosen.
        connect(chip, &QPushButton::clicked, this, [this, n] {
            count_ = n;
            refresh_();
        });
        chipRow->addWidget(chip);
        chips_[n - 1] = chip;
    }
    chipRow->addStretch();
    c->addLayout(chipRow);
    col->addWidget(choices_);
    col->addStretch();
    choices_->hide();

    connect(match_, &QCheckBox::toggled, this, [this](bool on) {
        matching_ = on;
        refresh_();
    });
    connect(fromGenerationBox_, &QCheckBox::toggled, this, [this](bool on) {
        fromGeneration_ = on;
        refresh_();
    });
    connect(fromBaseBox_, &QCheckBox::toggled, this, [this](bool on) {
        fromBase_ = on;
        refresh_();
    });

    auto* scroll = new ColumnScroll(this);
    scroll->setObjectName(QStringLiteral("test_choice_scroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidgetResizable(true);
    scroll->viewport()->setAutoFillBackground(false);
    scroll->setWidget(column);
    // The column lies on the dialog's own surface.
    scroll->setStyleSheet(QStringLiteral(
        "QScrollArea#test_choice_scroll, QWidget#test_choice_column { background: transparent; }"));
    body()->addWidget(scroll);

    // The buttons of both stages are added here once, and the second pair is hidden below. "Yo'q"
    // and "Yo'q (oddiy PDF)" give the same result, no TestMode.
    no_ = addAction(
        QStringLiteral("Yo'q"), false, [this] { close_(std::nullopt); }, QStringLiteral("test_no"));
    yes_ = addAction(
        QStringLiteral("Xa"), true, [this] { showSecondStage_(); }, QStringLiteral("test_yes"));
    plainPdf_ =
        addAction(QStringLiteral("Yo'q (oddiy PDF)"), false, [this] { close_(std::nullopt); });
    go_ = addAction(
        QStringLiteral("Davom etish"), true, [this] { close_(choice()); },
        QStringLiteral("test_go"));
    plainPdf_->hide();
    go_->hide();
    refresh_();
}

// Matching wins over the resting choices without erasing them. With own chains and 2 unknowns
// chosen, ticking it gives {false, false, 0}; unticking it gives {true, false, 2} again.
TestMode TestChoiceDialog::choice() const {
    if (matching_) return TestMode::matchingTest();
    return TestMode{fromGeneration_, fromBase_, count_};
}

void TestChoiceDialog::showSecondStage_() {
    secondStage_ = true;
    no_->hide();
    yes_->hide();
    choices_->show();
    plainPdf_->show();
    go_->show();
    refresh_();
    // The order runs from the inside out: the column takes its new size, the scroll area reports
    // changed hints, the box's layout applies them, and last the surrounding dialog is laid out.
    // Started earlier, the dialog would still measure the first stage.
    if (QWidget* column = choices_->parentWidget()) column->adjustSize();
    for (QScrollArea* scroll : findChildren<QScrollArea*>()) scroll->updateGeometry();
    if (layout()) layout()->activate();
    if (dialog_) dialog_->relayout();
}

void TestChoiceDialog::refresh_() {
    {
        // setChecked emits toggled when the state changes, and those slots call refresh_ again;
        // the blockers stop that until the scope ends.
        const QSignalBlocker a(match_), b(fromGenerationBox_), c(fromBaseBox_);
        match_->setChecked(matching_);
        fromGenerationBox_->setChecked(fromGeneration_);
        fromBaseBox_->setChecked(fromBase_);
    }
    // While matching is ticked the other choices rest, keeping their values.
    fromGenerationBox_->setEnabled(!matching_);
    fromBaseBox_->setEnabled(!matching_);
    for (int n = 1; n <= 3; ++n) {
        chips_[n - 1]->setChecked(n == count_);
        chips_[n - 1]->setEnabled(!matching_);
    }
    // An ordinary test needs at least one source of wrong options; matching needs none. With both
    // sources unticked and matching off, the teacher cannot go on.
    go_->setEnabled(matching_ || fromGeneration_ || fromBase_);
}

// An empty QVariant stands for "no test". If the dialog is already gone, nothing is left to close.
void TestChoiceDialog::close_(std::optional<TestMode> mode) {
    if (!dialog_) return;
    dialog_->close(mode ? QVariant::fromValue(*mode) : QVariant());
}

QCoro::Task<std::optional<TestMode>> askTestMode(const QWidget* context) {
    co_return co_await showAppDialog<TestMode>(
        [](AppDialog* dialog) { return new TestChoiceDialog(dialog); }, context, true);
}

}  // namespace zm
