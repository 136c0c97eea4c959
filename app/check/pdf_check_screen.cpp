#include "app/check/pdf_check_screen.h"

#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include "app/check/check_widgets.h"
#include "app/check/pdf_pages.h"
#include "app/check/scan_result_screen.h"
#include "app/shell/navigator.h"
#include "app/shell/open_files.h"
#include "app/shell/screen_app_bar.h"
#include "app/stores/test_store.h"
#include "app/sync/qv_link.h"
#include "app/theme/app_fonts.h"
#include "app/theme/zm_text_styles.h"
#include "app/theme/zm_theme.h"
#include "app/ui/zm_card.h"
#include "app/utils/user_error.h"

namespace zm {

namespace {

CheckRow pageError(const QString& page, const QString& message) {
    CheckRow row;
    row.file = page;
    row.error = message;
    return row;
}

}  // namespace

PdfCheckScreen::PdfCheckScreen(QString testId, QWidget* parent)
    : QWidget(parent), testId_(std::move(testId)) {
    setObjectName(QStringLiteral("pdf_check_screen"));
    setProperty("zmRole", QStringLiteral("page"));
    setAttribute(Qt::WA_StyledBackground);
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    col->addWidget(makeScreenAppBar(this, QStringLiteral("PDF dan tekshirish")));
    rebuild();
}

void PdfCheckScreen::stop() {
    if (!busy_ || stop_) return;
    stop_ = true;
    rebuild();
}

QString PdfCheckScreen::summary() const {
    const auto failed = std::count_if(rows_.begin(), rows_.end(),
                                      [](const CheckRow& r) { return r.error.has_value(); });
    QString text = fileName_ + QStringLiteral(": ") + QString::number(rows_.size() - failed) +
                   QStringLiteral(" ta saqlandi");
    if (failed > 0)
        text += QStringLiteral(", ") + QString::number(failed) + QStringLiteral(" ta o'qilmadi");
    return text;
}

void PdfCheckScreen::rebuild() {
    QScrollArea* scroll = qobject_cast<QScrollArea*>(body_);
    const int scrolled = scroll ? scroll->verticalScrollBar()->value() : 0;
    if (body_) {
        body_->hide();
        body_->setParent(nullptr);
        body_->deleteLater();
    }
    const ZmPalette& pal = ZmContext::zm(this);
    auto* inner = new QWidget;
    inner->setMaximumWidth(720);
    auto* c = new QVBoxLayout(inner);
    c->setContentsMargins(20, 20, 20, 24);
    c->setSpacing(12);
    auto* help =
        checkLabel(QStringLiteral("Hamma o'quvchilarning to'ldirilgan varaqlarini bitta PDF qilib "
                                  "skanerlang (har sahifa — bitta varaq). Ilova hammasini "
                                  "ketma-ket tekshirib, natijani saqlaydi."),
                   inner, 13.5);
    help->setProperty("zmRole", QStringLiteral("subtitle"));
    c->addWidget(help);
    if (error_) {
        auto* err = checkLabel(*error_, inner, 14, 600);
        err->setObjectName(QStringLiteral("pdf_error"));
        err->setStyleSheet(QStringLiteral("color: %1; background: transparent;")
                               .arg(QColor::fromRgba(pal.danger).name()));
        c->addWidget(err);
    }
    if (!busy_) {
        auto* pick = new QPushButton(QStringLiteral("PDF faylni tanlash"), inner);
        pick->setObjectName(QStringLiteral("pdf_pick"));
        setZmVariant(pick, ZmVariant::filled);
        pick->setIcon(zmIcon(QStringLiteral("picture_as_pdf"), QColor::fromRgba(pal.onAccent), 20));
        pick->setMinimumHeight(48);
        pick->setCursor(Qt::PointingHandCursor);
        connect(pick, &QPushButton::clicked, this, [this] { _pick(); });
        c->addWidget(pick);
    } else {
        auto* bar = new QProgressBar(inner);
        bar->setObjectName(QStringLiteral("pdf_progress"));
        bar->setTextVisible(false);
        bar->setFixedHeight(6);
        bar->setRange(0, count_ > 0 ? count_ : 0);
        if (count_ > 0) bar->setValue(done_);
        c->addWidget(bar);
        auto* status =
            checkLabel(QStringLiteral("O'qilmoqda: %1 / %2").arg(done_).arg(count_), inner);
        status->setObjectName(QStringLiteral("pdf_status"));
        c->addWidget(status);
        auto* stopButton = new QPushButton(QStringLiteral("To'xtatish"), inner);
        stopButton->setObjectName(QStringLiteral("pdf_stop"));
        setZmVariant(stopButton, ZmVariant::outlined);
        stopButton->setMinimumHeight(44);
        stopButton->setEnabled(!stop_);
        connect(stopButton, &QPushButton::clicked, this, &PdfCheckScreen::stop);
        c->addWidget(stopButton);
    }
    if (!rows_.isEmpty()) {
        auto* sum = checkLabel(summary(), inner, 15, 700);
        sum->setObjectName(QStringLiteral("pdf_summary"));
        c->addWidget(sum);
        for (qsizetype i = 0; i < rows_.size(); ++i) {
            const CheckRow& r = rows_[i];
            auto* card = new ZmCard(inner);
            card->setObjectName(QStringLiteral("pdf_row_") + QString::number(i));
            card->setPadding(QMargins(14, 10, 14, 10));
            auto* content = new QWidget;
            auto* row = new QHBoxLayout(content);
            row->setContentsMargins(0, 0, 0, 0);
            row->setSpacing(12);
            auto* icon = new QLabel(
                iconText(r.error ? QStringLiteral("error") : QStringLiteral("check_circle")),
                content);
            icon->setFont(iconFont(24));
            icon->setStyleSheet(QStringLiteral("color: %1; background: transparent;")
                                    .arg(r.error ? QColor::fromRgba(pal.danger).name()
                                                 : QStringLiteral("#22C55E")));
            row->addWidget(icon);
            auto* texts = new QVBoxLayout;
            texts->setSpacing(1);
            auto* title = checkLabel(r.error ? r.file
                                             : studentLabel(r.sheetKey) + QStringLiteral(": ") +
                                                   QString::number(r.correct) +
                                                   QStringLiteral(" / ") + QString::number(r.total),
                                     content, 14.5, 600);
            title->setObjectName(QStringLiteral("pdf_row_title"));
            texts->addWidget(title);
            auto* sub = checkLabel(r.error ? *r.error : r.file, content, 12.5);
            sub->setObjectName(QStringLiteral("pdf_row_subtitle"));
            sub->setProperty("zmRole", QStringLiteral("subtitle"));
            texts->addWidget(sub);
            row->addLayout(texts, 1);
            auto* chevron = new QLabel(iconText(QStringLiteral("chevron_right")), content);
            chevron->setFont(iconFont(22));
            chevron->setStyleSheet(QStringLiteral("color: %1; background: transparent;")
                                       .arg(QColor::fromRgba(pal.inkFaint).name()));
            row->addWidget(chevron);
            card->setChild(content);
            const int index = int(i);
            card->setOnTap([this, index] {
                QList<ScanView> views;
                for (const CheckRow& each : rows_) views << each.view();
                if (auto* nav = Navigator::of(this))
                    nav->pushDetached(new ScanResultScreen(views, index));
            });
            c->addWidget(card);
        }
    }
    c->addStretch();

    QScrollArea* area = centredScroll(inner, this);
    body_ = area;
    static_cast<QVBoxLayout*>(layout())->addWidget(body_, 1);
    area->verticalScrollBar()->setValue(scrolled);
}

QCoro::Task<> PdfCheckScreen::_pick() {
    QPointer<PdfCheckScreen> self(this);
    const QString title = QStringLiteral("PDF faylni tanlash");
    const QStringList types{QStringLiteral("pdf")};
    const QStringList paths = co_await chooseFiles(title, QStringLiteral("PDF"), types, false);
    if (!self || paths.isEmpty() || self->busy_) co_return;
    const QString path = paths.first();
    const QString name = QFileInfo(path).fileName();
    // The size first, so that a huge file is never read into memory.
    if (QFileInfo(path).size() > kMaxBytes) {
        self->error_ = QStringLiteral("Fayl hajmi 200 MB dan oshmasligi kerak");
        self->rebuild();
        emit self->runEnded();
        co_return;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        self->error_ = name + QStringLiteral(" faylini o'qib bo'lmadi: ") + file.errorString();
        self->rebuild();
        emit self->runEnded();
        co_return;
    }
    QByteArray bytes = file.read(kMaxBytes + 1);
    file.close();
    if (bytes.size() > kMaxBytes) {
        self->error_ = QStringLiteral("Fayl hajmi 200 MB dan oshmasligi kerak");
        self->rebuild();
        emit self->runEnded();
        co_return;
    }
    if (bytes.isEmpty()) co_return;
    co_await self->_run(std::move(bytes), name);
}

QCoro::Task<> PdfCheckScreen::_run(QByteArray bytes, QString fileName) {
    QPointer<PdfCheckScreen> self(this);
    if (busy_) co_return;
    busy_ = true;
    stop_ = false;
    error_.reset();
    fileName_ = fileName;
    count_ = 0;
    done_ = 0;
    rows_.clear();
    rebuild();
    const QString testId = testId_;
    bool closed = false;
    {
        // Owned by the run, not the screen: a page in hand is finished
        // even when the screen closes.
        PdfWorker worker;
        try {
            const int count = co_await worker.open(std::move(bytes));
            if (count == 0) throw UserError(QStringLiteral("PDF'da sahifa yo'q"));
            if (!self) co_return;
            self->count_ = count;
            self->rebuild();
            for (int p = 1; p <= count; ++p) {
                if (!self) {
                    closed = true;
                    break;
                }
                if (self->stop_) break;
                const QString page = fileName + QStringLiteral(", ") + QString::number(p) +
                                     QStringLiteral("-sahifa");
                CheckRow row;
                try {
                    const std::optional<QByteArray> jpg = co_await worker.render(p - 1, 2800);
                    if (!jpg) {
                        row =
                            pageError(page, QStringLiteral("Sahifani rasmga aylantirib bo'lmadi"));
                    } else {
                        std::optional<StoredTest> found;
                        for (const StoredTest& t : TestStore::load())
                            if (t.id == testId) {
                                found = t;
                                break;
                            }
                        if (!found) throw UserError(QStringLiteral("Test topilmadi"));
                        StoredTest test = *found;
                        row = co_await scanBytes(test, *jpg, page);
                        if (row.error && row.sheetKey.isEmpty()) {
                            if (const std::optional<QByteArray> big =
                                    co_await worker.render(p - 1, 4000)) {
                                CheckRow again = co_await scanBytes(test, *big, page);
                                if (!again.error) row = std::move(again);
                            }
                        }
                        if (!row.error) TestStore::put(test);
                    }
                } catch (const UserError& e) {
                    row = pageError(page, QStringLiteral("O'qib bo'lmadi: ") + e.message());
                } catch (const std::exception& e) {
                    row = pageError(
                        page, QStringLiteral("O'qib bo'lmadi: ") + QString::fromUtf8(e.what()));
                }
                if (!self) {
                    closed = true;
                    break;
                }
                self->rows_.append(std::move(row));
                self->done_ = p;
                self->rebuild();
            }
        } catch (const UserError& e) {
            if (self) self->error_ = QStringLiteral("PDF'ni ochib bo'lmadi: ") + e.message();
        } catch (const std::exception& e) {
            if (self)
                self->error_ =
                    QStringLiteral("PDF'ni ochib bo'lmadi: ") + QString::fromUtf8(e.what());
        }
    }
    if (!self || closed) co_return;
    const bool anyGood = std::any_of(self->rows_.begin(), self->rows_.end(),
                                     [](const CheckRow& r) { return !r.error; });
    if (anyGood) QvLink::pushQuiet(testId);
    self->busy_ = false;
    self->stop_ = false;
    self->rebuild();
    emit self->runEnded();
}

}  // namespace zm
