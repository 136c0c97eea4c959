/*
 * Turns a generated plan into a saved PDF or Word file. On the UI thread PdfDialog collects a
 * PdfRequest, and the GenScreen coroutines check the plan, show progress, start a background run
 * and save its result. For a PDF that run is _buildPdf: it has variants and answer sheets drawn as
 * PNGs on the shared thread pool through PictureJobs, feeds them to a PdfDocument as they finish,
 * puts the pages in copy order and fills a StoredTest with keys and titles. The run works on
 * copies of the plan and settings, and state_.busy keeps a second one from starting.
 */
#include "app/test_variants/pdf_output.h"

#include <QApplication>
#include <QCoro/QCoroFuture>
#include <QHBoxLayout>
#include <QHash>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QThreadPool>
#include <QVBoxLayout>
#include <QtConcurrent>
#include <algorithm>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <stdexcept>

#include "app/omr/answer_sheet_page.h"
#include "app/omr/match_sheet_page.h"
#include "app/omr/omr_geometry.h"
#include "app/reaction/genetic_tree.h"
#include "app/reaction/gross_formula.h"
#include "app/shell/save_bytes.h"
#include "app/stores/test_store.h"
#include "app/test_variants/gen_screen.h"
#include "app/test_variants/memorize_export.h"
#include "app/test_variants/page_capture.h"
#include "app/test_variants/pdf_document.h"
#include "app/theme/app_fonts.h"
#include "app/theme/zm_theme.h"
#include "app/ui/app_dialog.h"
#include "app/ui/flow_layout.h"
#include "app/ui/overlay_host.h"
#include "app/utils/formula_chars.h"
#include "app/utils/user_error.h"
#include "app/utils/zm_random.h"
#include "app/widgets/zm_spinner.h"
#include "platform/file_opener.h"

namespace zm {

namespace {

constexpr int kDialogWidth = 320;
constexpr double kMatchSheetHeight = 595.0 * 210.0 / 297.0;

// The caption standing above a number field.
QLabel* fieldCaption(const QString& text, QWidget* field, const QString& key) {
    auto* caption = new QLabel(text);
    caption->setObjectName(key);
    caption->setTextFormat(Qt::PlainText);
    caption->setProperty("zmRole", QStringLiteral("fieldLabel"));
    caption->setBuddy(field);
    return caption;
}

// Whitespace out, subscript digits as ordinary ones.
QString substanceForm(const QString& text) {
    QString out;
    for (const QChar c : text) {
        if (c.isSpace()) continue;
        const char16_t u = c.unicode();
        if (u >= 0x2080 && u <= 0x2089)
            out += QChar(char16_t(u'0' + (u - 0x2080)));
        else
            out += c;
    }
    return out;
}

}  // namespace

QString variantProgressText(int v, int variants) {
    // The first arg call fills both places of %1, so 3 of 4 reads "3-variant tayyorlanmoqda
    // (3/4)". _buildPdf passes the number of variants finished so far, which need not be the
    // variant just drawn.
    return QStringLiteral("%1-variant tayyorlanmoqda (%1/%2)").arg(v).arg(variants);
}

QString testName(const QDateTime& at) {
    return QStringLiteral("Test ") + at.toString(QStringLiteral("dd.MM HH:mm"));
}

// Collects the title numbers of the stored tests, which _buildPdf hands to titlesShortage and
// assignTitles4. Leading zeros vanish in the conversion, so "0042" counts as 42; a title that is
// no number is passed over.
QSet<int> usedTitles() {
    QSet<int> used;
    for (const StoredTest& test : TestStore::load()) {
        for (const auto& entry : test.titles) {
            bool ok = false;
            const int n = entry.first.trimmed().toInt(&ok);
            if (ok) used.insert(n);
        }
    }
    return used;
}

namespace {

// The matching sheet's rows, the same for every variant: every chain's
// answers in the reactions' stored order, one per normal form, shuffled with
// the variant seed.
struct MatchRows {
    QStringList texts;
    QHash<QString, int> rowOfForm;
};

// Of several answers with the same form the first spelling is kept. The shuffle takes its seed
// from the plan alone, so a second call on the same plan or a copy gives the same rows; _buildPdf
// relies on this when it prints the sheets from one call and works out the keys from another.
MatchRows matchRows(const VariantPlan& plan) {
    QStringList texts, forms;
    QSet<QString> seen;
    for (const ReactionPtr& r : plan.reactions()) {
        if (!r->chain) continue;
        for (const QString& text : r->chain->unknownAnswers()) {
            const QString form = substanceForm(text);
            if (seen.contains(form)) continue;
            seen.insert(form);
            forms.append(form);
            texts.append(text);
        }
    }
    // Positions are shuffled instead of the texts so that forms and texts stay paired. With the
    // forms C2H6 and CO2 and the order 1, 0, CO2 becomes row 0 and C2H6 row 1.
    QList<int> order;
    for (int k = 0; k < texts.size(); ++k) order.append(k);
    ZmRandom random(std::uint64_t(plan.variantSeed()));
    random.shuffle(order);
    MatchRows rows;
    for (int k : order) {
        rows.rowOfForm.insert(forms[k], int(rows.texts.size()));
        rows.texts.append(texts[k]);
    }
    return rows;
}

// The columns of variant v and, per column, the row of its substance.
void matchColumns(const VariantPlan& plan, int v, const MatchRows& rows, QStringList* letters,
                  QList<int>& key) {
    // Both lists are appended to without being cleared, so key must come in empty; letters may be
    // null when just the rows are wanted. A substance with no row gives -1.
    const QList<ReactionPtr>& reactions = plan.reactions();
    for (int i = 0; i < reactions.size(); ++i) {
        const ReactionPtr& r = reactions[plan._ri(v, i)];
        if (!r->chain) continue;
        const QStringList found = r->chain->unknownLetters();
        const QStringList answers = r->chain->unknownAnswers();
        // Sorting indexes rather than letters keeps each letter with the answer at the same index.
        // The stable sort leaves letters that compare equal in their stored order.
        QList<int> order;
        for (int k = 0; k < found.size(); ++k) order.append(k);
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
            return withoutLeadingDigits(found[a]).compare(withoutLeadingDigits(found[b])) < 0;
        });
        for (int k : order) {
            // The prefix is the place in this variant, not the reaction's index: at i = 2 the
            // columns begin with "3".
            if (letters) letters->append(QString::number(i + 1) + withoutLeadingDigits(found[k]));
            key.append(rows.rowOfForm.value(substanceForm(answers.value(k)), -1));
        }
    }
}

}  // namespace

