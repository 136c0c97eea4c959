#include "app/frame/zelmoran_app.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QThreadPool>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

#include "app/account/auth.h"
#include "app/account/auth_gate.h"
#include "app/base/base_screen.h"
#include "app/base/generate_screen.h"
#include "app/base/picture_screen.h"
#include "app/base/set_screens.h"
#include "app/chain_editor/genetic_screen.h"
#include "app/check/check_screen.h"
#include "app/compose/compose_screen.h"
#include "app/compose/formula_screen.h"
#include "app/frame/home_menu.h"
#include "app/frame/section_screens.h"
#include "app/frame/settings_screen.h"
#include "app/news/news_banner.h"
#include "app/operator/operator_host.h"
#include "app/picture/reaction_picture.h"
#include "app/platform_screens/import_screen.h"
#include "app/platform_screens/platform_screen.h"
#include "app/shell/back_request.h"
#include "app/shell/navigator.h"
#include "app/sync/sync_button.h"
#include "app/sync/sync_service.h"
#include "app/test_variants/gen_screen.h"
#include "app/test_variants/memorize_screen.h"
#include "app/theme/app_fonts.h"
#include "app/theme/theme_mode.h"
#include "app/theme/zm_text_styles.h"
#include "app/theme/zm_theme.h"
#include "app/topics/topic_screens.h"
#include "app/topics/topics_screen.h"
#include "app/ui/app_dialog.h"
#include "app/ui/backdrop_painter.h"
#include "app/ui/overlay_host.h"
#include "app/ui/soft_shadow.h"
#include "app/update/update_bar.h"
#include "app/update/update_check_dialog.h"
#include "app/update/update_prompt_host.h"
#include "app/update/windows_updater.h"
#include "app/utils/data_folder.h"
#include "market/src/catalog.h"
#include "market/src/market_button.h"
#include "platform/engine.h"
#include "platform/messenger.h"

namespace zm {

namespace {

// Runs what the first frame does not wait for once it is on the screen: the
// window paints and flushes its widgets as it handles its first exposure.
class AfterFirstFrame : public QObject {
public:
    AfterFirstFrame(QWindow* window, std::function<void()> run)
        : QObject(window), window_(window), run_(std::move(run)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == window_ && event->type() == QEvent::Expose && window_->isExposed()) {
            watched->removeEventFilter(this);
            // Queued behind the rest of the frame and its flush.
            QTimer::singleShot(0, this, [this] {
                run_();
                deleteLater();
            });
        }
        return false;
    }

private:
    QWindow* window_;
    std::function<void()> run_;
};

// The system's back request: the back key and the mouse's back button
// anywhere in the application's window.
class SystemBack : public QObject {
public:
    explicit SystemBack(QWidget* app) : QObject(app), app_(app) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        const bool key = event->type() == QEvent::KeyPress &&
                         static_cast<QKeyEvent*>(event)->key() == Qt::Key_Back;
        const bool mouse = event->type() == QEvent::MouseButtonPress &&
                           static_cast<QMouseEvent*>(event)->button() == Qt::BackButton;
        if (!key && !mouse) return false;
        auto* w = qobject_cast<QWidget*>(watched);
        if (!w || w->window() != app_->window()) return false;
        BackRequests::instance().request();
        return true;
    }

private:
    QWidget* app_;
};

// The box of the navigator and the overlay host; both fill it.
class StageBox : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void resizeEvent(QResizeEvent*) override {
        for (QObject* child : children())
            if (child->isWidgetType()) static_cast<QWidget*>(child)->setGeometry(rect());
    }
};

// Which screen each home card opens. A card whose screen is not listed is
// present and opens nothing.
void wireHomeCards(HomeMenu* home) {
    // The synchronisation button, first in the bar after the title.
    home->addBarControl(new SyncButton);
    wireBaseRoutes(home);
    for (const char* id :
         {"compose", "check", "formula", "memorize", "topics", "genetic", "platform"})
        home->setCardScreen(QString::fromLatin1(id), sectionScreen(QString::fromLatin1(id)));
    // The market's button in the top bar, before the update check: it
    // counts what is new there.
    home->addBarControl(new OrbanelMarketButton(QStringLiteral("zm"), QStringLiteral("uz"), false,
                                                38, MarketCatalog::catalogUrl()));
    // The check for a newer build on demand, in the top bar.
    home->addBarControl(new UpdateCheckButton(home));
    // The maker's news above the sections, asked for once the home shows.
    auto* news = new NewsBanner;
    home->setBanner(news);
    news->startWith(home);
}

