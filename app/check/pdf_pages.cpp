#include "app/check/pdf_pages.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QEventLoop>
#include <QImage>
#include <QPainter>
#include <QPdfDocument>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <cmath>
#include <mutex>

#include "app/utils/completer.h"
#include "app/utils/user_error.h"

namespace zm {

namespace {

QString loadFailure(QPdfDocument::Error error) {
    switch (error) {
        case QPdfDocument::Error::FileNotFound:
            return QStringLiteral("Fayl topilmadi");
        case QPdfDocument::Error::InvalidFileFormat:
            return QStringLiteral("Fayl PDF emas yoki buzilgan");
        case QPdfDocument::Error::IncorrectPassword:
        case QPdfDocument::Error::UnsupportedSecurityScheme:
            return QStringLiteral("PDF parol bilan himoyalangan");
        case QPdfDocument::Error::DataNotYetAvailable:
            return QStringLiteral("PDF to'liq yuklanmadi");
        default:
            return QStringLiteral("Fayl PDF emas yoki buzilgan");
    }
}

class QtPdfPages : public PdfPages {
public:
    int open(const QByteArray& bytes) override {
        bytes_ = bytes;
        buffer_.setData(bytes_);
        buffer_.open(QIODevice::ReadOnly);
        doc_.load(&buffer_);
        if (doc_.status() == QPdfDocument::Status::Loading) {
            QEventLoop wait;
            QObject::connect(&doc_, &QPdfDocument::statusChanged, &wait, [&] {
                if (doc_.status() != QPdfDocument::Status::Loading) wait.quit();
            });
            wait.exec();
        }
        // A valid document without pages loads with an error but no reason.
        if (doc_.pageCount() == 0) {
            if (doc_.error() == QPdfDocument::Error::None) return 0;
            throw UserError(loadFailure(doc_.error()));
        }
        if (doc_.status() != QPdfDocument::Status::Ready)
            throw UserError(loadFailure(doc_.error()));
        return doc_.pageCount();
    }

    std::optional<QByteArray> render(int page, int longSide) override {
        const QSizeF points = doc_.pagePointSize(page);
        const double larger = std::max(points.width(), points.height());
        if (larger <= 0) return std::nullopt;
        const double scale = longSide / larger;
        const QSize size(std::max(1, int(std::lround(points.width() * scale))),
                         std::max(1, int(std::lround(points.height() * scale))));
        // The render comes on a transparent background, which JPEG would
        // turn black: lay it on white first.
        QImage white(size, QImage::Format_RGB32);
        {
            const QImage rendered = doc_.render(page, size);
            if (rendered.isNull()) return std::nullopt;
            white.fill(Qt::white);
            QPainter p(&white);
            p.drawImage(QPoint(0, 0), rendered);
        }
        QByteArray jpg;
        QBuffer out(&jpg);
        out.open(QIODevice::WriteOnly);
        if (!white.save(&out, "JPG", 92)) return std::nullopt;
        return jpg;
    }

private:
    QByteArray bytes_;
    QBuffer buffer_;
    QPdfDocument doc_;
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
    return std::make_unique<QtPdfPages>();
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