MatchData _matchData(const VariantPlan& plan, int v) {
    const MatchRows rows = matchRows(plan);
    MatchData data;
    matchColumns(plan, v, rows, &data.letters, data.key);
    data.substances = grossLabels(rows.texts);
    return data;
}

// The results of options() are dropped: the calls fill the test's caches on one thread before
// several workers read the plan. Reactions that are not asked are left out, and a plan without a
// test needs nothing.
void _fillPlanCaches(const VariantPlan& plan, int variants) {
    if (const TestPlan* test = plan._test()) {
        for (int v = 1; v <= variants; ++v)
            for (int r = 0; r < plan.reactions().size(); ++r)
                if (test->asks(r)) test->options(r, v);
    }
}

// Entry v - 1 holds the pages of variant v, because blockingMapped keeps the order of its input
// whatever order the jobs end in. done runs on the threads that draw, possibly on several at once,
// so it has to cope with that.
QList<QList<QByteArray>> _renderVariants(const VariantPlan& plan, const PageSettings& settings,
                                         int variants, const std::function<void(int)>& done) {
    _fillPlanCaches(plan, variants);
    QList<int> numbers;
    for (int v = 1; v <= variants; ++v) numbers.append(v);
    const std::function<QList<QByteArray>(const int&)> render = [&](const int& v) {
        QList<QByteArray> pictures = _renderVariant(plan, settings, v);
        if (done) done(v);
        return pictures;
    };
    QList<QList<QByteArray>> pictures =
        QtConcurrent::blockingMapped<QList<QList<QByteArray>>>(numbers, render);
    releaseCaptureBuffers();
    return pictures;
}

// Can run on several threads at once, one variant each, so it draws from its own copy of the plan;
// the copy is declared before the layout and outlives it. Entry i of the result is page i.
QList<QByteArray> _renderVariant(const VariantPlan& plan, const PageSettings& settings, int v) {
    const VariantPlan own = plan;  // order caches of its own
    const TestPageLayout layout(own, settings, v, kPrintPageWidth);
    QList<QByteArray> pictures;
    for (int i = 0; i < layout.pageCount(); ++i) pictures.append(_capturePage(layout, i));
    return pictures;
}

namespace {

// Picture jobs on the shared pool whose results the calling thread takes in
// the order they finish; while none is ready the caller draws a waiting job
// itself, as the pool's blocking calls do. The destructor drops the jobs not
// yet begun and waits for the rest, so the jobs may refer to the caller's
// values.
class PictureJobs {
public:
    struct Finished {
        int job = 0;
        QList<QByteArray> pictures;
        std::exception_ptr error;
    };

    PictureJobs() : pool_(QThreadPool::globalInstance()) {
        // A caller that is itself one of the pool's threads gives its place
        // to a worker meanwhile.
        seated_ = pool_->contains(QThread::currentThread());
        // _makePdf starts the build with QtConcurrent::run, so there the caller is a pool thread.
        // Kept seated, it would leave a pool of four threads with three workers while it waits in
        // next; the destructor takes the place back.
        if (seated_) pool_->releaseThread();
    }
    ~PictureJobs() {
        // Clearing the queue turns the pool tasks still to come into empty ones, as runOne finds
        // nothing, but each must still start and end before the mutex may go. Hence the wait is
        // for tasks_, not for results.
        std::unique_lock lock(mutex_);
        waiting_.clear();
        ready_.wait(lock, [this] { return tasks_ == 0; });
        lock.unlock();
        if (seated_) pool_->reserveThread();
    }
    PictureJobs(const PictureJobs&) = delete;
    PictureJobs& operator=(const PictureJobs&) = delete;