// The screens that the base screens open for a set (a maker installed
// before, such as a test's, stays).
void installSetScreens() {
    if (!SetScreens::compose())
        SetScreens::compose() = [](const SavedSet& set) -> QWidget* {
            return new ComposeScreen(set);
        };
    if (!SetScreens::genetic())
        SetScreens::genetic() = [](const SavedSet& set) -> QWidget* {
            return new GeneticScreen(set);
        };
    if (!SetScreens::picture())
        SetScreens::picture() = [](const SavedSet& set) -> QWidget* {
            return new PictureScreen(set);
        };
    if (!SetScreens::generator())
        SetScreens::generator() = [](const QList<ReactionPtr>& reactions) -> QWidget* {
            return new GenScreen(reactions);
        };
    // The topics screens edit a chain in the chain editor, which hands it back.
    if (!TopicScreens::chainEditor())
        TopicScreens::chainEditor() = [](GeneticTreePtr tree,
                                         std::function<void(GeneticTreePtr)> done) -> QWidget* {
            return new GeneticScreen(std::nullopt, std::move(tree),
                                     [done](const GeneticTreePtr& t) { done(t); });
        };
    // The topics screens print chains as a test, a matching test or a plain printout.
    if (!TopicScreens::generator())
        TopicScreens::generator() = [](const QList<ReactionPtr>& reactions,
                                       std::optional<TestMode> mode) -> QWidget* {
            return new GenScreen(reactions, mode);
        };
    // A topic imports reactions from the teacher's own base (0) or from the
    // platform (1); both screens close with the chosen reactions.
    if (!TopicScreens::importer())
        TopicScreens::importer() = [](int source) -> QWidget* {
            if (source == 0) return new ImportScreen;
            if (source == 1) return new PlatformScreen(true);
            return nullptr;
        };
    // Saved chains become PNG pictures.
    if (!TopicScreens::picture())
        TopicScreens::picture() = [](const Reaction& reaction, int seed) {
            return reactionToPng(makeReaction(reaction), seed);
        };
}

// The theme follows the stored mode; changes blend over 200 ms.
void applyThemeMode(const QWidget* context, bool animate) {
    ZmTheme::instance().apply(ZmThemeMode::instance().isDark(context), animate);
}

}  // namespace

std::function<QWidget*()> baseRoute(const QString& id) {
    if (id == QLatin1String("base") || id == QLatin1String("picture") ||
        id == QLatin1String("generate") || id == QLatin1String("settings"))
        return sectionScreen(id);
    return {};
}

void wireBaseRoutes(HomeMenu* home) {
    QPointer<HomeMenu> guard(home);
    for (const QString& id :
         {QStringLiteral("base"), QStringLiteral("generate"), QStringLiteral("picture")}) {
        home->setCardAction(id, [guard, make = baseRoute(id)] {
            if (guard) HomeMenu::go(guard, make());
        });
    }
    home->setSettingsAction([guard, make = baseRoute(QStringLiteral("settings"))] {
        if (guard) HomeMenu::go(guard, make());
    });
}

AppExitRequests& AppExitRequests::instance() {
    static AppExitRequests requests;
    return requests;
}

int AppExitRequests::add(Listener listener) {
    const int id = next_++;
    listeners_.emplace_back(id, std::move(listener));
    return id;
}

void AppExitRequests::remove(int id) {
    std::erase_if(listeners_, [id](const auto& entry) { return entry.first == id; });
}

QCoro::Task<bool> AppExitRequests::request() {
    auto listeners = listeners_;
    bool allow = true;
    for (auto& [id, listener] : listeners) {
        if (!co_await listener()) allow = false;
    }
    co_return allow;
}

// ---------------------------------------------------------------------------

