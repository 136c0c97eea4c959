/*
 * Shows one stored test with its unchecked and checked sheets under two tabs, and starts the
 * actions on it: scanning, checking from a PDF, the ranking, binding to a group, sending results
 * on and saving a spreadsheet. The screen keeps a copy of the test read from TestStore, and
 * rebuild() makes the whole body anew from that copy. Binding and unbinding change a freshly read
 * copy, put it back in the store and then call _refresh(), so the store stays the source of truth.
 * The slower actions are coroutines that can outlive the screen, so they hold it through a
 * QPointer and test it after waiting. The free functions work out what is still pending, reopen a
 * saved result and lay out the exported table.
 */
#include "app/check/check_test_screen.h"

#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTabBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/check/check_row.h"
#include "app/check/check_widgets.h"
#include "app/check/live_scan_screen.h"
#include "app/check/mandat_rows.h"
#include "app/check/mandat_screen.h"
#include "app/check/pdf_check_screen.h"
#include "app/check/scan_result_screen.h"
#include "app/check/xlsx_writer.h"
#include "app/groups/guruhlar_screen.h"
#include "app/shell/navigator.h"
#include "app/shell/save_bytes.h"
#include "app/shell/screen_app_bar.h"
#include "app/stores/guruh_store.h"
#include "app/stores/test_store.h"
#include "app/sync/qv_link.h"
#include "app/theme/app_fonts.h"
#include "app/theme/zm_text_styles.h"
#include "app/theme/zm_theme.h"
#include "app/ui/app_dialog.h"
#include "app/ui/overlay_host.h"
#include "app/ui/themed_icon.h"
#include "app/ui/zm_card.h"