    void start(int job, std::function<QList<QByteArray>()> work) {
        {
            // Job and count are in place before the pool hears of them, since a task may run at
            // once. One task is started for each job, yet a task takes whichever job is first in
            // the queue.
            std::lock_guard lock(mutex_);
            waiting_.push_back({job, std::move(work)});
            ++tasks_;
        }
        pool_->start([this] {
            runOne();
            std::lock_guard lock(mutex_);
            --tasks_;
            ready_.notify_all();  // under the lock: the destructor may be waiting
        });
    }

    // The next finished job; draws one itself or blocks until one is done.
    Finished next() {
        // Must be called no more often than jobs were started: with nothing waiting, running or
        // finished it would block for good. _buildPdf calls it at most once for each job.
        std::unique_lock lock(mutex_);
        while (results_.empty()) {
            if (!waiting_.empty()) {
                // The lock is given up while drawing so that workers can fetch jobs and hand in
                // results. Another thread may take the last job in between; runOne then returns
                // with nothing done and the loop looks again.
                lock.unlock();
                runOne();
                lock.lock();
            } else {
                ready_.wait(lock);
            }
        }
        Finished done = std::move(results_.front());
        results_.pop_front();
        return done;
    }

private:
    struct Waiting {
        int job = 0;
        std::function<QList<QByteArray>()> work;
    };

    // Runs the first waiting job, if any is left.
    void runOne() {
        Waiting mine;
        {
            std::lock_guard lock(mutex_);
            if (waiting_.empty()) return;
            mine = std::move(waiting_.front());
            waiting_.pop_front();
        }
        Finished done;
        done.job = mine.job;
        // The work runs without the lock. An exception is kept in the result and thrown again by
        // _buildPdf on its own thread, so a failed job still counts as finished and next does not
        // wait for it forever.
        try {
            done.pictures = mine.work();
        } catch (...) {
            done.error = std::current_exception();
        }
        std::lock_guard lock(mutex_);
        results_.push_back(std::move(done));
        ready_.notify_all();
    }

    QThreadPool* pool_;
    bool seated_ = false;
    std::mutex mutex_;
    std::condition_variable ready_;
    std::deque<Waiting> waiting_;
    std::deque<Finished> results_;
    int tasks_ = 0;  // pool tasks not yet ended
};

}  // namespace

