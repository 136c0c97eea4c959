/*
 * Grades the pages of one scanned PDF in sequence and lists a row for each page handled. _pick()
 * chooses and reads the file, then _run() opens it on a worker and, page by page, renders, loads
 * the stored test, scans, stores and appends a row. The widgets and counters belong to the UI
 * thread, while rendering and store access happen on other threads and are awaited. Since the
 * screen can close at any such wait, the coroutines check a guarded pointer before touching
 * members again. busy_ and stop_ decide which controls rebuildControls() makes, so they are set
 * before it is called.
 */
#include "app/check/pdf_check_screen.h"

#include <QCoro/QCoroFuture>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <QtConcurrent>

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
#include "app/ui/themed_icon.h"
#include "app/ui/zm_card.h"
#include "app/utils/user_error.h"
#include "app/widgets/virtual_grid.h"

namespace zm {

namespace {

// The row of a page that gave no result: the page's name goes where a file name would stand, as in
// "class.pdf, 3-sahifa", and the set error makes appendRow() count it as failed.
CheckRow pageError(const QString& page, const QString& message) {
    CheckRow row;
    row.file = page;
    row.error = message;
    return row;
}

// The row cards: padding, the icon and chevron columns and the gaps, so
// that a row's height is known from its texts before it is built.
constexpr int kRowPadX = 14;
constexpr int kRowPadY = 10;
constexpr int kRowIcon = 28;
constexpr int kRowChevron = 24;
constexpr int kRowGap = 12;
constexpr double kTitlePx = 14.5;
constexpr double kSubtitlePx = 12.5;

// The store's work of a page runs on a worker: the tests file is decoded and
// written whole, and it grows with every sheet of the class. A failure comes
// back as its message.
template <typename T>
using Stored = std::pair<std::optional<T>, QString>;

// Runs the job on the thread pool and resumes the caller with its value. An exception is reduced
// to its text on the worker and thrown again here as a UserError, so callers see one type of
// failure. The job is copied into the worker's lambda and must own what it uses, because the
// caller's frame is not its to share.
template <typename T, typename Job>
QCoro::Task<T> offThread(Job job) {
    QFuture<Stored<T>> future = QtConcurrent::run([job]() -> Stored<T> {
        try {
            return {job(), {}};
        } catch (const UserError& e) {
            return {std::nullopt, e.message()};
        } catch (const std::exception& e) {
            return {std::nullopt, QString::fromUtf8(e.what())};
        } catch (...) {
            return {std::nullopt, QStringLiteral("noma'lum xato")};
        }
    });
    Stored<T> answer = co_await future;
    // Only the outer optional tells of failure. For a T that is itself optional, a test that was
    // not found is a present outer value holding an empty inner one, and it does not throw.
    if (!answer.first) throw UserError(answer.second);
    co_return std::move(*answer.first);
}

// Gives the first stored test with this id, or nothing when there is none; a failure to load
// throws instead.
QCoro::Task<std::optional<StoredTest>> storedTest(QString id) {
    const auto job = [id] {
        std::optional<StoredTest> found;
        for (StoredTest& t : TestStore::load())
            if (t.id == id) {
                found = std::move(t);
                break;
            }
        return found;
    };
    co_return co_await offThread<std::optional<StoredTest>>(job);
}

QCoro::Task<> storeTest(StoredTest test) {
    const auto job = [test] {
        TestStore::put(test);
        // offThread() needs a value to carry back, so a plain true stands for done.
        return true;
    };
    co_await offThread<bool>(job);
}

// A graded row is titled by pupil and score, ending for instance in ": 17 / 20", and a failed one
// by its page. rowSubtitle() gives the other half, and both drawing and measuring take their texts
// from these two.
QString rowTitle(const CheckRow& r) {
    return r.error ? r.file
                   : studentLabel(r.sheetKey) + QStringLiteral(": ") + QString::number(r.correct) +
                         QStringLiteral(" / ") + QString::number(r.total);
}

QString rowSubtitle(const CheckRow& r) {
    return r.error ? *r.error : r.file;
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

    column_ = new QWidget(this);
    // Less the side margins of 20 each, this leaves 680 for the controls, the same figure the grid
    // gets as its maximum width.
    column_->setMaximumWidth(720);
    auto* c = new QVBoxLayout(column_);
    c->setContentsMargins(20, 20, 20, 8);
    c->setSpacing(12);
    auto* help =
        checkLabel(QStringLiteral("Hamma o'quvchilarning to'ldirilgan varaqlarini bitta PDF qilib "
                                  "skanerlang (har sahifa — bitta varaq). Ilova hammasini "
                                  "ketma-ket tekshirib, natijani saqlaydi."),
                   column_, 13.5);
    help->setProperty("zmRole", QStringLiteral("subtitle"));
    c->addWidget(help);
    auto* centred = new QHBoxLayout;
    centred->setContentsMargins(0, 0, 0, 0);
    centred->addWidget(column_, 1, Qt::AlignTop);
    col->addLayout(centred);

    grid_ = new VirtualGrid(this);
    grid_->setObjectName(QStringLiteral("pdf_rows"));
    grid_->setLayout([](int) {
        VirtualGrid::Metrics m;
        m.columns = 1;
        m.spacingY = 10;
        m.margins = QMargins(20, 4, 20, 24);
        m.maxWidth = 680;
        return m;
    });
    grid_->setEstimatedHeight([](int, int) { return 2 * kRowPadY + 40; });
    grid_->setTileHeight([this](int i, int w) { return rowHeight(i, w); });
    grid_->setFactory([this](int i, QWidget* p) { return buildRow(i, p); });
    col->addWidget(grid_, 1);
    // Comes last because it inserts into the layout of column_ below the help text, which must
    // already be at index 0.
    rebuildControls();
}

// Only raises the flag, which _run() reads before it starts the next page. A second call, or one
// without a run, does nothing; the rebuild greys out the button.
void PdfCheckScreen::stop() {
    if (!busy_ || stop_) return;
    stop_ = true;
    rebuildControls();
}

// Saved pages are the rows less the failures: 30 rows with 2 failed give 28 saved, and the
// failures are named only when there are some.
QString PdfCheckScreen::summary() const {
    QString text = fileName_ + QStringLiteral(": ") + QString::number(rows_.size() - failed_) +
                   QStringLiteral(" ta saqlandi");
    if (failed_ > 0)
        text += QStringLiteral(", ") + QString::number(failed_) + QStringLiteral(" ta o'qilmadi");
    return text;
}

void PdfCheckScreen::rebuildControls() {
    if (controls_) {
        controls_->hide();
        controls_->setParent(nullptr);
        // Deletion is deferred because this can run inside the click of the stop button, a child
        // of the very widget being replaced. Taking away the parent first also removes it from the
        // layout at once.
        controls_->deleteLater();
    }
    // Both were children of the old controls and would dangle. They stay null when idle, which
    // showProgress() checks for.
    bar_ = nullptr;
    status_ = nullptr;
    const ZmPalette& pal = ZmContext::zm(this);
    controls_ = new QWidget(column_);
    auto* c = new QVBoxLayout(controls_);
    c->setContentsMargins(0, 0, 0, 0);
    c->setSpacing(12);
    if (error_) {
        auto* err = checkLabel(*error_, controls_, 14, 600);
        err->setObjectName(QStringLiteral("pdf_error"));
        err->setStyleSheet(QStringLiteral("color: %1; background: transparent;")
                               .arg(QColor::fromRgba(pal.danger).name()));
        c->addWidget(err);
    }
    if (!busy_) {
        auto* pick = new QPushButton(QStringLiteral("PDF faylni tanlash"), controls_);
        pick->setObjectName(QStringLiteral("pdf_pick"));
        setZmVariant(pick, ZmVariant::filled);
        setThemedIcon(pick, QStringLiteral("picture_as_pdf"), 20, QColor::fromRgba(pal.onAccent));
        pick->setMinimumHeight(48);
        pick->setCursor(Qt::PointingHandCursor);
        connect(pick, &QPushButton::clicked, this, [this] { _pick(); });
        c->addWidget(pick);
    } else {
        bar_ = new QProgressBar(controls_);
        bar_->setObjectName(QStringLiteral("pdf_progress"));
        bar_->setTextVisible(false);
        bar_->setFixedHeight(6);
        c->addWidget(bar_);
        status_ = checkLabel(QString(), controls_);
        status_->setObjectName(QStringLiteral("pdf_status"));
        c->addWidget(status_);
        auto* stopButton = new QPushButton(QStringLiteral("To'xtatish"), controls_);
        stopButton->setObjectName(QStringLiteral("pdf_stop"));
        setZmVariant(stopButton, ZmVariant::outlined);
        stopButton->setMinimumHeight(44);
        stopButton->setEnabled(!stop_);
        connect(stopButton, &QPushButton::clicked, this, &PdfCheckScreen::stop);
        c->addWidget(stopButton);
    }
    // Above the summary, which stays.
    static_cast<QVBoxLayout*>(column_->layout())->insertWidget(1, controls_);
    showProgress();
}

void PdfCheckScreen::showProgress() {
    if (bar_) {
        // The range 0 to 0 turns the bar into a moving busy indicator until the document is open
        // and its page count known.
        bar_->setRange(0, count_ > 0 ? count_ : 0);
        if (count_ > 0) bar_->setValue(done_);
    }
    if (status_) status_->setText(QStringLiteral("O'qilmoqda: %1 / %2").arg(done_).arg(count_));
    // A new run clears the rows first, so the last run's summary disappears here until the first
    // page is done.
    if (rows_.isEmpty()) {
        delete summary_;
        summary_ = nullptr;
        return;
    }
    if (!summary_) {
        summary_ = checkLabel(QString(), column_, 15, 700);
        summary_->setObjectName(QStringLiteral("pdf_summary"));
        column_->layout()->addWidget(summary_);
    }
    summary_->setText(summary());
}

// Rows, failure count and grid go back to zero together, since summary() subtracts one from the
// other and the grid asks for rows by index.
void PdfCheckScreen::clearRows() {
    rows_.clear();
    failed_ = 0;
    grid_->reset(0);
}

void PdfCheckScreen::appendRow(CheckRow row) {
    if (row.error) ++failed_;
    rows_.append(std::move(row));
    grid_->setCount(int(rows_.size()));
}

// Predicts the height of what buildRow() makes, so the paddings, font sizes, title weight and the
// gap of 1 between the texts must stay the same in both.
int PdfCheckScreen::rowHeight(int index, int width) const {
    const CheckRow& r = rows_[index];
    // At a width of 400 the paddings take 28, the icon 28, the chevron 24 and the two gaps 24,
    // leaving 296 for the text. The floor of 40 keeps a very narrow window from giving a zero or
    // negative width.
    const int textWidth = std::max(40, width - 2 * kRowPadX - kRowIcon - kRowChevron - 2 * kRowGap);
    const auto height = [&](const QString& text, double px, int weight) {
        const QFontMetrics m(baseFont(px, weight));
        return m.boundingRect(QRect(0, 0, textWidth, 100000), Qt::TextWordWrap, text).height();
    };
    const int texts =
        height(rowTitle(r), kTitlePx, 600) + 1 + height(rowSubtitle(r), kSubtitlePx, 400);
    // The taller of texts and icon counts: texts 20 high still give 20 + 28 + 2 = 50.
    return 2 * kRowPadY + std::max(texts, kRowIcon) + 2;
}

QWidget* PdfCheckScreen::buildRow(int index, QWidget* parent) {
    const ZmPalette& pal = ZmContext::zm(this);
    const CheckRow& r = rows_[index];
    auto* card = new ZmCard(parent);
    card->setObjectName(QStringLiteral("pdf_row_") + QString::number(index));
    card->setPadding(QMargins(kRowPadX, kRowPadY, kRowPadX, kRowPadY));
    auto* content = new QWidget;
    auto* row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(kRowGap);
    auto* icon = new QLabel(
        iconText(r.error ? QStringLiteral("error") : QStringLiteral("check_circle")), content);
    icon->setFont(iconFont(24));
    icon->setFixedWidth(kRowIcon);
    icon->setAlignment(Qt::AlignCenter);
    icon->setStyleSheet(
        QStringLiteral("color: %1; background: transparent;")
            .arg(r.error ? QColor::fromRgba(pal.danger).name() : QStringLiteral("#22C55E")));
    row->addWidget(icon);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(1);
    auto* title = checkLabel(rowTitle(r), content, kTitlePx, 600);
    title->setObjectName(QStringLiteral("pdf_row_title"));
    texts->addWidget(title);
    auto* sub = checkLabel(rowSubtitle(r), content, kSubtitlePx);
    sub->setObjectName(QStringLiteral("pdf_row_subtitle"));
    sub->setProperty("zmRole", QStringLiteral("subtitle"));
    texts->addWidget(sub);
    row->addLayout(texts, 1);
    auto* chevron = new QLabel(iconText(QStringLiteral("chevron_right")), content);
    chevron->setFont(iconFont(22));
    chevron->setFixedWidth(kRowChevron);
    chevron->setAlignment(Qt::AlignCenter);
    chevron->setStyleSheet(QStringLiteral("color: %1; background: transparent;")
                               .arg(QColor::fromRgba(pal.inkFaint).name()));
    row->addWidget(chevron);
    card->setChild(content);
    // The index is captured and not the row, because appending may move the list's elements.
    // During a run rows are only added at the end, so an index keeps its meaning.
    card->setOnTap([this, index] { openRow(index); });
    return card;
}

// Failed rows are passed along too; leaving any out would shift the views against the index.
void PdfCheckScreen::openRow(int index) {
    QList<ScanView> views;
    views.reserve(rows_.size());
    for (const CheckRow& each : rows_) views << each.view();
    if (auto* nav = Navigator::of(this)) nav->pushDetached(new ScanResultScreen(views, index));
}

QCoro::Task<> PdfCheckScreen::_pick() {
    QPointer<PdfCheckScreen> self(this);
    const QString title = QStringLiteral("PDF faylni tanlash");
    const QStringList types{QStringLiteral("pdf")};
    const QStringList paths = co_await chooseFiles(title, QStringLiteral("PDF"), types, false);
    // Another run may have begun while the dialog was open, and a cancelled choice leaves the
    // screen as it was, without runEnded. The refusals below do emit it, and they keep the rows of
    // the last run.
    if (!self || paths.isEmpty() || self->busy_) co_return;
    const QString path = paths.first();
    const QString name = QFileInfo(path).fileName();
    // The size first, so that a huge file is never read into memory.
    if (QFileInfo(path).size() > kMaxBytes) {
        self->error_ = QStringLiteral("Fayl hajmi 200 MB dan oshmasligi kerak");
        self->rebuildControls();
        emit self->runEnded();
        co_return;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        self->error_ = name + QStringLiteral(" faylini o'qib bo'lmadi: ") + file.errorString();
        self->rebuildControls();
        emit self->runEnded();
        co_return;
    }
    // One byte beyond the limit is asked for, so that a file which grew after the size check is
    // still noticed: exactly kMaxBytes passes, one more is refused.
    QByteArray bytes = file.read(kMaxBytes + 1);
    file.close();
    if (bytes.size() > kMaxBytes) {
        self->error_ = QStringLiteral("Fayl hajmi 200 MB dan oshmasligi kerak");
        self->rebuildControls();
        emit self->runEnded();
        co_return;
    }
    // An empty file is no PDF, and the teacher is told so rather than left
    // wondering why nothing happened.
    if (bytes.isEmpty()) {
        self->error_ =
            QStringLiteral("PDF'ni ochib bo'lmadi: ") + name + QStringLiteral(" fayli bo'sh");
        self->rebuildControls();
        emit self->runEnded();
        co_return;
    }
    co_await self->_run(std::move(bytes), name);
}

// Grades the whole document. A page that fails becomes an error row and the run goes on; only a
// document that cannot be opened or has no pages ends it with error_. If the screen closes, the
// page in hand is still finished, but no further page is started.
QCoro::Task<> PdfCheckScreen::_run(QByteArray bytes, QString fileName) {
    QPointer<PdfCheckScreen> self(this);
    // Nothing is awaited between this test and setting busy_, so two calls on the UI thread cannot
    // both pass.
    if (busy_) co_return;
    busy_ = true;
    stop_ = false;
    error_.reset();
    fileName_ = fileName;
    count_ = 0;
    done_ = 0;
    // Must precede rebuildControls(), which refreshes the summary from the rows.
    clearRows();
    rebuildControls();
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
            self->showProgress();
            for (int p = 1; p <= count; ++p) {
                if (!self) {
                    closed = true;
                    break;
                }
                // Read between pages only, so a stop never leaves a sheet half handled.
                if (self->stop_) break;
                const QString page = fileName + QStringLiteral(", ") + QString::number(p) +
                                     QStringLiteral("-sahifa");
                CheckRow row;
                try {
                    // The renderer counts pages from 0, while the loop and the texts shown count
                    // from 1.
                    const std::optional<QByteArray> jpg = co_await worker.render(p - 1, 2800);
                    if (!jpg) {
                        row =
                            pageError(page, QStringLiteral("Sahifani rasmga aylantirib bo'lmadi"));
                    } else {
                        // Loaded anew for each page, so that the store's current state, with the
                        // sheets of earlier pages, is what this page's result is added to.
                        std::optional<StoredTest> found = co_await storedTest(testId);
                        if (!found) throw UserError(QStringLiteral("Test topilmadi"));
                        StoredTest test = *found;
                        row = co_await scanBytes(test, *jpg, page);
                        // A second try at 4000 instead of 2800 pixels is made only when the scan
                        // failed without even a sheet key. An error that came with a key stands as
                        // it is.
                        if (row.error && row.sheetKey.isEmpty()) {
                            if (const std::optional<QByteArray> big =
                                    co_await worker.render(p - 1, 4000)) {
                                CheckRow again = co_await scanBytes(test, *big, page);
                                // The first error is kept when the larger picture fails as well.
                                if (!again.error) row = std::move(again);
                            }
                        }
                        // Stored before the row is shown. If storing throws, the handlers below
                        // replace the good row with an error, so a page counted as saved has been
                        // stored.
                        if (!row.error) co_await storeTest(test);
                    }
                } catch (const UserError& e) {
                    row = pageError(page, QStringLiteral("O'qib bo'lmadi: ") + e.message());
                } catch (const std::exception& e) {
                    row = pageError(
                        page, QStringLiteral("O'qib bo'lmadi: ") + QString::fromUtf8(e.what()));
                }
                // Checked again because the screen may have closed during the waits of this page,
                // whose result is by then stored.
                if (!self) {
                    closed = true;
                    break;
                }
                self->appendRow(std::move(row));
                self->done_ = p;
                self->showProgress();
            }
        } catch (const UserError& e) {
            if (self) self->error_ = QStringLiteral("PDF'ni ochib bo'lmadi: ") + e.message();
        } catch (const std::exception& e) {
            if (self)
                self->error_ =
                    QStringLiteral("PDF'ni ochib bo'lmadi: ") + QString::fromUtf8(e.what());
        }
    }
    // By here the worker is gone and its thread has ended. A closed screen has no state left to
    // reset.
    if (!self || closed) co_return;
    const bool anyGood = std::any_of(self->rows_.begin(), self->rows_.end(),
                                     [](const CheckRow& r) { return !r.error; });
    // Once for the run and not per page, and only when at least one sheet was graded; pages done
    // before a stop count too.
    if (anyGood) QvLink::pushQuiet(testId);
    // The flags are cleared before the rebuild, which then offers the file button again, and
    // before runEnded, so that a listener finds the screen idle.
    self->busy_ = false;
    self->stop_ = false;
    self->rebuildControls();
    emit self->runEnded();
}

}  // namespace zm
