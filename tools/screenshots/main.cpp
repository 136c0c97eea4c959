// zm_screenshot: renders a screen to a PNG.
//   zm_screenshot OUT.png [--width W] [--height H] [--dark] [--hover N] [--t T] [--exit]
//                 [--screen
//                 home|ai|base|pictures|picture_set|generate|settings|groups|group|editor|editor-drag|test_choice|tour|login|compose|formula|chains|scan_result|live_scan|pdf_check|check_home|check_test|mandat|platform|platform_delete|import|
//                 market|market_app|guide_videos|guide_player]
//                 [--query TEXT] [--empty] [--group-id ID] [--stage 1|2|3] [--retheme]
//                 [--names long|empty] [--dialog delete|publish]
//                 [--open temp|catalyst|marks|youtube|menu]
// With --screen tour no picture is taken: the whole frame goes from home to the
// base, selection and settings screens and back twice with the real page
// transitions, so that what the program prints on the way can be read.
// With --exit the whole application frame is shown with the exit question.
// The base, pictures and generate screens show a sample base of 50 sets and
// 2,000 reactions; settings shows a logged-in messenger user.
// With --screen ai the AI structure helper over the home screen, with a proposal.
// With --screen editor the structure editor dialog on an empty board; with
// --screen editor-drag on a drawing while an atom is moved (grid and guides).
// For the editor --query names a tool whose options to show (atom, group,
// ring, bond), or picker, sheet (the library sheet) or collapse (mid-drag).
// With --screen test_choice the test choice dialog over the home screen, at
// its first stage, (--stage 2) its choices, or (--stage 3) with matching ticked.
// With --screen groups --stage 2 the groups list while an import from the
// class register runs, with --stage 3 after it (a local stand-in plays the
// register). With --screen mandat the ranking: --stage 1 rows with long
// names, 2 no rows, 3 rows and the note on pupils not checked yet.
// With --news 1|3|long the home screen shows one or three news items (long:
// three with long texts); --dialog news opens the shown item's dialog.
// With --screen picture_set the picture screen of a set of reactions with
// drawn structures and chains (--empty: an empty set; --open busy: three
// ticked while their folder is being asked for).
// With --screen platform the platform browser over an in-process stand-in
// with six teachers: reactions marked in two files, the second file open
// (with --query the search panel with that text's hits); platform_delete
// its delete dialog with a file opened and ticks; import the import from
// the own base with marks in two folders (--query filters the reactions).
// Animations are shown at their end state.
#include <QApplication>
#include <QCommandLineParser>
#include <QCoroTimer>
#include <QCursor>
#include <QToolTip>
#include <QDir>
#include <QEnterEvent>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>
#include <cstdio>

#include "app/account/auth.h"
#include "app/account/login_screen.h"
#include "app/base/base_screen.h"
#include "app/base/generate_screen.h"
#include "app/base/picture_screen.h"
#include "app/chain/sample_chains.h"
#include "app/chain_editor/genetic_board.h"
#include "app/chain_editor/genetic_label_dialog.h"
#include "app/chain_editor/genetic_links.h"
#include "app/chain_editor/genetic_screen.h"
#include "app/chain_editor/genetic_screen_state.h"
#include "app/check/check_screen.h"
#include "app/check/check_test_screen.h"
#include "app/check/live_scan_screen.h"
#include "app/check/mandat_screen.h"
#include "app/check/pdf_check_screen.h"
#include "app/check/pdf_pages.h"
#include "app/check/scan_result_screen.h"
#include "app/compose/compose_screen.h"
#include "app/compose/formula_screen.h"
#include "app/compose/substance_field.h"
#include "app/frame/home_menu.h"
#include "app/sync/sync_button.h"
#include "app/sync/sync_service.h"
#include "app/frame/settings_screen.h"
#include "app/frame/zelmoran_app.h"
#include "app/groups/guruhlar_screen.h"
#include "app/net/server_settings.h"
#include "app/news/news_banner.h"
#include "app/operator/operator_fab.h"
#include "app/operator/operator_session.h"
#include "app/platform/platform_api.h"
#include "app/platform_screens/import_screen.h"
#include "app/platform_screens/platform_delete_dialog.h"
#include "app/platform_screens/platform_screen.h"
#include "app/reaction/reaction_json.h"
#include "app/shell/navigator.h"
#include "app/stores/guruh_store.h"
#include "app/structure/ai/structure_ai_chat.h"
#include "app/structure/editor/editor_canvas.h"
#include "app/structure/editor/structure_editor.h"
#include "app/structure/editor/structure_editor_dialog.h"
#include "app/structure/structure_builder.h"
#include "app/structure/structure_ops.h"
#include "app/test_variants/gen_screen.h"
#include "app/test_variants/memorize_screen.h"
#include "app/test_variants/test_choice_dialog.h"
#include "app/theme/app_fonts.h"
#include "app/theme/theme_mode.h"
#include "app/theme/zm_motion.h"
#include "app/theme/zm_theme.h"
#include "app/topics/gen_result_screen.h"
#include "app/topics/topic_detail_screen.h"
#include "app/topics/topics_screen.h"
#include "app/ui/anchored_popup.h"
#include "app/ui/app_dialog.h"
#include "app/ui/overlay_host.h"
#include "app/ui/zm_backdrop.h"
#include "app/ui/zm_card.h"
#include "app/update/update_bar.h"
#include "app/update/update_check_dialog.h"
#include "app/update/update_manager.h"
#include "platform/plugins.h"
#include "platform/plugins/plugin_entry_points.h"
#include "tests/app/base/sample_base.h"
#include "tests/app/check/check_fixtures.h"
#include "tests/app/topics/plan_fixtures.h"
#include "tools/screenshots/market_shots.h"
#include "tools/test_server/qv_register_stub.h"
#include "tools/test_server/test_server.h"

