// The tour of every screen and every dialog, in each of its modes, at a
// narrow and a usual window size: each opens, shows its own title, and
// closes cleanly (its widgets go, nothing is left behind). A member that a
// mode never makes, or a dialog that cannot be closed, is caught here before
// a teacher finds it.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <functional>
#include <vector>

#include "app/account/auth.h"
#include "app/account/login_screen.h"
#include "app/base/base_screen.h"
#include "app/base/base_store.h"
#include "app/base/generate_screen.h"
#include "app/base/save_set_dialogs.h"
#include "app/chain_editor/genetic_board.h"
#include "app/chain_editor/genetic_label_dialog.h"
#include "app/chain_editor/genetic_screen.h"
#include "app/chain_editor/genetic_screen_state.h"
#include "app/check/check_screen.h"
#include "app/check/check_test_screen.h"
#include "app/check/live_scan_screen.h"
#include "app/check/pdf_check_screen.h"
#include "app/check/scan_result_screen.h"
#include "app/compose/compose_screen.h"
#include "app/compose/formula_screen.h"
#include "app/compose/substance_field.h"
#include "app/frame/home_menu.h"
#include "app/frame/settings_screen.h"
#include "app/frame/zelmoran_app.h"
#include "app/groups/guruhlar_screen.h"
#include "app/operator/operator_host.h"
#include "app/operator/operator_session.h"
#include "app/shell/navigator.h"
#include "app/stores/guruh_store.h"
#include "app/stores/test_store.h"
#include "app/stores/topic_store.h"
#include "app/structure/ai/structure_ai_chat.h"
#include "app/structure/editor/structure_editor_dialog.h"
#include "app/test_variants/gen_screen.h"
#include "app/test_variants/memorize_screen.h"
#include "app/test_variants/test_choice_dialog.h"
#include "app/topics/gen_result_screen.h"
#include "app/topics/generation_run.h"
#include "app/topics/topic_detail_screen.h"
#include "app/topics/topics_screen.h"
#include "app/ui/app_dialog.h"
#include "app/ui/overlay_host.h"
#include "app/ui/zm_card.h"
#include "app/ui/zm_gradient_text.h"
#include "market/src/catalog.h"
#include "market/src/market_screen.h"
#include "market/src/video_screen.h"
#include "tests/app/base/sample_base.h"
#include "tests/app/check/check_fixtures.h"
#include "tests/app/reaction/reaction_fixtures.h"
#include "tests/app/topics/plan_fixtures.h"
#include "tests/support/fake_file_selector.h"
#include "tests/support/test_support.h"

