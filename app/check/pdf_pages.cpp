#include "app/check/pdf_pages.h"

#include <QCoreApplication>
#include <QLibrary>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <mutex>

#include "app/utils/completer.h"
#include "app/utils/user_error.h"
#include "platform/engine.h"

namespace zm {

namespace {

// The Qt Pdf side, loaded with the first document: Qt Pdf and its renderer
// stay out of the start-up.
using PdfModuleEntry = PdfPages* (*)();

struct PdfModule {
    std::once_flag once;
    QLibrary library{platform::moduleLibraryPath(QStringLiteral("zm_pdf"))};
    PdfModuleEntry entry = nullptr;
};

PdfModule& pdfModule() {
    static PdfModule module;
    return module;
}

// Stands in for the document when the module cannot be loaded: every open
// says so.
class MissingPdfPages : public PdfPages {
public:
    int open(const QByteArray&) override { throw UserError(QString::fromUtf8(kPdfModuleMissing)); }
    std::optional<QByteArray> render(int, int) override { return std::nullopt; }
};

std::mutex factoryMutex;
PdfPagesFactory& factorySlot() {
    static PdfPagesFactory f;
    return f;
}

std::unique_ptr<PdfPages> makePages() {
    PdfPagesFactory f;
    {
        std::lock_guard lock(factoryMutex);
        f = factorySlot();
    }
    return f ? f() : makeQtPdfPages();
}

}  // namespace

std::unique_ptr<PdfPages> makeQtPdfPages() {
    PdfModule& m = pdfModule();
    std::call_once(m.once, [&m] {
        if (m.library.load())
            m.entry = reinterpret_cast<PdfModuleEntry>(m.library.resolve(kPdfModuleEntry));
        if (!m.entry) qWarning("%s (%s)", kPdfModuleMissing, qPrintable(m.library.errorString()));
    });
    if (PdfPages* pages = m.entry ? m.entry() : nullptr) return std::unique_ptr<PdfPages>(pages);
    return std::make_unique<MissingPdfPages>();
}

void setPdfPagesFactory(PdfPagesFactory factory) {
    std::lock_guard lock(factoryMutex);
    factorySlot() = std::move(factory);
}

struct PdfWorker::State {
    QThread thread;
    QObject* inThread = nullptr;      // lives on the thread
    std::unique_ptr<PdfPages> pages;  // touched on the thread only

    // Runs `job` on the thread; its answer comes back on the UI thread.
    template <typename T>
    QCoro::Task<T> call(std::function<T(State&)> job, std::shared_ptr<State> self) {
        Completer<std::pair<std::optional<T>, QString>> done;
        QObject* home = QCoreApplication::instance();
        QMetaObject::invokeMethod(inThread, [self, job, done, home] {
            std::pair<std::optional<T>, QString> answer;
            try {
                if (!self->pages) self->pages = makePages();
                answer.first.emplace(job(*self));
            } catch (const UserError& e) {
                answer.second = e.message();
            } catch (const std::exception& e) {
                answer.second = QString::fromUtf8(e.what());
            }
            QMetaObject::invokeMethod(
                home, [done, answer] { done.complete(answer); }, Qt::QueuedConnection);
        });
        std::pair<std::optional<T>, QString> answer = co_await done;
        if (!answer.first) throw UserError(answer.second);
        co_return std::move(*answer.first);
    }
};

PdfWorker::PdfWorker() : state_(std::make_shared<State>()) {
    state_->inThread = new QObject;
    state_->inThread->moveToThread(&state_->thread);
    state_->thread.start();
}

PdfWorker::~PdfWorker() {
    // The document is released on its own thread, after any job in hand.
    std::shared_ptr<State> s = state_;
    QObject* obj = s->inThread;
    QMetaObject::invokeMethod(obj, [s, obj] {
        s->pages.reset();
        delete obj;
        s->thread.quit();
    });
    s->thread.wait();
}

// The jobs are named before they are awaited: a temporary argument of an
// awaited coroutine call would be destroyed twice by this compiler.
QCoro::Task<int> PdfWorker::open(QByteArray bytes) {
    std::function<int(State&)> job = [bytes](State& s) { return s.pages->open(bytes); };
    co_return co_await state_->call<int>(std::move(job), state_);
}

QCoro::Task<std::optional<QByteArray>> PdfWorker::render(int page, int longSide) {
    std::function<std::optional<QByteArray>(State&)> job = [page, longSide](State& s) {
        return s.pages->render(page, longSide);
    };
    co_return co_await state_->call<std::optional<QByteArray>>(std::move(job), state_);
}

}  // namespace zm