namespace {

// A conversation as the teacher would have it: a refused proposal, then a
// proposal to accept.
void showAiConversation() {
    using zm::StructureAiMsg;
    // This is a reference to the conversation the helper itself keeps, so everything below changes
    // what the dialog will show. The assignment drops earlier messages and leaves the greeting as
    // the first one. It has to be filled before the dialog is opened.
    QList<StructureAiMsg>& memory = zm::structureAiMemory();
    memory = {zm::structureAiGreeting()};
    memory.append({true, QStringLiteral("aspirin"), nullptr, false, std::nullopt});
    // The two descriptions don't agree: the formula text has three oxygen atoms, while the SMILES
    // has four (C₉H₈O₄). buildSuggestion answers with an error, and the message shows the reply
    // with that error text below it and without a structure.
    const zm::StructureSuggestion wrong{QStringLiteral("Aspirin"), QStringLiteral("C₉H₈O₃"),
                                        QStringLiteral("CC(=O)Oc1ccccc1C(=O)O"),
                                        QStringLiteral("Atsetilsalitsil kislota.")};
    const zm::SuggestionBuild refused = zm::buildSuggestion(wrong, zm::DrawStyle::skeletal);
    memory.append({false, wrong.reply + QStringLiteral("\n\n") + refused.error.value_or(QString()),
                   nullptr, true, std::nullopt});
    memory.append({true, QStringLiteral("toluol"), nullptr, false, std::nullopt});
    // Here the formula and the SMILES agree: a methyl group on a benzene ring is C₇H₈. So the
    // build gives a structure, whose own formula goes into the text. This is the one message that
    // carries its suggestion along, so there is something to accept.
    const zm::StructureSuggestion toluene{
        QStringLiteral("Toluol"), QStringLiteral("C₇H₈"), QStringLiteral("Cc1ccccc1"),
        QStringLiteral("Benzol halqasiga metil guruhi birikkan.")};
    const zm::SuggestionBuild built = zm::buildSuggestion(toluene, zm::DrawStyle::skeletal);
    memory.append({false,
                   toluene.name + QStringLiteral(" — ") + built.structure->formula() +
                       QLatin1Char('\n') + toluene.reply,
                   built.structure, false, toluene});
}

// The class register on a local stand-in, the teacher signed in there. Its
// classes come only on request: the quiet import of the groups list on
// opening is refused once. While `slow`, the snapshot takes a minute.
void playClassRegister(bool slow) {
    // Kept to the end of the program (never freed: it must outlive the window).
    auto& server = *new zm::testserver::TestServer;
    // Created only for its effect on the server it is given, which is why the pointer isn't kept.
    // Like the server it stays alive to the end of the program.
    new zm::testserver::QvRegisterStub(server);
    if (!server.listen()) std::fprintf(stderr, "the stand-in does not listen\n");
    qputenv("ZM_ALLOW_LOCAL_HTTP", "1");
    zm::net::setSettingOverride("ZM_LOGIN_URL", server.baseUrl());
    zm::net::setSettingOverride("ZM_QV_URL", server.baseUrl());
    zm::testserver::Fault refuse;
    // With times at 1 only the first POST to this path fails. The quiet import on opening uses
    // that up, so the import started by a click in checkShotActions gets through.
    refuse.status = 500;
    refuse.times = 1;
    server.setFault("POST", QStringLiteral("/qv/bridge"), refuse);
    if (slow) {
        zm::testserver::Fault wait;
        // The delay of 60,000 ms is far longer than the waits before the picture is taken, so the
        // import is still running when the window is grabbed.
        wait.delayMs = 60000;
        server.setFault("POST", QStringLiteral("/integration/wq/snapshot"), wait);
    }
    auto session = std::make_shared<zm::AuthSession>();
    session->token = server.issueToken(server.defaultUserId);
    session->user.name = QStringLiteral("Dilnoza Karimova");
    zm::Auth::save(session);
}

// Groups as a teacher keeps them: one made by hand, one from the class
// register, one still empty.
void writeSampleGroups(bool none) {
    // The stored groups are replaced as a whole. With none set an empty list is saved, so the
    // screen shows its empty state.
    QList<zm::Guruh> groups;
    if (!none) {
        // qv and n are left out for pupils entered by hand. In the register's group two pupils
        // have both, and the third, s9, has neither, so that group shows both kinds of row side by
        // side.
        auto pupil = [](const QString& id, const QString& last, const QString& first,
                        std::optional<QString> qv = std::nullopt, std::optional<qint64> n = {}) {
            zm::Student s;
            s.id = id;
            s.lastName = last;
            s.firstName = first;
            s.qvId = qv;
            s.number = n;
            return s;
        };
        groups << zm::Guruh(QStringLiteral("g1"), QStringLiteral("9-A sinf"), std::nullopt,
                            {pupil("s1", "Karimova", "Aziza Bahodirovna"), pupil("s2", "Aliyev", "Bekzod"),
                             pupil("s3", "Gʻaniyeva", "Oʻgʻiloy"), pupil("s4", "Toshmatov", "Jasur"),
                             pupil("s5", "Yoʻldosheva", "Malika")});
        groups << zm::Guruh(QStringLiteral("qv_77"), QStringLiteral("10-B (Qivora)"), QStringLiteral("77"),
                            {pupil("qv_1", "Rahimov", "Olim", QStringLiteral("1"), 1201),
                             pupil("qv_2", "Saidova", "Nilufar", QStringLiteral("2"), 1202),
                             pupil("s9", "Qodirov", "Sardor")});
        groups << zm::Guruh(QStringLiteral("g3"), QStringLiteral("11-V sinf"));
    }
    zm::GuruhStore::save(groups);
}

// Toluene with a hydroxypropyl arm, to move an atom of or to fold.
zm::StructurePtr editorSample() {
    // The steps address atoms by id: the methyl group goes to atom 1 and the arm starts at atom 4.
    // Each new atom of the arm comes last in the list, so atoms().last() is the arm's free end and
    // the place where the next bond begins; the last bond ends in O. dragInEditor relies on this
    // order too: it takes the last atom as the one to move or fold.
    zm::Structure s = zm::ringTemplate(6, true);
    s = zm::attachGroup(s, 1, QStringLiteral("CH₃"));
    s = zm::addBondFromAtom(s, 4, 1);
    s = zm::addBondFromAtom(s, s.atoms().last().id, 1);
    return std::make_shared<const zm::Structure>(
        zm::addBondFromAtom(s, s.atoms().last().id, 1, QStringLiteral("O")));
}

// The topics screens: "topics" (the topics tab), "topics_chains" (the ready
// chains), "topics_select" (choosing chains), "topics_pick" and
// "topics_cond" (the run's dialogs), "topic_detail", "gen_result"; with
// --empty the topics data is empty.
QWidget* makeTopicsScreen(const QString& name, bool empty) {
    // The screens share this object by pointer. With empty it still exists and only its lists have
    // no entries, so each of the screens below can be built on it in the same way.
    auto data = std::make_shared<zm::TopicData>();
    if (!empty) {
        const QList<zm::SavedSet> base = zm::test::sampleBase(40, 2000);
        for (const zm::SavedSet& set : base)
            data->topics.append(zm::Topic{data->newId(), set.name, set.items});
        const auto gallery = zm::samples::galleryChains();
        const QDateTime at(QDate(2025, 3, 3), QTime(9, 5));
        for (int i = 0; i < 300; ++i) {
            zm::GenChain c;
            c.id = data->newId();
            // The gallery's trees are used in turn: with ten of them, chain 12 would get tree 2.
            // The 300 chains therefore repeat the few drawings but have ids of their own.
            c.tree = gallery[i % gallery.size()].chain;
            // Each third chain (i = 2, 5, 8 and so on) has no time, and the others go back one
            // minute per step: i = 3 is at 09:02. Since the first three are marked new, the chain
            // with i = 2 is both new and without a time.
            if (i % 3 != 2) c.ts = at.addSecs(-60 * i);
            c.isNew = i < 3;
            data->chains.append(c);
        }
    }
    // With empty data there is no first topic to take an id from, so 0 is passed instead of
    // reading from an empty list.
    if (name == QLatin1String("topic_detail"))
        return new zm::TopicDetailScreen(data, data->topics.isEmpty() ? 0 : data->topics[0].id);
    if (name == QLatin1String("gen_result")) {
        // The result screen gets a list of its own with copies of the first six chains. mid()
        // stops at the end of a shorter list, and a length of 0 gives the empty case.
        auto list = std::make_shared<QList<zm::GenChain>>(data->chains.mid(0, empty ? 0 : 6));
        return new zm::GenResultScreen(list, QStringLiteral("6 ta zanjir tayyorlandi"));
    }
    return new zm::TopicsScreen(data);
}

// Brings a topics screen into the state its name asks for, by calling its methods and clicking its
// buttons. main calls it for every page it has pushed; the cast gives null for other screens,
// among them topic_detail and gen_result, and nothing happens.
void afterTopicsShown(QWidget* screen, const QString& name) {
    auto* topics = qobject_cast<zm::TopicsScreen*>(screen);
    if (!topics) return;
    // Tab 1 holds the chains and tab 0 the topics. The two dialog shots, topics_pick and
    // topics_cond, go to tab 0; for plain "topics" the tab stays as the screen opened it.
    if (name != QLatin1String("topics"))
        topics->setTab(
            name == QLatin1String("topics_chains") || name == QLatin1String("topics_select") ? 1
                                                                                             : 0);
    if (name == QLatin1String("topics_select")) {
        // Choosing mode has to start first, because the boxes clicked below are those of that
        // mode. Their names are made from the chain ids. At most three are clicked, and one that
        // can't be found is passed over.
        topics->_startPdf();
        const auto& chains = topics->data()->chains;
        for (int i = 0; i < chains.size() && i < 3; ++i) {
            if (auto* box = screen->findChild<QAbstractButton*>(
                    QStringLiteral("pdf_check_%1").arg(chains[i].id)))
                box->click();
        }
    }
    if (name == QLatin1String("topics_pick") || name == QLatin1String("topics_cond")) {
        topics->_generate();
        // The wait lets the first dialog finish opening before its buttons are looked for. They
        // are searched from window() and not from the screen, because the dialog lies over the
        // screen. For topics_cond the first choice is picked and pick_next then leads to the
        // second dialog.
        QTest::qWait(600);
        if (name == QLatin1String("topics_cond")) {
            if (auto* b = screen->window()->findChild<QAbstractButton*>(QStringLiteral("pick_1")))
                b->click();
            if (auto* b =
                    screen->window()->findChild<QAbstractButton*>(QStringLiteral("pick_next")))
                b->click();
        }
    }
}

void openEditor(QWidget* context, bool withDrawing) {
    // Two sets of halogens and one set of metals for the editor to offer. They are held by a
    // shared pointer, so they don't depend on this function's scope. Without a drawing a null
    // structure is passed and the board opens empty.
    auto ph = std::make_shared<zm::PhSets>(QList<QStringList>{{"F", "Cl"}, {"Br", "I"}},
                                           QList<QStringList>{{"Na", "K"}});
    zm::showStructureEditor(context, withDrawing ? editorSample() : nullptr, ph);
}

// Moves the last atom of the drawing towards the line of another atom, as a
// teacher drags it with the select tool; or shows the scenario of --query.
void dragInEditor(QWidget& root, bool drag, const QString& scenario) {
    // The editor sits inside a dialog, so it is looked up by type below the root. If no editor is
    // open, nothing is done.
    auto* editor = root.findChild<zm::StructureEditor*>();
    if (!editor) return;
    zm::EditorState& st = editor->state();
    // The order of this list has to match the values of EditorTool, because the position found is
    // cast to that type: "atom" is at index 2 and becomes EditorTool(2). The contains() test keeps
    // a text that isn't in the list, which would give -1, away from the cast.
    const QStringList tools{"select", "bond", "atom", "group", "ring"};
    if (tools.contains(scenario)) editor->setTool(zm::EditorTool(tools.indexOf(scenario)));
    if (scenario == QLatin1String("picker")) editor->editPlaceholderSet("Me", 0);
    if (scenario == QLatin1String("sheet")) editor->toggleLibrary();
    if (scenario == QLatin1String("collapse")) {
        editor->setTool(zm::EditorTool::collapse);
        const zm::Atom end = st.structure.atoms().last();
        // Atoms are kept in the drawing's coordinates while press and move take pixels, hence
        // toPx. The press on the last atom sets collapse and chainPts if there is a chain to fold.
        st.press(st.toPx(QPointF(end.x, end.y)), Qt::LeftButton);
        if (st.collapse && st.chainPts.size() > 1) {
            // The pointer goes 60 percent of the way from the first chain point to the second;
            // grab, the offset kept from the press, is added so that the fold follows the pointer
            // without a jump. No release is sent, so the fold stays half done for the picture.
            const QPointF at = st.chainPts[0] + (st.chainPts[1] - st.chainPts[0]) * 0.6;
            st.move(st.toPx(at + st.grab));
        }
    }
    // The state was changed directly and not through the canvas's mouse events, so the repaint and
    // the refresh of the editor have to be asked for here.
    editor->canvas()->update();
    editor->refresh();
    if (!drag) return;
    editor->setTool(zm::EditorTool::select);
    // Both atoms are copied before the press, so the target below is worked out from their places
    // before the drag, whatever the drag does to the structure.
    const zm::Atom a = st.structure.atoms().last();
    const zm::Atom other = st.structure.atoms().at(1);
    st.press(st.toPx(QPointF(a.x, a.y)), Qt::LeftButton);
    // The target is only 0.03 beside the x of the atom at index 1, near enough to its line for a
    // guide, and 0.9 away from the moved atom's own y. Without a release the drag is still under
    // way when the window is grabbed.
    st.move(st.toPx(QPointF(other.x + 0.03, a.y + 0.9)));
    editor->canvas()->update();
    editor->refresh();
}

}  // namespace

// A scanned class for the PDF check: page k shows sheet k of a few, in turn.
class ShotPages : public zm::PdfPages {
public:
    // Count and sheets are separate, so a long document can be played with few images: with 2,000
    // pages and seven sheets, page 7 shows sheet 0 again. The list must not be empty, because
    // render takes the remainder by its size.
    ShotPages(int count, QList<QByteArray> sheets) : count_(count), sheets_(std::move(sheets)) {}
    // The bytes are not looked at, so a run over these pages can be started with any content.
    int open(const QByteArray&) override { return count_; }
    // The second argument is not used: each page is an image that is already encoded, and it is
    // returned as it is.
    std::optional<QByteArray> render(int page, int) override {
        return sheets_[page % sheets_.size()];
    }

private:
    int count_;
    QList<QByteArray> sheets_;
};