// Copy k, counted from 0, shows variant k % V + 1 and, in a titled run, carries titles[k]. V must
// be at least 1, as it is in the requests PdfDialog makes. Failures leave as exceptions, so the
// caller gets a complete build or none.
PdfBuild _buildPdf(const VariantPlan& plan, const PdfRequest& request, const QDateTime& now,
                   const QSet<int>& used, const VariantPictures& variantPictures,
                   const std::function<void(const QString&)>& progress) {
    const auto say = [&](const QString& text) {
        if (progress) progress(text);
    };
    const bool test = plan._isTest();
    const bool match = plan._match();
    // A matching run where all pupils get the same paper has no titles; neither has a plan that is
    // no test and no match. Then used is not looked at and the pages are made without a Titul
    // line.
    const bool titled = test || (match && !request.same);
    const int P = request.pupils, V = request.variants;
    const int n = int(plan.reactions().size());
    PdfBuild build;
    if (titled) {
        // Before anything is drawn: never a copy without a Titul.
        if (const auto shortage = titlesShortage(P, used))
            throw std::runtime_error(shortage->toStdString());
        ZmRandom random;
        build.titles = assignTitles4(P, random, used);
    }
    _fillPlanCaches(plan, V);

    // The sheets after the copies, each a value of its own for the workers.
    QList<std::function<QList<QByteArray>()>> sheets;
    MatchData first;
    double labelWidth = 0;
    if (match) {
        first = _matchData(plan, 1);
        labelWidth = matchLabelColMm(first.substances, titled);
        const QList<MatchChunk> chunks = matchChunks(
            int(first.substances.size()), int(first.letters.size()), titled, true, labelWidth);
        if (const auto problem = matchPagesProblem(chunks.size()))
            throw std::runtime_error(problem->toStdString());
        for (int k = 0; k < chunks.size(); ++k) {
            const MatchSheetPage sheet(first.substances, first.letters, chunks[k], k + 1,
                                       int(chunks.size()), titled, labelWidth, 595);
            sheets.append([sheet] {
                return QList<QByteArray>{capturePng([&](QPainter& p) { sheet.paint(p); },
                                                    QSizeF(595, kMatchSheetHeight))};
            });
        }
    }
    if (test) {
        AnswerSheetPage sheet(n, request.sheetsPerPage, 595, kPrintPageHeight);
        sheet.optionCount = 4;
        sheet.titleDigits = 4;
        sheet.idDigits = 4;
        sheets.append([sheet] {
            return QList<QByteArray>{
                capturePng([&](QPainter& p) { sheet.paint(p); }, QSizeF(595, kPrintPageHeight))};
        });
    }
    // The record is worked out on a copy while the workers read `plan`.
    const VariantPlan own = plan;

    // Every picture is drawn and encoded on the pool and goes into the
    // document as soon as it is done (its PNG bytes are dropped there), and
    // so do the pages of every copy that shows it; the pages are put in
    // copy order at the end.
    PdfDocument pdf;
    // Page numbers by copy and image numbers by sheet. Results arrive in any order, so each goes
    // to its own place here and the order of the document is settled after the loop.
    QList<QList<int>> copyPages(P);
    QList<int> sheetImages(sheets.size(), -1);
    StoredTest stored;
    {
        // The inner block ends the jobs' life before the PDF is put together. If anything below
        // throws, the destructor first waits for the running jobs, which hold a reference to
        // variantPictures.
        PictureJobs jobs;
        // The variants (the longest jobs) first, the sheets fill in after.
        for (int v = 1; v <= V; ++v)
            jobs.start(v - 1, [&variantPictures, v] { return variantPictures(v); });
        // Job numbers run on from the variants: with V = 4, jobs 0 to 3 are variants 1 to 4 and
        // job 4 is the first sheet. The loop below tells them apart by done.job >= V.
        for (int k = 0; k < sheets.size(); ++k) jobs.start(V + k, sheets[k]);

        stored.id = QString::number(now.toMSecsSinceEpoch());
        stored.created = StoredTime{now, 0};
        stored.id4 = true;
        if (match) {
            // The rows are the same for every variant: only the keys differ.
            const MatchRows rows = matchRows(own);
            OrderedMap<int, MatchVariant> entries;
            for (int v = 1; v <= V; ++v) {
                QList<int> key;
                if (v == 1)
                    key = first.key;
                else
                    matchColumns(own, v, rows, nullptr, key);
                stored.keys.insert(v, key);
                entries.insert(
                    v, MatchVariant{first.letters, int(first.substances.size()), labelWidth});
            }
            stored.match = entries;
        }
        if (test) {
            const TestPlan* key = own._test();
            for (int v = 1; v <= V; ++v) {
                // One entry for each place in the variant, in its own order. A reaction that asks
                // nothing gets -1 instead of being skipped, so row[j] still belongs to place j +
                // 1.
                QList<int> row;
                for (int j = 0; j < n; ++j) {
                    const int r = own._ri(v, j);
                    row.append(key->asks(r) ? key->correct(r, v) : -1);
                }
                stored.keys.insert(v, row);
            }
        }
        // The same k % V rule as in the page loop below, where job j serves the copies j, j + V
        // and so on. With P = 5 and V = 2 the variants are 1, 2, 1, 2, 1; if the two loops
        // differed, a title would lead to the key of another variant.
        if (titled)
            for (int k = 0; k < P; ++k)
                stored.titles.insert(QString::number(build.titles[k]), k % V + 1);

        int variantsIn = 0;
        qsizetype sheetsIn = 0;
        while (variantsIn < V || sheetsIn < sheets.size()) {
            PictureJobs::Finished done = jobs.next();
            if (done.error) std::rethrow_exception(done.error);
            if (done.job >= V) {
                const QByteArray png = done.pictures.value(0);
                if (png.isEmpty()) throw std::runtime_error("javoblar varaqasi chizilmadi");
                sheetImages[done.job - V] = pdf.addImage(png);
                ++sheetsIn;
                continue;
            }
            if (done.pictures.isEmpty()) throw std::runtime_error("savol listi chizilmadi");
            for (const QByteArray& png : done.pictures)
                if (png.isEmpty()) throw std::runtime_error("savol listi chizilmadi");
            // A picture is stored once and its number reused: 30 copies of 4 variants with 2 pages
            // each need 8 images but 60 pages. Each copy has pages of its own because the Titul
            // differs.
            QList<int> ids;
            for (QByteArray& png : done.pictures) {
                ids.append(pdf.addImage(png));
                png = QByteArray();
            }
            for (int k = done.job; k < P; k += V) {
                const QString titul = titled ? QString::number(build.titles[k]) : QString();
                for (int id : ids) copyPages[k].append(pdf.makePage(id, false, titul));
            }
            ++variantsIn;
            say(variantProgressText(variantsIn, V));
            if (variantsIn == V && sheetsIn < sheets.size())
                say(QStringLiteral("Javoblar varaqasi tayyorlanmoqda..."));
        }
    }
    releaseCaptureBuffers();  // the pictures are done: room for the file
    say(QStringLiteral("PDF yig'ilmoqda..."));
    // Pages were made in the order the variants finished; appending them copy by copy gives the
    // printed order, with the sheets after the last copy.
    for (const QList<int>& pages : copyPages)
        for (int page : pages) pdf.appendPage(page);
    // The matching sheets on landscape pages, the answer sheet on a portrait one.
    for (int id : sheetImages) pdf.addPage(id, match);
    build.pages = pdf.pageCount();
    build.bytes = pdf.bytes();
    stored.name = match ? QStringLiteral("Moslash ") + testName(now).mid(5) : testName(now);
    if (test || match) build.test = stored;
    return build;
}