namespace zm {

namespace {

// Used both as the body of the screen when the test cannot be found and as a passing message when
// an action finds it gone.
const QString kGone = QStringLiteral("Test topilmadi (o'chirilgan bo'lishi mumkin).");

// Stacks a large value over a muted caption. The key becomes the object name of the value label
// and is not shown.
QWidget* stat(const QString& value, const QString& caption, const QString& key, QWidget* parent) {
    auto* w = new QWidget(parent);
    auto* c = new QVBoxLayout(w);
    c->setContentsMargins(0, 0, 0, 0);
    c->setSpacing(2);
    auto* v = checkLabel(value, w, 22, 700, false);
    v->setObjectName(key);
    v->setAlignment(Qt::AlignCenter);
    c->addWidget(v);
    auto* l = checkMuted(caption, w, 12.5);
    l->setAlignment(Qt::AlignCenter);
    c->addWidget(l);
    return w;
}

}  // namespace

// Works out what is still to be checked, in one of three ways: by pupil ID when a group is bound
// and the test uses IDs, by the test's own sheet numbers when there is no group, or by the sheets
// assigned to the group's pupils. Callers pass shown to learn whether the list means anything for
// this test, since an empty list alone does not tell.
QList<PendingSheet> pendingSheets(const StoredTest& test, const std::optional<Guruh>& group,
                                  bool* shown) {
    QSet<QString> checked;
    for (const StoredResult& r : test.results) checked.insert(r.sheetKey);
    const bool withIds = group && test.id4;
    // False just when all sheets share one variant and pupils cannot be told by ID. The screen
    // then shows a dash and a note instead of claiming that nothing is pending.
    if (shown) *shown = !test.matchSame() || withIds;
    QList<PendingSheet> out;
    if (withIds) {
        for (const Student& s : group->sorted()) {
            const QString* key = test.pupilSheets.find(s.id);
            // A pupil with no recorded sheet is pending too. With A on sheet 12, B on sheet 15, C
            // on none and only 12 checked, B and C are listed. The sheet number stays empty, which
            // makes the card scan by ID.
            if (!key || !checked.contains(*key)) out.append({QString(), s.fullName(), s.idText()});
        }
    } else if (!group) {
        if (!test.matchSame())
            for (const auto& [titul, variant] : test.titles)
                if (!checked.contains(titul)) out.append({titul, std::nullopt, QString()});
    } else {
        for (const Student& s : group->sorted()) {
            const QString* key = test.pupilSheets.find(s.id);
            // Unlike the ID case, a pupil without an assigned sheet is left out, because there is
            // no sheet number to wait for.
            if (key && !checked.contains(*key)) out.append({*key, s.fullName(), QString()});
        }
    }
    return out;
}

// Rebuilds the result view from the stored result and the saved pictures, without recognising the
// sheet again. The context widget is used to find the overlay host and the navigator.
void openSavedResult(QWidget* context, const StoredTest& test, const StoredResult& r) {
    QList<int> pages{1};
    // A result with page marks has one picture per marked page. The keys are sorted so that the
    // pictures follow page order; a result without marks has page 1 alone.
    if (r.pageMarks && !r.pageMarks->isEmpty()) {
        pages = r.pageMarks->keys();
        std::sort(pages.begin(), pages.end());
    }
    QList<QByteArray> images;
    for (int page : pages) {
        // Page 1 is stored under the bare sheet key and later pages carry a suffix, so page 3 of
        // sheet N4 is looked up as N4_p3. The code that saves the pictures must use the same
        // names.
        const QString name =
            page == 1 ? r.sheetKey : r.sheetKey + QStringLiteral("_p") + QString::number(page);
        const std::optional<QString> path = TestStore::imageFile(test.id, name);
        // A missing or unreadable page is passed over, so the remaining pages can still be opened.
        if (!path) continue;
        QFile file(*path);
        if (file.open(QIODevice::ReadOnly)) images << file.readAll();
    }
    if (images.isEmpty()) {
        if (OverlayHost* host = OverlayHost::of(context))
            host->showSnackBar(
                QStringLiteral("Bu varaqning rasmi saqlanmagan (eski natija). Qayta skanerlang."),
                4000);
        return;
    }
    const QList<int>* key = test.keys.find(r.variant);
    // Answers are compared one by one only for a result without page marks that has both its
    // answers and a key for its variant. Otherwise the view shows the totals and the picture, with
    // no list of wrong questions.
    const bool chips = !r.pageMarks && r.answers && key;
    QList<int> wrong;
    // Collects question numbers counted from 1. A negative key entry is skipped, and a question
    // beyond the end of the answers counts as wrong. With key 0, 2, -1, 3 and answers 0, 1, 2, the
    // result is 2 and 4.
    if (chips)
        for (qsizetype i = 0; i < key->size(); ++i)
            if ((*key)[i] >= 0 && (i >= r.answers->size() || (*r.answers)[i] != (*key)[i]))
                wrong << int(i + 1);
    QList<ScanView> views;
    // There is one view per picture, and the views repeat the same totals and wrong answers
    // because those belong to the whole sheet, not to a page.
    for (const QByteArray& image : images) {
        ScanView v;
        v.sheetKey = r.sheetKey;
        v.correct = r.correct;
        v.total = r.total;
        v.wrong = wrong;
        v.image = image;
        if (chips) {
            v.answers = answersToLetters(*r.answers);
            v.key = answersToLetters(*key);
        }
        views << v;
    }
    if (Navigator* nav = Navigator::of(context)) nav->pushDetached(new ScanResultScreen(views, 0));
}

// The layout must be set and the test read before rebuild() runs, since it casts layout() and
// decides by test_ what to show.
CheckTestScreen::CheckTestScreen(QString testId, QWidget* parent)
    : QWidget(parent), testId_(std::move(testId)) {
    setObjectName(QStringLiteral("check_test_screen"));
    setProperty("zmRole", QStringLiteral("page"));
    // A plain QWidget subclass does not paint a style sheet background without this attribute.
    setAttribute(Qt::WA_StyledBackground);
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    test_ = TestStore::find(testId_);
    rebuild();
}

// Reads the test again, since other screens and actions change it in the store. If it has been
// deleted, test_ becomes empty and rebuild() shows the notice instead; the chosen tab is kept in
// tab_.
void CheckTestScreen::_refresh() {
    test_ = TestStore::find(testId_);
    rebuild();
}

// Replaces the whole body instead of updating single widgets, so counts, menu entries and cards
// agree with test_. Widget state not held in a member, such as the scroll position, is lost.
void CheckTestScreen::rebuild() {
    // The old body is detached at once so that the layout holds just the new one, but it is
    // destroyed later: a menu action such as unbinding gets here from a signal of a widget inside
    // that body.
    if (body_) {
        body_->hide();
        body_->setParent(nullptr);
        body_->deleteLater();
    }
    body_ = new QWidget(this);
    static_cast<QVBoxLayout*>(layout())->addWidget(body_);
    auto* col = new QVBoxLayout(body_);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    // The early return is what allows the rest of the method to dereference test_.
    if (!test_) {
        col->addWidget(makeScreenAppBar(this, QStringLiteral("Tekshirish")));
        auto* gone = checkLabel(kGone, body_);
        gone->setObjectName(QStringLiteral("check_gone"));
        gone->setAlignment(Qt::AlignCenter);
        col->addWidget(gone, 1);
        return;
    }
    // This refers into test_, which a refresh replaces. Handlers that run after this method must
    // capture the screen or copies, not this reference.
    const StoredTest& t = *test_;
    const std::optional<Guruh> group = GuruhStore::find(t.group);
    bool shown = true;
    const QList<PendingSheet> pending = pendingSheets(t, group, &shown);
    const QMap<QString, QString> names = namesBySheetKey(t, group);
    const ZmPalette& pal = ZmContext::zm(this);

    QWidget* bar = makeScreenAppBar(this, t.name);
    // The cast needs the app bar to have a horizontal layout; the buttons are appended after what
    // it already holds.
    auto* barRow = static_cast<QHBoxLayout*>(bar->layout());
    auto* mandat =
        checkBarButton(QStringLiteral("emoji_events"), QStringLiteral("Mandat chiqarish"),
                       QStringLiteral("check_mandat"), bar);
    mandat->setEnabled(!t.results.isEmpty());
    connect(mandat, &QToolButton::clicked, this, [this] { _mandat(); });
    barRow->addWidget(mandat);
    auto* pdf =
        checkBarButton(QStringLiteral("picture_as_pdf"), QStringLiteral("PDF dan tekshirish"),
                       QStringLiteral("check_pdf"), bar);
    connect(pdf, &QToolButton::clicked, this, [this] { _pdf(); });
    barRow->addWidget(pdf);
    auto* more = checkBarButton(QStringLiteral("more_vert"), QStringLiteral("Yana"),
                                QStringLiteral("check_menu"), bar);
    more->setPopupMode(QToolButton::InstantPopup);
    auto* menu = new QMenu(more);
    // Adds one menu entry and names its action after the key. Capturing by reference is fine here
    // because the helper is called only while rebuild() runs; the handlers passed to it capture
    // the screen.
    auto add = [&](const QString& key, const QString& text, bool enabled, auto run) {
        QAction* a = menu->addAction(text);
        a->setObjectName(QStringLiteral("menu_") + key);
        a->setEnabled(enabled);
        connect(a, &QAction::triggered, this, run);
    };
    add(QStringLiteral("bind"),
        t.group ? QStringLiteral("Boshqa guruhga biriktirish")
                : QStringLiteral("Guruhga biriktirish"),
        true, [this] { _bind(); });
    // Depends on the stored group reference, not on the group being found, so a test whose group
    // has disappeared can still be unbound. Sending results on, below, needs the group itself with
    // its qvId.
    if (t.group)
        add(QStringLiteral("unbind"), QStringLiteral("Guruhdan ajratish"), true,
            [this] { _unbind(); });
    if (group && group->qvId)
        add(QStringLiteral("qv"), QStringLiteral("Qivora Jurnalga yuborish"), true,
            [this] { _pushQv(); });
    add(QStringLiteral("csv"), QStringLiteral("Excel saqlash"), !t.results.isEmpty(),
        [this] { _excel(); });
    more->setMenu(menu);
    barRow->addWidget(more);
    col->addWidget(bar);

    auto* tabs = new QTabBar(body_);
    tabs->setObjectName(QStringLiteral("check_tabs"));
    tabs->setExpanding(true);
    // Where the pending list has no meaning the tab counts 0, while the statistic in the header
    // shows a dash.
    tabs->addTab(QStringLiteral("Tekshirilmagan (%1)").arg(shown ? pending.size() : 0));
    tabs->addTab(QStringLiteral("Tekshirilgan (%1)").arg(t.results.size()));
    // The index is restored before the signal is connected. Connected earlier, adding the first
    // tab would reset tab_ to 0, and restoring tab 1 would queue another rebuild.
    tabs->setCurrentIndex(tab_);
    connect(tabs, &QTabBar::currentChanged, this, [this](int i) {
        tab_ = i;
        // The tab bar that is emitting lies inside the body to be replaced, so the rebuild waits
        // for the event loop. Passing the screen as context drops the call if the screen is
        // destroyed first.
        QTimer::singleShot(0, this, [this] { rebuild(); });
    });
    col->addWidget(tabs);

    auto* inner = new QWidget;
    inner->setMaximumWidth(760);
    auto* list = new QVBoxLayout(inner);
    list->setContentsMargins(16, 16, 16, 16);
    list->setSpacing(10);
    // Header.
    int sumCorrect = 0, sumTotal = 0;
    // The mean is taken over all marks together, not over the percentages of single sheets.
    // Results of 8 of 10 and 10 of 30 give 18 of 40, which is 45 percent, while averaging 80 and
    // 33 would give about 57.
    for (const StoredResult& r : t.results) sumCorrect += r.correct, sumTotal += r.total;
    auto* header = new ZmCard(inner);
    header->setPadding(QMargins(12, 14, 12, 14));
    auto* stats = new QWidget;
    auto* statRow = new QHBoxLayout(stats);
    statRow->setContentsMargins(0, 0, 0, 0);
    statRow->addWidget(stat(QString::number(t.results.size()), QStringLiteral("Tekshirilgan"),
                            QStringLiteral("stat_done"), stats),
                       1);
    statRow->addWidget(
        stat(shown ? QString::number(pending.size()) : QStringLiteral("–"),
             QStringLiteral("Tekshirilmagan"), QStringLiteral("stat_pending"), stats),
        1);
    statRow->addWidget(
        stat(t.results.isEmpty() ? QStringLiteral("–") : pctText(sumCorrect, sumTotal),
             QStringLiteral("O'rtacha"), QStringLiteral("stat_mean"), stats),
        1);
    header->setChild(stats);
    list->addWidget(header);

    if (tab_ == 0) {
        if (group)
            list->addWidget(checkLabel(QStringLiteral("Guruh: ") + group->name, inner, 14, 600));
        if (!shown) {
            auto* note =
                checkMuted(QStringLiteral("\"Hammaga bir xil\" testda varaqda Titul yo'q, shuning "
                                          "uchun tekshirilmaganlar ro'yxati yo'q. Natijalar "
                                          "\"Tekshirilgan\" bo'limida."),
                           inner, 13.5);
            note->setObjectName(QStringLiteral("check_note"));
            list->addWidget(note);
        } else if (pending.isEmpty()) {
            // An empty list has two meanings, told apart by the results: nothing has been entered
            // yet, or everything expected is checked.
            list->addWidget(checkMuted(t.results.isEmpty()
                                           ? QStringLiteral("Hali varaq yo'q.")
                                           : QStringLiteral("Hammasi tekshirilgan. Barakalla!"),
                                       inner, 13.5));
        }
        if (shown)
            for (const PendingSheet& p : pending) {
                auto* card = new ZmCard(inner);
                // The object name falls back to the pupil's ID, as entries pending by ID have no
                // sheet number.
                card->setObjectName(QStringLiteral("pending_") +
                                    (p.titul.isEmpty() ? p.id : p.titul));
                card->setPadding(QMargins(14, 10, 14, 10));
                auto* content = new QWidget;
                auto* row = new QHBoxLayout(content);
                row->setContentsMargins(0, 0, 0, 0);
                row->setSpacing(12);
                auto* sign = new QLabel(iconText(QStringLiteral("hourglass_empty")), content);
                sign->setFont(iconFont(22));
                sign->setStyleSheet(QStringLiteral("color: %1; background: transparent;")
                                        .arg(QColor::fromRgba(pal.warm).name()));
                row->addWidget(sign);
                auto* texts = new QVBoxLayout;
                texts->setSpacing(1);
                auto* title = checkLabel(p.name ? *p.name : QStringLiteral("Titul ") + p.titul,
                                         content, 14.5, 600);
                title->setObjectName(QStringLiteral("pending_title"));
                texts->addWidget(title);
                // The ending after the dot belongs to named entries only. A pupil awaited by ID
                // reads "ID", the number and the ending; an entry without a name gets the short
                // text, since its title already shows the sheet number.
                texts->addWidget(
                    checkMuted(!p.name ? QStringLiteral("Hali tekshirilmagan")
                                       : (p.titul.isEmpty() ? QStringLiteral("ID ") + p.id
                                                            : QStringLiteral("Titul ") + p.titul) +
                                             QStringLiteral(" · hali tekshirilmagan"),
                               content));
                row->addLayout(texts, 1);
                auto* cam = new QLabel(iconText(QStringLiteral("photo_camera")), content);
                cam->setFont(iconFont(22));
                cam->setStyleSheet(QStringLiteral("color: %1; background: transparent;")
                                       .arg(QColor::fromRgba(pal.accent).name()));
                row->addWidget(cam);
                card->setChild(content);
                // The entry is copied into the handler because the pending list ends with this
                // method. A known sheet number is handed to the scanner; otherwise the pupil's ID
                // is.
                card->setOnTap([this, p] {
                    if (!p.titul.isEmpty())
                        _scan(p.titul, std::nullopt);
                    else
                        _scan(std::nullopt, p.id);
                });
                list->addWidget(card);
            }
    } else {
        if (t.results.isEmpty())
            list->addWidget(
                checkMuted(QStringLiteral("Hali varaq tekshirilmagan. Pastdagi \"Skanerlash\" "
                                          "tugmasini bosing."),
                           inner, 13.5));
        // Walks backwards so that the result stored last comes first. The index is signed, so an
        // empty list starts at -1 and the loop does not run.
        for (qsizetype i = t.results.size() - 1; i >= 0; --i) {
            const StoredResult& r = t.results[i];
            // Keeps a sheet with no known name apart from one whose name is an empty string, as
            // resCard() picks the title by whether a name is present.
            const auto name = names.contains(r.sheetKey)
                                  ? std::optional<QString>(names.value(r.sheetKey))
                                  : std::nullopt;
            list->addWidget(resCard(t, r, name));
        }
    }
    list->addStretch();
    QScrollArea* area = centredScroll(inner, body_);
    col->addWidget(area, 1);

    auto* scanRow = new QHBoxLayout;
    scanRow->setContentsMargins(16, 8, 16, 16);
    scanRow->addStretch();
    auto* scan = new QPushButton(QStringLiteral("Skanerlash"), body_);
    scan->setObjectName(QStringLiteral("check_scan"));
    setZmVariant(scan, ZmVariant::filled);
    setThemedIcon(scan, QStringLiteral("document_scanner"), 20, QColor::fromRgba(pal.onAccent));
    scan->setMinimumSize(200, 50);
    scan->setCursor(Qt::PointingHandCursor);
    connect(scan, &QPushButton::clicked, this, [this] { _scan(); });
    scanRow->addWidget(scan);
    col->addLayout(scanRow);
}

// Builds the card of one checked sheet. It is returned without a parent, and the layout it is
// added to gives it one.
QWidget* CheckTestScreen::resCard(const StoredTest& t, const StoredResult& r,
                                  const std::optional<QString>& name) {
    const ZmPalette& pal = ZmContext::zm(this);
    auto* card = new ZmCard;
    card->setObjectName(QStringLiteral("check_res_") + r.sheetKey);
    card->setPadding(QMargins(14, 10, 14, 10));
    auto* content = new QWidget;
    auto* row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    // For a key starting with N the badge shows the rest of the key, so N7 gives 7. For other keys
    // it shows the number of correct answers.
    auto* badge = new QLabel(
        r.sheetKey.startsWith(QLatin1Char('N')) ? r.sheetKey.mid(1) : QString::number(r.correct),
        content);
    badge->setObjectName(QStringLiteral("res_badge"));
    badge->setFixedSize(40, 40);
    badge->setAlignment(Qt::AlignCenter);
    badge->setFont(baseFont(14, 700));
    badge->setStyleSheet(QStringLiteral("background: %1; color: %2; border-radius: 20px;")
                             .arg(withOpacity(pal.accent, 0.15).name(QColor::HexArgb),
                                  QColor::fromRgba(pal.accent).name()));
    row->addWidget(badge);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(1);
    // The pupil's name wins. Without one, a result that has no page marks is titled by sheet
    // number and variant, and one with page marks by the label derived from its key.
    const QString title = name ? *name
                          : !r.pageMarks
                              ? QStringLiteral("Titul ") + r.sheetKey +
                                    QStringLiteral("  ·  variant ") + QString::number(r.variant)
                              : studentLabel(r.sheetKey);
    auto* titleLabel = checkLabel(title, content, 14.5, 600);
    titleLabel->setObjectName(QStringLiteral("res_title"));
    texts->addWidget(titleLabel);
    // The sheet number is repeated here only when the title is a name. The note that no ID was
    // painted appears only for tests that use IDs; the file and the time of checking always
    // follow.
    QString sub;
    if (name) sub += QStringLiteral("Titul ") + r.sheetKey + QStringLiteral(" · ");
    if (!r.pupilId.isEmpty())
        sub += QStringLiteral("ID ") + r.pupilId + QStringLiteral(" · ");
    else if (t.id4)
        sub += QStringLiteral("ID bo'yalmagan · ");
    sub += r.file + QLatin1Char('\n') + fmtDate(r.checkedAt.at);
    auto* subLabel = checkMuted(sub, content);
    subLabel->setObjectName(QStringLiteral("res_subtitle"));
    texts->addWidget(subLabel);
    row->addLayout(texts, 1);
    auto* score = new QVBoxLayout;
    auto* counts = checkLabel(QStringLiteral("%1 / %2").arg(r.correct).arg(r.total), content, 14.5,
                              700, false);
    counts->setAlignment(Qt::AlignRight);
    score->addWidget(counts);
    auto* pct = checkMuted(pctText(r.correct, r.total), content);
    pct->setAlignment(Qt::AlignRight);
    score->addWidget(pct);
    row->addLayout(score);
    card->setChild(content);
    // The test and the result are captured by value, so the tap does not depend on test_, which
    // may have been replaced by then.
    card->setOnTap([this, t, r] { openSavedResult(this, t, r); });
    return card;
}

// Opens the live scanner, aimed at a sheet number or a pupil's ID if one is given, and waits until
// it is left. The scanner gets only the test's ID, so whatever it saved is picked up by reading
// the store again.
QCoro::Task<> CheckTestScreen::_scan(std::optional<QString> titul, std::optional<QString> pupilId) {
    QPointer<CheckTestScreen> self(this);
    Navigator* nav = Navigator::of(this);
    if (!nav) co_return;
    co_await nav->push(new LiveScanScreen(testId_, titul, pupilId));
    if (self) self->_refresh();
}

QCoro::Task<> CheckTestScreen::_pdf() {
    QPointer<CheckTestScreen> self(this);
    Navigator* nav = Navigator::of(this);
    if (!nav) co_return;
    co_await nav->push(new PdfCheckScreen(testId_));
    // The screen may have been destroyed while the other one was open, so the guard is tested
    // before any member is touched.
    if (self) self->_refresh();
}

// Builds the ranking from the copy on screen. The ranking gets finished rows and this screen does
// not wait for it, so nothing is refreshed afterwards.
void CheckTestScreen::_mandat() {
    if (!test_) return;
    Navigator* nav = Navigator::of(this);
    if (!nav) return;
    const std::optional<Guruh> group = GuruhStore::find(test_->group);
    nav->pushDetached(new MandatScreen(test_->name, buildMandatRows(*test_, group),
                                       uncheckedPupils(*test_, group)));
}

// Binds the test to a group chosen in a dialog, stores it, and for tests without IDs shows which
// pupil gets which sheet. A cancelled dialog or a vanished group ends it quietly; a refusal or a
// failed save is reported.
QCoro::Task<> CheckTestScreen::_bind() {
    QPointer<CheckTestScreen> self(this);
    QList<Guruh> groups = GuruhStore::load();
    // With no groups to choose from, the groups screen opens first so that one can be made. If
    // there are still none on return, the binding is dropped without a message.
    if (groups.isEmpty()) {
        Navigator* nav = Navigator::of(this);
        if (!nav) co_return;
        co_await nav->push(new GuruhlarScreen);
        if (!self) co_return;
        groups = GuruhStore::load();
        if (groups.isEmpty()) co_return;
    }
    // The groups are captured by value, so building the dialog does not depend on this coroutine's
    // own list.
    auto builder = [groups](AppDialog* dialog) -> QWidget* {
        auto* box = new ZmDialogBox(QStringLiteral("Qaysi guruh?"), QString());
        box->setObjectName(QStringLiteral("bind_dialog"));
        box->setMaximumWidth(440);
        QPointer<AppDialog> guard(dialog);
        for (const Guruh& g : groups) {
            auto* option = new QPushButton(
                g.name + QStringLiteral("  (%1 ta o'quvchi)").arg(g.students.size()), box);
            option->setObjectName(QStringLiteral("bind_") + g.id);
            setZmVariant(option, ZmVariant::text);
            // The dialog closes with the group's ID as its result, copied since the loop variable
            // is gone by the time of the click. The guard covers a dialog already destroyed.
            QObject::connect(option, &QPushButton::clicked, box, [guard, id = g.id] {
                if (guard) guard->close(id);
            });
            box->body()->addWidget(option);
        }
        box->addAction(
            QStringLiteral("Bekor qilish"), false,
            [guard] {
                if (guard) guard->dismiss();
            },
            QStringLiteral("dialog_no"));
        return box;
    };
    const std::optional<QString> chosen =
        co_await showAppDialog<QString>(builder, this, true, DialogTransition::Fade);
    if (!self || !chosen) co_return;
    // Looked up again because the group may have been removed while the dialog was open.
    const std::optional<Guruh> group = GuruhStore::find(*chosen);
    if (!group) co_return;
    // The stored test as it is now: a synchronisation may have brought
    // results while the dialog was open.
    std::optional<StoredTest> fresh = TestStore::find(self->testId_);
    if (!fresh) {
        showSnackBar(self, kGone);
        self->_refresh();
        co_return;
    }
    // Works on the local copy, and the store is written only after this has passed. On a refusal
    // test_ and the screen stay as they were.
    if (const std::optional<QString> refusal = GuruhStore::bind(*fresh, *group)) {
        showSnackBar(self, *refusal);
        co_return;
    }
    try {
        TestStore::put(*fresh);
    } catch (const UserError& e) {
        showSnackBar(self, e.message());
        co_return;
    }
    self->_refresh();
    // Pupils are recognised here by the ID painted on the sheet, so there is no fixed handing-out
    // order to show.
    if (fresh->id4) {
        showSnackBar(
            self, group->name + QStringLiteral(
                                    " biriktirildi. O'quvchilar varaqdagi ID raqamidan taniladi."));
        co_return;
    }
    QStringList lines;
    // Pupils without an assigned sheet are left out, and the lines follow the group's sorted
    // order.
    for (const Student& s : group->sorted())
        if (const QString* key = fresh->pupilSheets.find(s.id))
            lines << s.fullName() + QStringLiteral(" — ") + *key;
    const QString text = QStringLiteral("Varaqlarni o'quvchilarga shu tartibda bering:\n\n") +
                         lines.join(QLatin1Char('\n'));
    auto list = [text](AppDialog* dialog) -> QWidget* {
        auto* box = new ZmDialogBox(QStringLiteral("Titul ro'yxati"), QString());
        box->setObjectName(QStringLiteral("titul_list_dialog"));
        box->setFixedWidth(360);
        auto* area = new QScrollArea(box);
        area->setFrameShape(QFrame::NoFrame);
        area->setWidgetResizable(true);
        area->setMaximumHeight(360);
        area->setStyleSheet(QStringLiteral(
            "QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
        auto* l = new QLabel(text);
        l->setObjectName(QStringLiteral("titul_list"));
        // Plain text keeps a name containing markup characters from being read as rich text.
        l->setTextFormat(Qt::PlainText);
        l->setWordWrap(true);
        area->setWidget(l);
        box->body()->addWidget(area);
        QPointer<AppDialog> guard(dialog);
        box->addAction(
            QStringLiteral("Tushunarli"), true,
            [guard] {
                if (guard) guard->close(true);
            },
            QStringLiteral("dialog_yes"));
        return box;
    };
    co_await showAppDialogValue(list, self, true, DialogTransition::Fade);
}

// Starts from the stored test, not from test_, so that results added since the last refresh are
// not overwritten. Nothing is awaited, so it runs to its end within the call.
QCoro::Task<> CheckTestScreen::_unbind() {
    QPointer<CheckTestScreen> self(this);
    std::optional<StoredTest> fresh = TestStore::find(testId_);
    if (!fresh) {
        showSnackBar(this, kGone);
        _refresh();
        co_return;
    }
    // The sheet assignments refer to pupils of the group, so they are cleared together with it.
    // The results already checked are kept.
    fresh->group.reset();
    fresh->pupilSheets.clear();
    try {
        TestStore::put(*fresh);
    } catch (const UserError& e) {
        showSnackBar(this, e.message());
        co_return;
    }
    _refresh();
}

// Sends the test by its ID, so what goes out does not come from the copy on screen. Success has
// its own message; other states are turned into text by qvStatusText().
QCoro::Task<> CheckTestScreen::_pushQv() {
    QPointer<CheckTestScreen> self(this);
    showSnackBar(this, QStringLiteral("Qivora Jurnalga yuborilmoqda..."));
    const QvStatus status = co_await QvLink::push(testId_);
    if (!self) co_return;
    showSnackBar(self, status == QvStatus::ok
                           ? QStringLiteral("Qivora Jurnalga yuborildi — jurnalda \"Test "
                                            "natijasini yuborish\" oynasida ko'rasiz")
                           : qvStatusText(status));
}

// Writes the results as currently loaded on screen to a spreadsheet. The file is built in full
// before the save dialog is asked for, so a failure there ends it early.
QCoro::Task<> CheckTestScreen::_excel() {
    QPointer<CheckTestScreen> self(this);
    if (!test_ || test_->results.isEmpty()) co_return;
    QByteArray bytes;
    try {
        // The seven widths stand for the seven columns of resultsTable(); a column added there
        // needs a width here.
        bytes = buildXlsx(QStringLiteral("Natijalar"),
                          resultsTable(*test_, GuruhStore::find(test_->group)), {0},
                          {30, 10, 28, 9, 9, 9, 9});
    } catch (const std::exception& e) {
        // The archive writer is loaded on first use; without it nothing is saved.
        showSnackBar(this, QString::fromUtf8(e.what()));
        co_return;
    }
    const QString name = QStringLiteral("natijalar.xlsx");
    const QString title = QStringLiteral("Natijalarni saqlash");
    try {
        const std::optional<QString> path =
            co_await saveBytes(bytes, QStringLiteral("xlsx"), name, title);
        // An empty path brings no message. The bytes, name and title are locals of the coroutine,
        // so they stay alive while the save is awaited even if the screen goes.
        if (self && path) showSnackBar(self, QStringLiteral("Saqlandi: ") + *path);
    } catch (const FileWriteError& e) {
        if (self) showSnackBar(self, QStringLiteral("Saqlab bo'lmadi: ") + e.message());
    }
}

// Gives a heading row followed by one row per result in stored order. Names come from the ranking
// rows, matched by sheet key; a sheet without a match gets an empty name cell.
QList<XlsxRow> resultsTable(const StoredTest& test, const std::optional<Guruh>& group) {
    QMap<QString, QString> names;
    for (const MandatRow& m : buildMandatRows(test, group)) names.insert(m.sheetKey, m.name);
    QList<XlsxRow> rows;
    rows.append({QStringLiteral("F.I.Sh"), QStringLiteral("Titul"), QStringLiteral("Fayl"),
                 QStringLiteral("Variant"), QStringLiteral("To'g'ri"), QStringLiteral("Jami"),
                 QStringLiteral("Foiz")});
    for (const StoredResult& r : test.results) {
        QString key = r.sheetKey;
        // Only the printed key changes, so N4 appears as №4. The name is still looked up by the
        // original key, which the map uses.
        if (key.startsWith(QLatin1Char('N'))) key = QStringLiteral("№") + key.mid(1);
        // A total of zero gives 0 instead of a division by zero. Halves round up, so 1 of 8, which
        // is 12.5, becomes 13, and 17 of 30 becomes 57.
        const qint64 pct = r.total == 0 ? 0 : qint64(std::round(100.0 * r.correct / r.total));
        rows.append({names.value(r.sheetKey), key, r.file, qint64(r.variant), qint64(r.correct),
                     qint64(r.total), pct});
    }
    return rows;
}

}  // namespace zm
