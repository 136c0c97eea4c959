/*
 * Shows the stored tests as cards, newest first, with actions to open, scan, share, import and
 * delete them. _reload reads the store, trims the selection and calls rebuild, which makes the
 * cards anew from tests_, selected_ and selecting_; an action changes the store or these fields
 * and then calls one of the two. The coroutines hold a QPointer to the screen and test it after
 * each await, because the screen may be gone by then. A deletion is saved at once, but with an
 * undo on offer the sheet pictures are removed only when it is not taken.
 */
#include "app/check/check_screen.h"

#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "app/check/answer_key.h"
#include "app/check/check_row.h"
#include "app/check/check_test_screen.h"
#include "app/check/check_widgets.h"
#include "app/check/live_scan_screen.h"
#include "app/groups/guruhlar_screen.h"
#include "app/shell/ask_dialog.h"
#include "app/shell/navigator.h"
#include "app/shell/open_files.h"
#include "app/shell/save_bytes.h"
#include "app/shell/screen_app_bar.h"
#include "app/stores/test_store.h"
#include "app/sync/sync_service.h"
#include "app/theme/app_fonts.h"
#include "app/theme/zm_text_styles.h"
#include "app/theme/zm_theme.h"
#include "app/ui/overlay_host.h"
#include "app/ui/themed_icon.h"
#include "app/ui/zm_card.h"
#include "app/ui/zm_empty.h"
#include "app/utils/file_names.h"

namespace zm {

namespace {

// A matching test is counted in unknowns, and one that is the same for everybody shows words in
// place of the number of titles.
QString countLine(const StoredTest& t) {
    if (!t.match)
        return QStringLiteral("%1 ta savol · %2 ta o'quvchi")
            .arg(t.questionCount())
            .arg(t.titles.size());
    return QString::number(t.questionCount()) + QStringLiteral(" ta noma'lum · ") +
           (t.matchSame() ? QStringLiteral("hammaga bir xil")
                          : QString::number(t.titles.size()) + QStringLiteral(" ta o'quvchi"));
}

}  // namespace

QString keyFileName(const QString& testName) {
    return plainFileName(testName) + QStringLiteral("_javoblar_kaliti.json");
}

void removeSheetPictures(const QList<StoredTest>& tests) {
    for (const StoredTest& t : tests)
        for (const StoredResult& r : t.results) {
            // A result without page marks has a single picture, under the plain sheet key.
            QList<int> pages{1};
            if (r.pageMarks && !r.pageMarks->isEmpty()) pages = r.pageMarks->keys();
            for (int page : pages) {
                // These names must follow the ones scanMatch writes: pages 1 and 2 of N3 are N3
                // and N3_p2. With another pattern the files would stay behind.
                const QString name =
                    page == 1 ? r.sheetKey
                              : r.sheetKey + QStringLiteral("_p") + QString::number(page);
                if (const std::optional<QString> path = TestStore::imageFile(t.id, name))
                    QFile::remove(*path);
            }
        }
}

CheckScreen::CheckScreen(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("check_screen"));
    setProperty("zmRole", QStringLiteral("page"));
    // A plain QWidget subclass paints its style sheet background only with this attribute.
    setAttribute(Qt::WA_StyledBackground);
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    QWidget* bar = makeScreenAppBar(this, QStringLiteral("Tekshirish"));
    // The cast is unchecked and relies on the app bar having a horizontal layout.
    auto* row = static_cast<QHBoxLayout*>(bar->layout());
    guruh_ = checkBarButton(QStringLiteral("groups"), QStringLiteral("O'quvchilar guruhi"),
                            QStringLiteral("check_guruh"), bar);
    import_ = checkBarButton(QStringLiteral("file_open"), QStringLiteral("Fayl ochish"),
                             QStringLiteral("check_import"), bar);
    select_ =
        checkBarButton(QStringLiteral("delete_outline"), QStringLiteral("Kartochkalarni o'chirish"),
                       QStringLiteral("check_select"), bar);
    row->addWidget(guruh_);
    row->addWidget(import_);
    row->addWidget(select_);
    connect(guruh_, &QToolButton::clicked, this, [this] {
        if (auto* nav = Navigator::of(this)) nav->pushDetached(new GuruhlarScreen);
    });
    // The returned task is dropped here. A QCoro task starts at once and runs on without its
    // handle, so the method has to guard itself against the screen's end.
    connect(import_, &QToolButton::clicked, this, [this] { _importFile(); });
    connect(select_, &QToolButton::clicked, this, [this] { setSelecting(!selecting_); });
    col->addWidget(bar);