PdfBuild _assemblePdf(const VariantPlan& plan, const QList<QList<QByteArray>>& pages,
                      const PdfRequest& request, const QDateTime& now, const QSet<int>& used,
                      const std::function<void(const QString&)>& progress) {
    return _buildPdf(
        plan, request, now, used, [&pages](int v) { return pages.value(v - 1); }, progress);
}

PdfBuild _renderPdf(const VariantPlan& plan, const PageSettings& settings,
                    const PdfRequest& request, const QDateTime& now, const QSet<int>& used,
                    const std::function<void(const QString&)>& progress) {
    // The references stay good because _buildPdf neither returns nor throws before its last job
    // has ended.
    return _buildPdf(
        plan, request, now, used,
        [&plan, &settings](int v) { return _renderVariant(plan, settings, v); }, progress);
}

// ---------------------------------------------------------------------------

PdfDialog::PdfDialog(AppDialog* dialog, bool asTest, bool asMatch, QWidget* parent)
    : QWidget(parent), dialog_(dialog), asTest_(asTest), asMatch_(asMatch) {
    // Which widgets exist depends on the mode: a matching dialog has the two chips and the note
    // but no variants field, a test dialog adds the sheet chips. refresh and _submit look at
    // asMatch_ before they touch these pointers, and must go on doing so.
    setObjectName(QStringLiteral("pdf_dialog"));
    auto* box = new ZmDialogBox(QStringLiteral("PDF qilish"), QString());
    box->setFixedWidth(kDialogWidth);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(box);
    QVBoxLayout* body = box->body();
    // Each number field has its caption above it: the prefilled number
    // would hide a caption given only as the field's placeholder.
    pupils_ =
        _f(QStringLiteral("Nechta o'quvchiga"), QStringLiteral("pdf_pupils"), QStringLiteral("30"));
    pupilsLabel_ = fieldCaption(QStringLiteral("Nechta o'quvchiga"), pupils_,
                                QStringLiteral("pdf_pupils_label"));
    body->addWidget(pupilsLabel_);
    body->addWidget(pupils_);
    if (asMatch_) {
        // The chips flow onto a second line rather than cut their texts.
        auto* chips = new QWidget;
        auto* row = new FlowLayout(chips, 8, 8);
        diff_ = new QPushButton(QStringLiteral("Hammaga har xil"));
        diff_->setObjectName(QStringLiteral("pdf_diff"));
        sameChip_ = new QPushButton(QStringLiteral("Hammaga bir xil"));
        sameChip_->setObjectName(QStringLiteral("pdf_same"));
        for (QPushButton* chip : {diff_, sameChip_}) {
            makeChoiceChip(chip);
            row->addWidget(chip);
        }
        connect(diff_, &QPushButton::clicked, this, [this] {
            same_ = false;
            refresh();
        });
        connect(sameChip_, &QPushButton::clicked, this, [this] {
            same_ = true;
            refresh();
        });
        body->addWidget(chips);
        sameNote_ = new QLabel;
        sameNote_->setTextFormat(Qt::PlainText);
        sameNote_->setWordWrap(true);
        QFont font = sameNote_->font();
        font.setPixelSize(12);
        sameNote_->setFont(font);
        body->addWidget(sameNote_);
    } else {
        variants_ = _f(QStringLiteral("Nechta variant"), QStringLiteral("pdf_variants"),
                       QStringLiteral("4"));
        body->addWidget(fieldCaption(QStringLiteral("Nechta variant"), variants_,
                                     QStringLiteral("pdf_variants_label")));
        body->addWidget(variants_);
    }
    if (asTest_) {
        auto* heading = new QLabel(QStringLiteral("1 ta listga nechta javoblar varaqasi"));
        heading->setObjectName(QStringLiteral("pdf_sheets_heading"));
        heading->setTextFormat(Qt::PlainText);
        heading->setWordWrap(true);
        QFont font = heading->font();
        font.setWeight(QFont::DemiBold);
        heading->setFont(font);
        body->addWidget(heading);
        auto* chips = new QWidget;
        auto* row = new FlowLayout(chips, 8, 8);
        for (int n : {1, 2, 4}) {
            auto* chip = new QPushButton(QString::number(n) + QStringLiteral(" ta"));
            // The number is part of the object name, and refresh finds the chosen chip by
            // comparing names; the two formats must stay equal.
            chip->setObjectName(QStringLiteral("sheets_%1").arg(n));
            makeChoiceChip(chip);
            connect(chip, &QPushButton::clicked, this, [this, n] {
                sheets_ = n;
                refresh();
            });
            row->addWidget(chip);
            sheetChips_.append(chip);
        }
        body->addWidget(chips);
    }
    error_label_ = new QLabel;
    error_label_->setObjectName(QStringLiteral("pdf_error"));
    error_label_->setTextFormat(Qt::PlainText);
    error_label_->setWordWrap(true);
    error_label_->setStyleSheet(QStringLiteral("color:#D32F2F;"));
    body->addWidget(error_label_);
    box->addAction(
        QStringLiteral("Bekor qilish"), false, [this] { dialog_->close(); },
        QStringLiteral("pdf_cancel"));
    box->addAction(
        QStringLiteral("PDF qilish"), true, [this] { _submit(); }, QStringLiteral("pdf_go"));
    refresh();
}

