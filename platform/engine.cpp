#include "platform/engine.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>

namespace zm::platform {

QString EngineProject::libraryPath() const {
    return libraryPathIn(QCoreApplication::applicationDirPath());
}

QString EngineProject::libraryPathIn(const QString& programFolder) const {
    QDir base(programFolder);
    QString folder = QDir::isAbsolutePath(dataFolder) ? dataFolder : base.filePath(dataFolder);
#if defined(Q_OS_WIN)
    return QDir(folder).filePath(QStringLiteral("app.dll"));
#elif defined(Q_OS_MACOS)
    return QDir(folder).filePath(QStringLiteral("libapp.dylib"));
#else
    return QDir(folder).filePath(QStringLiteral("libapp.so"));
#endif
}

QString moduleLibraryPath(const QString& baseName) {
    return QDir(QCoreApplication::applicationDirPath())
        .filePath(QStringLiteral("data/") + baseName);
}

EngineView::EngineView(Engine* engine, QWidget* parent) : QWidget(parent), engine_(engine) {
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    setFocusPolicy(Qt::StrongFocus);
}

void EngineView::setContent(QWidget* content) {
    if (content_ == content) return;
    if (content_) content_->deleteLater();
    content_ = content;
    if (content_) {
        if (content_->parentWidget() != this) content_->setParent(this);
        content_->setGeometry(rect());
        content_->show();
        setFocusProxy(content_);
        // The window is never made smaller than the content can be shown at.
        setMinimumSize(content_->minimumSize());
        if (QWidget* top = window(); top != this) top->setMinimumSize(minimumSize());
    }
    engine_->scheduleFrame();
}

void EngineView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (content_) content_->setGeometry(rect());
}

bool EngineView::event(QEvent* event) {
    bool handled = QWidget::event(event);
    if (event->type() == QEvent::Paint && content_) engine_->frameDrawn();
    return handled;
}

Engine::Engine(EngineProject project) : project_(std::move(project)) {
    messenger_ = new Messenger(this);
}

Engine::~Engine() {
    delete view_.data();
    if (library_.isLoaded()) {
        // The library's objects may still be referenced by pending events;
        // leave it mapped for the rest of the process.
    }
}

bool Engine::load() {
    if (project_.entryOverride) return true;
    library_.setFileName(project_.libraryPath());
    library_.setLoadHints(QLibrary::ExportExternalSymbolsHint);
    if (!library_.load()) {
        qWarning("engine: %s", qPrintable(library_.errorString()));
        return false;
    }
    entry_ = reinterpret_cast<AppEntryPoint>(library_.resolve(kAppEntrySymbol));
    if (!entry_) {
        qWarning("engine: the application library has no entry point");
        return false;
    }
    return true;
}

void Engine::runEntryPoint() {
    QPointer<Engine> self(this);
    QTimer::singleShot(0, this, [self] {
        if (!self) return;
        if (self->project_.entryOverride)
            self->project_.entryOverride(self);
        else if (self->entry_)
            self->entry_(self);
    });
}

std::unique_ptr<PluginRegistrar> Engine::registrarForPlugin(const QString& pluginName) {
    return std::make_unique<PluginRegistrar>(pluginName);
}

void Engine::setNextFrameCallback(std::function<void()> callback) {
    nextFrame_ = std::move(callback);
}

void Engine::forceRedraw() {
    scheduleFrame();
}

void Engine::reloadSystemFonts() {
    // Qt reads the installed fonts when it starts; newly installed
    // application fonts are added through QFontDatabase by the application.
    if (view_) view_->update();
}

void Engine::scheduleFrame() {
    if (frameScheduled_) return;
    frameScheduled_ = true;
    QTimer::singleShot(0, this, [this] { drawFrame(); });
}

void Engine::drawFrame() {
    frameScheduled_ = false;
    if (!view_ || !view_->content()) return;  // nothing to draw yet
    if (view_->isVisible()) {
        view_->update();  // the paint event reports the frame
        return;
    }
    // Hidden view: lay the content out as a frame would and count it drawn.
    view_->content()->ensurePolished();
    frameDrawn();
}

void Engine::frameDrawn() {
    ++frames_;
    if (!nextFrame_) return;
    auto callback = std::move(nextFrame_);
    nextFrame_ = nullptr;
    QTimer::singleShot(0, this, [callback] { callback(); });
}

ViewController::ViewController(int width, int height, const EngineProject& project) {
    std::unique_ptr<Engine> engine(new Engine(project));
    if (!engine->load()) return;
    engine->view_ = new EngineView(engine.get());
    qreal dpr = qApp ? qApp->devicePixelRatio() : 1.0;
    engine->view_->resize(int(width / dpr), int(height / dpr));
    engine_ = std::move(engine);
    engine_->runEntryPoint();
}

ViewController::~ViewController() = default;

int monitorDpiNearest(const QPoint& point) {
    QScreen* best = QGuiApplication::screenAt(point);
    if (!best) {
        qint64 bestDistance = -1;
        for (QScreen* s : QGuiApplication::screens()) {
            QRect g = s->geometry();
            qint64 dx = qMax(0, qMax(g.left() - point.x(), point.x() - g.right()));
            qint64 dy = qMax(0, qMax(g.top() - point.y(), point.y() - g.bottom()));
            qint64 d = dx * dx + dy * dy;
            if (bestDistance < 0 || d < bestDistance) {
                bestDistance = d;
                best = s;
            }
        }
    }
    if (!best) best = QGuiApplication::primaryScreen();
    qreal ratio = best ? best->devicePixelRatio() : 1.0;
    return qRound(96.0 * ratio);
}

}  // namespace zm::platform
