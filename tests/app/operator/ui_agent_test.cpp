// The assistant's walk over the live widgets and its actions on them, in a
// shown application frame.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/base/base_store.h"
#include "app/compose/compose_screen.h"
#include "app/operator/ui_agent.h"
#include "app/reaction/auto_formatter.h"
#include "app/test_variants/memorize_screen.h"
#include "app/ui/app_dialog.h"
#include "app/ui/tap_target.h"
#include "app/ui/themed_icon.h"
#include "app/widgets/auto_formatter_attachment.h"
#include "tests/app/base/base_fixtures.h"
#include "tests/support/screen_frame.h"
#include "tests/support/test_support.h"

using namespace zm;
using namespace std::chrono_literals;

// A pushed screen the tests fill with controls.
class ProbeScreen : public QWidget {
public:
    ProbeScreen() { setObjectName(QStringLiteral("probe")); }
};

// Counts the presses and releases a widget gets.
class PressCounter : public QObject {
public:
    // The counts run over the filter's whole life, so a test compares with an earlier value when
    // it taps more than once.
    int presses = 0, releases = 0;
    QPoint at;
    // Returning false lets the event go on to the watched widget, so counting does not change what
    // a press does. The point kept in at is in that widget's own coordinates.
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::MouseButtonPress) {
            ++presses;
            at = static_cast<QMouseEvent*>(e)->position().toPoint();
        }
        if (e->type() == QEvent::MouseButtonRelease) ++releases;
        return false;
    }
};

namespace {

// Each test gets a fresh 1280 × 800 frame and an agent that finds its navigator through
// zmNavigatorKey(). The agent is declared after the frame, so it is built later and destroyed
// earlier than the frame.
struct UiAgentTest : ::testing::Test {
    test::ScreenFrame f{QSize(1280, 800)};
    UiAgent agent{zmNavigatorKey()};
    // The pauses the agent asked for, in order; tests read them to check the timing without
    // spending it.
    QList<std::chrono::milliseconds> waits;

    void SetUp() override {
        // The pause is swapped for one that notes its length and finishes at once. The hook is
        // static and captures this fixture, so TearDown has to clear it or it would outlive the
        // object it writes to.
        UiAgent::setWaitForTesting([this](std::chrono::milliseconds ms) -> QCoro::Task<> {
            waits.append(ms);
            co_return;
        });
    }
    void TearDown() override { UiAgent::setWaitForTesting({}); }

