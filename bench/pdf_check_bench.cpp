// Checking a class from one scanned PDF of 2,000 pages on the PDF check
// screen, as the teacher does it: every page rendered by Qt Pdf, read,
// graded against its Titul's key, stored in the test and listed. Each page
// is a different pupil (Titul 0001 … 2000), so the test's results and the
// screen's rows grow with every page.
//
// The pages are 120-question sheets scanned at 150 dpi: one picture of the
// filled answers shared by every page and, over it, the four rows of the
// Titul grid, each a small picture of that row with one digit marked (forty
// pictures in all), so the file stays small while every page carries its
// own number.
//
// /200 is a short run of the same; /2000 the class. Counters: the mean time per page of the first
// and of the last hundred pages (from one page's render to the next one's), `growth` their quotient
// (goal: at most 1.2), and `ui_stall_ms`, the longest time the user interface's event loop went
// without turning during the run (a frame is 16.7 ms), with `ui_stall_page`, the pages done when it
// happened, and `ui_busy_ms`, the most processor time the interface thread spent in its own code
// between two turns, `ui_kernel_ms` the same in the kernel for it (page faults, file writes); on a
// loaded machine the clock also counts the time the thread waited for a processor.

#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QMutex>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <QTimer>

#include "app/check/pdf_check_screen.h"
#include "app/check/pdf_pages.h"
#include "app/stores/test_store.h"
#include "app/theme/app_fonts.h"
#include "bench/scratch_data_main.h"
#include "tests/app/omr/sheet_simulation.h"

using namespace zm;

namespace {

constexpr double kDpi = 150;
constexpr int kQuestions = 120;
const QString kTestId = QStringLiteral("1700000000001");

QList<int> keyOf(int variant) {
    QList<int> key;
    for (int i = 0; i < kQuestions; ++i) key << (i * (variant + 1) + variant) % 4;
    return key;
}

// The filled answers without a Titul, and for each digit the sheet with that
// digit marked in every row of the Titul grid.
struct Sheets {
    QImage answers;
    QList<QImage> digits;  // by digit
    QList<QRect> rows;     // the Titul grid's rows, in pixels, by position
};

Sheets sheets() {
    const SheetGeometry g(kQuestions, 4);
    Sheets s;
    s.answers = test::printedSheet(kQuestions, kDpi);
    test::fillSheet(s.answers, kDpi, g, {}, {}, keyOf(1), 5);
    const double px = kDpi / 25.4;
    const double r = g.titleBubbleRadiusMm + 0.6;
    for (int p = 0; p < 4; ++p) {
        double x0 = 1e9, x1 = -1e9, y = 0;
        for (const TitleDigitPoint& point : g.titlePoints)
            if (point.position == p)
                x0 = std::min(x0, point.x), x1 = std::max(x1, point.x), y = point.y;
        s.rows << QRectF((x0 - r) * px, (y - r) * px, (x1 - x0 + 2 * r) * px, 2 * r * px)
                      .toAlignedRect();
    }
    for (int d = 0; d < 10; ++d) {
        QImage digit = test::printedSheet(kQuestions, kDpi);
        test::fillSheet(digit, kDpi, g, QString(4, QChar(u'0' + d)), {}, {}, 11 + d);
        s.digits << digit;
    }
    return s;
}

// The scanned class: page k carries the Titul k.
const QByteArray& classPdf(int pages) {
    static QByteArray bytes;
    static int made = 0;
    if (made == pages) return bytes;
    const Sheets s = sheets();
    QList<QList<QImage>> patches(4);
    for (int p = 0; p < 4; ++p)
        for (int d = 0; d < 10; ++d) patches[p] << s.digits[d].copy(s.rows[p]);
    bytes.clear();
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    writer.setResolution(int(kDpi));
    QPainter painter(&writer);
    const QRect page(0, 0, painter.device()->width(), painter.device()->height());
    const double fit = double(page.width()) / s.answers.width();
    for (int k = 1; k <= pages; ++k) {
        if (k > 1) writer.newPage();
        painter.drawImage(QRectF(0, 0, s.answers.width() * fit, s.answers.height() * fit),
                          s.answers);
        const QString titul = QStringLiteral("%1").arg(k, 4, 10, QChar(u'0'));
        for (int p = 0; p < 4; ++p) {
            const QRect at = s.rows[p];
            painter.drawImage(
                QRectF(at.x() * fit, at.y() * fit, at.width() * fit, at.height() * fit),
                patches[p][titul[p].digitValue()]);
        }
    }
    painter.end();
    made = pages;
    return bytes;
}

StoredTest classTest(int pages) {
    StoredTest t;
    t.id = kTestId;
    t.created = StoredTime::now();
    t.name = QStringLiteral("Kimyo 11-sinf, yillik");
    t.keys.insert(1, keyOf(1));
    t.keys.insert(2, keyOf(2));
    for (int k = 1; k <= pages; ++k)
        t.titles.insert(QStringLiteral("%1").arg(k, 4, 10, QChar(u'0')), (k - 1) % 2 + 1);
    t.id4 = true;
    return t;
}

// The calling thread's processor time in its own code and in the kernel.
std::pair<qint64, qint64> threadCpuNs() {
    rusage u{};
    getrusage(RUSAGE_THREAD, &u);
    const auto ns = [](const timeval& t) {
        return qint64(t.tv_sec) * 1000000000 + t.tv_usec * 1000;
    };
    return {ns(u.ru_utime), ns(u.ru_stime)};
}

// The peak resident memory of the process so far, in MB.
double peakMb() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024;
    return 0;
}