    // The bottom bar is the second item of the column for now; rebuild inserts the body at index
    // 1, which puts it between the two bars.
    bottom_ = new QWidget(this);
    auto* bottomRow = new QHBoxLayout(bottom_);
    bottomRow->setContentsMargins(16, 10, 16, 14);
    delete_ = new QPushButton(bottom_);
    delete_->setObjectName(QStringLiteral("check_delete"));
    delete_->setMinimumHeight(46);
    // The disabled colour is written with its alpha, since name() without HexArgb would drop the
    // 0.35 and leave a solid red button.
    delete_->setStyleSheet(
        QStringLiteral(
            "QPushButton { background: %1; color: white; border: none; border-radius: 14px; "
            "font-weight: 600; } QPushButton:disabled { background: %2; }")
            .arg(QColor::fromRgba(ZmContext::zm(this).danger).name(),
                 withOpacity(ZmContext::zm(this).danger, 0.35).name(QColor::HexArgb)));
    setThemedIcon(delete_, QStringLiteral("delete"), 20, Qt::white);
    connect(delete_, &QPushButton::clicked, this, [this] { _deleteSelected(); });
    bottomRow->addWidget(delete_);
    col->addWidget(bottom_);

    // A hidden screen skips the reload. It catches up when _open or _scanNow returns, as both
    // reload after the pushed screen closes.
    connect(&SyncService::instance(), &SyncService::statusChanged, this, [this] {
        if (isVisible()) _reload();
    });
    // The tests on this computer are shown before the sync is awaited, so the list does not wait
    // for it.
    _reload();
    QPointer<CheckScreen> self(this);
    // The pointer is passed as an argument, not captured: arguments are copied into the
    // coroutine's frame, while captures die with the temporary lambda at the end of this
    // statement.
    [](QPointer<CheckScreen> self) -> QCoro::Task<> {
        co_await SyncService::run(true);
        if (self) self->_reload();
    }(self);
    if (const std::optional<QString> notice = TestStore::takeNotice()) {
        // The zero timer puts the message off until the event loop runs, when the constructor has
        // returned and the screen can have been placed in its window.
        QTimer::singleShot(0, this, [self, text = *notice] {
            if (self) showSnackBar(self, text);
        });
    }
}

void CheckScreen::_reload() {
    tests_ = TestStore::load();
    // Swapping a and b in the comparison puts the newest first; tests of the same time keep their
    // order from the store.
    std::stable_sort(tests_.begin(), tests_.end(), [](const StoredTest& a, const StoredTest& b) {
        return b.created.at < a.created.at;
    });
    QSet<QString> ids;
    for (const StoredTest& t : tests_) ids.insert(t.id);
    // Tests that have left the store leave the selection too, otherwise the delete button would
    // count cards that are no longer shown.
    selected_.intersect(ids);
    // With no tests rebuild hides the select button, the only control that ends selection, so the
    // mode has to end here.
    if (tests_.isEmpty()) selecting_ = false;
    rebuild();
}

void CheckScreen::setSelecting(bool on) {
    selecting_ = on;
    // The selection is emptied on entering and on leaving, so old picks never carry over into a
    // new round.
    selected_.clear();
    rebuild();
}