QLineEdit* PdfDialog::_f(const QString& label, const QString& key, const QString& text) {
    auto* field = new QLineEdit(text);
    field->setObjectName(key);
    field->setPlaceholderText(label);
    field->setToolTip(label);
    // The pattern lets an empty field and a digit run of any length through. toInt answers 0 for
    // an empty text and for a number too large for int, so the range check in _submit turns both
    // away with its message.
    field->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), field));
    field->setInputMethodHints(Qt::ImhDigitsOnly);
    connect(field, &QLineEdit::returnPressed, this, [this] { _submit(); });
    return field;
}

// Has to run after a change of same_, sheets_ or error_, since the widgets take those values over
// here. The pupils field and its caption vanish together for one common copy, and relayout lets
// the dialog follow its new content.
void PdfDialog::refresh() {
    for (QPushButton* chip : sheetChips_)
        chip->setChecked(chip->objectName() == QStringLiteral("sheets_%1").arg(sheets_));
    if (asMatch_) {
        diff_->setChecked(!same_);
        sameChip_->setChecked(same_);
        pupils_->setVisible(!same_);
        pupilsLabel_->setVisible(!same_);
        sameNote_->setText(
            same_ ? QStringLiteral("Bitta nusxa: savol listlari va javoblar varaqasi bitta, Titul "
                                   "bo'yalmaydi. Chop etishda nusxa sonini ko'paytirasiz.")
                  : QStringLiteral("Zanjirlar hammaga bir xil, tartibi har xil. Javoblar varaqasi "
                                   "bitta (oxirida): Titul va ID ni o'quvchi bo'yaydi."));
    }
    error_label_->setText(error_);
    error_label_->setVisible(!error_.isEmpty());
    if (dialog_) dialog_->relayout();
}

// The number of variants depends on the mode: typed in for an ordinary run, one for a common
// matching copy, one for each pupil otherwise. On a number out of range the dialog stays open and
// shows the message.
void PdfDialog::_submit() {
    const int pupils = pupils_->text().trimmed().toInt();
    if (!asMatch_) {
        const int variants = variants_->text().trimmed().toInt();
        if (pupils < 1 || pupils > 500 || variants < 1 || variants > 50) {
            error_ = QStringLiteral("O'quvchi 1–500, variant 1–50 oralig'ida bo'lsin");
            refresh();
            return;
        }
        // Variants beyond the number of pupils would be drawn and shown by no copy, so 3 pupils
        // and 4 variants become 3 variants.
        dialog_->close(
            QVariant::fromValue(PdfRequest{pupils, std::min(variants, pupils), sheets_, false}));
        return;
    }
    if (same_) {
        dialog_->close(QVariant::fromValue(PdfRequest{1, 1, 1, true}));
        return;
    }
    if (pupils < 1 || pupils > 500) {
        error_ = QStringLiteral("O'quvchi 1–500 oralig'ida bo'lsin");
        refresh();
        return;
    }
    dialog_->close(QVariant::fromValue(PdfRequest{pupils, pupils, 1, false}));
}

// --- the screen's side ------------------------------------------------------