// Qt Pdf's pages, with the moment each page's first render began.
struct Moments {
    QMutex mutex;
    QElapsedTimer clock;
    QList<qint64> pageStarts;
};

class TimedPages : public PdfPages {
public:
    explicit TimedPages(Moments* m) : real_(makeQtPdfPages()), m_(m) {}
    int open(const QByteArray& bytes) override { return real_->open(bytes); }
    std::optional<QByteArray> render(int page, int longSide) override {
        {
            QMutexLocker lock(&m_->mutex);
            if (page == m_->pageStarts.size()) m_->pageStarts << m_->clock.nsecsElapsed();
        }
        return real_->render(page, longSide);
    }

private:
    std::unique_ptr<PdfPages> real_;
    Moments* m_;
};

void BM_PdfCheckClass(benchmark::State& state) {
    const int pages = int(state.range(0));
    const QByteArray& pdf = classPdf(pages);
    double first = 0, last = 0, stall = 0;
    int stallPage = 0;
    double busy = 0, kernel = 0;
    int good = 0;
    for (auto _ : state) {
        QFile::remove(TestStore::_file());
        TestStore::put(classTest(pages));
        Moments moments;
        setPdfPagesFactory([&moments] { return std::make_unique<TimedPages>(&moments); });
        PdfCheckScreen screen(kTestId);
        screen.resize(1280, 800);
        screen.show();
        QApplication::processEvents();

        // The longest the event loop went without turning.
        // The longest the event loop went without turning, on the clock and
        // in the user interface thread's own processor time (which a busy
        // machine's other programs do not stretch).
        QElapsedTimer sinceTick;
        qint64 longest = 0, longestBusy = 0, longestKernel = 0;
        std::pair<qint64, qint64> lastCpu = threadCpuNs();
        int longestAt = 0;
        QTimer tick;
        tick.setInterval(1);
        QObject::connect(&tick, &QTimer::timeout, [&] {
            const std::pair<qint64, qint64> cpu = threadCpuNs();
            longestBusy = std::max(longestBusy, cpu.first - lastCpu.first);
            longestKernel = std::max(longestKernel, cpu.second - lastCpu.second);
            lastCpu = cpu;
            if (sinceTick.nsecsElapsed() > longest) {
                longest = sinceTick.nsecsElapsed();
                longestAt = screen.pagesDone();
            }
            sinceTick.restart();
        });
        QEventLoop loop;
        QObject::connect(&screen, &PdfCheckScreen::runEnded, &loop, &QEventLoop::quit);
        moments.clock.start();
        sinceTick.start();
        tick.start();
        screen._run(pdf, QStringLiteral("11-sinf.pdf"));
        loop.exec();
        tick.stop();
        const qint64 end = moments.clock.nsecsElapsed();
        setPdfPagesFactory({});

        QList<qint64> starts = moments.pageStarts;
        starts << end;
        const int n = int(starts.size()) - 1;
        const int span = std::min(100, n / 2);
        first = double(starts[span] - starts[0]) / span / 1e6;
        last = double(starts[n] - starts[n - span]) / span / 1e6;
        stall = double(longest) / 1e6;
        stallPage = longestAt;
        busy = double(longestBusy) / 1e6;
        kernel = double(longestKernel) / 1e6;
        good = int(std::count_if(screen.rows().begin(), screen.rows().end(),
                                 [](const CheckRow& r) { return !r.error; }));
        state.SetIterationTime(double(end) / 1e9);
    }
    state.counters["pages"] = pages;
    state.counters["read"] = good;
    state.counters["first100_ms"] = first;
    state.counters["last100_ms"] = last;
    state.counters["growth"] = first > 0 ? last / first : 0;
    state.counters["ui_stall_ms"] = stall;
    state.counters["ui_stall_page"] = stallPage;
    state.counters["ui_busy_ms"] = busy;
    state.counters["ui_kernel_ms"] = kernel;
    state.counters["pdf_MB"] = double(pdf.size()) / (1 << 20);
    state.counters["peak_MB"] = peakMb();
}
BENCHMARK(BM_PdfCheckClass)
    ->Arg(200)
    ->Arg(2000)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("ZM_REDUCED_MOTION", "1");
    QTemporaryDir scratch;
    qputenv("APPDATA", scratch.path().toLocal8Bit());
    QApplication app(argc, argv);
    registerAppFonts();
    return bench::runBenchmarks(argc, argv);
}