ZelmoranApp::ZelmoranApp(platform::MessengerEnd* messenger, QWidget* home, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("zelmoran_app"));
    setWindowTitle(QStringLiteral("Zelmoran tuzish"));
    // Below this every screen would cut or hide its controls.
    setMinimumSize(kMinimumWindowSize);
    // The look of the stored mode goes in before the first widget is made: each
    // widget then starts in its inks, and the style, palette and style sheet
    // are not pushed again through every widget made.
    applyThemeMode(this, false);
    // Text is measured from here on; the faces may still have been loading
    // on the start-up thread while the look went in.
    registerScreenFonts();

    // Bottom layer, from outside in: the update hosts, the login gate, the
    // operator host and the navigator. The hosts join as they are built.
    frame_ = new QWidget(this);
    frame_->setObjectName(QStringLiteral("frame"));
    // The update band sits above every screen and the login gate; the
    // prompt host lives as long as the frame.
    updatePrompt_ = new UpdatePromptHost(nullptr, frame_);
    updateBar_ = new UpdateBarHost(nullptr, updatePrompt_);
    updatePrompt_->setChild(updateBar_);
    gate_ = new AuthGate(updateBar_);
    updateBar_->setChild(gate_);
    installSetScreens();
    // The pages, then the layers above them, in one box: what the teacher
    // sees of the application, and what the operator assistant walks.
    stage_ = new StageBox(gate_->content());
    stage_->setObjectName(QStringLiteral("app_stage"));
    navigator_ = new Navigator(home, stage_);
    if (home) {
        homeMade_ = true;
    } else if (gate_->shownPage() == gate_->content()) {
        ensureHome();
    } else {
        // The login screen's first frame does not wait for the screen behind it.
        connect(Auth::notifier(), &AuthNotifier::currentChanged, this, &ZelmoranApp::ensureHome);
    }
    zmNavigatorKey().attach(navigator_);
    overlays_ = new OverlayHost(stage_);
    // The assistant's layer beside the stage, above every page and dialog.
    operator_ = new OperatorHost(
        zmNavigatorKey(),
        [](QList<OperatorMsg> history, std::optional<QString> screen, QStringList log) {
            return OperatorClient::instance().ask(std::move(history), std::move(screen),
                                                  std::move(log));
        },
        [](const QString& id) { return openOperatorTarget(id); }, gate_->content());
    qApp->installEventFilter(new SystemBack(this));

    // Top layer: the exit question.
    exitLayer_ = new ExitLayer(this);
    exitLayer_->hide();

    if (messenger) {
        windowChannel_ =
            std::make_unique<platform::MethodChannel>(messenger, QStringLiteral("zm/window"));
        windowChannel_->setMethodCallHandler(
            [this](const platform::MethodCall& call,
                   std::unique_ptr<platform::MethodResult> result) {
                result->success();  // the handler returns no value in every case
                if (call.method == QLatin1String("closeRequested")) onCloseRequested();
            });
    }
    QPointer<ZelmoranApp> self(this);
    lifeListener_ = AppExitRequests::instance().add([self]() -> QCoro::Task<bool> {
        if (!self) co_return true;
        co_return co_await self->confirmExit();
    });

    connect(&ZmThemeMode::instance(), &ZmThemeMode::modeChanged, this,
            [this] { applyThemeMode(this, true); });
}

void ZelmoranApp::ensureHome() {
    if (homeMade_) return;
    homeMade_ = true;
    // Made in its place: a widget tree moved under another is styled again.
    auto* menu = new HomeMenu(navigator_);
    wireHomeCards(menu);
    navigator_->setHome(menu);
}

ZelmoranApp::~ZelmoranApp() {
    AppExitRequests::instance().remove(lifeListener_);
    if (exitAsk_) exitAsk_->complete(false);
}

QCoro::Task<bool> ZelmoranApp::confirmExit() {
    if (closing_) co_return true;
    if (exitAsk_) co_return false;
    Completer<bool> answer;
    exitAsk_ = answer;
    QPointer<ZelmoranApp> self(this);
    exitLayer_->ask(answer);
    layoutLayers();
    const bool yes = co_await answer;
    if (self) {
        self->exitAsk_.reset();
        self->exitLayer_->dismiss();
    }
    co_return yes;
}

QCoro::Task<> ZelmoranApp::onCloseRequested() {
    QPointer<ZelmoranApp> self(this);
    const bool exit = co_await confirmExit();
    if (!self || !exit) co_return;
    self->closing_ = true;
    // Every listener of the exit is asked (the frame's own agrees at once
    // now); only an exit that goes ahead starts the applier of a ready build.
    const bool allowed = co_await AppExitRequests::instance().request();
    if (!self) co_return;
    if (!allowed) {
        self->closing_ = false;
        co_return;
    }
    co_await self->updatePrompt_->beforeExit();
    if (!self) co_return;
    if (self->windowChannel_) self->windowChannel_->invokeMethod(QStringLiteral("confirmClose"));
}