// The checking screens on a sample test: scan_result (--stage 1 read sheets,
// 2 a failed one, 3 the chips sheet, 4 a phone photo taken at a tilt) and
// live_scan (--stage 1 idle, 2 a run of three sheets in progress, 3 the
// error of one sheet, 4 a forced Titul, 5 a page of two uncut sheets).
QWidget* checkShotScreen(const QString& name, int stage) {
    if (name == QLatin1String("mandat")) {
        QList<zm::MandatRow> rows;
        if (stage != 2) {
            const QStringList names = {
                QStringLiteral("Abdurahmonova Gulchehra Oybek qizi (sinf sardori, fan olimpiadasi "
                               "g'olibi)"),
                QStringLiteral("Karimova Aziza Bahodirovna"),
                QString(),
                QStringLiteral("Aliyev Bekzod"),
                QStringLiteral("Yoʻldosheva Malika"),
                QString(),
                QStringLiteral("Toshmatov Jasur"),
                QStringLiteral("Gʻaniyeva Oʻgʻiloy"),
                QStringLiteral("Rahimov Olim Shavkatovich")};
            // Points fall by three per row, from 30 for the first name to 6 for the ninth, so the
            // rows come already in ranking order. The rows at index 2 and 5 have no name. The
            // others get numbers such as 1010 for row 0, while row 2 shows N3.
            for (qsizetype i = 0; i < names.size(); ++i)
                rows.append({names[i],
                             i == 2 ? QStringLiteral("N3") : QStringLiteral("10%1").arg(i + 10),
                             int(30 - i * 3), 30});
        }
        return new zm::MandatScreen(QStringLiteral("Kimyo 9-sinf: oksidlanish-qaytarilish"), rows,
                                    stage == 3 ? 3 : 0);
    }
    // The test goes into the store before a screen is built, because the live scan, PDF and test
    // screens get only its id. The scan_result branches further down work with t itself.
    zm::StoredTest t = zm::test::normalTest(30);
    zm::TestStore::put(t);
    if (name == QLatin1String("live_scan"))
        return new zm::LiveScanScreen(t.id, stage == 4 ? std::optional<QString>(QStringLiteral("0007"))
                                                       : std::nullopt);
    if (name == QLatin1String("pdf_check")) return new zm::PdfCheckScreen(t.id);
    // check_home: --stage 1 no tests, 2 cards, 3 selection then the undo
    // message, 4 a tests file cut short and the message about it;
    // check_test: --stage 1 pending, 2 checked, 3 the group dialog.
    if (name == QLatin1String("check_home") || name == QLatin1String("check_test")) {
        // The test stored a few lines above would make a card, so an empty list is saved over it.
        if (name == QLatin1String("check_home") && stage == 1) {
            zm::TestStore::save({});
            return new zm::CheckScreen;
        }
        if (name == QLatin1String("check_home") && stage == 4) {
            // The text is written straight to the store's own file and breaks off inside a key, so
            // it is no complete JSON. It has to be there before CheckScreen is built, since this
            // is the file the screen is to meet.
            QFile cut(zm::TestStore::_file());
            if (cut.open(QIODevice::WriteOnly | QIODevice::Truncate))
                cut.write(R"([{"id":"1735700000000","created":"2025-01-01T10:00:00.000","na)");
            cut.close();
            return new zm::CheckScreen;
        }
        // Twelve results with odd sheet numbers padded to four digits: i = 4 gives 0009 and the
        // last is 0023. The points run from 18 to 29 of 30. Where i can be divided by 3 no pupil
        // is set, so four of the twelve stay without one.
        for (int i = 0; i < 12; ++i) {
            zm::StoredResult r{QStringLiteral("%1").arg(i * 2 + 1, 4, 10, QChar(u'0')), 1, 18 + i, 30};
            r.file = QStringLiteral("IMG_20%1.jpg").arg(i + 10);
            r.checkedAt = zm::StoredTime::now();
            if (i % 3) r.pupilId = QStringLiteral("%1").arg(i + 3, 4, 10, QChar(u'0'));
            t.results.append(r);
        }
        // The results were added to the local t only, so the test is put into the store a second
        // time. The second test, with its long name, and the sample groups follow before either
        // screen is built, as both may need them on opening.
        zm::TestStore::put(t);
        zm::StoredTest other = zm::test::sameSheetTest(zm::test::sampleMatchSpec(5, 4, 30));
        other.name = QStringLiteral("Organik kimyo: spirtlar va ularning xossalari (10-sinf, 2-chorak)");
        zm::TestStore::put(other);
        writeSampleGroups(false);
        if (name == QLatin1String("check_home")) return new zm::CheckScreen;
        return new zm::CheckTestScreen(t.id);
    }
    // For a name that belongs to none of the checking screens the answer is null, and main then
    // tries the topics screens. This is reached with the sample test already stored, which does
    // those screens no harm.
    if (name != QLatin1String("scan_result")) return nullptr;
    if (stage == 4) {
        // A phone photo of a sheet at a tilt of 23°, on a table, read.
        QList<int> answers = zm::test::sampleKey(1);
        // Adding 1 and taking the remainder by 4 moves to the next option and stays within 0 to 3:
        // answer 3 becomes 0. The sheet therefore has one wrong mark, and index 12 gets a value
        // that is none of the four options.
        answers[5] = (answers[5] + 1) % 4;
        answers[12] = -1;
        const zm::SheetGeometry g(30, 4);
        QImage sheet = zm::test::printedSheet(30, 200);
        zm::test::fillSheet(sheet, 200, g, QStringLiteral("0001"), QStringLiteral("0415"), answers,
                            9);
        const QByteArray photo = zm::test::photograph(
            sheet, {.angleDeg = 23, .table = true, .unevenLight = true, .jpegQuality = 80}, 9);
        // scanBytes is a coroutine; waitFor runs an event loop until it has finished, so the row
        // is complete when the result screen is built from it.
        zm::CheckRow row = QCoro::waitFor(zm::scanBytes(t, photo, QStringLiteral("IMG_2031.jpg")));
        return new zm::ScanResultScreen({row.view()}, 0);
    }
    QList<int> answers = zm::test::sampleKey(1);
    answers[3] = -1;
    answers[8] = (answers[8] + 2) % 4;
    answers[17] = -2;
    zm::CheckRow row = QCoro::waitFor(
        zm::scanBytes(t, zm::test::normalSheet("0001", answers, "0415"), QStringLiteral("a.jpg")));
    // This row was not scanned. Only the file name and the error text are set, which gives the
    // result screen a failed sheet to show without needing a picture that can't be read.
    zm::CheckRow failed;
    failed.file = QStringLiteral("b.jpg");
    failed.error = QStringLiteral("Varaqning 4 ta burchak belgisi topilmadi. Butun varaq kadrga "
                                  "sig'sin.");
    QList<zm::ScanView> views{row.view(), failed.view()};
    // Both views are passed at every stage, and the second argument picks the one shown first:
    // index 1, the failed sheet, for stage 2 and the sheet that was read otherwise.
    return new zm::ScanResultScreen(views, stage == 2 ? 1 : 0);
}

// Brings the shown screen to the stage asked for. main calls this for every pushed page; each
// block casts to its own type and is skipped when the screen is another one, so only the matching
// block acts. It has to run after the window is shown, since it clicks buttons and opens dialogs.
void checkShotActions(QWidget* screen, int stage) {
    // pdf_check: --stage 1 idle, 2 a run in progress, 3 rows of both kinds,
    // 4 a class of 2,000 pages being checked, far into its run.
    if (auto* pdf = qobject_cast<zm::PdfCheckScreen*>(screen)) {
        if (stage < 2) return;
        if (stage == 4) {
            QList<QByteArray> sheets;
            // Sheet i has i answers moved on to the next option, at positions 0, 4, 8 and so on:
            // sheet 3 differs from the key at 0, 4 and 8. The six sheets thus get six different
            // results. Their numbers are the odd ones from 0001 to 0011.
            for (int i = 1; i <= 6; ++i) {
                QList<int> answers = zm::test::sampleKey(1);
                for (int k = 0; k < i; ++k) answers[k * 4] = (answers[k * 4] + 1) % 4;
                sheets << zm::test::normalSheet(
                    QStringLiteral("%1").arg(2 * i - 1, 4, 10, QChar(u'0')), answers, {},
                    unsigned(i));
            }
            sheets << QByteArray("sahifa");  // a page that is no sheet
            // The factory has to be set before _run, which gets its pages through it; ShotPages
            // ignores the bytes, so the short text "pdf" will do. The lambda holds its own copy of
            // the sheets and can be called after this block has ended.
            zm::setPdfPagesFactory([sheets] { return std::make_unique<ShotPages>(2000, sheets); });
            pdf->_run("pdf", QStringLiteral("9-A, 9-B, 10-A sinflar.pdf"));
            // Waits at most two minutes for 40 of the 2,000 pages, so the picture shows a run that
            // is well under way but far from its end. After a timeout a message is printed and the
            // picture is taken all the same.
            if (!QTest::qWaitFor([pdf] { return pdf->pagesDone() >= 40; }, 120000))
                std::fprintf(stderr, "the run did not reach 40 pages\n");
            return;
        }
        QList<QImage> pages;
        // Six pages: five sheets with marks and, for the empty entry, a page painted white with no
        // sheet on it. This gives the rows both kinds, pages that can be read and one that can't.
        for (const char* titul : {"0001", "0002", "0042", "", "0005", "0006"}) {
            const zm::SheetGeometry g(30, 4);
            QImage sheet = zm::test::printedSheet(30, 150);
            if (*titul) zm::test::fillSheet(sheet, 150, g, titul, {}, zm::test::sampleKey(1), 3);
            else sheet.fill(Qt::white);
            pages << sheet;
        }
        pdf->_run(zm::test::pdfOf(pages), QStringLiteral("9-A sinf.pdf"));
        // Stage 2 leaves after a fixed 1.5 seconds to catch the run in progress. Stage 3 waits for
        // busy() to turn false, for up to a minute, so that all rows are there.
        if (stage == 2) QTest::qWait(1500);
        else if (!QTest::qWaitFor([pdf] { return !pdf->busy(); }, 60000)) std::fprintf(stderr, "run did not end\n");
        return;
    }
    if (auto* live = qobject_cast<zm::LiveScanScreen*>(screen)) {
        if (stage == 2) {
            // Three files with the same correctly filled sheet: only the count matters here, as
            // the picture shows a run in progress and not its results.
            QList<int> key = zm::test::sampleKey(1);
            QList<std::pair<QString, QByteArray>> files;
            for (int i = 0; i < 3; ++i)
                files.append({QStringLiteral("v%1.jpg").arg(i), zm::test::normalSheet("0001", key)});
            live->_run(files);
        }
        if (stage == 3) live->_run({{QStringLiteral("x.jpg"), QByteArray("no picture")}});
        if (stage == 5) {
            // Two copies printed on one page, scanned before they were cut.
            const QImage page = zm::test::paintedPage(zm::AnswerSheetPage(30, 2),
                                                      200 * zm::sheet_mm::kPageWidth / 25.4 / 595);
            live->_run({{QStringLiteral("skan_0007.jpg"), zm::test::encoded(page, 90)}});
        }
        // The wait decides what is seen: 10 ms at stage 2, so the three files are still being
        // worked on; 1.5 seconds at stage 5, so the page has time to be read; and 300 ms for the
        // other stages.
        QTest::qWait(stage == 2 ? 10 : stage == 5 ? 1500 : 300);
    }
    if (auto* home = qobject_cast<zm::CheckScreen*>(screen); home && stage == 3) {
        // Selection mode is turned on through its button. The undo message is then shown directly
        // on the overlay host with an empty callback, so the cards themselves all stay.
        if (auto* select = screen->findChild<QToolButton*>(QStringLiteral("check_select"))) select->click();
        QTest::qWait(100);
        zm::OverlayHost::of(screen)->showSnackBarAction(QStringLiteral("2 ta kartochka o'chirildi"),
                                                        QStringLiteral("Qaytarish"), [](bool) {});
    }
    if (auto* groups = qobject_cast<zm::GuruhlarScreen*>(screen); groups && stage >= 2) {
        // The click starts the import from the register. At stage 2 the delayed answer from
        // playClassRegister keeps it running; at stage 3 the loop waits up to 10 seconds for it to
        // end, and only then are the imported groups in view.
        if (auto* qv = screen->findChild<QToolButton*>(QStringLiteral("guruh_qv"))) qv->click();
        if (stage == 3 && !QTest::qWaitFor([groups] { return !groups->busy(); }, 10000))
            std::fprintf(stderr, "import did not end\n");
        QTest::qWait(200);
    }
    if (auto* results = qobject_cast<zm::CheckTestScreen*>(screen)) {
        if (stage == 2)
            if (auto* tabs = screen->findChild<QTabBar*>(QStringLiteral("check_tabs"))) tabs->setCurrentIndex(1);
        if (stage == 3) results->_bind();
        QTest::qWait(300);
    }
    if (stage == 3 && qobject_cast<zm::ScanResultScreen*>(screen))
        if (auto* chips = screen->findChild<QPushButton*>(QStringLiteral("scan_chips_btn")))
            chips->click();
}

// The chain editor's arrow-text dialog (with known and unknown items) or its
// letter dialog, over the chain editor.
void openGeneticDialog(QWidget* screen, const QString& open) {
    // Values other than label and letter do nothing, so main can hand over --open as it is, also
    // for the board and link shots. One item of the arrow text is unknown and has a letter, the
    // others are plain.
    if (open == QLatin1String("label")) {
        const zm::GItems top = {zm::makeItem({.text = QStringLiteral("Cl₂")}),
                                zm::makeItem({.text = QStringLiteral("FeCl₃"), .unknown = true,
                                              .letter = QStringLiteral("X")})};
        const zm::GItems bottom = {zm::makeItem({.text = QStringLiteral("Δ")})};
        zm::showArrowLabelDialog(screen, top, bottom);
    } else if (open == QLatin1String("letter")) {
        zm::showLetterDialog(screen, QStringLiteral("B"), true, QStringLiteral("'C₂H₅OH' moddasi"));
    }
}

