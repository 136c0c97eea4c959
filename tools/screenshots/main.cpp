// zm_screenshot: renders a screen to a PNG.
//   zm_screenshot OUT.png [--width W] [--height H] [--dark] [--hover N] [--t T] [--exit]
//                 [--screen home|ai|base|pictures|generate|chains|settings] [--query TEXT]
// With --exit the whole application frame is shown with the exit question.
// The base, pictures and generate screens show a sample base of 50 sets and
// 2,000 reactions; settings shows a logged-in messenger user.
// With --screen ai the AI structure helper over the home screen, with a proposal.
// Animations are shown at their end state.
#include <QApplication>
#include <QCommandLineParser>
#include <QCursor>
#include <QLineEdit>
#include <QPixmap>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>

#include "app/account/auth.h"
#include "app/base/base_screen.h"
#include "app/base/generate_screen.h"
#include "app/chain/sample_chains.h"
#include "app/shell/home_menu.h"
#include "app/shell/navigator.h"
#include "app/shell/settings_screen.h"
#include "app/shell/overlay_host.h"
#include "app/structure/structure_ai_chat.h"
#include "app/theme/app_fonts.h"
#include "app/theme/zm_motion.h"
#include "app/theme/zm_theme.h"
#include "app/shell/theme_mode.h"
#include "app/ui/zm_backdrop.h"
#include "app/ui/zm_card.h"
#include "app/shell/zelmoran_app.h"
#include "tests/app/base/sample_base.h"