void ZelmoranApp::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layoutLayers();
}

// In the system mode the look follows the desktop when it switches between
// light and dark while the application runs.
void ZelmoranApp::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ThemeChange &&
        ZmThemeMode::instance().mode() == ZmThemeMode::Mode::System)
        applyThemeMode(this, true);
}

void ZelmoranApp::layoutLayers() {
    frame_->setGeometry(rect());
    updatePrompt_->setGeometry(frame_->rect());
    updateBar_->setGeometry(updatePrompt_->rect());
    gate_->setGeometry(updateBar_->childArea());
    stage_->setGeometry(gate_->content()->rect());
    navigator_->setGeometry(stage_->rect());
    overlays_->setGeometry(stage_->rect());
    exitLayer_->setGeometry(rect());
    if (exitLayer_->isVisible()) exitLayer_->raise();
}

// ---------------------------------------------------------------------------

namespace {
// The card's look: raised with a line at its edge in the dark look, the
// scheme's surface in the light one; elevation 12.
constexpr double kExitCardRadius = 20;
const ZmShadow kExitCardShadow{QColor(0, 0, 0, 64), QPointF(0, 8), 24};
}  // namespace

ExitLayer::ExitLayer(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("exit_layer"));
    setFocusPolicy(Qt::StrongFocus);

    // The card is drawn by the layer (fill, edge and shadow); its texts and
    // buttons lie on it.
    card_ = new QWidget(this);
    card_->setObjectName(QStringLiteral("exit_card"));
    auto* column = new QVBoxLayout(card_);
    column->setContentsMargins(24, 22, 24, 18);
    column->setSpacing(12);
    auto* title = new QLabel(QStringLiteral("Ilovadan chiqish"), card_);
    title->setObjectName(QStringLiteral("exit_title"));
    title->setProperty("zmRole", QStringLiteral("dialogTitle"));
    auto* text = new QLabel(QStringLiteral("Ilovadan chiqmoqchimisiz?"), card_);
    text->setObjectName(QStringLiteral("exit_text"));
    text->setProperty("zmRole", QStringLiteral("dialogContent"));
    text->setWordWrap(true);
    column->addWidget(title);
    column->addWidget(text);
    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    row->addStretch(1);
    auto* no = new QPushButton(QStringLiteral("Yo'q"), card_);
    no->setObjectName(QStringLiteral("exit_no"));
    setZmVariant(no, ZmVariant::text);
    no->setCursor(Qt::PointingHandCursor);
    no->setDefault(true);
    auto* yes = new QPushButton(QStringLiteral("Ha, chiqish"), card_);
    yes->setObjectName(QStringLiteral("exit_yes"));
    setZmVariant(yes, ZmVariant::filled);
    yes->setCursor(Qt::PointingHandCursor);
    yes->setAutoDefault(false);
    row->addWidget(no);
    row->addWidget(yes);
    column->addLayout(row);
    connect(no, &QPushButton::clicked, this, [this] { answer(false); });
    connect(yes, &QPushButton::clicked, this, [this] { answer(true); });

    restyle();
    connect(&ZmTheme::instance(), &ZmTheme::paletteChanged, this, [this] { restyle(); });
}

void ExitLayer::restyle() {
    const ZmPalette& pal = ZmContext::zm(this);
    const QString ink = QColor::fromRgba(pal.ink).name();
    card_->setStyleSheet(QStringLiteral("#exit_title, #exit_text { color: %1; background: "
                                        "transparent; }")
                             .arg(ink));
    update();
}

QColor ExitLayer::barrierColour() const {
    return dialogBarrierColour(ZmContext::zm(this));
}

QColor ExitLayer::cardFill() const {
    const ZmPalette& pal = ZmContext::zm(this);
    return QColor::fromRgba(pal.isDark ? pal.raised : ZmContext::appColors(this).surface);
}

void ExitLayer::ask(Completer<bool> answer) {
    pending_ = answer;
    show();
    raise();
    placeCard();
    if (auto* no = card_->findChild<QPushButton*>(QStringLiteral("exit_no"))) no->setFocus();
}