// A board with a fork, up and down branches, a 30° arrow, a drawn
// substance, letters and one node still open.
void fillGeneticBoard(zm::GeneticScreen* screen, double zoom) {
    using namespace zm;
    // Each substance gets done set as soon as it is made. The node that is to look open is made by
    // GN::make() further down, without any substance from here.
    auto sub = [](const QString& t, bool unknown = false, const QString& letter = {}) {
        GSubPtr s = GSub::make(t, unknown, letter);
        s->done = true;
        return s;
    };
    auto edge = [](GNPtr to, int dir, GItems top = {}, double angle = 0, int src = -1) {
        auto e = std::make_shared<GE>();
        e->to = std::move(to);
        e->dir = dir;
        e->top = std::move(top);
        e->angle = angle;
        e->src = src;
        return e;
    };
    auto item = [](const QString& t, bool unknown = false, const QString& letter = {}) {
        return makeItem({.text = t, .unknown = unknown, .letter = letter});
    };
    GeneticScreenState& st = screen->state();
    StructureBuilder b;
    b.benzene();
    GSubPtr benzene = sub(QStringLiteral("C₆H₆"));
    benzene->structure = std::make_shared<const Structure>(b.build());
    // The fork's substance is unknown and shows the letter X. It has two edges: one to Fe(OH)₃ and
    // one to the empty node. NaOH belongs to the fork as a whole, through forkTop, while t°
    // belongs to the first edge only.
    GNPtr fork = GN::from({sub(QStringLiteral("FeCl₃"), true, QStringLiteral("X"))});
    fork->forkTop = {item(QStringLiteral("NaOH"))};
    fork->edges = {edge(GN::from({sub(QStringLiteral("Fe(OH)₃"))}), 0, {item(QStringLiteral("t°"))},
                        -0.5235987755982988),
                   edge(GN::make(), 0)};
    GNPtr root = GN::from({sub(QStringLiteral("Fe")), sub(QStringLiteral("O₂"))});
    root->edges = {edge(fork, 0, {item(QStringLiteral("Cl₂"))}),
                   edge(GN::from({sub(QStringLiteral("Fe₃O₄"))}), 2, {item(QString(), true)}, 0, 1),
                   edge(GN::from({benzene}), 3, {item(QStringLiteral("500")), item(QStringLiteral("°C"))})};
    // The state gets the root alone; the other nodes are reached through the edges. rebuild() has
    // to follow the change of root, so that what the state derives from the tree fits the new one;
    // showGeneticLinks later reads the nodes and their frames.
    st.root = root;
    st.rebuild();
    screen->board()->setZoom(zoom);
}

// Extra links on the filled board: links of all five styles with labels
// ("links"), link mode with its frames, bar and style menu ("linkmode"), or
// an automatic link being dragged with its preview ("linkdrag").
void showGeneticLinks(zm::GeneticScreen* screen, const QString& open) {
    using namespace zm;
    auto* links = screen->findChild<GeneticLinks*>();
    if (!links) return;
    GeneticScreenState& st = screen->state();
    // Links name their ends by uid, which is known only once the board is filled, so this map
    // leads from a substance's text to its uid. The texts have to be unique on the board, as they
    // are in fillGeneticBoard: with two equal ones the later would replace the earlier.
    QHash<QString, int> uid;
    for (const GNPtr& n : st.nodes())
        for (const GSubPtr& s : n->subs) uid.insert(s->text, s->uid);
    // An empty text gives an empty list and not a list with one blank item, so an arrow without a
    // label has no item at all.
    const auto items = [](const QString& t) {
        return t.isEmpty() ? GItems{} : GItems{makeItem({.text = t})};
    };
    if (open == QLatin1String("links")) {
        // One row for each style from 0 to 4. Between them they show a text above the arrow, one
        // below it, and both at once (the row from Fe). The ends must be texts that are on the
        // board, because value() gives 0 for an unknown one.
        const struct {
            const char* from;
            const char* to;
            int style;
            const char* top;
            const char* bottom;
        } made[] = {{"O₂", "FeCl₃", 0, "t°", ""},
                    {"Fe₃O₄", "Fe(OH)₃", 1, "", "H₂"},
                    {"C₆H₆", "Fe(OH)₃", 2, "HNO₃", ""},
                    {"Fe", "Fe(OH)₃", 3, "HCl", "t°"},
                    {"Fe₃O₄", "C₆H₆", 4, "Δ", ""}};
        for (const auto& m : made) {
            GL l;
            l.fromUid = uid.value(QString::fromUtf8(m.from));
            l.toUid = uid.value(QString::fromUtf8(m.to));
            l.style = m.style;
            l.top = items(QString::fromUtf8(m.top));
            l.bottom = items(QString::fromUtf8(m.bottom));
            st.links.append(l);
        }
        // The links were appended to the state directly, so one rebuild() after the last of them
        // brings them all onto the board.
        st.rebuild();
        return;
    }
    // This turns link mode on, and with "linkmode" the style menu stays open for the picture. For
    // "linkdrag" the menu is closed again, so that it doesn't cover the board during the drag.
    links->toggleLinkMode();
    if (open != QLatin1String("linkdrag")) return;
    if (auto* menu = screen->window()->findChild<AnchoredPopup*>("g_link_menu_layer"))
        menu->close();
    links->setLinkStyle(4);
    // The frames are looked up by uid, and the drag goes from the centre of one substance to the
    // centre of the other. They are read only now, after the board has been rebuilt and zoomed.
    const QHash<int, QRectF> cells = screen->board()->cellFrames();
    const QPointF a = cells.value(uid.value(QStringLiteral("Fe₃O₄"))).center();
    const QPointF b = cells.value(uid.value(QStringLiteral("FeCl₃"))).center();
    links->linkDown(a);
    // The pointer moves in 24 steps along the line from a to b, lifted by half a sine wave: at
    // step 12 it is 60 above the middle, and at the end the lift is nearly 0, so it arrives on b.
    // The link is not let go, which keeps its preview in view.
    for (int i = 1; i <= 24; ++i) {
        const double t = i / 24.0;
        links->linkMove(a + (b - a) * t + QPointF(0, -60 * std::sin(t * 3.14159)));
    }
}

// The test page editor with 30 plain reactions (some drawn) and 5 chains;
// for pdf_test, pdf_match and progress, in test or matching mode with chains
// whose boxes are unknown.
QWidget* genScreen(const QString& kind) {
    QList<zm::ReactionPtr> reactions = zm::test::sampleBase(1, 30).first().items;
    const QList<zm::samples::NamedChain> chains = zm::samples::galleryChains();
    for (int k = 0; k < 5 && k < chains.size(); ++k)
        reactions.append(zm::Reaction::fromChain(chains[k].chain));
    std::optional<zm::TestMode> mode;
    if (kind == QLatin1String("pdf_test") || kind == QLatin1String("progress") ||
        kind == QLatin1String("pdf_match")) {
        mode = kind == QLatin1String("pdf_match") ? zm::TestMode::matchingTest()
                                                  : zm::TestMode{true, false, 2};
        // Keeps the first six reactions, which drops the gallery chains added above, and puts
        // three chains with unknown boxes after them. The other kinds leave mode empty and keep
        // the full list.
        reactions = reactions.mid(0, 6);
        for (const QStringList& boxes : {QStringList{"Na", "Na₂O", "NaOH", "NaCl"},
                                         QStringList{"Ca", "CaO", "Ca(OH)₂", "CaCO₃"},
                                         QStringList{"S", "SO₂", "SO₃", "H₂SO₄"}})
            reactions.append(zm::test::unknownChain(boxes));
    }
    auto* gen = new zm::GenScreen(reactions, mode, kind == QLatin1String("memorize"));
    // What opens a dialog or starts a run is put off by 100 ms, because this function only builds
    // the screen and main still has to push and show it. The timers fire once main's waits run the
    // event loop. With gen as their context they are dropped if the screen is gone by then.
    if (kind == QLatin1String("pdf_test") || kind == QLatin1String("pdf_match"))
        QTimer::singleShot(100, gen, [gen] { gen->mainAction(); });
    if (kind == QLatin1String("progress"))
        QTimer::singleShot(100, gen, [gen] { gen->_makePdf(zm::PdfRequest{500, 50, 2, false}); });
    if (kind == QLatin1String("toolbar_end"))
        QTimer::singleShot(100, gen, [gen] {
            // Scrolls the toolbar to its right end. The bar's maximum is known only after the
            // toolbar has been laid out, so this too runs from the timer.
            if (auto* band = gen->findChild<QScrollArea*>(QStringLiteral("gen_toolbar")))
                band->horizontalScrollBar()->setValue(band->horizontalScrollBar()->maximum());
        });
    if (kind == QLatin1String("watermark"))
        gen->applyWatermark(true, QStringLiteral("Ko'p"), zm::WatermarkMode::multiple);
    // Two steps of the square root of 1.5 multiply to a zoom of 1.5.
    if (kind == QLatin1String("zoom"))
        for (int k = 0; k < 2; ++k) gen->_zoomBy(std::sqrt(1.5));
    if (kind == QLatin1String("margins")) QTimer::singleShot(100, gen, [gen] { gen->_openMarginDialog(); });
    if (kind == QLatin1String("text")) QTimer::singleShot(100, gen, [gen] { gen->_openAddTextDialog(); });
    if (kind == QLatin1String("pdf")) QTimer::singleShot(100, gen, [gen] { gen->mainAction(); });
    return gen;
}

// The memorize screen with picks in two folders and the chains folder open
// (with `reactions`, the first folder of plain reactions).
QWidget* memorizeScreen(bool reactions) {
    // Takes its folders from the store, so main has to write the sample base first. For this shot
    // main puts the chains folder in front: sets[0] is the chains and sets[1] the first folder of
    // plain reactions.
    auto* screen = new zm::MemorizeScreen;
    const QList<zm::SavedSet> sets = zm::BaseStore::load();
    screen->chooseSource(0);
    if (sets.size() > 1) {
        // setPicked works on the folder that is open, so each folder is opened before its picks
        // are set. A folder's key is "b" followed by the set's name.
        screen->openFolder(QStringLiteral("b") + sets[1].name);
        screen->setPicked(0, true);
        screen->setPicked(2, true);
    }
    if (!sets.isEmpty()) {
        screen->openFolder(QStringLiteral("b") + sets[0].name);
        screen->setPicked(1, true);
    }
    // Opening the plain folder a second time shows it with the picks made above; without this step
    // the chains folder stays open, as it was opened last.
    if (reactions && sets.size() > 1) screen->openFolder(QStringLiteral("b") + sets[1].name);
    return screen;
}