namespace {

// A conversation as the teacher would have it: a refused proposal, then a
// proposal to accept.
void showAiConversation() {
    using zm::StructureAiMsg;
    QList<StructureAiMsg>& memory = zm::structureAiMemory();
    memory = {zm::structureAiGreeting()};
    memory.append({true, QStringLiteral("aspirin"), nullptr, false, std::nullopt});
    const zm::StructureSuggestion wrong{QStringLiteral("Aspirin"), QStringLiteral("C₉H₈O₃"),
                                        QStringLiteral("CC(=O)Oc1ccccc1C(=O)O"),
                                        QStringLiteral("Atsetilsalitsil kislota.")};
    const zm::SuggestionBuild refused = zm::buildSuggestion(wrong, zm::DrawStyle::skeletal);
    memory.append({false, wrong.reply + QStringLiteral("\n\n") + refused.error.value_or(QString()),
                   nullptr, true, std::nullopt});
    memory.append({true, QStringLiteral("toluol"), nullptr, false, std::nullopt});
    const zm::StructureSuggestion toluene{
        QStringLiteral("Toluol"), QStringLiteral("C₇H₈"), QStringLiteral("Cc1ccccc1"),
        QStringLiteral("Benzol halqasiga metil guruhi birikkan.")};
    const zm::SuggestionBuild built = zm::buildSuggestion(toluene, zm::DrawStyle::skeletal);
    memory.append({false,
                   toluene.name + QStringLiteral(" — ") + built.structure->formula() +
                       QLatin1Char('\n') + toluene.reply,
                   built.structure, false, toluene});
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("ZM_REDUCED_MOTION", "1");
    // The theme mode is stored; keep it out of the user's own files.
    QTemporaryDir scratch;
    qputenv("APPDATA", scratch.path().toLocal8Bit());
    qputenv("TMPDIR", scratch.path().toLocal8Bit());
    QApplication app(argc, argv);
    QCommandLineParser cli;
    cli.addPositionalArgument("out", "PNG file to write");
    cli.addOption({"width", "window width", "w", "1280"});
    cli.addOption({"height", "window height", "h", "900"});
    cli.addOption({"dark", "dark look"});
    cli.addOption({"hover", "hover the card with this index (1-10)", "n", "0"});
    cli.addOption({"t", "backdrop cycle position", "t", "0.15"});
    cli.addOption({"exit", "the application frame with the exit question"});
    cli.addOption({"screen", "home, ai, base, pictures, generate or settings", "name", "home"});
    cli.addOption({"query", "search text typed on the generate screen", "text", ""});
    cli.process(app);
    if (cli.positionalArguments().isEmpty()) {
        std::fprintf(stderr, "usage: zm_screenshot OUT.png [--width W] [--height H] [--dark]\n");
        return 2;
    }
    if (!zm::registerAppFonts()) std::fprintf(stderr, "warning: some fonts did not load\n");
    const bool dark = cli.isSet("dark");
    zm::ZmThemeMode::instance().set(dark ? zm::ZmThemeMode::Mode::Dark
                                         : zm::ZmThemeMode::Mode::Light);
    zm::ZmTheme::instance().apply(dark, false);

    const QSize size(cli.value("width").toInt(), cli.value("height").toInt());
    if (cli.isSet("exit")) {
        zm::ZelmoranApp root(nullptr);
        root.resize(size);
        root.show();
        if (!QTest::qWaitForWindowExposed(&root)) return 1;
        auto question = root.confirmExit();
        for (int i = 0; i < 20; ++i) QApplication::processEvents();
        QTest::qWait(100);
        const QPixmap shot = root.screen()->grabWindow(root.winId());
        if (!shot.save(cli.positionalArguments().first())) return 1;
        return 0;
    }

    const QString screenName = cli.value("screen");
    if (screenName != QLatin1String("home") && screenName != QLatin1String("ai")) {
        QList<zm::SavedSet> base = zm::test::sampleBase(50, 2000);
        if (screenName == QLatin1String("chains")) {
            // The sample chains first (the one with links on top): the
            // selection screen shows them as pictures.
            zm::SavedSet chains{QStringLiteral("Zanjirlar"), {}};
            for (const zm::samples::NamedChain& c : zm::samples::galleryChains())
                chains.items.prepend(zm::Reaction::fromChain(c.chain));
            base.prepend(chains);
        }
        zm::BaseStore::_write(base);
        auto session = std::make_shared<zm::AuthSession>();
        session->token = QStringLiteral("zm1.0123456789abcdef0123456789abcdef");
        session->user.name = QStringLiteral("Dilnoza Karimova");
        session->user.username = QStringLiteral("dilnoza_kimyo");
        session->user.phone = QStringLiteral("+998 90 123 45 67");
        zm::Auth::save(session);
        zm::Navigator::setTransition([](QWidget*, bool, std::function<void()> done) { done(); });
        zm::ZelmoranApp frame(nullptr, new QWidget);
        frame.resize(cli.value("width").toInt(), cli.value("height").toInt());
        frame.move(0, 0);
        QWidget* screen = nullptr;
        if (screenName == QLatin1String("base"))
            screen = new zm::BaseScreen(false);
        else if (screenName == QLatin1String("pictures"))
            screen = new zm::BaseScreen(true);
        else if (screenName == QLatin1String("generate") || screenName == QLatin1String("chains"))
            screen = new zm::GenerateScreen;
        else if (screenName == QLatin1String("settings"))
            screen = new zm::SettingsScreen;
        if (!screen) {
            std::fprintf(stderr, "unknown screen %s\n", qPrintable(screenName));
            return 2;
        }
        frame.navigator()->pushDetached(screen);
        frame.show();
        if (!QTest::qWaitForWindowExposed(&frame)) return 1;
        if (auto* gen = qobject_cast<zm::GenerateScreen*>(screen)) {
            const int s = screenName == QLatin1String("chains") ? 0 : 1;
            for (int i = 0; i < 4; ++i) gen->setMarked(s, i * 2, true);
            gen->setMarked(3, 0, true);
            if (!cli.value("query").isEmpty()) {
                gen->searchField()->setFocus();
                QTest::keyClicks(gen->searchField(), cli.value("query"));
                QTest::keyClick(gen->searchField(), Qt::Key_Return);
            }
        }
        for (int i = 0; i < 20; ++i) QApplication::processEvents();
        QTest::qWait(400);
        const QPixmap shot = frame.screen()->grabWindow(frame.winId());
        return shot.save(cli.positionalArguments().first()) ? 0 : 1;
    }

    const bool ai = cli.value("screen") == QLatin1String("ai");
    QWidget root;
    root.resize(size);
    zm::HomeMenu home(&root);
    home.setGeometry(root.rect());
    zm::OverlayHost* overlays = nullptr;
    if (ai) {
        overlays = new zm::OverlayHost(&root);
        overlays->setGeometry(root.rect());
        showAiConversation();
    }
    QCursor::setPos(0, 0);
    root.move(0, 0);
    root.show();
    if (!QTest::qWaitForWindowExposed(&root)) return 1;
    if (ai) {
        // The dialog opens with its conversation; the answer is never awaited.
        zm::showStructureAi(&home);
        QTest::qWait(500);
    }
    home.backdrop()->setT(cli.value("t").toDouble());
    const int hover = cli.value("hover").toInt();
    if (hover >= 1 && hover <= home.cards().size()) {
        zm::ZmCard* card = home.cards().at(hover - 1);
        QTest::mouseMove(card, card->rect().center());
        QEnterEvent enter(card->rect().center(), card->mapTo(&home, card->rect().center()),
                          card->mapToGlobal(card->rect().center()));
        QApplication::sendEvent(card, &enter);
    }
    for (int i = 0; i < 20; ++i) QApplication::processEvents();
    QTest::qWait(100);
    // What the window shows on the screen (effects included).
    if (qEnvironmentVariableIsSet("ZM_SHOT_DEBUG")) {
        for (QWidget* w = home.childAt(160, 300); w; w = w->parentWidget())
            std::fprintf(stderr, "%s %s autofill=%d styled=%d\n", w->metaObject()->className(),
                         qPrintable(w->objectName()), w->autoFillBackground(),
                         w->testAttribute(Qt::WA_StyledBackground));
    }
    const QPixmap shot = root.screen()->grabWindow(root.winId());
    if (!shot.save(cli.positionalArguments().first())) return 1;
    return 0;
}