void ExitLayer::dismiss() {
    pending_.reset();
    hide();
}

void ExitLayer::answer(bool yes) {
    if (!pending_) return;  // only the first answer counts
    Completer<bool> c = *pending_;
    pending_.reset();
    c.complete(yes);
}

void ExitLayer::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), barrierColour());
    const ZmPalette& pal = ZmContext::zm(this);
    const QRectF box = QRectF(card_->geometry());
    p.setRenderHint(QPainter::Antialiasing);
    paintShadow(p, box, kExitCardRadius, kExitCardShadow);
    p.setBrush(cardFill());
    if (pal.isDark) {
        p.setPen(QPen(QColor::fromRgba(pal.line), 1));
        p.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), kExitCardRadius, kExitCardRadius);
    } else {
        p.setPen(Qt::NoPen);
        p.drawRoundedRect(box, kExitCardRadius, kExitCardRadius);
    }
}

void ExitLayer::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeCard();
}

void ExitLayer::mousePressEvent(QMouseEvent* event) {
    // The barrier is not dismissible: taps around the card change nothing.
    event->accept();
}

void ExitLayer::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (auto* b = qobject_cast<QPushButton*>(focusWidget())) {
            b->click();
            return;
        }
    }
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void ExitLayer::placeCard() {
    const int width = qMin(380, qMax(200, this->width() - 48));
    card_->setFixedWidth(width);
    card_->adjustSize();
    card_->move((this->width() - width) / 2, (this->height() - card_->height()) / 2);
}

// ---------------------------------------------------------------------------

void prepareApplication() {
    registerScreenFonts();
    // First what the home screen's first layout needs, then what it shows,
    // then its layout in the maximised window.
    HomeMenu::prepareHeading(HomeMenu::kFirstSize.width());
    HomeMenu::prepareIcons(qGuiApp->devicePixelRatio());
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen) HomeMenu::prepareHeading(screen->availableGeometry().width());
    // The toolkit keeps the fallback list of each family for every thread:
    // a measurement here finds it for the screen's two families.
    for (const QFont& font : {baseFont(14), pop(baseFont(14), 600)})
        QFontMetricsF(font).horizontalAdvance(QStringLiteral("Aa 1"));
    const double scale = screen ? screen->devicePixelRatio() : 1.0;
    BackdropPainter::prepareDrawings(ZmPalette::light(), scale);
    BackdropPainter::prepareDrawings(ZmPalette::dark(), scale);
}

QCoro::Task<> startApplication(platform::Engine* engine) {
    const QStringList arguments = engine->arguments();
    if (WindowsUpdater::isApplierInvocation(arguments)) {
        co_await WindowsUpdater::runApplier(arguments);
        co_return;
    }
    QPointer<platform::Engine> guard(engine);
    if (co_await WindowsUpdater::applyPendingOnStartup()) {
        QCoreApplication::exit(0);
        co_return;
    }
    if (!guard) co_return;
    // The folder holds the pupils' names and the sign-in token: owner-only,
    // whatever an older version or another program left it with.
    secureDataFolder();
    ZmTheme::init();
    ZmThemeMode::instance().load();
    SyncService::isHome = [] { return homeIsShowing(); };
    // The login gate's first read of the login starts a run: it waits until
    // the first frame is on the screen.
    SyncService::hold();
    SyncService::start();
    registerOperatorBackGuard();
    // Made in the view, where it is shown: moved in, every widget of the
    // frame would be styled again.
    auto* root = new ZelmoranApp(engine->appMessenger(), nullptr, engine->view());
    engine->view()->setContent(root);
    QPointer<ZelmoranApp> made(root);
    auto afterFirstFrame = [made] {
        // The faces of printed pages and reaction pictures, on a worker: each
        // registration makes the toolkit read its font list again. What draws
        // in those faces registers them itself when it comes first.
        QThreadPool::globalInstance()->start([] { registerAppFonts(); });
        if (made) made->ensureHome();
        // The silent look for a newer build, once the window shows.
        if (made) made->updatePrompt()->startCheck();
        SyncService::release();
    };
    QWidget* top = engine->view()->window();
    top->winId();  // the native window, made hidden if it is not yet
    if (QWindow* window = top->windowHandle())
        window->installEventFilter(new AfterFirstFrame(window, afterFirstFrame));
    else
        afterFirstFrame();
}

}  // namespace zm