QWidget* CheckScreen::card(const StoredTest& t) {
    const ZmPalette& pal = ZmContext::zm(this);
    auto* card = new ZmCard;
    card->setObjectName(QStringLiteral("check_test_") + t.id);
    card->setPadding(QMargins(16, 12, 12, 12));
    const bool chosen = selected_.contains(t.id);
    card->setSelected(chosen);
    if (chosen)
        card->setStyleSheet(
            QStringLiteral("ZmCard, zm--ZmCard { border: 2px solid %1; border-radius: 18px; }")
                .arg(QColor::fromRgba(pal.danger).name()));
    auto* content = new QWidget;
    auto* row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    if (selecting_) {
        auto* box = new QCheckBox(content);
        box->setObjectName(QStringLiteral("check_pick_") + t.id);
        box->setChecked(chosen);
        // Clicks pass through the box to the card, so one tap handler does the toggling and the
        // box merely shows the state.
        box->setAttribute(Qt::WA_TransparentForMouseEvents);
        row->addWidget(box);
    }
    auto* icon = new QLabel(iconText(QStringLiteral("document_scanner")), content);
    icon->setFont(iconFont(28));
    icon->setStyleSheet(QStringLiteral("color: %1; background: transparent;")
                            .arg(QColor::fromRgba(pal.accent).name()));
    row->addWidget(icon);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* name = checkLabel(t.name, content, 15, 700);
    name->setObjectName(QStringLiteral("check_name"));
    name->setMinimumWidth(40);
    // The Ignored policy keeps a long name from setting the card's width; the name is cut at 520
    // pixels and the tooltip holds all of it.
    name->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    name->setText(QFontMetrics(name->font()).elidedText(t.name, Qt::ElideRight, 520));
    name->setToolTip(t.name);
    texts->addWidget(name);
    auto* count = checkLabel(countLine(t), content, 13);
    count->setObjectName(QStringLiteral("check_count"));
    count->setProperty("zmRole", QStringLiteral("subtitle"));
    texts->addWidget(count);
    auto* date = checkLabel(fmtDate(t.created.at) + QStringLiteral(" · tekshirilgan: ") +
                                QString::number(t.results.size()),
                            content, 12.5);
    date->setObjectName(QStringLiteral("check_date"));
    date->setProperty("zmRole", QStringLiteral("subtitle"));
    texts->addWidget(date);
    row->addLayout(texts, 1);
    // Sharing and scanning are hidden during selection, when a tap on the card means picking it.
    if (!selecting_) {
        auto* share = checkBarButton(QStringLiteral("share"), QStringLiteral("Ulashish"),
                                     QStringLiteral("check_share_") + t.id, content);
        // The test is captured by value because t refers into tests_, which the next _reload
        // replaces. What is shared is the test as it was when the card was made.
        connect(share, &QToolButton::clicked, this, [this, t] { _share(t); });
        row->addWidget(share);
        auto* scan =
            checkBarButton(QStringLiteral("document_scanner"), QStringLiteral("Skanerlash"),
                           QStringLiteral("check_cam_") + t.id, content);
        connect(scan, &QToolButton::clicked, this, [this, id = t.id] { _scanNow(id); });
        row->addWidget(scan);
    }
    card->setChild(content);
    const QString id = t.id;
    card->setOnTap([this, id] {
        if (selecting_) {
            // remove answers false when the id was not in the set, so this one line toggles the
            // pick.
            if (!selected_.remove(id)) selected_.insert(id);
            // rebuild discards the very card whose handler is running, so it waits until the
            // handler has returned.
            QTimer::singleShot(0, this, [this] { rebuild(); });
            return;
        }
        _open(id);
    });
    return card;
}

void CheckScreen::rebuild() {
    // The cast gives null for the empty page and before the first body, and the scroll offset then
    // counts as 0.
    QScrollArea* old = qobject_cast<QScrollArea*>(body_);
    const int scrolled = old ? old->verticalScrollBar()->value() : 0;
    if (body_) {
        body_->hide();
        // Losing its parent takes the old body out of the layout at once, which frees index 1 for
        // the new one. The deletion itself waits for the event loop, as the call may come from a
        // signal of a widget inside it.
        body_->setParent(nullptr);
        body_->deleteLater();
    }
    const bool any = !tests_.isEmpty();
    guruh_->setVisible(!selecting_);
    import_->setVisible(!selecting_);
    select_->setVisible(any);
    select_->setToolTip(selecting_ ? QStringLiteral("Bekor qilish")
                                   : QStringLiteral("Kartochkalarni o'chirish"));
    setThemedIcon(select_, selecting_ ? QStringLiteral("close") : QStringLiteral("delete_outline"),
                  24, ZmContext::zm(this).ink);
    bottom_->setVisible(selecting_);
    delete_->setText(QStringLiteral("O'chirish (%1)").arg(selected_.size()));
    delete_->setEnabled(!selected_.isEmpty());

    auto* col = static_cast<QVBoxLayout*>(layout());
    if (!any) {
        auto* empty = new ZmEmpty(
            QStringLiteral("document_scanner"),
            QStringLiteral(
                "Hali test yo'q. \"Mavzu ichidan avtomatik generatsiya\" → zanjirlarni "
                "PDF'ga joylashda \"Test sifatida tayyorlansinmi?\" ga \"Xa\" deng — test "
                "shu yerda paydo bo'ladi. Boshqa qurilmadagi kalit bo'lsa, tepadagi \"Fayl "
                "ochish\" bilan qo'shing."),
            this);
        empty->setObjectName(QStringLiteral("check_empty"));
        body_ = empty;
        col->insertWidget(1, body_, 1);
        return;
    }
    auto* inner = new QWidget;
    inner->setMaximumWidth(760);
    auto* list = new QVBoxLayout(inner);
    list->setContentsMargins(16, 16, 16, 24);
    list->setSpacing(10);
    for (const StoredTest& t : tests_) list->addWidget(card(t));
    // The stretch takes the spare height, so a few cards stay at the top instead of spreading out.
    list->addStretch();
    QScrollArea* area = centredScroll(inner, this);
    body_ = area;
    col->insertWidget(1, body_, 1);
    area->verticalScrollBar()->setValue(scrolled);
}

QCoro::Task<> CheckScreen::_open(QString id) {
    QPointer<CheckScreen> self(this);
    Navigator* nav = Navigator::of(this);
    if (!nav) co_return;
    co_await nav->push(new CheckTestScreen(id));
    // The pushed screen works on the same store, so the cards are read again once it closes.
    if (self) self->_reload();
}

