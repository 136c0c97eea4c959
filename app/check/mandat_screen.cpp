/*
 * Shows a ranking that arrives already sorted and writes it out as a document on request. The
 * constructor builds the whole page once from the title, the rows and the unchecked count, and
 * nothing rebuilds it later, so a changed ranking needs a new screen. Each row becomes a frame
 * made by line(), and the two buttons lead to _export(), which makes the document from the same
 * title and rows that are on view and then waits for the save. The screen may be gone when that
 * wait ends, so what follows it goes through a guarded pointer.
 */
#include "app/check/mandat_screen.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <stdexcept>

#include "app/check/check_widgets.h"
#include "app/check/mandat_pdf.h"
#include "app/shell/save_bytes.h"
#include "app/shell/screen_app_bar.h"
#include "app/theme/zm_palette.h"
#include "app/theme/zm_theme.h"
#include "app/ui/overlay_host.h"
#include "app/ui/themed_icon.h"
#include "app/ui/zm_max_width.h"

namespace zm {

namespace {

// A rounded frame around a line of the ranking, or, tinted, around the note.
class Framed : public QWidget {
public:
    Framed(bool note, QWidget* parent) : QWidget(parent), note_(note) {
        // paintEvent looks the colours up afresh and keeps none, so a repaint is enough to follow
        // a palette change.
        connect(&ZmTheme::instance(), &ZmTheme::paletteChanged, this, [this] { update(); });
    }

protected:
    void paintEvent(QPaintEvent*) override {
        const ZmPalette& zm = ZmContext::zm(this);
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // A pen one pixel wide is centred on its path, so the path is moved in by half a pixel: in
        // a frame 100 wide it runs from 0.5 to 99.5 and the stroke fills 0 to 100 without being
        // cut off at the edge.
        const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        if (note_) {
            p.setBrush(withOpacity(zm.warm, zm.isDark ? 0.16 : 0.10));
            p.setPen(QPen(withOpacity(zm.warm, 0.55), 1));
        } else {
            p.setBrush(QColor::fromRgba(zm.surface));
            p.setPen(QPen(QColor::fromRgba(zm.line), 1));
        }
        p.drawRoundedRect(r, 10, 10);
    }

private:
    bool note_;
};

}  // namespace

MandatScreen::MandatScreen(QString title, QList<MandatRow> rows, int unchecked, QWidget* parent)
    : QWidget(parent), title_(std::move(title)), rows_(std::move(rows)), unchecked_(unchecked) {
    setObjectName(QStringLiteral("mandat_screen"));
    setProperty("zmRole", QStringLiteral("page"));
    setAttribute(Qt::WA_StyledBackground);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addWidget(makeScreenAppBar(this, QStringLiteral("Mandat chiqarish")));

    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("mandat_content"));
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addWidget(checkMuted(
        QStringLiteral("Oddiy tekshirish: to'g'ri javoblar soni, eng yuqori natija birinchi."),
        content, 12.5));
    // A count of 0 stands both for a group that is fully checked and for a test without a group,
    // so neither shows the note.
    if (unchecked_ >= 1) {
        auto* note = new Framed(true, content);
        note->setObjectName(QStringLiteral("mandat_note"));
        auto* h = new QHBoxLayout(note);
        h->setContentsMargins(14, 10, 14, 10);
        h->setSpacing(10);
        auto* sign = new QLabel(note);
        setThemedIcon(sign, QStringLiteral("warning_amber"), 20,
                      [](const ZmPalette& p) { return QColor::fromRgba(p.warm); });
        h->addWidget(sign, 0, Qt::AlignTop);
        auto* text = checkLabel(
            QString::number(unchecked_) + QStringLiteral(" ta o'quvchi hali tekshirilmagan — ular "
                                                         "jadvalga kirmaydi."),
            note, 13.5, 500);
        text->setObjectName(QStringLiteral("mandat_note_text"));
        h->addWidget(text, 1);
        column->addWidget(note);
    }
    // Independent of the note above: a group of 12 with no sheet checked gets both the note and
    // this message.
    if (rows_.isEmpty()) {
        auto* empty = checkMuted(QStringLiteral("Hali tekshirilgan o'quvchi yo'q."), content, 14);
        empty->setObjectName(QStringLiteral("mandat_empty"));
        empty->setAlignment(Qt::AlignCenter);
        column->addSpacing(24);
        column->addWidget(empty);
        column->addSpacing(24);
    }
    // The index doubles as the rank, so the order of rows_ must not change on the way here.
    for (qsizetype i = 0; i < rows_.size(); ++i) column->addWidget(line(int(i), rows_[i], content));

    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 8, 0, 0);
    buttons->setSpacing(12);
    auto* pdf = new QPushButton(QStringLiteral("PDF"), content);
    pdf->setObjectName(QStringLiteral("mandat_pdf"));
    pdf->setProperty("zmVariant", QStringLiteral("filled"));
    setThemedIcon(pdf, QStringLiteral("picture_as_pdf"), 20,
                  [](const ZmPalette& p) { return QColor::fromRgba(p.onAccent); });
    auto* xlsx = new QPushButton(QStringLiteral("Excel"), content);
    xlsx->setObjectName(QStringLiteral("mandat_xlsx"));
    xlsx->setProperty("zmVariant", QStringLiteral("outlined"));
    setThemedIcon(xlsx, QStringLiteral("table_chart"), 20,
                  [](const ZmPalette& p) { return QColor::fromRgba(p.accent); });
    for (QPushButton* b : {pdf, xlsx}) {
        b->setMinimumHeight(48);
        b->setCursor(Qt::PointingHandCursor);
        // Without rows there is nothing to export, and the disabled buttons keep _export() from
        // being started from this page.
        b->setEnabled(!rows_.isEmpty());
        // Ignoring the width hint and sharing one stretch factor makes both buttons equally wide,
        // whatever the length of their texts.
        b->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        buttons->addWidget(b, 1);
    }
    column->addLayout(buttons);
    column->addStretch(1);
    // The returned task is dropped on purpose: a QCoro task starts at once and runs on without its
    // handle.
    connect(pdf, &QPushButton::clicked, this, [this] { _export(QStringLiteral("pdf")); });
    connect(xlsx, &QPushButton::clicked, this, [this] { _export(QStringLiteral("xlsx")); });

    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("mandat_scroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Keeps the scroll area and the widget inside it from painting over the page's own background.
    scroll->setStyleSheet(QStringLiteral(
        "QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    auto* padded = new QWidget;
    auto* pad = new QVBoxLayout(padded);
    pad->setContentsMargins(16, 16, 16, 24);
    pad->addWidget(new ZmMaxWidth(900, content));
    scroll->setWidget(padded);
    outer->addWidget(scroll, 1);
}

// Builds one line as position, label, score and percentage. The index counts from 0 and is used so
// in the object name, while the reader sees it from 1. Equal results still get different
// positions, since the number comes from the place in the list and not from the score. A row with
// 17 of 20 correct at index 0 reads 1, the label, 17/20 and 85%.
QWidget* MandatScreen::line(int index, const MandatRow& row, QWidget* parent) {
    auto* frame = new Framed(false, parent);
    frame->setObjectName(QStringLiteral("mandat_row_") + QString::number(index));
    auto* h = new QHBoxLayout(frame);
    h->setContentsMargins(14, 10, 14, 10);
    h->setSpacing(12);
    auto* position = checkMuted(QString::number(index + 1), frame, 13);
    position->setObjectName(QStringLiteral("mandat_position"));
    position->setWordWrap(false);
    // Room for three digits, so that labels start at the same x for positions 1 to 999.
    position->setMinimumWidth(position->fontMetrics().horizontalAdvance(QStringLiteral("000")));
    h->addWidget(position, 0, Qt::AlignVCenter);
    // Names come from the groups and the class register: plain text only.
    auto* label = checkLabel(row.label(), frame, 14.5, 600);
    label->setObjectName(QStringLiteral("mandat_label"));
    // The label gives up its own width hint and takes what the other columns leave, so a long name
    // cannot widen the line.
    label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    h->addWidget(label, 1, Qt::AlignVCenter);
    auto* score =
        checkLabel(QString::number(row.correct) + QLatin1Char('/') + QString::number(row.total),
                   frame, 14.5, 800, false);
    score->setObjectName(QStringLiteral("mandat_score"));
    h->addWidget(score, 0, Qt::AlignVCenter);
    auto* pct = checkMuted(QString::number(row.pct()) + QLatin1Char('%'), frame, 13.5);
    pct->setObjectName(QStringLiteral("mandat_pct"));
    pct->setWordWrap(false);
    pct->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The widest percentage sets the column's least width; with the right alignment the percent
    // signs stand under each other.
    pct->setMinimumWidth(pct->fontMetrics().horizontalAdvance(QStringLiteral("100%")));
    h->addWidget(pct, 0, Qt::AlignVCenter);
    return frame;
}

// The type is taken by value because the coroutine outlives the click handler that passed it. It
// picks the builder and also serves as the file extension.
QCoro::Task<> MandatScreen::_export(QString type) {
    QPointer<MandatScreen> self(this);
    const QString prefix = QStringLiteral("Yaratib bo'lmadi: ");
    QByteArray bytes;
    // Nothing is awaited in this part, so the screen is still there and can be used directly. A
    // builder that throws ends the export before a save is offered.
    try {
        bytes = type == QLatin1String("pdf") ? buildMandatPdf(title_, rows_)
                                             : buildMandatXlsx(title_, rows_);
    } catch (const std::exception& e) {
        showSnackBar(this, prefix + QString::fromUtf8(e.what()));
        co_return;
    }
    try {
        // The title "Algebra 9/A" gives the name "mandat_Algebra 9_A.pdf", as the slash is not
        // kept in the stem.
        const std::optional<QString> path = co_await saveBytes(
            bytes, type,
            QStringLiteral("mandat_") + mandatFileStem(title_) + QLatin1Char('.') + type,
            QStringLiteral("Mandatni saqlash"));
        // The screen may have closed during the wait, and an empty path means there is no saved
        // file to report, so both are checked.
        if (self && path) showSnackBar(self, QStringLiteral("Saqlandi: ") + *path);
    } catch (const FileWriteError& e) {
        if (self) showSnackBar(self, prefix + e.message());
    } catch (const std::exception& e) {
        if (self) showSnackBar(self, prefix + QString::fromUtf8(e.what()));
    }
}

}  // namespace zm