    // Gives the screen a vertical layout before it is shown, since the tests add their controls
    // through s->layout(). The short spin lets the navigator finish the push. The raw pointer
    // should not be used once the screen is popped.
    ProbeScreen* push() {
        auto* s = new ProbeScreen;
        new QVBoxLayout(s);
        f.nav()->pushDetached(s);
        test::spin(20ms);
        return s;
    }
    // Runs the event loop briefly so that added widgets are laid out and shown; a snapshot taken
    // earlier could miss them or read old geometry.
    static void settle() { test::spin(20ms); }
    // The item whose element is w, or null.
    static const UiItem* itemOf(const UiSnapshot& snap, const QObject* w) {
        // The result points into snap.items, so the snapshot must outlive it. This is why the
        // tests keep each snapshot in a named variable before looking items up.
        for (const UiItem& i : snap.items)
            if (i.element == w) return &i;
        return nullptr;
    }
    // The agent's moves are coroutines; this spins an event loop until the task is done and hands
    // back its result, so a test can read as plain steps.
    bool run(QCoro::Task<bool> task) { return QCoro::waitFor(std::move(task)); }
};

TEST_F(UiAgentTest, IconButtonsReadTheirIconOrTooltipAndUnlabelledOnesAreLeftOut) {
    ProbeScreen* s = push();
    auto* del = new QToolButton(s);
    setThemedIcon(del, QStringLiteral("delete_outline"), 24, inkColour());
    auto* tipped = new QToolButton(s);
    setThemedIcon(tipped, QStringLiteral("delete"), 24, inkColour());
    // This button has an icon and a tooltip. Expecting "O'chirish" below, not "delete", shows that
    // the tooltip wins over the icon's name.
    tipped->setToolTip(QStringLiteral("O'chirish"));
    auto* blank = new QToolButton(s);
    for (QWidget* w :
         {static_cast<QWidget*>(del), static_cast<QWidget*>(tipped), static_cast<QWidget*>(blank)})
        s->layout()->addWidget(w);
    settle();
    const UiSnapshot snap = agent.snapshot();
    const UiItem* d = itemOf(snap, del);
    const UiItem* t = itemOf(snap, tipped);
    ASSERT_TRUE(d && t);
    EXPECT_TRUE(snap.text.contains(QStringLiteral("[%1] tugma \"delete\"").arg(d->n)));
    EXPECT_TRUE(snap.text.contains(QStringLiteral("[%1] tugma \"O'chirish\"").arg(t->n)));
    EXPECT_EQ(itemOf(snap, blank), nullptr);
    // The blank one got a number that no item answers to.
    EXPECT_EQ(snap.item(t->n + 1), nullptr);
    // A plain widget names no screen: the first line is the app bar's.
    EXPECT_FALSE(snap.text.startsWith("Oyna"));
}

// Leaves a live button on the screen, opens a dialog over it, and checks that the snapshot
// describes the dialog alone.
TEST_F(UiAgentTest, AnOpenDialogHidesWhatLiesBehindIt) {
    ProbeScreen* s = push();
    auto* behind = new QPushButton(QStringLiteral("Orqadagi"), s);
    s->layout()->addWidget(behind);
    settle();
    AppDialog* dialog = openAppDialog(
        [](AppDialog* d) {
            auto* box = new QWidget;
            auto* col = new QVBoxLayout(box);
            col->addWidget(new QLabel(QStringLiteral("To'plamni o'chirasizmi?")));
            col->addWidget(new QPushButton(QStringLiteral("Ha")));
            col->addWidget(new QPushButton(QStringLiteral("Yo'q")));
            Q_UNUSED(d);
            return box;
        },
        s);
    // Longer than settle(), to give the dialog time to open before it is read.
    test::spin(400ms);
    const UiSnapshot snap = agent.snapshot();
    EXPECT_EQ(itemOf(snap, behind), nullptr);
    EXPECT_FALSE(snap.text.contains("Orqadagi"));
    // Every text of the dialog, its buttons' too.
    EXPECT_EQ(snap.dialogText, "To'plamni o'chirasizmi? Ha Yo'q");
    QPushButton* yes = nullptr;
    // The button was made inside the builder lambda, so it has to be found again by its text.
    for (auto* b : dialog->findChildren<QPushButton*>())
        if (b->text() == "Ha") yes = b;
    const UiItem* y = itemOf(snap, yes);
    ASSERT_TRUE(y);
    EXPECT_TRUE(y->inDialog);
    EXPECT_TRUE(
        snap.text.contains(QStringLiteral("[%1] tugma \"Ha\" (ochiq oynacha ichida)").arg(y->n)));
    // "Ha" only agrees to something; it needs leave here because the dialog's text speaks of
    // deleting.
    EXPECT_TRUE(uiNeedsConfirm(*y, snap));
    dialog->dismiss();
    test::spin(300ms);
}

// Builds a table from plain widgets: headers 1 to 3 in grid row 0, names in grid column 0, and tap
// areas in between. The cells carry no names of their own, so the row and column in their labels
// must come from the texts around them.
TEST_F(UiAgentTest, GridCellsOfTapAreasNameTheirRowAndColumn) {
    ProbeScreen* s = push();
    auto* grid = new QWidget(s);
    auto* g = new QGridLayout(grid);
    for (int c = 0; c < 3; ++c) {
        auto* head = new QLabel(QString::number(c + 1));
        head->setAlignment(Qt::AlignCenter);
        g->addWidget(head, 0, c + 1);
    }
    QList<QWidget*> cells;
    for (int r = 0; r < 2; ++r) {
        g->addWidget(new QLabel(QStringLiteral("Ali Valiyev %1").arg(r + 1)), r + 1, 0);
        for (int c = 0; c < 3; ++c) {
            // Only the cell in the first row and second column holds a letter; the other five are
            // empty and must read as "bo'sh".
            auto* cell = new QLabel(r == 0 && c == 1 ? QStringLiteral("B") : QString());
            cell->setFixedSize(40, 30);
            auto* box = new QWidget;
            box->setFixedSize(40, 30);
            setTapTarget(box, true);
            cell->setParent(box);
            // The label covers its whole box, so it lets the mouse through; otherwise it, and not
            // the tap area, would be the widget under the pointer.
            cell->setAttribute(Qt::WA_TransparentForMouseEvents);
            g->addWidget(box, r + 1, c + 1);
            // Cells are stored row by row, at index r * 3 + c: cells[1] is row 1, column 2, and
            // cells[5] is row 2, column 3.
            cells.append(box);
        }
    }
    s->layout()->addWidget(grid);
    // The stretch takes the spare height, so the grid rows stay close together instead of
    // spreading over the screen.
    static_cast<QVBoxLayout*>(s->layout())->addStretch(1);
    settle();
    const UiSnapshot snap = agent.snapshot();
    const UiItem* b = itemOf(snap, cells[1]);
    ASSERT_TRUE(b);
    EXPECT_TRUE(b->cell);
    EXPECT_TRUE(snap.text.contains(
        QStringLiteral("[%1] katak \"qator: Ali Valiyev 1, ustun: 2\" ichida=\"B\"").arg(b->n)));
    const UiItem* e = itemOf(snap, cells[5]);
    ASSERT_TRUE(e) << snap.text.toStdString();
    EXPECT_TRUE(snap.text.contains(
        QStringLiteral("[%1] katak \"qator: Ali Valiyev 2, ustun: 3\" bo'sh").arg(e->n)));
}

TEST_F(UiAgentTest, AtMost240ControlsAndPhoneNumbersMasked) {
    ProbeScreen* s = push();
    auto* grid = new QWidget(s);
    auto* g = new QGridLayout(grid);
    g->setSpacing(2);
    QList<QPushButton*> buttons;
    // Sixteen buttons to a row: k = 240 lands in row 15, column 0. At 60 × 22 with a spacing of 2
    // the grid takes about 990 × 382, which fits the frame, so the last button is missing because
    // of the cap and not because it is out of sight.
    for (int k = 0; k < 241; ++k) {
        auto* b = new QPushButton(QStringLiteral("T%1").arg(k + 1));
        b->setFixedSize(60, 22);
        g->addWidget(b, k / 16, k % 16);
        buttons.append(b);
    }
    // Two numbers in one text: the grouped one with nine digits is masked, the unbroken one with
    // eight stays.
    s->layout()->addWidget(new QLabel(QStringLiteral("Tel: 12 345 67 89, kod 12345678")));
    s->layout()->addWidget(grid);
    settle();
    const UiSnapshot snap = agent.snapshot();
    EXPECT_EQ(snap.items.size(), 240);
    // Indexes start at 0, so buttons[239] is "T240", the last one kept, and buttons[240] is
    // "T241", the first one dropped.
    EXPECT_TRUE(itemOf(snap, buttons[239]));
    EXPECT_EQ(itemOf(snap, buttons[240]), nullptr);
    EXPECT_FALSE(snap.text.contains("\"T241\""));
    EXPECT_TRUE(snap.text.contains("Tel: [raqam], kod 12345678"));
}

// A number that the cut at a text's, a label's or a value's length would
// halve is masked first: none of its digits reach the server.
TEST_F(UiAgentTest, ANumberAtTheCutIsMaskedWhole) {
    const QString phone = QStringLiteral("+998 90 123 45 67");
    // The number starts a few characters before each cut.
    auto around = [&](int cut) {
        // For a cut of 10 this gives six letters, a space and then the number from index 7.
        // Cutting first would keep "+99" of it; masking first keeps "[ra" of "[raqam]".
        return QString(cut - 4, QLatin1Char('a')) + QLatin1Char(' ') + phone;
    };
    ProbeScreen* s = push();
    // Five ways for text to reach the description: a label, a tooltip used as a name, a text
    // inside a button, a field's value and a read-only field's text. Each is built around the
    // limit that applies to it.
    auto* text = new QLabel(around(kUiTextMax), s);
    auto* tipped = new QToolButton(s);
    tipped->setToolTip(around(kUiLabelMax));
    auto* inner = new QPushButton(s);
    inner->setToolTip(QStringLiteral("Qo'ng'iroq"));
    auto* innerText = new QLabel(around(kUiTextMax), inner);
    // The button has no layout, so its inner label is placed by hand; the minimum height of 30 set
    // below leaves room for the label, which ends at y = 24.
    innerText->setGeometry(4, 4, 300, 20);
    inner->setMinimumHeight(30);
    auto* field = new QLineEdit(around(kUiValueMax), s);
    field->setPlaceholderText(QStringLiteral("Telefon"));
    auto* readOnly = new QLineEdit(around(kUiTextMax), s);
    readOnly->setReadOnly(true);
    for (QWidget* w :
         {static_cast<QWidget*>(text), static_cast<QWidget*>(tipped), static_cast<QWidget*>(inner),
          static_cast<QWidget*>(field), static_cast<QWidget*>(readOnly)})
        s->layout()->addWidget(w);
    settle();
    const UiSnapshot snap = agent.snapshot();
    ASSERT_TRUE(itemOf(snap, tipped) && itemOf(snap, field));
    // A cut made before the mask would leave "+99" behind, so finding "+9" anywhere means that one
    // of the five paths leaked digits.
    EXPECT_FALSE(snap.text.contains(QLatin1String("+9"))) << snap.text.toStdString();
    // Each of the five shows where its number was.
    EXPECT_EQ(snap.text.count(QStringLiteral("aaaa [ra…")), 5) << snap.text.toStdString();
    // What the teacher is shown keeps the label as it reads on the screen.
    EXPECT_TRUE(itemOf(snap, tipped)->label.contains(QStringLiteral("+99")));
}

// A password field shows dots: the server reads no value of it, also when
// it is read-only and would otherwise be a text line.
TEST_F(UiAgentTest, APasswordSendsNoValue) {
    ProbeScreen* s = push();
    // Both hidden values start with "maxfiy", so the single search for that word below covers the
    // two fields.
    auto* password = new QLineEdit(QStringLiteral("maxfiy123"), s);
    password->setPlaceholderText(QStringLiteral("Parol"));
    password->setEchoMode(QLineEdit::Password);
    auto* shown = new QLineEdit(QStringLiteral("maxfiy456"), s);
    shown->setReadOnly(true);
    // This mode shows the characters only while the field is being edited, so its value counts as
    // hidden too.
    shown->setEchoMode(QLineEdit::PasswordEchoOnEdit);
    auto* plain = new QLineEdit(QStringLiteral("ochiq"), s);
    plain->setPlaceholderText(QStringLiteral("Login"));
    s->layout()->addWidget(password);
    s->layout()->addWidget(shown);
    s->layout()->addWidget(plain);
    settle();
    const UiSnapshot snap = agent.snapshot();
    const UiItem* p = itemOf(snap, password);
    ASSERT_TRUE(p);
    // The field itself is still listed and can be typed into; only its value is left empty.
    EXPECT_TRUE(snap.text.contains(QStringLiteral("[%1] maydon \"Parol\" qiymati=\"\"").arg(p->n)));
    EXPECT_FALSE(snap.text.contains(QStringLiteral("maxfiy"))) << snap.text.toStdString();
    // An ordinary field keeps its value, which shows that the empty one above comes from the echo
    // mode.
    EXPECT_TRUE(snap.text.contains(QStringLiteral("qiymati=\"ochiq\"")));
}

// Home goes back screen by screen: a compose screen holding unsaved cards
// asks before they are lost, and home stops there with its cards.
TEST_F(UiAgentTest, HomeStopsWhereAScreenAsksBeforeLeaving) {
    auto* compose = new ComposeScreen(
        SavedSet{QStringLiteral("Eski"),
                 {test::reactionOf({QStringLiteral("A")}, {QStringLiteral("B")}),
                  test::reactionOf({QStringLiteral("C")}, {QStringLiteral("D")})}});
    f.nav()->pushDetached(compose);
    settle();
    // Removing one of the two saved cards makes the screen differ from what was stored, which is
    // what makes it ask before leaving.
    compose->_removeCard(0);
    settle();
    ASSERT_TRUE(compose->unsavedCards());
    push();
    // Three levels: the home screen, the compose screen and the probe on top. Home has to pop the
    // probe before it meets the question.
    ASSERT_EQ(f.nav()->depth(), 3);
    EXPECT_FALSE(run(agent.home()));
    test::spin(300ms);
    ASSERT_EQ(f.nav()->current(), compose);
    // The one remaining card is still there: the refused leave has not touched the edit.
    EXPECT_EQ(compose->cards().size(), 1);
    auto* stay = f.app.findChild<QPushButton*>("compose_leave_stay");
    ASSERT_TRUE(stay);
    EXPECT_TRUE(stay->isVisible());
    EXPECT_TRUE(agent.snapshot().text.contains("Saqlanmagan zelmoranlar"));
    // Leaving through the question: home then goes all the way.
    f.app.findChild<QPushButton*>("compose_leave_confirm")->click();
    test::spin(300ms);
    EXPECT_EQ(f.nav()->depth(), 1);
    EXPECT_TRUE(run(agent.home()));
}

TEST_F(UiAgentTest, NothingOutsideTheWalkedTreeIsReached) {
    ProbeScreen* s = push();
    auto* inside = new QPushButton(QStringLiteral("Ichkari"), s);
    s->layout()->addWidget(inside);
    // The file dialog is a child of the screen but a window of its own. Without the native dialog
    // it is made of Qt widgets, so a walk that followed children blindly would list its buttons.
    auto* files = new QFileDialog(s);
    files->setOption(QFileDialog::DontUseNativeDialog);
    files->show();
    settle();
    UiSnapshot snap = agent.snapshot();
    EXPECT_TRUE(itemOf(snap, inside));
    for (const UiItem& i : snap.items)
        EXPECT_FALSE(files->isAncestorOf(qobject_cast<QWidget*>(i.element.data())))
            << i.label.toStdString();
    delete files;

    // Under the exit question nothing is visible, and nothing is pressed.
    f.app.confirmExit();
    settle();
    const UiSnapshot covered = agent.snapshot();
    EXPECT_TRUE(covered.items.isEmpty());
    PressCounter counter;
    inside->installEventFilter(&counter);
    // This item comes from the snapshot taken before the question opened, when the button could
    // still be reached. The tap has to check the screen again at the moment of pressing, not rely
    // on the old record.
    const UiItem* old = itemOf(snap, inside);
    ASSERT_TRUE(old);
    EXPECT_FALSE(run(agent.tap(*old)));
    EXPECT_EQ(counter.presses, 0);
    f.app.exitLayer()->findChild<QPushButton*>("exit_no")->click();
    settle();
}

TEST_F(UiAgentTest, TapsGoThroughTheWindowAndAvoidNestedButtons) {
    ProbeScreen* s = push();
    // A row (a card that opens) with its own delete button at its centre.
    auto* row = new QWidget(s);
    // The row is 400 wide, so its centre is (200, 30). The nested button spans x from 180 to 220
    // and covers that point, so a tap at the centre would delete instead of open.
    row->setFixedSize(400, 60);
    setTapTarget(row, true);
    (new QLabel(QStringLiteral("Kimyo to'plami"), row))->setGeometry(10, 10, 150, 40);
    auto* inner = new QToolButton(row);
    inner->setToolTip(QStringLiteral("O'chirish"));
    inner->setGeometry(180, 10, 40, 40);
    s->layout()->addWidget(row);
    settle();
    const UiSnapshot snap = agent.snapshot();
    const UiItem* r = itemOf(snap, row);
    ASSERT_TRUE(r) << snap.text.toStdString();
    ASSERT_EQ(r->inner.size(), 1);
    PressCounter onRow, onInner;
    // Separate counters tell which of the two widgets the window delivered the press to; the row
    // being pressed is not enough if the nested button was pressed as well.
    row->installEventFilter(&onRow);
    inner->installEventFilter(&onInner);
    EXPECT_TRUE(run(agent.tap(*r)));
    EXPECT_EQ(onRow.presses, 1);
    EXPECT_EQ(onRow.releases, 1);
    EXPECT_EQ(onInner.presses, 0);
    EXPECT_EQ(onRow.at, QPoint(int(0.2 * 400), 30));  // the second sample point
    EXPECT_TRUE(run(agent.tap(*r, true)));
    // Two taps leave two waits, 70 ms and then 700 ms. The count is still 2 after the refused tap
    // below, so a refusal does not pause.
    EXPECT_EQ(waits, (QList<std::chrono::milliseconds>{70ms, 700ms}));

    // A closed screen's item: false, and no event anywhere.
    QPointer<QWidget> gone = row;
    f.nav()->pop();
    settle();
    test::spin(50ms);
    const int before = onRow.presses;
    EXPECT_FALSE(run(agent.tap(*r)));
    if (gone) {
        EXPECT_EQ(onRow.presses, before);
    }
    EXPECT_EQ(waits.size(), 2);
}

// Disabled controls stay in the snapshot, marked as not pressable, so the refusal comes from
// tap(), submit() and type() and not from a missing item.
TEST_F(UiAgentTest, DisabledAndCoveredControlsAreRefused) {
    ProbeScreen* s = push();
    auto* off = new QPushButton(QStringLiteral("Saqlash"), s);
    off->setEnabled(false);
    auto* field = new QLineEdit(s);
    field->setPlaceholderText(QStringLiteral("Nomi"));
    field->setEnabled(false);
    auto* box = new QCheckBox(QStringLiteral("Belgilash"), s);
    s->layout()->addWidget(off);
    s->layout()->addWidget(field);
    s->layout()->addWidget(box);
    settle();
    const UiSnapshot snap = agent.snapshot();
    const UiItem* o = itemOf(snap, off);
    const UiItem* fi = itemOf(snap, field);
    const UiItem* b = itemOf(snap, box);
    ASSERT_TRUE(o && fi && b);
    EXPECT_TRUE(snap.text.contains(
        QStringLiteral("[%1] tugma \"Saqlash\" (hozir bosib bo'lmaydi)").arg(o->n)));
    EXPECT_TRUE(snap.text.contains(QStringLiteral("[%1] belgi \"Belgilash\" o'chiq").arg(b->n)));
    EXPECT_FALSE(run(agent.tap(*o)));
    // Enter in a disabled field would reach nothing: refused.
    bool entered = false;
    QObject::connect(field, &QLineEdit::returnPressed, [&] { entered = true; });
    EXPECT_FALSE(agent.submit(*fi));
    EXPECT_FALSE(agent.type(*fi, QStringLiteral("x")));
    field->setEnabled(true);
    // The record fi was made while the field was disabled, so a new snapshot is needed before the
    // field can be acted on.
    const UiSnapshot again = agent.snapshot();
    EXPECT_TRUE(agent.submit(*itemOf(again, field)));
    EXPECT_TRUE(entered);
}

TEST_F(UiAgentTest, TypingReplacesTheTextThroughTheFormatter) {
    ProbeScreen* s = push();
    auto* field = new QLineEdit(s);
    // With no placeholder set, the field takes its name in the description from the accessible
    // name.
    field->setAccessibleName(QStringLiteral("Formula"));
    field->setText(QStringLiteral("eski"));
    const AutoFormatter formatter([] { return false; });
    AutoFormatterAttachment::attach(field, formatter);
    auto* readOnly = new QLineEdit(QStringLiteral("o'zgarmas"), s);
    readOnly->setReadOnly(true);
    auto* holder = new QWidget(s);  // a field inside a box
    s->layout()->addWidget(field);
    s->layout()->addWidget(readOnly);
    s->layout()->addWidget(holder);
    settle();
    int edits = 0;
    // Qt sends textEdited for edits made as a user would and not for setText(), so at least one
    // signal shows that the text went in as typing, which the formatter can act on.
    QObject::connect(field, &QLineEdit::textEdited, [&] { ++edits; });
    const UiSnapshot snap = agent.snapshot();
    const UiItem* fi = itemOf(snap, field);
    ASSERT_TRUE(fi);
    EXPECT_TRUE(
        snap.text.contains(QStringLiteral("[%1] maydon \"Formula\" qiymati=\"eski\"").arg(fi->n)));
    // A read-only field alone is text on the screen.
    EXPECT_EQ(itemOf(snap, readOnly), nullptr);
    // The leading line break checks that the read-only text starts a line of its own, without a
    // number or a kind before it.
    EXPECT_TRUE(snap.text.contains("\no'zgarmas"));
    EXPECT_TRUE(agent.type(*fi, QStringLiteral("H2SO4")));
    // What the formatter makes of it, as if typed: not the raw text.
    const QString formatted = formatter.formatInsertion(u"", u"H2SO4");
    EXPECT_NE(formatted, "H2SO4");
    EXPECT_EQ(field->text(), formatted);
    // "H2SO4" has five characters, and the cursor ends after the fifth; "eski" is gone, since the
    // field holds the formatted text alone.
    EXPECT_EQ(field->cursorPosition(), 5);
    EXPECT_GE(edits, 1);
    // A button is no field.
    UiItem notField = *fi;
    notField.kind = UiKind::button;
    EXPECT_FALSE(agent.type(notField, QStringLiteral("x")));
}

// Both lists have 200 rows, far more than they can show, so both could scroll; only their heights,
// 120 and 400, decide which one moves.
TEST_F(UiAgentTest, ScrollsTheLargerListOnlyWhileItCanMove) {
    ProbeScreen* s = push();
    auto* small = new QListWidget(s);
    auto* large = new QListWidget(s);
    small->setFixedHeight(120);
    large->setFixedHeight(400);
    for (int k = 0; k < 200; ++k) {
        small->addItem(QStringLiteral("kichik %1").arg(k));
        large->addItem(QStringLiteral("katta %1").arg(k));
    }
    s->layout()->addWidget(small);
    s->layout()->addWidget(large);
    settle();
    QScrollBar* bar = large->verticalScrollBar();
    bar->setValue(0);
    EXPECT_TRUE(run(agent.scroll(true)));
    EXPECT_GT(bar->value(), 0);
    EXPECT_EQ(small->verticalScrollBar()->value(), 0);
    EXPECT_EQ(waits.last(), 320ms);
    // One step short of the end counts as the end; the small list then moves.
    bar->setValue(bar->maximum() - 1);
    small->verticalScrollBar()->setValue(small->verticalScrollBar()->maximum() - 1);
    // The small list also stands one step short of its end, so there is nothing left to move and
    // the result is false.
    EXPECT_FALSE(run(agent.scroll(true)));
    EXPECT_EQ(bar->value(), bar->maximum() - 1);
}

TEST_F(UiAgentTest, BackClosesADialogThenAsksTheScreenThenPops) {
    // On the home screen there is nowhere back, but home is there.
    EXPECT_FALSE(run(agent.back()));
    EXPECT_TRUE(run(agent.home()));

    ProbeScreen* s = push();
    openAppDialog([](AppDialog*) { return new QLabel(QStringLiteral("Oyna")); }, s);
    test::spin(100ms);
    // The first back closes only the dialog and leaves the screen in place; it takes a second one
    // to pop the screen.
    EXPECT_TRUE(run(agent.back()));
    test::spin(300ms);
    EXPECT_EQ(f.nav()->current(), s);
    EXPECT_TRUE(run(agent.back()));
    settle();
    EXPECT_EQ(f.nav()->depth(), 1);

    // Two screens with a dialog over the upper one: a single home() has to close the dialog and
    // then pop both, down to depth 1.
    push();
    push();
    openAppDialog([](AppDialog*) { return new QLabel(QStringLiteral("Oyna")); },
                  f.nav()->current());
    test::spin(100ms);
    EXPECT_TRUE(run(agent.home()));
    test::spin(300ms);
    EXPECT_EQ(f.nav()->depth(), 1);
}

// Runs without the fixture, so the agent's pauses are not replaced here and take their real time.
TEST(UiAgentBack, TheMemorizeScreenGoesUpALevelFirst) {
    BaseStore::saveSet(QStringLiteral("Birinchi"),
                       {test::reactionOf({QStringLiteral("A")}, {QStringLiteral("X")})});
    test::ScreenFrame f(QSize(699, 700));
    UiAgent agent(zmNavigatorKey());
    auto* s = new MemorizeScreen;
    f.nav()->pushDetached(s);
    test::spin(30ms);
    s->chooseSource(0);
    // The folder's key is the letter b followed by the set's name, so it has to match the set
    // saved above.
    s->openFolder(QStringLiteral("bBirinchi"));
    ASSERT_EQ(s->narrowPane(), 2);
    EXPECT_TRUE(agent.snapshot().text.startsWith("Oyna (ichki nomi): MemorizeScreen\n"));
    // Back counts as done when the screen handles it itself: the pane goes from 2 to 1 and the
    // screen stays current instead of being popped.
    EXPECT_TRUE(QCoro::waitFor(agent.back()));
    test::spin(20ms);
    EXPECT_EQ(f.nav()->current(), s);
    EXPECT_EQ(s->narrowPane(), 1);
}

}  // namespace