QCoro::Task<> CheckScreen::_scanNow(QString id) {
    QPointer<CheckScreen> self(this);
    Navigator* nav = Navigator::of(this);
    if (!nav) co_return;
    co_await nav->push(new LiveScanScreen(id));
    if (self) self->_reload();
}

// The test is taken by value, so it lives in the coroutine's frame while the save is awaited.
QCoro::Task<> CheckScreen::_share(StoredTest test) {
    QPointer<CheckScreen> self(this);
    try {
        const QByteArray bytes = utf8Bytes(exportKey(test));
        const QString name = keyFileName(test.name);
        const QString title = QStringLiteral("Javoblar kalitini saqlash");
        const std::optional<QString> path =
            co_await saveBytes(bytes, QStringLiteral("json"), name, title);
        // Without a path nothing was written and no message is shown.
        if (self && path) showSnackBar(self, QStringLiteral("Fayl saqlandi"));
    } catch (const FileWriteError& e) {
        if (self) showSnackBar(self, QStringLiteral("Ulashib bo'lmadi: ") + e.message());
    } catch (const std::exception& e) {
        if (self)
            showSnackBar(self, QStringLiteral("Ulashib bo'lmadi: ") + QString::fromUtf8(e.what()));
    }
}

QCoro::Task<> CheckScreen::_importFile() {
    QPointer<CheckScreen> self(this);
    const QString title = QStringLiteral("Javoblar kaliti");
    const QStringList types{QStringLiteral("json")};
    const QStringList paths = co_await chooseFiles(title, QStringLiteral("JSON"), types, false);
    if (!self || paths.isEmpty()) co_return;
    try {
        QFile file(paths.first());
        // A file that cannot be opened is thrown as a UserError so that it shares the handler of a
        // bad key file.
        if (!file.open(QIODevice::ReadOnly)) throw UserError(file.errorString());
        // The import is complete before put is called, so a file that fails to read as a key adds
        // nothing to the store.
        TestStore::put(importKeyFile(file.readAll()));
    } catch (const UserError& e) {
        showSnackBar(self, QStringLiteral("Ochib bo'lmadi: ") + e.message());
        co_return;
    } catch (const std::exception& e) {
        showSnackBar(self, QStringLiteral("Ochib bo'lmadi: ") + QString::fromUtf8(e.what()));
        co_return;
    }
    self->_reload();
    showSnackBar(self, QStringLiteral("Javoblar kaliti qo'shildi"));
}

QCoro::Task<> CheckScreen::_deleteSelected() {
    QPointer<CheckScreen> self(this);
    // The ids are copied before the question is asked, so the answer applies to the number shown
    // in it even if the selection changes meanwhile.
    const QSet<QString> ids = selected_;
    if (ids.isEmpty()) co_return;
    AskDialog ask;
    ask.title = QStringLiteral("Kartochkalarni o'chirish");
    ask.text =
        QStringLiteral("Belgilangan %1 ta kartochka o'chirilsinmi? Kalit va natijalar ham o'chadi.")
            .arg(ids.size());
    ask.yesText = QStringLiteral("O'chirish");
    ask.destructive = true;
    const bool yes = co_await askDialog(this, ask);
    if (!self || !yes) co_return;
    QList<StoredTest> kept, removed;
    // The store is read afresh after the dialog, so a test added while it was open ends up among
    // the kept ones rather than being lost by the save.
    for (const StoredTest& t : TestStore::load()) (ids.contains(t.id) ? removed : kept).append(t);
    try {
        TestStore::save(kept);
    } catch (const UserError& e) {
        // When saving fails the method ends here: the selection stays and no picture is touched.
        showSnackBar(self, e.message());
        co_return;
    }
    self->selected_.clear();
    self->selecting_ = false;
    self->_reload();
    OverlayHost* host = OverlayHost::of(self);
    // Without a host there is no undo to offer, so the pictures can go right away.
    if (!host) {
        removeSheetPictures(removed);
        co_return;
    }
    const QString text = removed.size() == 1
                             ? QStringLiteral("Kartochka o'chirildi")
                             : QStringLiteral("%1 ta kartochka o'chirildi").arg(removed.size());
    // The removed tests are held by value and the screen by QPointer, so both the clean-up and the
    // undo work after the screen has closed.
    host->showSnackBarAction(text, QStringLiteral("Qaytarish"), [self, removed](bool undo) {
        if (!undo) {
            removeSheetPictures(removed);
            return;
        }
        try {
            // Each test goes back with its results, whose pictures are still on disk. A failure
            // ends the loop, and the reload below shows the tests that did return.
            for (const StoredTest& t : removed) TestStore::put(t);
        } catch (const UserError& e) {
            if (self) showSnackBar(self, e.message());
        }
        if (self) self->_reload();
    });
}

}  // namespace zm