namespace {

// A text that takes the room of the longest of the texts it will show, so
// that a longer one later is not cut by the box sized for the first.
class ProgressText : public QLabel {
public:
    ProgressText(const QString& text, QStringList texts) : QLabel(text), texts_(std::move(texts)) {
        setTextFormat(Qt::PlainText);
    }
    // Widens the label to the longest text in the current font; minimumSizeHint repeats the value
    // so that a layout is not told it may go below that.
    QSize sizeHint() const override {
        QSize size = QLabel::sizeHint();
        const QFontMetrics metrics(font());
        for (const QString& t : texts_)
            size.setWidth(std::max(size.width(), metrics.horizontalAdvance(t) + 2 * margin() + 2));
        return size;
    }
    QSize minimumSizeHint() const override { return sizeHint(); }

private:
    QStringList texts_;
};

// Every text the progress of a run of V variants shows.
QStringList progressTexts(int variants) {
    // Has to list each text that _buildPdf passes to say, besides the one shown at the start; a
    // longer text missing here could be cut in the dialog.
    QStringList texts{QStringLiteral("Tayyorlanmoqda..."),
                      QStringLiteral("Javoblar varaqasi tayyorlanmoqda..."),
                      QStringLiteral("PDF yig'ilmoqda...")};
    for (int v = 1; v <= variants; ++v) texts.append(variantProgressText(v, variants));
    return texts;
}

// A dialog with a turning spinner beside its text that neither a tap outside
// nor Escape closes.
AppDialog* showProgress(QWidget* context, QPointer<QLabel>* text, int variants) {
    // The builder stores the label through text, which must still exist when it runs. _makePdf
    // then copies that pointer into its tell function, so the label has to be there by then.
    auto builder = [text, variants](AppDialog*) -> QWidget* {
        auto* box = new ZmDialogBox(QString(), QString());
        box->setObjectName(QStringLiteral("pdf_progress"));
        auto* row = new QHBoxLayout;
        row->setSpacing(14);
        auto* spinner = new ZmSpinner(box, 24);
        spinner->setObjectName(QStringLiteral("pdf_progress_spinner"));
        row->addWidget(spinner, 0, Qt::AlignVCenter);
        auto* label =
            new ProgressText(QStringLiteral("Tayyorlanmoqda..."), progressTexts(variants));
        label->setObjectName(QStringLiteral("pdf_progress_text"));
        row->addWidget(label, 1, Qt::AlignVCenter);
        box->body()->addLayout(row);
        *text = label;
        return box;
    };
    return openAppDialog(builder, context, false);
}

}  // namespace

// Turns away plans that cannot give a sheet before asking anything: matching needs at least one
// letter in variant 1, a test at least one question and at most 120 reactions. busy is looked at
// again in _makePdf, since the dialog is awaited in between.
QCoro::Task<> GenScreen::_openPdfDialog() {
    if (state_.busy) co_return;
    const bool match = plan_._match(), test = plan_._isTest();
    if (match && _matchData(plan_, 1).letters.isEmpty()) {
        showSnackBar(this, QStringLiteral("Moslash uchun noma'lum moddali zanjir topilmadi"));
        co_return;
    }
    if (test) {
        const qsizetype n = plan_.reactions().size();
        if (n > 120) {
            showSnackBar(this, QStringLiteral("Test uchun ko'pi bilan 120 ta zelmoran bo'lishi "
                                              "mumkin (hozir %1 ta)")
                                   .arg(n));
            co_return;
        }
        if (!plan_._test() || plan_._test()->questionCount() == 0) {
            showSnackBar(this, QStringLiteral("Test uchun noma'lum moddali zanjir topilmadi"));
            co_return;
        }
    }
    QPointer<GenScreen> self(this);
    auto builder = [test, match](AppDialog* dialog) -> QWidget* {
        return new PdfDialog(dialog, test, match);
    };
    QCoro::Task<std::optional<PdfRequest>> ask = showAppDialog<PdfRequest>(builder, this);
    const std::optional<PdfRequest> request = co_await std::move(ask);
    // The screen can be destroyed while the dialog is open; self is then null and no member may be
    // touched.
    if (!self || !request) co_return;
    co_await _makePdf(*request);
}

