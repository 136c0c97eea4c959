// The dialog that deletes the teacher's own uploads, against the stand-in:
// the file box's three states, the question, the order and the bodies of
// the requests, a refusal in the middle of a run, and an identity that owns
// nothing.
#include "app/platform_screens/platform_delete_dialog.h"

#include <gtest/gtest.h>

#include <QKeyEvent>

#include "app/ui/overlay_host.h"
#include "tests/app/platform_screens/platform_fixtures.h"

namespace zm {
namespace {

using test::Json;
using namespace std::chrono_literals;

struct PlatformDeleteDialogTest : test::PlatformScreens {
    void SetUp() override {
        PlatformScreens::SetUp();
        const QString mine = myToken();
        // The token makes this teacher the computer's own: the dialog lists files by owner, not by
        // the teacher's name.
        me = server->addTeacher("Men O'qituvchi", mine);
        someone = server->addTeacher("Boshqa", "boshqa-kompyuter-0123456789");
        a = server->addSet(me, "Birinchi", test::reactions(3));
        b = server->addSet(me, "Ikkinchi", test::reactions(2));
        // The second item is one this program cannot read.
        c = server->addSet(me, "Uchinchi",
                           Json::array({test::rx("C", "CO"), Json{{"left", 1}},
                                        test::rx("S", "SO₂"), test::rx("P", "P₂O₅")}));
        foreign = server->addSet(someone, "Begona", test::reactions(2));
    }
    // Opens the dialog over the platform screen and waits for its list.
    PlatformDeleteDialog* openDialog(test::ScreenFrame& f) {
        // A failed load ends the wait as well, and the expectations here do not stop the test.
        // Callers therefore assert both the pointer and entries() before they use the dialog.
        open(f);
        EXPECT_TRUE(f.click("platform_delete"));
        EXPECT_TRUE(test::waitUntil([&] {
            auto* d = test::shown<PlatformDeleteDialog>(f, "platform_delete_dialog");
            return d && (d->entries() || d->loadError());
        }));
        return test::shown<PlatformDeleteDialog>(f, "platform_delete_dialog");
    }
    // The reactions of a file arrive only after it is expanded, so tests that tick single items
    // wait here first. False means that they did not come in time.
    static bool expand(PlatformDeleteDialog* d, qint64 file) {
        d->setExpanded(file, true);
        return test::waitUntil([&] { return d->items(file) != nullptr; });
    }
    // Keeps the requests that change the platform, in the order they reached it. The path is
    // tested as well as the method, because the list itself is read with a POST to /api/mine.
    QStringList changes() const {
        QStringList out;
        for (const auto& r : server->requests())
            if (r.method == "DELETE" || r.path.endsWith(QLatin1String("/remove")))
                out << QString::fromLatin1(r.method) + QLatin1Char(' ') + r.path;
        return out;
    }
    qint64 me = 0, someone = 0, a = 0, b = 0, c = 0, foreign = 0;
};

TEST_F(PlatformDeleteDialogTest, AHalfTickedBoxOnceTickedSendsOnlyTheWholeFile) {
    test::ScreenFrame f;
    PlatformDeleteDialog* d = openDialog(f);
    ASSERT_TRUE(d && d->entries());
    // Only the files of the teachers this computer owns.
    ASSERT_EQ(d->entries()->size(), 3u);
    EXPECT_EQ(d->entries()->front().first.name, "Men O'qituvchi");
    EXPECT_FALSE(test::shown(f, QStringLiteral("delete_file_%1").arg(foreign)));
    ASSERT_TRUE(expand(d, a));
    test::spin(20ms);
    auto* box = test::shown<QCheckBox>(f, QStringLiteral("delete_file_%1").arg(a));
    // Looks the box up on each call instead of keeping a pointer, since rows may be built anew
    // after a click.
    auto item = [&](int p) {
        return test::shown<QCheckBox>(f, QStringLiteral("delete_item_%1_%2").arg(a).arg(p));
    };
    ASSERT_TRUE(box && item(0) && item(2));
    // Two of the three items are ticked, which makes the file's box partial; item 1 stays free to
    // show what the whole-file tick adds.
    item(0)->click();
    item(2)->click();
    EXPECT_EQ(box->checkState(), Qt::PartiallyChecked);
    box->click();
    EXPECT_EQ(box->checkState(), Qt::Checked);
    EXPECT_TRUE(item(1)->isChecked());
    EXPECT_FALSE(item(1)->isEnabled());
    // Unticked, the single ticks come back; a click never leaves it half-ticked.
    box->click();
    EXPECT_EQ(box->checkState(), Qt::PartiallyChecked);
    EXPECT_FALSE(item(1)->isChecked());
    box->click();
    EXPECT_EQ(box->checkState(), Qt::Checked);

    ASSERT_TRUE(f.click("delete_run"));
    ASSERT_TRUE(f.waitFor("delete_confirm"));
    // The question counts one file and no reactions: the ticks on items 0 and 2 are covered by the
    // whole file.
    EXPECT_EQ(test::shown<QLabel>(f, "dialog_text")->text(),
              "1 ta fayl platformadan butunlay o'chiriladi. Qaytarib bo'lmaydi.\nQurilmangizdagi "
              "bazaga tegilmaydi.");
    f.click("delete_confirm");
    // All three conditions are needed: a deletion has happened, a list is present and the run is
    // over. Only then can the requests and the new list be compared.
    ASSERT_TRUE(test::waitUntil([&] { return d->changed() && d->entries() && !d->busy(); }));
    EXPECT_EQ(changes(), QStringList{QStringLiteral("DELETE /api/sets/%1").arg(a)});
    // The list is the server's again, with no ticks left.
    EXPECT_EQ(d->entries()->size(), 2u);
    EXPECT_FALSE(d->marks().hasSelection());
    // Closed after a deletion, the browser forgets its choice and loads the
    // teachers again.
    auto* browser = qobject_cast<PlatformScreen*>(f.nav()->current());
    ASSERT_TRUE(browser);
    // Gives the browser a choice to forget. Without a picked teacher and loaded files, the last
    // two expectations would hold even if closing reset nothing.
    for (const RemoteTeacher& t : *browser->teachers())
        if (t.id == someone) browser->_pickTeacher(t);
    ASSERT_TRUE(test::waitUntil([&] { return browser->teacherFiles().has_value(); }));
    // Counted before the click, because closing is what starts the new load; exactly one more
    // request is expected.
    const int loads = requests("GET", "/api/teachers");
    ASSERT_TRUE(f.click("delete_close"));
    ASSERT_TRUE(test::waitUntil([&] { return requests("GET", "/api/teachers") == loads + 1; }));
    EXPECT_FALSE(browser->pickedTeacher());
    EXPECT_FALSE(browser->teacherFiles());
}

TEST_F(PlatformDeleteDialogTest, TheQuestionCountsFilesThenReactionsAndBekorSendsNothing) {
    test::ScreenFrame f;
    PlatformDeleteDialog* d = openDialog(f);
    ASSERT_TRUE(d && d->entries());
    ASSERT_TRUE(expand(d, c));
    // Two whole files and positions 0, 2 and 3 of c make "2 ta fayl va 3 ta zelmoran"; the attempt
    // on position 1 must leave the 3 unchanged.
    d->toggleWhole(a);
    d->toggleWhole(b);
    d->setItem(c, 0, true);
    d->setItem(c, 2, true);
    d->setItem(c, 3, true);
    d->setItem(c, 1, true);  // the unreadable item is not listed and cannot be ticked
    ASSERT_TRUE(f.click("delete_run"));
    ASSERT_TRUE(f.waitFor("delete_cancel"));
    EXPECT_TRUE(test::shown<QLabel>(f, "dialog_text")
                    ->text()
                    .startsWith("2 ta fayl va 3 ta zelmoran platformadan butunlay o'chiriladi. "
                                "Qaytarib bo'lmaydi."));
    f.click("delete_cancel");
    // Leaves time for a request sent by mistake to arrive before the list of changes is found
    // empty.
    test::spin(50ms);
    EXPECT_TRUE(changes().isEmpty());
    EXPECT_EQ(d->marks().summary(), "2 ta fayl va 3 ta zelmoran");
}

TEST_F(PlatformDeleteDialogTest, SinglesGoFirstAndARefusalReloadsAndIsToldWhileYopishAnswersTrue) {
    // Only the deletion of a is refused, so the removal from c, which is sent before it, still
    // succeeds.
    server->setFault("DELETE", QStringLiteral("/api/sets/%1").arg(a),
                     test::answer(403, R"({"error":"forbidden"})"));
    test::ScreenFrame f;
    PlatformScreen* screen = open(f);
    // Called directly instead of through the button, so that the test holds the task and can read
    // the dialog's answer after closing.
    auto answering = showPlatformDeleteDialog(screen);
    ASSERT_TRUE(test::waitUntil([&] {
        auto* d = test::shown<PlatformDeleteDialog>(f, "platform_delete_dialog");
        return d && d->entries();
    }));
    auto* d = test::shown<PlatformDeleteDialog>(f, "platform_delete_dialog");
    ASSERT_TRUE(expand(d, c));
    d->toggleWhole(a);  // ticked first, sent second
    d->setItem(c, 3, true);
    d->setItem(c, 2, true);
    const int loads = requests("POST", "/api/mine");
    d->_delete();
    ASSERT_TRUE(f.waitFor("delete_confirm"));
    f.click("delete_confirm");
    ASSERT_TRUE(test::waitUntil([&] { return d->loadError().has_value(); }));
    EXPECT_EQ(changes(), (QStringList{QStringLiteral("POST /api/sets/%1/remove").arg(c),
                                      QStringLiteral("DELETE /api/sets/%1").arg(a)}));
    // The positions are the platform's, past the item that could not be
    // read, in the order ticked, with the length of the list as fetched.
    for (const auto& r : server->requests())
        if (r.path.endsWith(QLatin1String("/remove")))
            EXPECT_EQ(r.json(), (Json{{"idx", {3, 2}}, {"count", 4}}));
    // The refusal brings exactly one reload, so the list again shows what the platform really
    // holds after a run that was only partly done.
    EXPECT_EQ(requests("POST", "/api/mine"), loads + 1);
    EXPECT_EQ(*d->loadError(), "Faqat o'zingiz joylaganingizni o'chira olasiz.");
    auto* error = test::shown<QLabel>(f, "delete_error");
    ASSERT_TRUE(error && error->isVisible());
    // Here an error and a list exist together: the refusal's message outlives the reload that
    // follows it.
    EXPECT_TRUE(d->entries());
    EXPECT_FALSE(d->marks().hasSelection());
    ASSERT_TRUE(f.click("delete_close"));
    // The outer optional tells whether there was an answer at all, the inner value whether
    // anything was deleted. It is true despite the refusal, because the removal from c had already
    // gone through.
    const std::optional<bool> answer = QCoro::waitFor(std::move(answering));
    ASSERT_TRUE(answer);
    EXPECT_TRUE(*answer);
}

TEST_F(PlatformDeleteDialogTest, ARunCannotBeDismissed) {
    // The delay keeps the run going long enough for the test to see it busy and try to dismiss it.
    server->setFault("DELETE", QStringLiteral("/api/sets/%1").arg(b), test::later(400));
    test::ScreenFrame f;
    PlatformDeleteDialog* d = openDialog(f);
    ASSERT_TRUE(d && d->entries());
    d->toggleWhole(b);
    d->_delete();
    ASSERT_TRUE(f.waitFor("delete_confirm"));
    f.click("delete_confirm");
    ASSERT_TRUE(test::waitUntil([&] { return d->busy(); }));
    EXPECT_FALSE(test::shown<QPushButton>(f, "delete_close")->isEnabled());
    // Escape is sent to the surrounding AppDialog, the layer that would close, and not to the
    // content inside it. sendEvent delivers at once, so closing() can be read on the next line.
    auto* layer = qobject_cast<AppDialog*>(d->parentWidget());
    ASSERT_TRUE(layer);
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(layer, &escape);
    EXPECT_FALSE(layer->closing());
    ASSERT_TRUE(test::waitUntil([&] { return !d->busy() && d->entries(); }, 5000ms));
    EXPECT_TRUE(d->changed());
    EXPECT_TRUE(test::shown<QPushButton>(f, "delete_close")->isEnabled());
}

TEST_F(PlatformDeleteDialogTest, AnIdentityThatOwnsNothingIsTold) {
    // Passes the computer's own teacher to another owner, so the files still exist on the platform
    // but none of them belongs to this identity.
    server->teachers[0].owner = QStringLiteral("boshqa-kompyuter-5555555555");
    test::ScreenFrame f;
    PlatformDeleteDialog* d = openDialog(f);
    // An empty list that has loaded differs from no list: entries() must be set and hold nothing,
    // otherwise a failed load could pass for owning no files.
    ASSERT_TRUE(d && d->entries());
    EXPECT_TRUE(d->entries()->empty());
    auto* text = test::shown<QLabel>(f, "delete_empty");
    ASSERT_TRUE(text && text->isVisible());
    EXPECT_TRUE(text->text().startsWith("Siz joylagan fayl topilmadi.\n"));
    EXPECT_FALSE(test::shown<QPushButton>(f, "delete_run")->isEnabled());
}

}  // namespace
}  // namespace zm