// News as the maker writes it: short items, or (long) texts that fill the
// banner's two lines and the dialog.
QList<zm::NewsItem> sampleNews(const QString& kind) {
    QList<zm::NewsItem> items;
    auto add = [&](qint64 id, const QString& title, const QString& body, const QString& link) {
        zm::NewsItem n;
        n.id = id;
        n.title = title;
        n.body = body;
        n.link = link;
        // 86,400,000 ms are one day, so each item is as many days older than the fixed time as its
        // id says: id 1 by one day, id 3 by three. The fixed time keeps the pictures equal from
        // run to run.
        n.at = 1735689600000 - id * 86400000;
        items.append(n);
    };
    if (kind == QLatin1String("long")) {
        add(3,
            QStringLiteral("Yangi imkoniyat: bazadagi zelmoranlarni bir necha bosishda PNG rasm "
                           "qilib saqlash va Word hujjatiga qo'yish endi juda oson"),
            QStringLiteral("To'plamni tanlang, kerakli zelmoranlarni belgilang va \"Rasmga "
                           "aylantirish\" tugmasini bosing. Har bir zelmoran alohida rasm bo'lib "
                           "tanlangan papkaga yoziladi. Noma'lum moddalarni almashtirish tugmasi "
                           "bilan har bir rasmda boshqa moddalarni yashirish mumkin. Batafsil "
                           "ma'lumot: https://zelmoran.uz/yangiliklar/rasmlar-haqida-toliq-"
                           "qollanma-2025-yil-yanvar\n\nSavollar bo'lsa, yordam guruhimizga "
                           "yozing.")
                .repeated(2),
            QStringLiteral("https://zelmoran.uz/yangiliklar/3"));
        add(2, QStringLiteral("Platformada 500 dan ortiq to'plam"),
            QStringLiteral("Boshqa ustozlarning tayyor to'plamlarini \"Zelmoranlarni "
                           "platformadan olish\" bo'limida ko'ring."),
            {});
        // An item without a title, so banner and dialog also have to cope with a text that stands
        // alone.
        add(1, {}, QStringLiteral("Ertaga soat 22:00 dan 23:00 gacha server yangilanadi."), {});
        return items;
    }
    add(3, QStringLiteral("Yangi: zelmoranlarni rasmga aylantirish"),
        QStringLiteral("Bazadagi zelmoranlarni endi PNG rasm qilib saqlash mumkin."),
        QStringLiteral("https://zelmoran.uz/yangiliklar/3"));
    // "1" stops after the first item. A kind that is neither "1" nor "long" gets all three short
    // ones.
    if (kind == QLatin1String("1")) return items;
    add(2, QStringLiteral("Platformada 500 dan ortiq to'plam"),
        QStringLiteral("Boshqa ustozlarning tayyor to'plamlarini \"Zelmoranlarni "
                       "platformadan olish\" bo'limida ko'ring."),
        {});
    add(1, {}, QStringLiteral("Ertaga soat 22:00 dan 23:00 gacha server yangilanadi."), {});
    return items;
}

// The picture screen's set: reactions with drawn structures, chains among
// them; or an empty set.
QWidget* pictureScreen(bool empty, bool busy) {
    zm::SavedSet set{QStringLiteral("9-sinf: kislotalar, asoslar va genetik zanjirlar"), {}};
    if (!empty) {
        set.items = zm::test::sampleBase(1, 60).first().items;
        // Benzene drawn, kept in view; bromobenzene hidden or shown by the seed.
        zm::StructureBuilder b;
        b.benzene();
        const auto benzene = std::make_shared<const zm::Structure>(b.build());
        zm::Reaction bromination;
        bromination.left = {zm::makeSubstance({.t = QStringLiteral("C₆H₆"), .l = true, .s = benzene}),
                            zm::makeSubstance({.t = QStringLiteral("Br₂")})};
        bromination.right = {zm::makeSubstance({.t = QStringLiteral("C₆H₅Br")}),
                             zm::makeSubstance({.t = QStringLiteral("HBr")})};
        bromination.c = QStringLiteral("FeBr₃");
        // The bromination goes in first, at index 2, and the chains follow at 1, 4, 7 and 10. Each
        // insertion moves the later items on: the chain put at index 1 pushes the bromination to
        // 3. The list then begins with reaction, chain, reaction, bromination, chain. So ticks 0
        // and 2 below fall on plain reactions, and the third tick of the busy shot falls on the
        // bromination.
        set.items.insert(2, zm::makeReaction(std::move(bromination)));
        const QList<zm::samples::NamedChain> chains = zm::samples::galleryChains();
        for (int k = 0; k < 4 && k < chains.size(); ++k)
            set.items.insert(1 + 3 * k, zm::Reaction::fromChain(chains[k].chain));
    }
    auto* screen = new zm::PictureScreen(set);
    if (!empty) {
        screen->setTicked(0, true);
        screen->setTicked(2, true);
    }
    if (busy && !empty) {
        // The folder is being asked for: the dialog never answers.
        struct Waiting : zm::platform::FileSelector {
            // None of the three overrides calls its callback. A request made through this selector
            // stays unanswered, and the screen stays in the state it has while it waits.
            void saveFile(const zm::platform::SaveFileRequest&,
                          std::function<void(std::optional<QString>)>) override {}
            void openFiles(const zm::platform::OpenFileRequest&,
                           std::function<void(QStringList)>) override {}
            void pickDirectory(const QString&,
                               std::function<void(std::optional<QString>)>) override {}
        };
        // The silent selector has to be registered before save() asks for the folder. save()
        // itself is started from a timer, because the screen is not yet in the frame here.
        zm::platform::PluginRegistry::instance().setFileSelector(std::make_shared<Waiting>());
        screen->setTicked(3, true);
        QTimer::singleShot(50, screen, [screen] { screen->save(); });
    }
    return screen;
}

// The platform as six teachers keep it: files of plain reactions and
// chains, the first teacher's own (this computer's identity).
void seedPlatform(zm::testserver::TestServer& server) {
    using Json = nlohmann::ordered_json;
    const QList<zm::SavedSet> base = zm::test::sampleBase(6, 120);
    const QList<zm::samples::NamedChain> chains = zm::samples::galleryChains();
    // Takes n reactions of a set from the given start on and wraps round at its end, so n may be
    // larger than the set; reactions then repeat. The chain is inserted as the fourth entry, so n
    // has to be at least 3 when one is wanted, as it is in the calls below. It comes on top of n:
    // n = 14 with a chain gives 15 items.
    auto items = [&](int set, int from, int n, bool withChain) {
        Json list = Json::array();
        for (int i = 0; i < n; ++i)
            list.push_back(
                zm::ReactionJson::toJson(*base[set].items[(from + i) % base[set].items.size()]));
        if (withChain && !chains.isEmpty())
            list.insert(list.begin() + 3,
                        zm::ReactionJson::toJson(*zm::Reaction::fromChain(chains[0].chain)));
        return list;
    };
    // The first teacher is registered with the token of this computer's own profile, so these
    // three files count as the user's own. showPlatformDelete needs them, since its dialog has to
    // list at least three.
    const QString mine = zm::PlatformApi::loadProfile().token;
    const qint64 aliyev = server.addTeacher(QStringLiteral("Aliyev Bahodir"), mine);
    server.addSet(aliyev, QStringLiteral("Oksidlar va ularning xossalari"), items(0, 0, 14, true));
    server.addSet(aliyev, QStringLiteral("Kislotalar"), items(1, 5, 9, false));
    server.addSet(aliyev, QStringLiteral("Tuzlar: olinishi"), items(2, 0, 22, false));
    const qint64 karimova = server.addTeacher(QStringLiteral("Karimova Dilnoza"),
                                              QStringLiteral("boshqa-0123456789abcdef"));
    server.addSet(karimova, QStringLiteral("9-sinf nazorat ishi"), items(3, 0, 30, true));
    server.addSet(karimova, QStringLiteral("Genetik bog'lanish"), items(4, 10, 6, true));
    const char* others[] = {"Rahimov Olim", "Saidova Nilufar", "Qodirov Sardor",
                            "To'xtasinova Malika"};
    // Teacher t gets t + 1 files, from one to four, and file k has 8 + 3k reactions: 8, 11, 14 and
    // 17. With the two teachers above this makes six, with lists of different lengths.
    for (int t = 0; t < 4; ++t) {
        const qint64 id = server.addTeacher(QString::fromUtf8(others[t]),
                                            QStringLiteral("boshqa-%1-0123456789").arg(t));
        for (int k = 0; k <= t; ++k)
            server.addSet(id, QStringLiteral("Mavzu %1").arg(k + 1),
                          items(5, 7 * t + k, 8 + 3 * k, false));
    }
}

// Waits for the platform screen's answers (the stand-in is in this process).
bool waitPlatform(const std::function<bool()>& ready) {
    // Runs the event loop until ready() holds, for 5 seconds at most. False means that the time
    // ran out; the callers then stop, or skip the step that needs the answer.
    return QTest::qWaitFor(ready, 5000);
}

// The platform browser with marks in two files and the second one open.
void showPlatformBrowser(zm::PlatformScreen* s, const QString& query) {
    // At least two teachers are needed, because the one at index 1 and then the one at index 0 are
    // opened below. If they don't arrive, the picture shows the browser as it is.
    if (!waitPlatform([s] { return s->teachers().has_value(); }) || s->teachers()->size() < 2)
        return;
    // Opens one file as a user would: pick the teacher, wait for the list of files, pick the file,
    // wait for its reactions. False is returned when an answer doesn't come in time or the teacher
    // has no such file, and the marks are then left out.
    auto openFile = [s](int teacher, int file) {
        s->_pickTeacher((*s->teachers())[size_t(teacher)]);
        if (!waitPlatform([s] { return s->teacherFiles().has_value(); })) return false;
        if (file >= int(s->teacherFiles()->size())) return false;
        s->_pickFile((*s->teacherFiles())[size_t(file)]);
        return waitPlatform([s] { return s->fileItems() != nullptr; });
    };
    // setMarked works on the file that is open, so each group of marks follows its own file. The
    // first teacher's file is opened last and is the one in view.
    if (openFile(1, 0))
        for (int p : {0, 2, 5}) s->setMarked(p, true);
    if (openFile(0, 0))
        for (int p : {1, 3, 4, 8}) s->setMarked(p, true);
    if (!query.isEmpty()) {
        // The pause before a search is set to zero before the keys are sent, so the request goes
        // out at once. The wait ends with a result or with an error, and either can be shown.
        zm::PlatformScreen::setSearchDelay(std::chrono::milliseconds(0));
        s->searchField()->setFocus();
        QTest::keyClicks(s->searchField(), query);
        waitPlatform([s] { return s->globalResult().has_value() || s->globalError(); });
    }
}

// The delete dialog over the browser: one file opened with two ticks, another ticked whole.
void showPlatformDelete(zm::PlatformScreen* s) {
    if (!waitPlatform([s] { return s->teachers().has_value(); })) return;
    s->_delete();
    zm::PlatformDeleteDialog* d = nullptr;
    // The dialog and its entries come some time after _delete(), so the search for it is repeated
    // within the wait. Because the wait can also run out, d and its entries are tested once more
    // before use; three entries are needed for the tick on index 2.
    waitPlatform([&] {
        d = s->window()->findChild<zm::PlatformDeleteDialog*>(
            QStringLiteral("platform_delete_dialog"));
        return d && d->entries();
    });
    if (!d || !d->entries() || d->entries()->size() < 3) return;
    const qint64 first = (*d->entries())[0].second.id;
    // The reactions of a file are available only after it has been opened out and they have
    // arrived, so the two single ticks wait for items(). The file at index 2 is ticked whole and
    // needs no opening.
    d->setExpanded(first, true);
    waitPlatform([&] { return d->items(first) != nullptr; });
    d->setItem(first, 1, true);
    d->setItem(first, 4, true);
    d->toggleWhole((*d->entries())[2].second.id);
}

// The import from the own base with marks in two folders.
void showImport(zm::ImportScreen* s, const QString& query) {
    // Marks go to the folder that is open. Folder 1 is therefore marked first and folder 0 last,
    // which leaves folder 0 in view. The filter is set after the marks, so their positions count
    // in the unfiltered list.
    s->setFolder(1);
    s->setMarked(0, true);
    s->setMarked(3, true);
    s->setFolder(0);
    for (int j : {1, 2, 6}) s->setMarked(j, true);
    if (!query.isEmpty()) s->itemFilter()->setText(query);
}