namespace zm {
namespace {

using namespace std::chrono_literals;

// The application frame with its own home screen; pages switch at once.
struct Frame {
    ZelmoranApp app{nullptr};
    // The size is set before show(), so the first layout already happens at the size under test.
    explicit Frame(QSize size) {
        app.resize(size);
        app.show();
        test::spin(20ms);
    }
    Navigator* nav() const { return app.navigator(); }
};

// Visible dialogs below `root` at any depth, in findChildren order. One that is still closing is
// left out, so it is neither mistaken for a newly opened dialog in visit() nor counted as left
// behind at the end of a stop.
QList<AppDialog*> openDialogs(QWidget* root) {
    QList<AppDialog*> out;
    for (AppDialog* d : root->findChildren<AppDialog*>())
        if (d->isVisible() && !d->closing()) out.append(d);
    return out;
}

// Whether a visible text of `root` reads `title`.
bool showsText(QWidget* root, const QString& title) {
    // The whole text must match: a label reading "Test 2" does not count as "Test". Hidden labels
    // are passed over, because findChildren returns them as well.
    for (QLabel* label : root->findChildren<QLabel*>())
        if (label->isVisible() && label->text() == title) return true;
    for (ZmGradientText* text : root->findChildren<ZmGradientText*>())
        if (text->isVisible() && text->text() == title) return true;
    return false;
}

// Serves the failure messages: it lists what was on screen when a title was not found. Texts are
// cut to 60 characters so that a long description does not flood the log.
QString textsOf(QWidget* root) {
    QStringList texts;
    for (QLabel* label : root->findChildren<QLabel*>())
        if (label->isVisible() && !label->text().isEmpty()) texts << label->text().left(60);
    return texts.join(" | ");
}

// Matches the object name or the caption, so callers can pass a key such as "set_publish" or a
// visible text such as "Bekor qilish". The first visible match wins; null means there is none, and
// callers assert on that before clicking.
QAbstractButton* buttonIn(QWidget* root, const QString& keyOrText) {
    for (QAbstractButton* b : root->findChildren<QAbstractButton*>())
        if (b->isVisible() && (b->objectName() == keyOrText || b->text() == keyOrText)) return b;
    return nullptr;
}

// The screen's own title: its app bar's, or the text it shows in its place.
// The compose and selection screens leave their title out of a bar narrower
// than 1150, where their search takes the room.
bool screenShowsTitle(QWidget* screen, const QString& title) {
    // The text must match even when the label is hidden. At 800 wide a hidden "app_bar_title" is
    // accepted, since 800 < 1150; at 1280 the same label has to be visible.
    for (QLabel* label : screen->findChildren<QLabel*>(QStringLiteral("app_bar_title")))
        if (label->text() == title && (label->isVisible() || screen->width() < 1150)) return true;
    return showsText(screen, title);
}

// One dialog of a stop. visit() calls `open`, finds the new widget through `shown` or by searching
// for a new AppDialog, compares `title`, then calls `close`. An empty `close` means Escape, and an
// empty `shown` means the search.
struct Dialog {
    const char* name;
    // Opens it over the screen (a coroutine started and left running).
    std::function<void(QWidget* screen, Frame& f)> open;
    // Compared with the full text of a visible label or gradient text, so it must be spelled
    // exactly as the dialog shows it.
    QString title;
    // Closes it as a teacher would; by default Escape, as a dismissible
    // dialog takes it. Answers the widget that must be gone afterwards.
    std::function<void(QWidget* dialog, Frame& f)> close = {};
    // A dialog that is no AppDialog (the exit question): the widget shown.
    std::function<QWidget*(Frame& f)> shown = {};
};

// One screen of the tour with the dialogs opened over it. The dialogs are visited in order on the
// same screen instance, so whatever one of them changes in the screen is still there for the next.
struct Stop {
    const char* name;
    // A factory rather than a widget: the screen is built when its turn comes, after SetUp() has
    // filled the stores and the previous screen has been popped.
    std::function<QWidget*()> make;
    QString title;
    std::vector<Dialog> dialogs;
};

// The key goes straight to the dialog widget, so the result does not depend on which widget holds
// the focus.
void pressEscape(QWidget* dialog, Frame&) {
    QTest::keyClick(dialog, Qt::Key_Escape);
}

std::function<void(QWidget*, Frame&)> press(const QString& keyOrText) {
    // The key is captured by value because the returned function runs long after press() has
    // returned. A failed ASSERT leaves just this lambda; it is the HasFatalFailure() check in the
    // test that stops the tour.
    return [keyOrText](QWidget* dialog, Frame&) {
        QAbstractButton* b = buttonIn(dialog, keyOrText);
        ASSERT_TRUE(b) << keyOrText.toStdString();
        QTest::mouseClick(b, Qt::LeftButton);
    };
}

// Opens a dialog by the screen's own button of that key.
std::function<void(QWidget*, Frame&)> tap(const QString& key) {
    // The button is looked up at the moment of opening, not when the table is built, since the
    // screen does not exist yet at that point.
    return [key](QWidget* screen, Frame&) {
        QAbstractButton* b = buttonIn(screen, key);
        ASSERT_TRUE(b) << key.toStdString();
        QTest::mouseClick(b, Qt::LeftButton);
    };
}

// Writes a reaction into the compose screen's fields.
void write(ComposeScreen* s, const QStringList& left, const QStringList& right) {
    // Makes one side of the equation hold exactly `texts`. Rows are added until there are enough,
    // but not removed: with two rows and the single text "H2O", the second row is blanked, because
    // value(1) past the end of the list gives an empty string.
    auto fill = [s](bool isLeft, const QStringList& texts) {
        while ((isLeft ? s->leftFields() : s->rightFields()).size() < texts.size())
            s->addField(isLeft);
        // Fetched after the rows have been added, so that the new fields are filled as well.
        const auto& fields = isLeft ? s->leftFields() : s->rightFields();
        for (int i = 0; i < fields.size(); ++i) fields[i]->setText(texts.value(i));
    };
    fill(true, left);
    fill(false, right);
}

// A dialog that closes by itself once its work is done.
void waitsToClose(QWidget*, Frame&) {}

template <typename T>
T* as(QWidget* screen) {
    T* typed = qobject_cast<T*>(screen);
    // EXPECT and not ASSERT, because a fatal assertion cannot be used in a function that returns a
    // value.
    EXPECT_TRUE(typed);
    return typed;
}

// Opens one dialog over the screen, checks it and closes it.
void visit(Frame& f, QWidget* screen, const Dialog& d) {
    SCOPED_TRACE(d.name);
    // Remembers the dialogs that are already open, so that the new one can be told apart from
    // them.
    const QList<AppDialog*> before = openDialogs(&f.app);
    d.open(screen, f);
    // Turns null by itself when the widget is deleted. The checks below rely on this to see that
    // the dialog is gone without touching freed memory.
    QPointer<QWidget> shown;
    // Polled, because a dialog may appear some turns of the event loop after `open` returns. Fatal
    // on timeout: the checks below need a widget to work on.
    ASSERT_TRUE(test::waitUntil([&] {
        if (d.shown) {
            shown = d.shown(f);
        } else {
            // If several new dialogs are open, the last one in the list is taken.
            for (AppDialog* dialog : openDialogs(&f.app))
                if (!before.contains(dialog)) shown = dialog;
        }
        return shown && shown->isVisible();
    })) << "the dialog opens";
    test::spin(10ms);
    EXPECT_TRUE(showsText(shown, d.title)) << "shows its title " << d.title.toStdString()
                                           << "; shows " << textsOf(shown).toStdString();
    // The exit layer is no AppDialog, so the cast gives null and the box check is skipped for it.
    if (auto* dialog = qobject_cast<AppDialog*>(shown.data())) {
        // The whole box lies inside the window.
        QWidget* content = dialog->content();
        ASSERT_TRUE(content);
        // The box in the window's own coordinates. In a window 800 wide, a box 400 wide at x = 200
        // ends at 600 and fits; at x = 450 it would end at 850 and fail.
        const QRect box(content->mapTo(&f.app, QPoint(0, 0)), content->size());
        EXPECT_TRUE(f.app.rect().contains(box))
            << "the box " << box.x() << "," << box.y() << " " << box.width() << "x" << box.height()
            << " lies inside the window";
    }
    (d.close ? d.close : pressEscape)(shown, f);
    // The long limit is for dialogs with waitsToClose, which stay up until their own work is done.
    // Either being deleted or being hidden counts as closed here.
    EXPECT_TRUE(test::waitUntil([&] { return !shown || !shown->isVisible(); }, 20s)) << "it closes";
    // A dialog goes with its widgets; the exit layer stays, hidden.
    if (!d.shown) {
        // Stricter than the check before it: a dialog that is merely hidden but still alive fails
        // here.
        EXPECT_TRUE(test::waitUntil([&] { return !shown; })) << "and its widgets go";
    }
    // What the answer opened (a plain printout after a declined test) goes too.
    test::spin(10ms);
    // Pops whatever now lies above the screen. canPop() ends the loop if the screen itself is no
    // longer in the stack, and the ASSERT after the loop then reports it.
    while (f.nav()->current() != screen && f.nav()->canPop()) {
        QPointer<QWidget> above = f.nav()->current();
        f.nav()->pop();
        // The popped page has to be destroyed before current() is read again, so that nothing of
        // it remains when the next dialog opens.
        test::waitUntil([&] { return !above; });
    }
    // Fatal, because the remaining dialogs of the stop are opened over this very screen.
    ASSERT_EQ(f.nav()->current(), screen) << "the screen stays";
}

// ---- the data every screen reads --------------------------------------------

const QString kNoIdTest = QStringLiteral("1700000000102");

StoredTest tourTest() {
    StoredTest t = test::normalTest(6, QStringLiteral("1700000000101"));
    t.name = QStringLiteral("Kimyo 9-sinf");
    return t;
}

Guruh tourGroup() {
    auto pupil = [](const QString& id, qint64 n, const QString& last, const QString& first) {
        Student s;
        s.id = id;
        s.number = n;
        s.lastName = last;
        s.firstName = first;
        return s;
    };
    // The id "g1" ties several places together: makeGuruhScreen("g1") opens this group and the
    // button "bind_g1" picks it. "9-A" is the title expected of the group's screen.
    return Guruh(QStringLiteral("g1"), QStringLiteral("9-A"), std::nullopt,
                 {pupil("s1", 12, "Karimova", "Aziza"), pupil("s2", 7, "Aliyev", "Bobur")});
}

QList<ReactionPtr> tourChains() {
    QList<ReactionPtr> out;
    for (const QStringList& boxes :
         {QStringList{"Na", "Na₂O", "NaOH", "NaCl"}, QStringList{"Ca", "CaO", "Ca(OH)₂", "CaCO₃"},
          QStringList{"S", "SO₂", "SO₃", "H₂SO₄"}})
        out.append(test::unknownChain(boxes));
    return out;
}

// Builds fresh data on each call, so what one screen does to its topics does not reach the next.
// Topic id 1 is the one that the rename, delete and detail stops ask for.
TopicDataPtr tourTopics() {
    auto data = std::make_shared<TopicData>();
    Topic topic;
    topic.id = 1;
    topic.name = QStringLiteral("Metallar");
    topic.items = test::sampleBase(1, 4).first().items;
    data->topics = {topic};
    GenChain chain;
    chain.id = 2;
    chain.tree = test::carbonOxidesChain();
    data->chains = {chain};
    // Stays above the ids already used, 1 for the topic and 2 for the chain, so that a new entry
    // cannot collide with them.
    data->nextId = 3;
    return data;
}

// The tour expects "Titul: 0001" as the screen's title and "Javoblar: 2 / 3 to'g'ri" in its
// dialog, so `sheetKey`, `correct` and `total` must change together with those texts.
ScanView tourView() {
    ScanView v;
    v.sheetKey = QStringLiteral("0001");
    v.correct = 2;
    v.total = 3;
    v.wrong = {2};
    QImage image(60, 80, QImage::Format_RGB32);
    // A new QImage of a given size holds uninitialised pixels; filling it gives the same picture
    // on every run.
    image.fill(Qt::white);
    v.image = test::encoded(image, 80);
    v.answers = QStringList{"A", "", "C"};
    v.key = QStringList{"A", "B", "D"};
    return v;
}

// ---- the dialogs of the page editor, shared by its modes ---------------------

std::vector<Dialog> pageDialogs() {
    return {
        {"margins", [](QWidget* s, Frame&) { as<GenScreen>(s)->_openMarginDialog(); },
         "Sahifa maydonlari", press("margin_dialog_close")},
        {"spacing", [](QWidget* s, Frame&) { as<GenScreen>(s)->_openSpacingDialog(); }, "Oraliqlar",
         press("spacing_dialog_close")},
        {"watermark", [](QWidget* s, Frame&) { as<GenScreen>(s)->_openWatermarkDialog(); },
         "Suv belgisi", press("watermark_dialog_close")},
        {"added text", [](QWidget* s, Frame&) { as<GenScreen>(s)->_openAddTextDialog(); },
         "Matn qo'shish", press("add_text_dialog_close")},
        {"progress of a cancelled save",
         [](QWidget* s, Frame&) {
             // SetUp() leaves the file selector without an answer, so the save is cancelled and
             // the progress dialog has to go away without a click. That is why this entry closes
             // with waitsToClose.
             as<GenScreen>(s)->_makePdf(PdfRequest{2, 2, 1, false});
         },
         "Tayyorlanmoqda...", waitsToClose},
    };
}

std::vector<Dialog> withPage(std::vector<Dialog> own) {
    std::vector<Dialog> all = pageDialogs();
    // The mode's own dialogs come first, then the shared ones, all on the same GenScreen.
    all.insert(all.begin(), own.begin(), own.end());
    return all;
}

// The matching, test and plain modes share this entry. In memorize mode the same mainAction() is
// expected to ask for a format instead, so that stop writes its own entry.
Dialog pdfDialog(const char* name) {
    return {name, [](QWidget* s, Frame&) { as<GenScreen>(s)->mainAction(); }, "PDF qilish",
            press("pdf_cancel")};
}

// An entry's page over a market screen of its own, which goes with it.
QWidget* marketPage(const QString& id) {
    // Created without a parent, as the page needs a market to be built with. Ownership is settled
    // below, once the page exists.
    auto* market = new OrbanelMarketScreen("zm", "uz", MarketCatalog::catalogUrl());
    market->hide();
    for (const MarketApp& app : MarketCatalog::bundled())
        if (app.id == id) {
            auto* page = new AppPage(market, app);
            // The page becomes the market's owner, so popping the page deletes both.
            market->setParent(page);
            // A child that was hidden explicitly stays hidden when its parent is shown; otherwise
            // the market would appear on top of the page.
            market->hide();
            return page;
        }
    // Records the failure and still returns a widget, so the caller has something to push and the
    // test can go on to report it.
    ADD_FAILURE() << "no entry " << id.toStdString();
    return market;
}

// The table that drives the tour, built anew for each window size. The lambdas capture `set`,
// `plain`, `chains` and `testId` by value, because these locals are gone by the time the lambdas
// run.
std::vector<Stop> tour() {
    // The same call that SetUp() writes to the base store.
    const QList<SavedSet> base = test::sampleBase(3, 12);
    const SavedSet set = base.first();
    const QList<ReactionPtr> plain = set.items.mid(0, 4);
    const QList<ReactionPtr> chains = tourChains();
    // Taken from the function whose result SetUp() stores, so the screens opened by this id and
    // the stored test cannot drift apart.
    const QString testId = tourTest().id;
    return {
        {"home",
         [] { return new HomeMenu; },
         "Zelmoran tuzish",
         {{"exit question", [](QWidget*, Frame& f) { f.app.confirmExit(); }, "Ilovadan chiqish",
           press("exit_no"), [](Frame& f) { return f.app.exitLayer(); }}}},
        {"settings",
         [] { return new SettingsScreen; },
         "Sozlamalar",
         {{"sign out", [](QWidget* s, Frame&) { as<SettingsScreen>(s)->_logout(); },
           "Profildan chiqish", press("logout_cancel")}}},
        {"base",
         [] { return new BaseScreen(false); },
         "Zelmoranlar bazasi",
         {{"delete a set",
           [](QWidget* s, Frame&) {
               // Takes the first of the sets SetUp() wrote. The question is answered with
               // "delete_cancel", so the publish entry that follows still has a set to work with.
               auto* b = as<BaseScreen>(s);
               b->remove(b->sets().first());
           },
           "O'chirish", press("delete_cancel")},
          {"publish a set", tap("set_publish"), "Platformaga joylash", press("publish_cancel")}}},
        {"pictures", [] { return new BaseScreen(true); }, "Zelmoranni rasmga aylantirish", {}},
        {"generate", [] { return new GenerateScreen; }, "Generatsiya qilish", {}},
        {"compose",
         [set] { return new ComposeScreen(set); },
         "Zelmoran tuzish",
         {{"video link", [](QWidget* s, Frame&) { as<ComposeScreen>(s)->_editYoutube(); },
           "YouTube havola"},
          {"temperature", [](QWidget* s, Frame&) { as<ComposeScreen>(s)->_editTemp(); }, "Harorat"},
          {"catalyst", [](QWidget* s, Frame&) { as<ComposeScreen>(s)->_editCatalyst(); },
           "Katalizator"},
          {"marks", [](QWidget* s, Frame&) { as<ComposeScreen>(s)->_editMarks(); }, "Belgi"},
          {"halogens", [](QWidget* s, Frame&) { as<ComposeScreen>(s)->_phDialog("Hal"); },
           "Galogenlarni tanlang"},
          {"metals", [](QWidget* s, Frame&) { as<ComposeScreen>(s)->_phDialog("Me"); },
           "Metallarni tanlang"},
          {"structure editor",
           [](QWidget* s, Frame&) {
               auto* c = as<ComposeScreen>(s);
               ComposeScreen::structureEditor()(c, nullptr, {});
           },
           "Grafik formula", press("Bekor qilish")},
          {"set name taken", [](QWidget* s, Frame&) { askReplaceSet(s, "Kimyo"); },
           "Shu nom band"}}},
        {"compose, new",
         [] { return new ComposeScreen; },
         "Zelmoran tuzish",
         {{"a look-alike reaction",
           [](QWidget* s, Frame&) {
               // The dialog needs two reactions with the same substances on the left. H2 + O2 is
               // entered and accepted first; 2H2 + O2 then differs just in its coefficients, and
               // the second _ready() is expected to warn.
               auto* c = as<ComposeScreen>(s);
               write(c, {"H2", "O2"}, {"H2O"});
               c->_ready();
               // Lets anything the first _ready() left pending run before the fields are
               // overwritten.
               test::spin(5ms);
               write(c, {"2H2", "O2"}, {"2H2O"});
               c->_ready();
           },
           "Zelmoranning chap tarafidagi moddalari bir xil bo'lgan shunday zelmoran yana bor. "
           "O'quvchi adashtirmasligi uchun chap tarafdagi biror moddaning koeffitsiyentini "
           "noma'lum qilmaslik tugmasini bosing."},
          {"save to the base", [](QWidget* s, Frame&) { as<ComposeScreen>(s)->_saveToBase(); },
           "Bazaga saqlash", press("name_cancel")}}},
        {"compose for a topic",
         [set] { return new ComposeScreen(set, [](const QList<ReactionPtr>&) {}); },
         "Zelmoran tuzish",
         {{"temperature", [](QWidget* s, Frame&) { as<ComposeScreen>(s)->_editTemp(); },
           "Harorat"}}},
        {"formula",
         [] { return new FormulaScreen; },
         "Grafik formula",
         {{"AI helper", [](QWidget* s, Frame&) { showStructureAi(s); }, "Yordamchi AI",
           [](QWidget* d, Frame&) {
               auto* close = d->findChild<QToolButton*>("ai_close");
               ASSERT_TRUE(close);
               close->click();
           }}}},
        {"chain editor",
         [] { return new GeneticScreen; },
         "Genetik o'zgarishlar",
         {{"arrow label", [](QWidget* s, Frame&) { showArrowLabelDialog(s, {}, {}); },
           "Strelka yozuvi"},
          {"unknown letter", [](QWidget* s, Frame&) { showLetterDialog(s, "A", true, "NaOH"); },
           "Noma'lum qilish"},
          {"dropping a written branch",
           [](QWidget* s, Frame&) {
               // Prepares a branch that would lose text if it were removed. Three branches are
               // made, "FeCl₃" is written into the third (index 2), and then two are asked for;
               // dropping index 2 is what must raise the question.
               auto* g = as<GeneticScreen>(s);
               GeneticBoard* board = g->board();
               g->state().root->subs[0]->text = "Fe";
               // The text was written straight into the state, so the board is rebuilt from it
               // before the branches change.
               board->rebuild();
               auto many = board->setBranches(g->state().root, 3);
               g->state().root->edges[2]->to->subs[0]->text = "FeCl₃";
               board->setBranches(g->state().root, 2);
           },
           "Shoxni olib tashlash"}}},
        {"page editor", [plain] { return new GenScreen(plain); }, "Test to'plam yozish",
         withPage({pdfDialog("PDF dialog")})},
        {"page editor, test",
         [plain, chains] {
             // Chains come first and plain reactions after them, so the page holds both kinds at
             // once; the matching stop uses the same list.
             return new GenScreen(chains + plain, TestMode{true, false, 2});
         },
         "Test to'plam yozish", withPage({pdfDialog("PDF dialog, test")})},
        {"page editor, matching",
         [plain, chains] { return new GenScreen(chains + plain, TestMode::matchingTest()); },
         "Test to'plam yozish", withPage({pdfDialog("PDF dialog, matching")})},
        {"page editor, memorize", [plain] { return new GenScreen(plain, std::nullopt, true); },
         "Test to'plam yozish",
         withPage({{"save as", [](QWidget* s, Frame&) { as<GenScreen>(s)->mainAction(); },
                    "Qaysi formatda saqlansin?", press("save_cancel")}})},
        {"memorize", [] { return new MemorizeScreen; }, "Yod olish uchun chop etish", {}},
        {"topics",
         [] { return new TopicsScreen(tourTopics()); },
         "Mavzu ichidan avtomatik generatsiya",
         {{"new topic", [](QWidget* s, Frame&) { as<TopicsScreen>(s)->_newTopic(); },
           "Yangi mavzu"},
          {"rename", [](QWidget* s, Frame&) { as<TopicsScreen>(s)->_rename(1); },
           "Mavzu nomini o'zgartirish"},
          {"delete", [](QWidget* s, Frame&) { as<TopicsScreen>(s)->_delete(1); }, "O'chirish"},
          {"clear chains", [](QWidget* s, Frame&) { as<TopicsScreen>(s)->_clearChains(); },
           "Hammasini o'chirish"},
          {"pick reactions", [](QWidget* s, Frame&) { as<TopicsScreen>(s)->_generate(); },
           "Mavzularni tanlang"},
          {"conditions", [](QWidget* s, Frame&) { askConditions(s); }, "Tayyorlash shartlari"},
          {"test choice", [](QWidget* s, Frame&) { askTestMode(s); }, "Test"},
          {"generation progress",
           [](QWidget* s, Frame&) {
               // The timer's lambda holds a share of the progress object and so keeps it alive
               // after `open` returns. Without that share it would be destroyed at once, before
               // visit() could see its dialog. After 50 ms close() ends it.
               auto progress = std::make_shared<RunProgress>(s);
               QTimer::singleShot(50, s, [progress] { progress->close(); });
           },
           "Zanjirlar tayyorlanmoqda...", waitsToClose}}},
        {"topic",
         [] { return new TopicDetailScreen(tourTopics(), 1); },
         "Metallar",
         {{"import", [](QWidget* s, Frame&) { as<TopicDetailScreen>(s)->_import(); },
           "Import qilish"}}},
        {"generation result",
         [] {
             GenChain chain;
             chain.id = 7;
             chain.tree = test::carbonOxidesChain();
             // One chain in the list matches the "(1)" in the expected title.
             return new GenResultScreen(std::make_shared<QList<GenChain>>(QList<GenChain>{chain}),
                                        "1 ta zanjir tayyorlandi");
         },
         "Generatsiya natijasi (1)",
         {{"test choice", [](QWidget* s, Frame&) { as<GenResultScreen>(s)->_pdf(); }, "Test"}}},
        {"groups",
         [] { return new GuruhlarScreen; },
         "O'quvchilar guruhi",
         {{"new group", tap("guruh_add"), "Yangi guruh nomi"},
          {"delete group", tap("guruh_delete"), "Guruhni o'chirish",
           press("guruh_delete_cancel")}}},
        {"group",
         [] { return makeGuruhScreen("g1"); },
         "9-A",
         {{"new pupil", tap("student_add"), "O'quvchi qo'shish"}}},
        {"check",
         [] { return new CheckScreen; },
         "Tekshirish",
         {{"delete tests",
           [testId](QWidget* s, Frame&) {
               // The order matters: selection is switched on first, then a card is tapped to
               // select it, and then the deletion is asked for. The pauses let the screen react
               // between the steps.
               auto* select = buttonIn(s, "check_select");
               ASSERT_TRUE(select);
               QTest::mouseClick(select, Qt::LeftButton);
               test::spin(20ms);
               auto* card = s->findChild<ZmCard*>("check_test_" + testId);
               ASSERT_TRUE(card);
               // The point is in the card's own coordinates. Without it QTest would click the
               // centre of the card.
               QTest::mouseClick(card, Qt::LeftButton, {}, QPoint(60, 20));
               test::spin(20ms);
               as<CheckScreen>(s)->_deleteSelected();
           },
           "Kartochkalarni o'chirish"}}},
        {"checking a test",
         [testId] { return new CheckTestScreen(testId); },
         "Kimyo 9-sinf",
         {
             {"bind a group", [](QWidget* s, Frame&) { as<CheckTestScreen>(s)->_bind(); },
              "Qaysi guruh?"},
         }},
        {"checking a test without an ID grid",
         [] { return new CheckTestScreen(kNoIdTest); },
         "Kimyo 9-sinf",
         {{"titul list after binding",
           [](QWidget* s, Frame& f) {
               // Two dialogs follow each other here. _bind() asks for the group, and choosing "g1"
               // leads to the question under test. The first is answered inside `open`, and
               // openDialogs() skips it while it closes, so visit() picks up the second.
               as<CheckTestScreen>(s)->_bind();
               // Searched from the whole window, since the dialog need not be a child of the
               // screen.
               ASSERT_TRUE(test::waitUntil([&] { return buttonIn(&f.app, "bind_g1"); }));
               QTest::mouseClick(buttonIn(&f.app, "bind_g1"), Qt::LeftButton);
           },
           "Titul ro'yxati", press("dialog_yes")}}},
        {"live scan",
         [testId] { return new LiveScanScreen(testId); },
         "Kimyo 9-sinf",
         {{"titul by hand", [](QWidget* s, Frame&) { as<LiveScanScreen>(s)->_askForced(); },
           "Titulni qo'lda kiritish"}}},
        {"PDF check", [testId] { return new PdfCheckScreen(testId); }, "PDF dan tekshirish", {}},
        {"scan result",
         [] { return new ScanResultScreen({tourView()}, 0); },
         "Titul: 0001",
         {{"answers", tap("scan_chips_btn"), "Javoblar: 2 / 3 to'g'ri"}}},
        // The market and its guide videos (no server: the built-in catalog).
        {"market",
         [] { return new OrbanelMarketScreen("zm", "uz", MarketCatalog::catalogUrl()); },
         "Orbanel Market",
         {}},
        {"app page with screenshots",
         [] { return marketPage("zm"); },
         "Zelmoran tuzish",
         {{"screenshot viewer", [](QWidget* s, Frame&) { as<AppPage>(s)->shots()->view(1); },
           "Zelmoran tuzish · 2 / 4", press("shot_close")}}},
        {"app page to install",
         [] { return marketPage("testchi"); },
         "Testchi",
         {}},
        {"guide videos",
         [] { return new GuideVideosScreen("zm", "Zelmoran tuzish", "uz"); },
         QString::fromUtf8("Video qo'llanmalar · Zelmoran tuzish"),
         {}},
        {"guide player",
         [] {
             GuideVideoList list;
             for (const char* title : {"Birinchi", "Ikkinchi"}) {
                 auto v = std::make_shared<GuideVideo>();
                 v->id = QString::fromLatin1(title).toLower();
                 v->title = QString::fromLatin1(title);
                 // One word of 130 letters with no space in it, so word wrapping finds no place to
                 // break it.
                 v->description = QString(130, QLatin1Char('a'));
                 list.append(v);
             }
             // Index 0 selects the first video, hence the expected title "Birinchi".
             return new GuidePlayerPage(list, 0, true, "uz");
         },
         "Birinchi",
         {}},
        {"guide player offline",
         [] {
             auto v = std::make_shared<GuideVideo>();
             v->id = "saqlanmagan";
             v->title = "Saqlanmagan";
             return new GuidePlayerPage({v}, 0, false, "uz");
         },
         "Saqlanmagan",
         {}},
    };
}

struct ScreenTour : ::testing::Test {
    void SetUp() override {
        // Calls done() at once, so a page switch completes without an animation. The setting is
        // static and outlives the test, so TearDown() puts it back.
        Navigator::setTransition([](QWidget*, bool, std::function<void()> done) { done(); });
        BaseStore::_write(test::sampleBase(3, 12));
        // Clears leftovers first, so that the check screen starts with just the two tests stored
        // below.
        test::clearTests();
        TestStore::put(tourTest());
        // A copy that differs in its id and in `id4`. The name stays the same, which is why both
        // checking stops expect "Kimyo 9-sinf".
        StoredTest noId = tourTest();
        noId.id = kNoIdTest;
        noId.id4 = false;
        TestStore::put(noId);
        QList<Guruh> groups{tourGroup()};
        GuruhStore::save(groups);
        files->saveAnswer.reset();  // every save dialog is cancelled
    }
    void TearDown() override {
        Navigator::setTransition({});
        test::clearTests();
        QFile::remove(GuruhStore::_file());
        GuruhStore::takeNotice();
        QFile::remove(TopicStore::_file());
        // The screen tour ends signed out, so the login is written again for the tests that run
        // after it.
        test::writeTestLogin();
    }
    test::InstalledFileSelector files;
};

TEST_F(ScreenTour, EveryScreenAndDialogOpensShowsItsTitleAndCloses) {
    // The two widths lie on either side of the 1150 limit in screenShowsTitle(): at 800 a hidden
    // bar title is accepted, at 1280 it is not.
    for (const QSize size : {QSize(800, 600), QSize(1280, 800)}) {
        SCOPED_TRACE(testing::Message() << size.width() << "x" << size.height());
        Frame f(size);
        for (const Stop& stop : tour()) {
            SCOPED_TRACE(stop.name);
            // The raw pointer goes to the navigator, while this one turns null when the screen is
            // deleted. That is how the check after pop() knows the screen is gone.
            QPointer<QWidget> screen = stop.make();
            f.nav()->pushDetached(screen);
            ASSERT_TRUE(test::waitUntil([&] { return screen && screen->isVisible(); }));
            test::spin(20ms);
            EXPECT_EQ(screen->size(), f.nav()->size()) << "it fills the window";
            EXPECT_TRUE(screenShowsTitle(screen, stop.title))
                << "shows its title " << stop.title.toStdString() << "; shows "
                << textsOf(screen).toStdString();
            for (const Dialog& d : stop.dialogs) {
                visit(f, screen, d);
                // An ASSERT inside visit() leaves visit() alone, so the loop has to look for the
                // failure itself. Going on would open dialogs over a screen in an unknown state.
                if (HasFatalFailure()) return;
            }
            f.nav()->pop();
            EXPECT_TRUE(test::waitUntil([&] { return !screen; })) << "the screen goes";
            EXPECT_TRUE(openDialogs(&f.app).isEmpty());
        }
    }

    // Signed out, the frame shows the login screen in its place.
    Auth::clear();
    // Comes after the tour because the screens above ran signed in. The windows are built after
    // the login is cleared, so they start out signed out.
    for (const QSize size : {QSize(800, 600), QSize(1280, 800)}) {
        ZelmoranApp app(nullptr);
        app.resize(size);
        app.show();
        test::spin(20ms);
        // Fatal, since the next line uses the found screen without another check.
        ASSERT_TRUE(app.findChild<LoginScreen*>());
        EXPECT_TRUE(showsText(app.findChild<LoginScreen*>(), "Zelmoran tuzish"));
    }
}

// The assistant's three faces in each form: the button, the chat panel
// (docked on a narrow window, floating on a wide one) and the status card
// (working, and asking before a risky tap); each shows and goes.
TEST_F(ScreenTour, TheAssistantsButtonPanelAndCardOpenAndClose) {
    // One session shared by the whole process: its state passes from one window size to the next
    // and on to later tests, so it is closed after each round and cleared at the end.
    OperatorSession& op = OperatorSession::instance();
    OperatorSession::setWaitsForTesting({0ms, 0ms, 60000ms});
    // 599 is one below the limit of 600 that the check on dim() uses. At 599 the dimming layer
    // must exist; at 800 and 1280 it must not.
    for (const QSize size : {QSize(599, 800), QSize(800, 600), QSize(1280, 800)}) {
        SCOPED_TRACE(testing::Message() << size.width() << "x" << size.height());
        Frame f(size);
        OperatorHost* host = f.app.operatorHost();
        ASSERT_TRUE(host->fab() && host->fab()->isVisible());
        op.show();
        test::spin(20ms);
        ASSERT_TRUE(host->panel() && host->panel()->isVisible());
        EXPECT_TRUE(showsText(host->panel(), "Revadeve DU"));
        EXPECT_EQ(host->dim() != nullptr, size.width() < 600);
        // Escape is sent to the panel's input field, where a teacher would be typing. The session
        // has to close and the button has to come back.
        QTest::keyClick(host->panel()->composer(), Qt::Key_Escape);
        test::spin(20ms);
        EXPECT_FALSE(op.isOpen());
        ASSERT_TRUE(host->fab() && host->fab()->isVisible());

        // Two rounds: first a "wait" step, during which the card offers to stop, then a "tap" on
        // the delete button, which must be confirmed.
        for (bool asking : {false, true}) {
            auto* screen = new QWidget;
            auto* col = new QVBoxLayout(screen);
            col->addWidget(new QPushButton(QStringLiteral("O'chirish")));
            col->addStretch(1);
            f.nav()->pushDetached(screen);
            test::spin(20ms);
            // The item's number is read from a snapshot of the current screen, because a step
            // names its target by that number. It stays 0 if no item has the label.
            int n = 0;
            for (const UiItem& i : UiAgent(zmNavigatorKey()).snapshot().items)
                if (i.label == QLatin1String("O'chirish")) n = i.n;
            // Stands in for the real assistant. It ignores the conversation passed to it and gives
            // the same one-step answer at each call, so its answers do not bring the work to an
            // end; the click below does.
            op.setAsker([asking, n](QList<OperatorMsg>, std::optional<QString>, QStringList) {
                // The message is passed as a parameter, not captured. A coroutine keeps its
                // by-value parameters in its own frame, while captures live in the lambda object,
                // a temporary that is gone before the coroutine may resume.
                return [](OperatorMsg m) -> QCoro::Task<OperatorMsg> {
                    co_return m;
                }(OperatorMsg{false,
                                         QStringLiteral("Ishlayapman"),
                                         {},
                                         {asking ? OperatorStep{QStringLiteral("tap"), n, {}}
                                                 : OperatorStep{QStringLiteral("wait"), 0, {}}}});
            });
            op.send(QStringLiteral("bajar"));
            test::spin(20ms);
            ASSERT_TRUE(host->card() && host->card()->isVisible());
            // findChild also returns hidden widgets, so both buttons can be checked in both
            // rounds: while working just the stop button shows, while asking just the
            // confirmation.
            EXPECT_EQ(host->card()->findChild<QWidget*>("operator_stop")->isVisible(), !asking);
            EXPECT_EQ(host->card()->findChild<QWidget*>("operator_confirm_yes")->isVisible(),
                      asking);
            if (asking)
                QTest::mouseClick(host->card()->findChild<QPushButton*>("operator_confirm_no"),
                                  Qt::LeftButton);
            else
                QTest::mouseClick(host->card()->findChild<QPushButton*>("operator_stop"),
                                  Qt::LeftButton);
            // The run must end after the refusal or the stop; otherwise the next send() would meet
            // a session that is still busy.
            ASSERT_TRUE(test::waitUntil([&] { return !op.busy(); }));
            test::spin(20ms);
            // A card that was deleted and one that is merely hidden are both accepted.
            EXPECT_FALSE(host->card() && host->card()->isVisible());
            f.nav()->pop();
            test::spin(20ms);
            // Closes the session, so the next round and the next window size start without an open
            // panel.
            op.close();
            test::spin(20ms);
        }
    }
    // The waits are a static setting, so they are put back for the tests that follow.
    OperatorSession::setWaitsForTesting({});
    // clear() returns a task; waiting for it here makes sure it has finished before the test ends.
    QCoro::waitFor(op.clear());
    op.close();
}

}  // namespace
}  // namespace zm