QCoro::Task<> GenScreen::_makePdf(PdfRequest request) {
    if (state_.busy) co_return;
    QPointer<GenScreen> self(this);
    // Set before the first co_await, so no second call can slip past the check above. The early
    // returns below leave it set because they are taken when the screen itself is gone; the other
    // ways, caught failures included, reach the reset at the end.
    state_.busy = true;
    QPointer<QLabel> text;
    QPointer<AppDialog> progress = showProgress(this, &text, request.variants);
    QString message;
    try {
        // A value snapshot: the workers never touch the screen.
        const VariantPlan plan = plan_;
        const PageSettings settings = state_.page;
        const QSet<int> used = plan._isTest() || plan._match() ? usedTitles() : QSet<int>{};
        const QDateTime now = QDateTime::currentDateTime();
        // The texts come from the run's thread and are shown on the UI thread.
        const std::function<void(const QString&)> tell = [text](const QString& message) {
            // Queued calls keep their order, so the texts appear as they were sent. The QPointer
            // is tested on the UI thread when the call arrives, as the label may be gone by then.
            QMetaObject::invokeMethod(
                qApp,
                [text, message] {
                    if (text) text->setText(message);
                },
                Qt::QueuedConnection);
        };
        struct Outcome {
            PdfBuild build;
            std::optional<QString> error;
        };
        // Exceptions are turned into a value on the worker and thrown again as UserError after the
        // co_await, so the message is kept and failures of the run and of saving end in the same
        // handlers.
        QFuture<Outcome> making = QtConcurrent::run([plan, settings, request, now, used, tell] {
            Outcome outcome;
            try {
                outcome.build = _renderPdf(plan, settings, request, now, used, tell);
            } catch (const UserError& e) {
                outcome.error = e.message();
            } catch (const std::exception& e) {
                outcome.error = QString::fromUtf8(e.what());
            }
            return outcome;
        });
        const Outcome outcome = co_await making;
        if (!self) co_return;
        if (outcome.error) throw UserError(*outcome.error);
        const PdfBuild& build = outcome.build;
        if (progress) progress->close();
        QCoro::Task<std::optional<QString>> saving = saveBytes(
            build.bytes, QStringLiteral("pdf"),
            memorize_ ? QStringLiteral("yod_olish.pdf") : QStringLiteral("zelmoran_tuzish.pdf"),
            QStringLiteral("PDF saqlash"));
        const std::optional<QString> path = co_await std::move(saving);
        if (!self) co_return;
        // Without a path nothing was saved: no message is shown and the test is not stored, so its
        // titles stay free for the next run.
        if (path) {
            message = QStringLiteral("Saqlandi: ") + *path;
            if (build.test) {
                TestStore::put(*build.test);
                if (plan._isTest())
                    message += QStringLiteral("\nJavoblar varaqasi — oxirgi listda");
            }
            // Opening is best effort: the file and the test are there either way.
            platform::openSavedFile(*path);
        }
    } catch (const UserError& e) {
        message = QStringLiteral("Xatolik: ") + e.message();
    } catch (const std::exception& e) {
        message = QStringLiteral("Xatolik: ") + QString::fromUtf8(e.what());
    }
    if (progress) progress->close();
    if (!self) co_return;
    state_.busy = false;
    if (!message.isEmpty()) showSnackBar(this, message);
}

// The dialog's bool chooses the format: true is Word, false is PDF, and no value leaves without
// saving. The PDF is one copy of one variant, made without further questions.
QCoro::Task<> GenScreen::_openSaveDialog() {
    if (state_.busy) co_return;
    QPointer<GenScreen> self(this);
    QCoro::Task<std::optional<bool>> ask = showAppDialog<bool>(
        [](AppDialog* dialog) -> QWidget* {
            auto* box = new ZmDialogBox(QStringLiteral("Qaysi formatda saqlansin?"), QString());
            box->setObjectName(QStringLiteral("save_format"));
            box->addAction(
                QStringLiteral("Bekor qilish"), false, [dialog] { dialog->close(); },
                QStringLiteral("save_cancel"));
            box->addAction(
                QStringLiteral("Word"), false, [dialog] { dialog->close(QVariant(true)); },
                QStringLiteral("save_word"));
            box->addAction(
                QStringLiteral("PDF"), true, [dialog] { dialog->close(QVariant(false)); },
                QStringLiteral("save_pdf"));
            return box;
        },
        this);
    const std::optional<bool> word = co_await std::move(ask);
    if (!self || !word) co_return;
    if (*word)
        co_await _makeWord();
    else
        co_await _makePdf(PdfRequest{1, 1, 1, false});
}

// Follows the course of _makePdf with a snack bar in place of the progress dialog, a single
// variant and no stored test.
QCoro::Task<> GenScreen::_makeWord() {
    if (state_.busy) co_return;
    QPointer<GenScreen> self(this);
    state_.busy = true;
    showSnackBar(this, QStringLiteral("Word tayyorlanmoqda..."));
    QString message;
    try {
        const VariantPlan plan = plan_;
        const PageSettings settings = state_.page;
        QFuture<QList<QList<QByteArray>>> rendering =
            QtConcurrent::run([plan, settings] { return _renderVariants(plan, settings, 1); });
        const QList<QList<QByteArray>> pages = co_await rendering;
        if (!self) co_return;
        QList<QByteArray> pictures;
        // value(0) is variant 1, the one asked for. Empty pictures are left out here, whereas
        // _buildPdf stops with an error at one.
        for (const QByteArray& png : pages.value(0))
            if (!png.isEmpty()) pictures.append(png);
        QCoro::Task<std::optional<QString>> saving =
            saveBytes(docxFromPages(pictures), QStringLiteral("docx"),
                      QStringLiteral("yod_olish.docx"), QStringLiteral("Word saqlash"));
        const std::optional<QString> path = co_await std::move(saving);
        if (!self) co_return;
        if (path) {
            platform::openSavedFile(*path);
            message = QStringLiteral("Saqlandi: ") + *path;
        }
    } catch (const UserError& e) {
        message = QStringLiteral("Xatolik: ") + e.message();
    } catch (const std::exception& e) {
        message = QStringLiteral("Xatolik: ") + QString::fromUtf8(e.what());
    }
    if (!self) co_return;
    state_.busy = false;
    if (!message.isEmpty()) showSnackBar(this, message);
}

}  // namespace zm