// Runs one path per call. The exit question, update, file_dialog, operator, login and tour have
// branches of their own that return; other pages are pushed into the application frame; home, ai,
// the editors and test_choice end on a bare home menu. A path prepares its data first, then builds
// and shows its window, brings it to the wanted state and grabs it, except the tour, which takes
// no picture. The result is 0 when done, 1 when a window or picture failed and 2 for wrong
// arguments.
int main(int argc, char** argv) {
    qputenv("ZM_REDUCED_MOTION", "1");
    // The theme mode is stored; keep it out of the user's own files.
    QTemporaryDir scratch;
    // Settings and temporary files both go to the scratch folder, which is deleted when main
    // returns. It is declared before app and so outlives it: what the application still writes
    // while closing has a place to go.
    qputenv("APPDATA", scratch.path().toLocal8Bit());
    qputenv("TMPDIR", scratch.path().toLocal8Bit());
    QApplication app(argc, argv);
    QCommandLineParser cli;
    cli.addPositionalArgument("out", "PNG file to write");
    cli.addOption({"width", "window width", "w", "1280"});
    cli.addOption({"height", "window height", "h", "900"});
    cli.addOption({"dark", "dark look"});
    cli.addOption({"hover", "hover the card with this index (1-10)", "n", "0"});
    cli.addOption({"market", "the home bar with the market button over a market stand-in"});
    cli.addOption({"t", "backdrop cycle position", "t", "0.15"});
    cli.addOption({"exit", "the application frame with the exit question"});
    cli.addOption(
        {"screen",
         "home, login, ai, base, pictures, picture_set, generate, settings, genetic (--open "
         "label|letter|board|links|linkmode|linkdrag), groups, group, editor, editor-drag, "
         "test_choice, platform (--query: its search), platform_delete, import or update "
         "(--band, --check)",
         "name", "home"});
    cli.addOption({"query", "search text typed on the generate screen", "text", ""});
    cli.addOption({"open", "on the compose screen: temp, catalyst, marks, youtube or menu", "what", ""});
    cli.addOption({"empty", "groups: no groups (group: the empty group)"});
    cli.addOption({"group-id", "group: the group shown (g1, qv_77, g3 empty, other: missing)", "id", "g1"});
    cli.addOption({"stage", "stage of the test choice dialog", "n", "1"});
    cli.addOption({"retheme", "switch the look to the other theme and back before the shot"});
    cli.addOption({"names", "first set names: long (84 and 300 characters) or empty", "kind", ""});
    cli.addOption({"zoom", "genetic --open board: the board's zoom", "z", "1"});
    cli.addOption({"gen", "gen screen: plain, watermark, zoom, memorize, margins, text or pdf", "kind", "plain"});
    cli.addOption({"dialog", "on the base screen, open the delete or publish dialog; on the home screen (news) the news dialog", "kind", ""});
    cli.addOption({"news", "home: 1 or 3 news items, or long (three with long texts)", "kind", ""});
    cli.addOption({"band",
                   "update: the band downloading, ready, error or installing (none: hidden)",
                   "state", "none"});
    cli.addOption({"check", "update: the check dialog checking, latest, available, busy or failed",
                   "state", ""});
    cli.addOption({"sync", "home: the sync button in the bar, its status none, done, waiting or failed, its tooltip shown", "status", ""});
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
        // The question is opened but its answer is not waited for; the returned object is only
        // kept. The dialog is therefore still open when the window is grabbed.
        auto question = root.confirmExit();
        for (int i = 0; i < 20; ++i) QApplication::processEvents();
        QTest::qWait(100);
        const QPixmap shot = root.screen()->grabWindow(root.winId());
        if (!shot.save(cli.positionalArguments().first())) return 1;
        return 0;
    }

    if (cli.value("screen") == QLatin1String("update")) {
        // The home screen under the update band, with the check dialog over it.
        auto session = std::make_shared<zm::AuthSession>();
        // The session is stored before the frame is built; without a stored login the frame would
        // open on the login screen, as the login branch below makes use of. The token is only a
        // sample text.
        session->token = QStringLiteral("zm1.0123456789abcdef0123456789abcdef");
        session->user.name = QStringLiteral("Dilnoza Karimova");
        zm::Auth::save(session);
        zm::ZelmoranApp frame(nullptr);
        frame.resize(size);
        frame.show();
        if (!QTest::qWaitForWindowExposed(&frame)) return 1;
        frame.ensureHome();
        zm::UpdateManager& m = zm::UpdateManager::instance();
        const QString band = cli.value("band");
        if (band == QLatin1String("downloading")) {
            m.startDownloading(QStringLiteral("1.80.0"));
            // Both numbers are in bytes. 524,288 is half of 1,048,576, so 38.5 of 94 MB are
            // reported, about 41 percent.
            m.reportProgress(38 * 1048576 + 524288, 94 * 1048576);
        } else if (band != QLatin1String("none")) {
            // The states ready, error and installing all begin here. This applier throws when it
            // is run; co_return is not reached, but its presence is what makes the lambda a
            // coroutine. So the exception is raised inside the task that install() runs, and the
            // error band follows.
            m.setReady(QStringLiteral("1.80.0"), []() -> QCoro::Task<> {
                throw std::runtime_error("no applier here");
                co_return;
            });
            if (band == QLatin1String("error")) QCoro::waitFor(m.install());
            // The failing applier is replaced by one that waits a minute. install() is then
            // started without waiting for it, so the band still shows the installation when the
            // picture is taken.
            if (band == QLatin1String("installing"))
                m.setReady(QStringLiteral("1.80.0"), []() -> QCoro::Task<> {
                    QTimer timer;
                    timer.start(60000);
                    co_await timer;
                });
            if (band == QLatin1String("installing")) m.install();
        }
        const QString check = cli.value("check");
        if (!check.isEmpty()) {
            zm::UpdateInfo info{148, QStringLiteral("1.80.0"), std::nullopt, std::nullopt};
            // Stays empty for "checking", the state before there is an answer. "busy" uses the
            // same result as "available" and differs only by setBusy on the dialog.
            std::optional<zm::UpdateCheckResult> result;
            if (check == QLatin1String("latest"))
                result = zm::UpdateCheckResult{zm::UpdateCheckState::latest, std::nullopt};
            if (check == QLatin1String("available") || check == QLatin1String("busy"))
                result = zm::UpdateCheckResult{zm::UpdateCheckState::available, info};
            if (check == QLatin1String("failed"))
                result = zm::UpdateCheckResult{zm::UpdateCheckState::failed, std::nullopt};
            zm::openAppDialog(
                [&](zm::AppDialog* d) -> QWidget* {
                    auto* content = new zm::UpdateCheckDialog(d, false);
                    content->setResult(result);
                    content->setBusy(check == QLatin1String("busy"));
                    return content;
                },
                frame.navigator(), true, zm::DialogTransition::Fade);
        }
        // Leaves time for the dialog to fade in before the screen is read.
        QTest::qWait(900);
        for (int i = 0; i < 20; ++i) QApplication::processEvents();
        const QPixmap shot = frame.screen()->grabWindow(frame.winId());
        return shot.save(cli.positionalArguments().first()) ? 0 : 1;
    }

    if (cli.value("screen") == QLatin1String("file_dialog")) {
        // Qt's own file dialog as the program opens it (--open save, or open
        // for scans), over the home screen, in a folder with a few files.
        auto session = std::make_shared<zm::AuthSession>();
        session->token = QStringLiteral("zm1.0123456789abcdef0123456789abcdef");
        session->user.name = QStringLiteral("Dilnoza Karimova");
        zm::Auth::save(session);
        zm::ZelmoranApp frame(nullptr);
        frame.resize(size);
        frame.move(0, 0);
        frame.show();
        if (!QTest::qWaitForWindowExposed(&frame)) return 1;
        const QString folder = scratch.filePath(QStringLiteral("9-sinf skanlar"));
        QDir().mkpath(folder + QStringLiteral("/Eski"));
        for (const char* name : {"1-varaq.jpg", "2-varaq.jpg", "3-varaq.png", "skan.pdf",
                                 "zelmoran_tuzish.pdf", "natijalar.xlsx"}) {
            // The files hold nothing but filler; the dialog needs only entries of several kinds to
            // list, among them some that its filter leaves out.
            QFile f(folder + QLatin1Char('/') + QLatin1String(name));
            f.open(QIODevice::WriteOnly);
            f.write(QByteArray(4096, 'x'));
        }
        // Stores the sample folder as the last one used, under the key for the kind of dialog that
        // is opened next, so the dialog starts there. The settings object is a temporary: it is
        // destroyed at the end of the statement, which writes the value out before the dialog
        // reads it.
        QSettings(QSettings::IniFormat, QSettings::UserScope, "VivazozadeVuzarovo", "file_dialogs")
            .setValue(cli.value("open") == QLatin1String("open") ? "last/scans" : "last/pdfs",
                      folder);
        // Registers the program's own file selector, so that the dialog opened below is the one a
        // user gets. The selector is fetched from the registry only after that.
        zm::platform::PluginRegistrar registrar(zm::platform::kFileSelectorPluginName);
        zm::platform::FileSelectorRegisterWithRegistrar(&registrar);
        zm::platform::FileSelector* selector =
            zm::platform::PluginRegistry::instance().fileSelector();
        if (cli.value("open") == QLatin1String("open"))
            selector->openFiles({QStringLiteral("Javoblar varaqasi rasmlarini tanlang"),
                                 {{QStringLiteral("Rasm"), {"jpg", "jpeg", "png", "bmp"}}},
                                 true},
                                [](QStringList) {});
        else
            selector->saveFile({QStringLiteral("PDF saqlash"),
                                QStringLiteral("zelmoran_tuzish.pdf"),
                                {{QStringLiteral("PDF"), {"pdf"}}},
                                QStringLiteral("pdf")},
                               [](std::optional<QString>) {});
        QTest::qWait(300);
        QFileDialog* dialog = nullptr;
        // The selector hands back no dialog, so the visible one is looked for among the top-level
        // windows. If several were open, the last in the list would be taken; with none there is
        // nothing to show and the run ends with 1.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<QFileDialog*>(w); d && d->isVisible()) dialog = d;
        if (!dialog) return 1;
        // At most 860 x 520, and always smaller than the given size: with 800 x 500 it becomes 760
        // x 440.
        dialog->resize(std::min(size.width() - 40, 860), std::min(size.height() - 60, 520));
        QTest::qWait(400);
        const QPixmap shot = dialog->screen()->grabWindow(dialog->winId());
        return shot.save(cli.positionalArguments().first()) ? 0 : 1;
    }

    if (cli.value("screen") == QLatin1String("operator")) {
        // The assistant over the home screen (--open fab, hint, panel, reply,
        // card or asking), for a signed-in teacher.
        auto session = std::make_shared<zm::AuthSession>();
        session->token = QStringLiteral("zm1.0123456789abcdef0123456789abcdef");
        session->user.name = QStringLiteral("Karimova Dilnoza");
        zm::Auth::save(session);
        zm::ZelmoranApp frame(nullptr);
        frame.resize(size);
        frame.move(0, 0);
        frame.show();
        if (!QTest::qWaitForWindowExposed(&frame)) return 1;
        QTest::qWait(300);
        zm::OperatorSession& op = zm::OperatorSession::instance();
        const QString what = cli.value("open");
        auto* fab = frame.findChild<zm::OperatorFab*>();
        if (what == QLatin1String("hint") && fab) {
            // The pointer is not really over the button, so the event that brings up its hint is
            // made by hand.
            QEnterEvent enter(QPointF(30, 30), QPointF(30, 30), QPointF(30, 30));
            QApplication::sendEvent(fab, &enter);
        }
        if (what == QLatin1String("panel")) op.show();
        if (what == QLatin1String("reply")) {
            // The answer comes from this function and not from a server. The inner coroutine gets
            // the message as a parameter, because parameters are copied into the coroutine's own
            // frame, while captures live in the lambda object, here a temporary that is gone
            // before the task is finished. The asker has to be set before send().
            op.setAsker([](QList<zm::OperatorMsg>, std::optional<QString>, QStringList) {
                return [](zm::OperatorMsg m)
                           -> QCoro::Task<zm::OperatorMsg> {
                    co_return m;
                }(zm::OperatorMsg{false,
                                  QStringLiteral("Zelmoranlar bazasida saqlangan to'plamlaringiz "
                                                 "bor. Quyidagi tugma bilan ochishingiz mumkin."),
                                  {{QStringLiteral("baza"), QStringLiteral("Bazani ochish")}},
                                  {}});
            });
            op.show();
            op.send(QStringLiteral("Bazamda nima bor?"));
        }
        if (what == QLatin1String("card") || what == QLatin1String("asking")) {
            // A small page with one delete button for the assistant to act on. It is pushed and
            // given 100 ms, so that the snapshot taken next already contains its button.
            auto* screen = new QWidget;
            auto* col = new QVBoxLayout(screen);
            col->addWidget(new QLabel(QStringLiteral("Saqlangan to'plam: Kimyo 9-sinf")));
            col->addWidget(new QPushButton(QStringLiteral("O'chirish")));
            col->addStretch(1);
            frame.navigator()->pushDetached(screen);
            QTest::qWait(100);
            const zm::UiSnapshot snap = zm::UiAgent(zm::zmNavigatorKey()).snapshot();
            // A step names its target by the number the item has in the snapshot, so the button is
            // looked up by its label. n stays 0 if it isn't found.
            int n = 0;
            for (const zm::UiItem& i : snap.items)
                if (i.label == QLatin1String("O'chirish")) n = i.n;
            const bool ask = what == QLatin1String("asking");
            // The waits have to be shortened or lengthened before send() starts the run that uses
            // them.
            zm::OperatorSession::setWaitsForTesting({std::chrono::milliseconds(250),
                                                     std::chrono::milliseconds(1500),
                                                     std::chrono::milliseconds(60000)});
            // For "asking" the reply carries a tap on the delete button, so that the assistant
            // stops to ask; for "card" it carries a wait step, which touches nothing and keeps the
            // card in view. ask and n are captured by value, as the function may be called after
            // this block has ended.
            op.setAsker([ask, n](QList<zm::OperatorMsg>, std::optional<QString>, QStringList) {
                return
                    [](zm::OperatorMsg m) -> QCoro::Task<zm::OperatorMsg> {
                        co_return m;
                    }(zm::OperatorMsg{false,
                                          QStringLiteral("To'plamni o'chiryapman."),
                                          {},
                                          {ask ? zm::OperatorStep{QStringLiteral("tap"), n, {}}
                                               : zm::OperatorStep{QStringLiteral("wait"), 0, {}}}});
            });
            op.send(QStringLiteral("Shu to'plamni o'chir"));
        }
        QTest::qWait(700);
        for (int i = 0; i < 20; ++i) QApplication::processEvents();
        const QPixmap shot = frame.screen()->grabWindow(frame.winId());
        return shot.save(cli.positionalArguments().first()) ? 0 : 1;
    }

    if (cli.value("screen") == QLatin1String("login")) {
        // No stored login: the frame opens on the login screen. Every server
        // is a closed local port.
        for (const char* server : {"ZM_LOGIN_URL", "ZM_PLATFORM_URL", "ZM_PLATFORM_FALLBACK_URL"})
            qputenv(server, "http://127.0.0.1:9");
        zm::ZelmoranApp root(nullptr);
        root.resize(size);
        root.show();
        if (!QTest::qWaitForWindowExposed(&root)) return 1;
        QTest::qWait(600);
        if (auto* login = root.findChild<zm::LoginScreen*>())
            login->backdrop()->setT(cli.value("t").toDouble());
        for (int i = 0; i < 20; ++i) QApplication::processEvents();
        QTest::qWait(100);
        const QPixmap shot = root.screen()->grabWindow(root.winId());
        if (!shot.save(cli.positionalArguments().first())) return 1;
        return 0;
    }

    const QString screenName = cli.value("screen");
    const bool editor = screenName.startsWith(QLatin1String("editor"));
    const bool testChoice = screenName == QLatin1String("test_choice");
    if (screenName == QLatin1String("tour")) {
        zm::BaseStore::_write(zm::test::sampleBase(50, 2000));
        auto session = std::make_shared<zm::AuthSession>();
        session->token = QStringLiteral("zm1.0123456789abcdef0123456789abcdef");
        session->user.name = QStringLiteral("Dilnoza Karimova");
        zm::Auth::save(session);
        // Takes back the setting made at the start of main, because the tour has to run the real
        // page transitions. This happens before the frame is built, so nothing in it has seen the
        // old value.
        qunsetenv("ZM_REDUCED_MOTION");
        zm::ZelmoranApp frame(nullptr);
        frame.resize(size);
        frame.show();
        if (!QTest::qWaitForWindowExposed(&frame)) return 1;
        QTest::qWait(1500);
        for (int round = 0; round < 2; ++round) {
            for (int k = 0; k < 3; ++k) {
                // The branches create three different types, and the conditional operator needs a
                // common one, hence the casts to QWidget*.
                QWidget* screen = k == 0   ? static_cast<QWidget*>(new zm::BaseScreen(false))
                                  : k == 1 ? static_cast<QWidget*>(new zm::GenerateScreen)
                                           : static_cast<QWidget*>(new zm::SettingsScreen);
                // These lines go to stderr around each step, so a message printed between them can
                // be matched to the screen and to its opening or closing. The waits let one
                // transition end before the next begins.
                std::fprintf(stderr, "--- push %d\n", k);
                frame.navigator()->pushDetached(screen);
                QTest::qWait(1200);
                std::fprintf(stderr, "--- pop %d\n", k);
                frame.navigator()->pop();
                QTest::qWait(1200);
            }
        }
        return 0;
    }
    if (screenName != QLatin1String("home") && screenName != QLatin1String("ai") && !editor &&
        !testChoice) {
        QList<zm::SavedSet> base = zm::test::sampleBase(50, 2000);
        if (screenName == QLatin1String("chains") || screenName == QLatin1String("memorize")) {
            // The sample chains first (the one with links on top): the
            // selection screen shows them as pictures.
            zm::SavedSet chains{QStringLiteral("Zanjirlar"), {}};
            // Prepending turns the gallery's order round, so its last chain comes first. The
            // folder itself is then put at index 0 and moves the plain sets on by one;
            // memorizeScreen and the marking of the chains shot below count on this.
            for (const zm::samples::NamedChain& c : zm::samples::galleryChains())
                chains.items.prepend(zm::Reaction::fromChain(c.chain));
            base.prepend(chains);
        }
        if (cli.value("names") == QLatin1String("long")) {
            // The first text has 16 characters, so six copies make 96, cut to 84. The second has
            // 14, so 22 copies make 308, cut to 300. The second has no spaces at which a line
            // could break.
            base[0].name = QStringLiteral("Anorganik kimyo ").repeated(6).left(84);
            base[1].name = QStringLiteral("Organik_kimyo_").repeated(22).left(300);
        } else if (cli.value("names") == QLatin1String("empty")) {
            base[0].name.clear();
        }
        // The screens built below read their sets from the store, so this comes before any of
        // them.
        zm::BaseStore::_write(base);
        // The platform screens talk to a stand-in in this process.
        zm::testserver::TestServer platform;
        // The server is declared outside this block and before the frame, so it lives longer than
        // the screens that talk to it. The addresses have to be set before a platform screen is
        // built. For other screens the server is left without listening.
        if (screenName.startsWith(QLatin1String("platform"))) {
            if (!platform.listen()) return 1;
            qputenv("ZM_ALLOW_LOCAL_HTTP", "1");
            qputenv("ZM_PLATFORM_URL", platform.baseUrl().toUtf8());
            qputenv("ZM_PLATFORM_FALLBACK_URL", platform.baseUrl().toUtf8());
            seedPlatform(platform);
        }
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
        // The name is tried in steps: the screens listed here first, then the market's, the
        // checking ones and the topics. Each step runs only while screen is still null, so a new
        // name must not be taken by an earlier one. A name that none of them knows ends the run
        // with 2.
        QWidget* screen = nullptr;
        if (screenName == QLatin1String("base"))
            screen = new zm::BaseScreen(false);
        else if (screenName == QLatin1String("pictures"))
            screen = new zm::BaseScreen(true);
        else if (screenName == QLatin1String("generate") || screenName == QLatin1String("chains"))
            screen = new zm::GenerateScreen;
        else if (screenName == QLatin1String("settings"))
            screen = new zm::SettingsScreen;
        else if (screenName == QLatin1String("picture_set"))
            screen = pictureScreen(cli.isSet("empty"), cli.value("open") == QLatin1String("busy"));
        else if (screenName == QLatin1String("genetic"))
            screen = new zm::GeneticScreen;
        else if (screenName == QLatin1String("platform") ||
                 screenName == QLatin1String("platform_delete"))
            screen = new zm::PlatformScreen(false);
        else if (screenName == QLatin1String("import"))
            screen = new zm::ImportScreen;
        else if (screenName == QLatin1String("memorize"))
            screen = memorizeScreen(cli.value("open") == QLatin1String("reactions"));
        else if (screenName == QLatin1String("gen"))
            screen = genScreen(cli.value("gen"));
        else if (screenName == QLatin1String("formula")) {
            zm::StructureBuilder b;
            // benzene() gives the ids of the ring's atoms, and the O is put on the first of them
            // at an angle of -π/2, which makes phenol. lastFormula() returns a reference; it is
            // filled before the screen is built, so the screen can open with this drawing.
            const QList<qint64> ring = b.benzene();
            b.subst(ring[0], QStringLiteral("O"), -3.14159 / 2);
            zm::FormulaScreen::lastFormula() = std::make_shared<const zm::Structure>(b.build());
            screen = new zm::FormulaScreen;
        } else if (screenName == QLatin1String("compose"))
            screen = new zm::ComposeScreen(zm::test::sampleBase(1, 200).first());
        else if (screenName == QLatin1String("groups") || screenName == QLatin1String("group")) {
            writeSampleGroups(cli.isSet("empty"));
            if (screenName == QLatin1String("groups") && cli.value("stage").toInt() >= 2)
                playClassRegister(cli.value("stage").toInt() == 2);
            screen = screenName == QLatin1String("groups") ? static_cast<QWidget*>(new zm::GuruhlarScreen)
                                                          : zm::makeGuruhScreen(cli.value("group-id"));
        }
        // The market's screens, against a market stand-in of their own.
        if (!screen && zm::shots::isMarketShot(screenName))
            screen = zm::shots::marketShotScreen(screenName, cli.value("stage"));
        if (!screen) screen = checkShotScreen(screenName, cli.value("stage").toInt());
        if (!screen && (screenName.startsWith(QLatin1String("topic")) ||
                        screenName == QLatin1String("gen_result")))
            screen = makeTopicsScreen(screenName, cli.isSet("empty"));
        if (!screen) {
            std::fprintf(stderr, "unknown screen %s\n", qPrintable(screenName));
            return 2;
        }
        // The frame takes the page before it is shown. What follows acts on a visible window: each
        // helper or block below first checks the screen's type or name and leaves the others
        // alone.
        frame.navigator()->pushDetached(screen);
        frame.show();
        if (!QTest::qWaitForWindowExposed(&frame)) return 1;
        afterTopicsShown(screen, screenName);
        if (zm::shots::isMarketShot(screenName))
            zm::shots::afterMarketShown(screen, screenName, cli.value("stage"));
        if (auto* browser = qobject_cast<zm::PlatformScreen*>(screen)) {
            if (screenName == QLatin1String("platform_delete"))
                showPlatformDelete(browser);
            else
                showPlatformBrowser(browser, cli.value("query"));
        }
        if (auto* import = qobject_cast<zm::ImportScreen*>(screen))
            showImport(import, cli.value("query"));
        if (auto* gen = qobject_cast<zm::GenerateScreen*>(screen)) {
            // In the chains shot the chains are set 0, so four of them are marked; otherwise the
            // marks go to set 1. They fall on positions 0, 2, 4 and 6, and one more in set 3 makes
            // the selection reach over two sets.
            const int s = screenName == QLatin1String("chains") ? 0 : 1;
            for (int i = 0; i < 4; ++i) gen->setMarked(s, i * 2, true);
            gen->setMarked(3, 0, true);
            if (!cli.value("query").isEmpty()) {
                gen->searchField()->setFocus();
                // The text is sent key by key to the focused field, so the search runs as it does
                // for a user; Return then confirms it.
                QTest::keyClicks(gen->searchField(), cli.value("query"));
                QTest::keyClick(gen->searchField(), Qt::Key_Return);
            }
        }
        if (auto* compose = qobject_cast<zm::ComposeScreen*>(screen)) {
            // A drawn substance beside typed ones.
            zm::StructureBuilder b;
            b.benzene();
            // The left side gets one drawn and one typed substance, the right side two typed ones,
            // so both ways of filling a field are seen in one picture.
            compose->leftFields()[0]->setStructure(std::make_shared<const zm::Structure>(b.build()));
            compose->leftFields()[1]->setText(QStringLiteral("Br₂"));
            compose->rightFields()[0]->setText(QStringLiteral("C₆H₅Br"));
            compose->rightFields()[1]->setText(QStringLiteral("HBr"));
            compose->setConditions(QStringLiteral("FeBr₃"), QStringLiteral("200–400"),
                                   {QStringLiteral("hν"), QStringLiteral("Δ"), QStringLiteral("p")},
                                   true);
            compose->setSets({{"F", "Cl"}, {"Br", "I"}, {"Cl", "I"}}, {{"Na", "K"}});
            compose->setN(2);
            compose->setVideo(QStringLiteral("https://youtu.be/dQw4w9WgXcQ"));
            if (!cli.value("query").isEmpty()) {
                compose->searchField()->setFocus();
                QTest::keyClicks(compose->searchField(), cli.value("query"));
            }
            // One of the condition dialogs, or the Hal menu, over the screen.
            const QString open = cli.value("open");
            // The dialogs are opened after the fields, conditions and sets have been filled, so
            // they can show the values set above. Another value of --open leaves the screen
            // without a dialog.
            if (open == QLatin1String("temp")) compose->_editTemp();
            if (open == QLatin1String("catalyst")) compose->_editCatalyst();
            if (open == QLatin1String("marks")) compose->_editMarks();
            if (open == QLatin1String("youtube")) compose->_editYoutube();
            if (open == QLatin1String("menu")) compose->_phTap(QStringLiteral("Hal"));
        }
        if (auto* genetic = qobject_cast<zm::GeneticScreen*>(screen)) {
            const QString open = cli.value("open");
            // Every link shot needs the filled board first, since showGeneticLinks looks up its
            // substances there. The label and letter dialogs open over a board that was not
            // filled.
            if (open == QLatin1String("board") || open.startsWith(QLatin1String("link")))
                fillGeneticBoard(genetic, cli.value("zoom").toDouble());
            if (open.startsWith(QLatin1String("link"))) showGeneticLinks(genetic, open);
            openGeneticDialog(screen, open);
        }
        if (!cli.value("dialog").isEmpty()) {
            const QString key = cli.value("dialog") == QLatin1String("publish")
                                    ? QStringLiteral("set_publish")
                                    : QStringLiteral("set_delete");
            // With long names the second set's button is pressed, because that set has the name of
            // 300 characters; otherwise it is the first set's. The test against the number of
            // buttons keeps a screen without such buttons from being read past the end of the
            // list.
            const int tile = cli.value("names") == QLatin1String("long") ? 1 : 0;
            const auto buttons = screen->findChildren<QToolButton*>(key);
            if (tile < buttons.size()) QTest::mouseClick(buttons[tile], Qt::LeftButton);
        }
        // Runs last, after the other helpers. Its stage is 1 unless --stage is given, and at that
        // stage the checking screens get no clicks.
        checkShotActions(screen, cli.value("stage").toInt());
        for (int i = 0; i < 20; ++i) QApplication::processEvents();
        // These two are left out because their pictures may show a run in progress, and another
        // 400 ms could carry it past the moment that checkShotActions waited for.
        if (screenName != QLatin1String("live_scan") && screenName != QLatin1String("pdf_check"))
            QTest::qWait(400);
        // The progress of a long run, a few variants in.
        if (screenName == QLatin1String("gen") && cli.value("gen") == QLatin1String("progress"))
            QTest::qWait(qEnvironmentVariableIntValue("ZM_SHOT_WAIT"));
        const QPixmap shot = frame.screen()->grabWindow(frame.winId());
        return shot.save(cli.positionalArguments().first()) ? 0 : 1;
    }

    const bool ai = cli.value("screen") == QLatin1String("ai") || editor;
    QWidget root;
    root.resize(size);
    // home has root as its parent though both are on the stack. That works because home is
    // declared after root: it is destroyed first and leaves its parent, so root doesn't delete it
    // again.
    zm::HomeMenu home(&root);
    home.setGeometry(root.rect());
    // --sync: the synchronisation button first in the bar, with that status.
    zm::SyncButton* syncButton = nullptr;
    if (cli.isSet("sync")) {
        const QString kind = cli.value("sync");
        // The status is set before the button is made, so the button finds it on creation. A kind
        // not listed here, such as "none", gives an empty status.
        zm::SyncService::instance().setStatus(
            kind == QLatin1String("done")      ? zm::SyncService::syncedText(QTime(9, 5))
            : kind == QLatin1String("waiting") ? zm::SyncService::deferredText()
            : kind == QLatin1String("failed")  ? zm::SyncService::failedText()
                                               : QString());
        syncButton = new zm::SyncButton;
        home.addBarControl(syncButton);
    }
    if (cli.isSet("market")) zm::shots::addMarketButton(&home);
    zm::NewsBanner* news = nullptr;
    if (!cli.value("news").isEmpty()) {
        // Seeded as if the server had answered; nothing is asked for.
        zm::News::setItems(sampleNews(cli.value("news")));
        news = new zm::NewsBanner;
        home.setBanner(news);
    }
    // The news dialog needs a banner to open from, so --dialog news has no effect without --news.
    const bool newsDialog = news && cli.value("dialog") == QLatin1String("news");
    zm::OverlayHost* overlays = nullptr;
    if (ai || testChoice || newsDialog) {
        // Made after home and therefore stacked above it. root has no layout, so both get their
        // size from its rectangle by hand. Dialogs opened from home need a host in the same
        // window, and the plain home shot does without one.
        overlays = new zm::OverlayHost(&root);
        overlays->setGeometry(root.rect());
        showAiConversation();
    }
    // Moves the real pointer into the corner, so that it doesn't rest on a card by chance and
    // change its look.
    QCursor::setPos(0, 0);
    root.move(0, 0);
    root.show();
    if (!QTest::qWaitForWindowExposed(&root)) return 1;
    if (ai) {
        // The dialog opens with its conversation; the answer is never awaited.
        if (editor)
            openEditor(&home, screenName == QLatin1String("editor-drag") ||
                                  !cli.value("query").isEmpty());
        else
            zm::showStructureAi(&home);
        QTest::qWait(500);
        if (editor)
            dragInEditor(root, screenName == QLatin1String("editor-drag"), cli.value("query"));
        QTest::qWait(editor ? 400 : 0);
    }
    if (newsDialog) {
        news->openDialog();
        QTest::qWait(500);
    }
    if (testChoice) {
        // The task is held in answer but not awaited, so the dialog stays open for the clicks
        // below and for the picture.
        auto answer = zm::askTestMode(&home);
        QTest::qWait(400);
        const int stage = cli.value("stage").toInt();
        // Stage 3 goes through this click too, because the box for matching is looked for only
        // once the choices are shown.
        if (stage >= 2)
            if (auto* yes = root.findChild<QPushButton*>(QStringLiteral("test_yes"))) yes->click();
        if (stage == 3)  // matching ticked: the other choices rest
            if (auto* match = root.findChild<QAbstractButton*>(QStringLiteral("test_match")))
                match->click();
        QTest::qWait(200);
    }
    if (cli.isSet("retheme")) {
        // Two switches lead back to the look asked for. A widget that didn't follow both of them
        // would stand out in the picture by the other look's colours. The wait lets each change
        // finish.
        for (int i = 0; i < 2; ++i) {
            zm::ZmThemeMode::instance().toggle(&home);
            zm::ZmTheme::instance().apply(zm::ZmThemeMode::instance().isDark(&home), true);
            QTest::qWait(400);
        }
    }
    home.backdrop()->setT(cli.value("t").toDouble());
    const int hover = cli.value("hover").toInt();
    // Cards are counted from 1 on the command line, so 3 is cards().at(2). The default 0 and
    // numbers past the last card mean that nothing is hovered.
    if (hover >= 1 && hover <= home.cards().size()) {
        zm::ZmCard* card = home.cards().at(hover - 1);
        QTest::mouseMove(card, card->rect().center());
        // Besides the mouse move the card is sent an enter event directly, because the real
        // pointer was put in the corner. Its three points are the card's centre in the card's own
        // coordinates, in those of home and on the screen.
        QEnterEvent enter(card->rect().center(), card->mapTo(&home, card->rect().center()),
                          card->mapToGlobal(card->rect().center()));
        QApplication::sendEvent(card, &enter);
    }
    if (syncButton) {
        QTest::mouseMove(syncButton, syncButton->rect().center());
        // The tooltip is shown by hand under the button's lower left corner, so the picture
        // doesn't depend on the delay with which a real hover would bring it up.
        QToolTip::showText(syncButton->mapToGlobal(syncButton->rect().bottomLeft()),
                           syncButton->toolTip(), syncButton);
    }
    for (int i = 0; i < 20; ++i) QApplication::processEvents();
    QTest::qWait(100);
    // What the window shows on the screen (effects included).
    if (qEnvironmentVariableIsSet("ZM_SHOT_DEBUG")) {
        // Prints the widget at a fixed point of the home menu and then each of its parents up to
        // the window, with the two flags that decide who paints the background. If there is no
        // child at that point, nothing is printed.
        for (QWidget* w = home.childAt(160, 300); w; w = w->parentWidget())
            std::fprintf(stderr, "%s %s autofill=%d styled=%d\n", w->metaObject()->className(),
                         qPrintable(w->objectName()), w->autoFillBackground(),
                         w->testAttribute(Qt::WA_StyledBackground));
    }
    const QPixmap shot = root.screen()->grabWindow(root.winId());
    if (!shot.save(cli.positionalArguments().first())) return 1;
    return 0;
}
