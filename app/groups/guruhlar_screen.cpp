/*
 * Shows the teacher's stored groups as cards and one group's pupils as numbered rows, with adding,
 * deleting and PDF printing. Both screens work on a copy read from GuruhStore: an edit changes the
 * copy, writes it back and then rebuilds the widgets from the copy. The list screen saves its
 * whole list, while the pupil screen replaces its own group inside a freshly loaded list, so the
 * list screen reloads after a pupil screen closes. Dialogs, imports and saving are coroutines
 * during which a screen can be destroyed, so they hold a QPointer and test it after the wait
 * before touching the screen.
 */
#include "app/groups/guruhlar_screen.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QRegularExpression>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <chrono>
#include <memory>

#include "app/account/auth.h"
#include "app/groups/id_list_pdf.h"
#include "app/shell/ask_dialog.h"
#include "app/shell/navigator.h"
#include "app/shell/save_bytes.h"
#include "app/shell/screen_app_bar.h"
#include "app/stores/guruh_store.h"
#include "app/sync/qv_link.h"
#include "app/theme/app_fonts.h"
#include "app/theme/zm_text_styles.h"
#include "app/theme/zm_theme.h"
#include "app/ui/overlay_host.h"
#include "app/ui/themed_icon.h"
#include "app/ui/zm_card.h"
#include "app/ui/zm_empty.h"
#include "app/utils/user_error.h"
#include "app/widgets/zm_fab.h"
#include "app/widgets/zm_spinner.h"

namespace zm {

namespace {

// A round badge holding an icon or a short text (a row's position).
class RoundBadge : public QWidget {
public:
    // Callers fill either the icon or the text and pass the other empty; if both were given, the
    // icon would win in paintEvent().
    RoundBadge(QString icon, QString text, QWidget* parent)
        : QWidget(parent), icon_(std::move(icon)), text_(std::move(text)) {
        setFixedSize(40, 40);
        // The colours are read afresh in paintEvent(), so a palette change needs no more than a
        // repaint. With the badge as context object, the connection ends when the badge is
        // destroyed.
        connect(&ZmTheme::instance(), &ZmTheme::paletteChanged, this, [this] { update(); });
    }

protected:
    void paintEvent(QPaintEvent*) override {
        const ZmPalette& zm = ZmContext::zm(this);
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor::fromRgba(zm.accentSoft));
        p.drawEllipse(rect());
        const QColor ink = QColor::fromRgba(zm.accent);
        if (!icon_.isEmpty()) {
            paintIcon(p, rect(), icon_, ink, 22);
            return;
        }
        p.setPen(ink);
        // Text of more than two characters is drawn smaller so that it fits the 40 pixel circle:
        // position 99 is drawn at size 14, position 100 at size 12.
        p.setFont(textStyle(TextRole::TitleMedium, text_.size() > 2 ? 12 : 14));
        p.drawText(rect(), Qt::AlignCenter, text_);
    }

private:
    QString icon_, text_;
};

QLabel* plainLabel(const QString& text, QWidget* parent, bool soft = false) {
    auto* label = new QLabel(text, parent);
    // Group and pupil names are typed text. Without the plain format QLabel would guess, and a
    // name holding something like "<b>" would be rendered as markup instead of shown as typed.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    if (soft) label->setProperty("zmRole", QStringLiteral("subtitle"));
    return label;
}

// The list column, at most 920 wide and centred on wide windows.
QWidget* centred(QWidget* content) {
    // The wrapper has no parent here; the scroll area takes it over in setWidget(). The content
    // has the only non-zero stretch, so it takes the full width until it reaches its maximum, and
    // the two spacers then share the rest: a 1200 wide area leaves 140 on either side.
    auto* wrap = new QWidget;
    auto* row = new QHBoxLayout(wrap);
    row->setContentsMargins(0, 0, 0, 0);
    row->addStretch(0);
    content->setMaximumWidth(920);
    row->addWidget(content, 1);
    row->addStretch(0);
    return wrap;
}

QToolButton* iconButton(const QString& key, const QString& icon, const QString& tip,
                        QWidget* parent) {
    auto* b = new QToolButton(parent);
    b->setObjectName(key);
    b->setToolTip(tip);
    setThemedIcon(b, icon, 22, inkSoftColour());
    return b;
}

// A dialog with one text field; answers its trimmed text, or nothing.
QCoro::Task<std::optional<QString>> askName(QWidget* context, QString title, QString key,
                                            QString label) {
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    if (!label.isEmpty()) {
        auto* l = new QLabel(label, content);
        l->setProperty("zmRole", QStringLiteral("fieldLabel"));
        column->addWidget(l);
    }
    auto* field = new QLineEdit(content);
    field->setObjectName(key);
    if (!label.isEmpty()) field->setPlaceholderText(label);
    column->addWidget(field);
    // The text lives in shared storage, held by the field's connection and by this coroutine, so
    // it can still be read after the dialog and its field are gone. It starts empty like the
    // field, so confirming an untouched field gives an empty string, which callers have to tell
    // apart from the nullopt of a cancelled dialog.
    auto typed = std::make_shared<QString>();
    QObject::connect(field, &QLineEdit::textChanged, field,
                     [typed](const QString& t) { *typed = t; });
    AskDialog d;
    d.title = title;
    d.content = content;
    d.yesText = QStringLiteral("Saqlash");
    d.width = 380;
    d.submitField = field;
    d.focus = field;
    const bool yes = co_await askDialog(context, std::move(d));
    if (!yes) co_return std::nullopt;
    co_return typed->trimmed();
}

// Wall-clock microseconds since the epoch, used by addStudent() to make a new pupil's id.
qint64 nowMicros() {
    using namespace std::chrono;
    return duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
}

// Writes the group back into the stored list in its place; nothing is written
// when the stored list no longer has it. Throws UserError.
void storeGroup(const Guruh& group) {
    // The list is loaded anew instead of taken from a screen, so the other groups keep whatever is
    // stored for them at this moment. Skipping the save when the id is missing keeps a deleted
    // group from coming back through a pupil screen that is still open.
    QList<Guruh> all = GuruhStore::load();
    bool found = false;
    for (Guruh& g : all)
        if (g.id == group.id) {
            g = group;
            found = true;
        }
    if (found) GuruhStore::save(all);
}

void showNotices(QWidget* context) {
    if (auto notice = GuruhStore::takeNotice()) showSnackBar(context, *notice);
}

// What an import from the class register brought.
QString importedText(const QvApplied& a) {
    QString text = QStringLiteral("Qivora Jurnaldan olindi: ") + QString::number(a.groupsCreated) +
                   QStringLiteral(" yangi guruh, ") + QString::number(a.studentsAdded) +
                   QStringLiteral(" yangi o'quvchi");
    // Removals are mentioned only when there were some: 2 new groups, 31 new pupils and 0 removed
    // gives a text with just the first two numbers.
    if (a.studentsRemoved > 0)
        text += QStringLiteral(", ") + QString::number(a.studentsRemoved) +
                QStringLiteral(" ta o'chdi");
    return text;
}

// The register's classes taken in while the list is open; the list shows
// them when they came, and says nothing otherwise.
QCoro::Task<> quietRegisterImport(QPointer<GuruhlarScreen> screen) {
    // The list's constructor starts this without waiting for it and the user did not ask for it,
    // so a failure ends here without a message. The result counts only if the screen still exists
    // and the status is ok; reload() then reads the new groups from the store.
    try {
        const auto outcome = co_await QvLink::sync();
        if (screen && outcome.first == QvStatus::ok) screen->reload();
    } catch (...) {
    }
}

// The pupils of one group.
class GuruhScreen : public QWidget {
public:
    GuruhScreen(QString id, QWidget* parent = nullptr) : QWidget(parent), id_(std::move(id)) {
        setObjectName(QStringLiteral("guruh_screen"));
        setProperty("zmRole", QStringLiteral("page"));
        setAttribute(Qt::WA_StyledBackground);
        group_ = GuruhStore::find(id_);
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        // With no such group the constructor stops early: body_ stays null and neither the print
        // nor the add button is made. Nothing can then reach rebuild(), addStudent() or
        // removeStudent(), which rely on body_ and group_ being set.
        if (!group_) {
            column->addWidget(makeScreenAppBar(this, QString()));
            auto* missing = plainLabel(QStringLiteral("Guruh topilmadi"), this, true);
            missing->setObjectName(QStringLiteral("guruh_missing"));
            missing->setAlignment(Qt::AlignCenter);
            column->addWidget(missing, 1);
            return;
        }
        QWidget* bar = makeScreenAppBar(this, group_->name);
        // The cast relies on makeScreenAppBar() giving its bar a QHBoxLayout; the button is
        // appended at the end of that row.
        auto* row = static_cast<QHBoxLayout*>(bar->layout());
        auto* print = iconButton(QStringLiteral("guruh_print_ids"), QStringLiteral("badge"),
                                 QStringLiteral("ID ro'yxatini chop etish"), bar);
        row->addWidget(print);
        column->addWidget(bar);
        body_ = new QStackedWidget(this);
        column->addWidget(body_, 1);
        QPointer<GuruhScreen> self(this);
        connect(print, &QToolButton::clicked, this, [self] {
            // The group is copied at the moment of the click, so pupils added or removed since the
            // screen opened are reflected in the printed list.
            if (self && self->group_) printIdList(self, {*self->group_});
        });
        auto* add = new ZmFab(QStringLiteral("person_add"), this);
        add->setObjectName(QStringLiteral("student_add"));
        add->setToolTip(QStringLiteral("O'quvchi qo'shish"));
        connect(add, &ZmFab::clicked, this, [self] {
            if (self) self->addStudent();
        });
        rebuild();
        showNotices(this);
    }

private:
    // Replaces the page as a whole, either by the empty notice or by a new list, so body_ holds
    // exactly one page afterwards. Needs group_ to be set.
    void rebuild() {
        while (body_->count()) {
            QWidget* w = body_->widget(0);
            body_->removeWidget(w);
            // Deletion is deferred because removeStudent() gets here from the click of a button
            // inside this very page. Deleting the page at once would destroy the button while its
            // signal is still being delivered.
            w->deleteLater();
        }
        if (group_->students.isEmpty()) {
            auto* empty =
                new ZmEmpty(QStringLiteral("person_add"),
                            QStringLiteral("Hali o'quvchi yo'q. \"+\" bilan qo'shing."), body_);
            empty->setObjectName(QStringLiteral("student_empty"));
            body_->addWidget(empty);
            return;
        }
        auto* scroll = new QScrollArea(body_);
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        auto* content = new QWidget;
        content->setObjectName(QStringLiteral("student_list"));
        auto* list = new QVBoxLayout(content);
        list->setContentsMargins(20, 12, 20, 96);
        list->setSpacing(2);
        // Positions are counted in the sorted order, not the stored one, so adding or removing a
        // pupil can renumber the rows that follow.
        const QList<Student> pupils = group_->sorted();
        for (qsizetype i = 0; i < pupils.size(); ++i)
            list->addWidget(studentRow(int(i) + 1, pupils[i], content));
        list->addStretch(1);
        scroll->setWidget(centred(content));
        body_->addWidget(scroll);
    }

    QWidget* studentRow(int position, const Student& s, QWidget* parent) {
        auto* row = new QWidget(parent);
        row->setObjectName(QStringLiteral("student_") + s.id);
        auto* h = new QHBoxLayout(row);
        h->setContentsMargins(8, 8, 8, 8);
        h->setSpacing(14);
        h->addWidget(new RoundBadge({}, QString::number(position), row), 0, Qt::AlignVCenter);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        auto* name = plainLabel(s.fullName(), row);
        name->setFont(textStyle(TextRole::TitleMedium, 15));
        // A pupil without a number shows a dash in place of the ID.
        QString sub = QStringLiteral("ID: ") + (s.number ? s.idText() : QStringLiteral("—"));
        if (s.qvId) sub += QStringLiteral(" · Qivora Jurnal");
        auto* subtitle = plainLabel(sub, row, true);
        texts->addWidget(name);
        texts->addWidget(subtitle);
        h->addLayout(texts, 1);
        // Pupils that carry a qvId get no delete button, so removeStudent() is reached only for
        // the others.
        if (!s.qvId) {
            auto* del = iconButton(QStringLiteral("student_delete"), QStringLiteral("delete"),
                                   QStringLiteral("O'chirish"), row);
            h->addWidget(del, 0, Qt::AlignVCenter);
            QPointer<GuruhScreen> self(this);
            // The id is copied for the click handler because s refers into the list local to
            // rebuild(), which is gone by the time anyone clicks.
            const QString id = s.id;
            connect(del, &QToolButton::clicked, this, [self, id] {
                if (self) self->removeStudent(id);
            });
        }
        return row;
    }

    QCoro::Task<> addStudent() {
        QPointer<GuruhScreen> self(this);
        const std::optional<QString> typed =
            co_await askName(this, QStringLiteral("O'quvchi qo'shish"),
                             QStringLiteral("student_input"), QStringLiteral("Familiya Ism"));
        // The screen may have been closed while the dialog was open, so self is tested before
        // anything is read through it. A cancelled dialog and a blank name both end here without a
        // change.
        if (!self || !typed || typed->isEmpty() || !self->group_) co_return;
        Student s = studentFromTypedName(*typed);
        s.id = QStringLiteral("s") + QString::number(nowMicros());
        // The pupil joins the screen's copy before the save. If saving throws, the message is
        // shown and the pupil still appears in the rebuilt list, though not stored.
        self->group_->students.append(s);
        try {
            storeGroup(*self->group_);
            // After a successful save the group is read back, so the rows show the pupil as the
            // store now holds it instead of the copy made here. If the store no longer has the
            // group, the copy stays in place.
            if (std::optional<Guruh> fresh = GuruhStore::find(self->id_)) self->group_ = fresh;
        } catch (const UserError& e) {
            showSnackBar(self, e.message());
        }
        self->rebuild();
        showNotices(self);
    }

    // Removes without asking first. The id refers to the string kept by the clicked button's
    // connection, which stays alive through rebuild() because the old page is deleted later. A
    // failed save is reported and the row still disappears from this screen's copy.
    void removeStudent(const QString& id) {
        group_->students.removeIf([&](const Student& s) { return s.id == id; });
        try {
            storeGroup(*group_);
        } catch (const UserError& e) {
            showSnackBar(this, e.message());
        }
        rebuild();
        showNotices(this);
    }

    QString id_;
    std::optional<Guruh> group_;
    QStackedWidget* body_ = nullptr;
};

}  // namespace

// The screen looks the group up by itself, so an id that is no longer stored still gives a usable
// screen, one that says the group was not found. It is returned without a parent.
QWidget* makeGuruhScreen(const QString& groupId) {
    return new GuruhScreen(groupId);
}

// Runs of blanks count as one separator, so "A  B C" gives the last name "A" and the first name "B
// C", and "A" alone gives just a first name. Blank text leaves both names empty; addStudent()
// filters that case out beforehand.
Student studentFromTypedName(const QString& typed) {
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    const QStringList words = typed.trimmed().split(blanks, Qt::SkipEmptyParts);
    Student s;
    if (words.size() == 1) {
        s.firstName = words.first();
    } else if (words.size() > 1) {
        s.lastName = words.first();
        s.firstName = words.mid(1).join(QLatin1Char(' '));
    }
    return s;
}

QCoro::Task<> printIdList(QWidget* context, QList<Guruh> groups) {
    // Up to the first co_await the code runs within the caller's call, so context may be used
    // directly; after the wait only the guarded ctx may be.
    QPointer<QWidget> ctx(context);
    const bool anyPupil = std::any_of(groups.begin(), groups.end(),
                                      [](const Guruh& g) { return !g.students.isEmpty(); });
    if (!anyPupil) {
        showSnackBar(context, QStringLiteral("Hali o'quvchi yo'q"));
        co_return;
    }
    // The PDF is built completely in memory first, so a failure to build it is told here and
    // saveBytes() is never reached.
    QByteArray bytes;
    try {
        registerAppFonts();
        bytes = buildIdListPdf(groups);
    } catch (const std::exception& e) {
        showSnackBar(context,
                     QStringLiteral("PDF yaratib bo'lmadi: ") + QString::fromUtf8(e.what()));
        co_return;
    }
    try {
        const std::optional<QString> path =
            co_await saveBytes(bytes, QStringLiteral("pdf"), QStringLiteral("ID_royxati.pdf"),
                               QStringLiteral("ID ro'yxatini saqlash"));
        // When saveBytes() answers no path, nothing is shown; only an actual path or an exception
        // leads to a message.
        if (ctx && path) showSnackBar(ctx, QStringLiteral("Saqlandi: ") + *path);
    } catch (const FileWriteError& e) {
        if (ctx) showSnackBar(ctx, QStringLiteral("PDF yaratib bo'lmadi: ") + e.message());
    } catch (const std::exception& e) {
        if (ctx)
            showSnackBar(ctx,
                         QStringLiteral("PDF yaratib bo'lmadi: ") + QString::fromUtf8(e.what()));
    }
}

GuruhlarScreen::GuruhlarScreen(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("guruhlar_screen"));
    setProperty("zmRole", QStringLiteral("page"));
    setAttribute(Qt::WA_StyledBackground);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    QWidget* bar = makeScreenAppBar(this, QStringLiteral("O'quvchilar guruhi"));
    auto* row = static_cast<QHBoxLayout*>(bar->layout());
    auto* print = iconButton(QStringLiteral("guruh_print_ids"), QStringLiteral("badge"),
                             QStringLiteral("Barcha ID raqamlarni chop etish"), bar);
    row->addWidget(print);
    qv_ = iconButton(QStringLiteral("guruh_qv"), QStringLiteral("cloud_download"),
                     QStringLiteral("Qivora Jurnaldan olish"), bar);
    // The spinner takes the icon's place while an import runs; the button
    // keeps its size.
    qv_->setFixedSize(qv_->sizeHint());
    auto* spinner = new ZmSpinner(qv_, 20);
    spinner->setObjectName(QStringLiteral("guruh_qv_spinner"));
    // The spinner is a child of the button but in no layout, so it is centred by hand, once. This
    // holds only because the button's size was fixed beforehand and does not change later.
    spinner->move((qv_->width() - spinner->width()) / 2, (qv_->height() - spinner->height()) / 2);
    spinner->setAttribute(Qt::WA_TransparentForMouseEvents);
    spinner->hide();
    qvSpinner_ = spinner;
    row->addWidget(qv_);
    column->addWidget(bar);
    body_ = new QStackedWidget(this);
    column->addWidget(body_, 1);

    // The two pages are made once and kept. rebuild() selects them by index, so the empty notice
    // must be added first (0) and the scrolling list second (1).
    auto* empty = new ZmEmpty(
        QStringLiteral("groups"),
        QStringLiteral("Hali guruh yo'q. \"+\" bilan qo'lda qo'shing yoki tepadagi bulut tugmasi "
                       "bilan Qivora Jurnaldagi guruhlaringizni oling."),
        body_);
    empty->setObjectName(QStringLiteral("guruh_empty"));
    body_->addWidget(empty);

    auto* scroll = new QScrollArea(body_);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("guruh_list"));
    list_ = new QVBoxLayout(content);
    list_->setContentsMargins(20, 16, 20, 96);
    list_->setSpacing(12);
    scroll->setWidget(centred(content));
    body_->addWidget(scroll);

    QPointer<GuruhlarScreen> self(this);
    connect(print, &QToolButton::clicked, this, [self] {
        if (self) printIdList(self, self->groups_);
    });
    auto* add = new ZmFab(QStringLiteral("add"), this);
    add->setObjectName(QStringLiteral("guruh_add"));
    add->setToolTip(QStringLiteral("Yangi guruh"));
    connect(add, &ZmFab::clicked, this, [self] {
        if (self) self->addGroup();
    });
    connect(qv_, &QToolButton::clicked, this, [self] {
        // While an import started from this button runs, further clicks start no second one.
        if (self && !self->busy_) self->importFromRegister();
    });
    // The stored groups are shown at once, without waiting for the register. The quiet import then
    // starts only when there is a session, and it leaves busy_ alone, so no spinner appears for
    // it.
    reload();
    if (Auth::session()) quietRegisterImport(self);
}

void GuruhlarScreen::setBusy(bool busy) {
    busy_ = busy;
    qv_->setEnabled(!busy);
    // The icon is hidden by shrinking it to nothing, which leaves the fixed button size untouched.
    // The size restored here has to match the 22 that iconButton() sets.
    qv_->setIconSize(busy ? QSize(0, 0) : QSize(22, 22));
    qvSpinner_->setVisible(busy);
}

QCoro::Task<> GuruhlarScreen::importFromRegister() {
    QPointer<GuruhlarScreen> self(this);
    setBusy(true);
    // Empty means that the sync threw, in which case failure holds the text to show. The handlers
    // only record the text, so that the check for a closed screen and the clearing of the busy
    // state are shared by success and failure.
    std::optional<std::pair<QvStatus, std::optional<QvApplied>>> outcome;
    QString failure;
    try {
        outcome = co_await QvLink::sync();
    } catch (const UserError& e) {
        failure = e.message();
    } catch (...) {
        failure = qvStatusText(QvStatus::error);
    }
    if (!self) co_return;
    self->setBusy(false);
    // Reloaded after a failure too, so the list matches whatever the store holds by then.
    self->reload();
    if (!outcome) {
        showSnackBar(self, failure);
        co_return;
    }
    // The counts are told only when the status is ok and there is an applied result; an ok without
    // one falls back to the status text like the other statuses.
    const auto& [status, applied] = *outcome;
    showSnackBar(self,
                 status == QvStatus::ok && applied ? importedText(*applied) : qvStatusText(status));
}

void GuruhlarScreen::reload() {
    // The screen's copy is replaced outright, so a change that store() failed to save disappears
    // from the list here.
    groups_ = GuruhStore::load();
    rebuild();
    showNotices(this);
}

void GuruhlarScreen::rebuild() {
    // takeAt() hands the layout item over, so it is deleted here, while its card is deleted later
    // because a handler of that card may still be running. The closing stretch is an item without
    // a widget.
    while (QLayoutItem* item = list_->takeAt(0)) {
        if (item->widget()) item->widget()->deleteLater();
        delete item;
    }
    body_->setCurrentIndex(groups_.isEmpty() ? 0 : 1);
    QWidget* content = list_->parentWidget();
    QPointer<GuruhlarScreen> self(this);
    for (const Guruh& g : groups_) {
        auto* card = new ZmCard(content);
        card->setObjectName(QStringLiteral("guruh_") + g.id);
        card->setPadding(QMargins(16, 12, 10, 12));
        auto* inner = new QWidget;
        auto* h = new QHBoxLayout(inner);
        h->setContentsMargins(0, 0, 0, 0);
        h->setSpacing(14);
        h->addWidget(new RoundBadge(g.qvId ? QStringLiteral("menu_book") : QStringLiteral("groups"),
                                    {}, inner),
                     0, Qt::AlignVCenter);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        auto* name = plainLabel(g.name, inner);
        name->setFont(textStyle(TextRole::TitleMedium, 16));
        QString sub = QString::number(g.students.size()) + QStringLiteral(" ta o'quvchi");
        if (g.qvId) sub += QStringLiteral(" · Qivora Jurnal");
        texts->addWidget(name);
        texts->addWidget(plainLabel(sub, inner, true));
        h->addLayout(texts, 1);
        auto* del = iconButton(QStringLiteral("guruh_delete"), QStringLiteral("delete"),
                               QStringLiteral("O'chirish"), inner);
        h->addWidget(del, 0, Qt::AlignVCenter);
        card->setChild(inner);
        // The handlers keep their own copies because groups_ can be replaced by reload() while the
        // card is still on the screen.
        const Guruh group = g;
        connect(del, &QToolButton::clicked, this, [self, group] {
            if (self) self->removeGroup(group);
        });
        const QString id = g.id;
        card->setOnTap([self, id] {
            if (self) self->openGroup(id);
        });
        list_->addWidget(card);
    }
    // The stretch takes up the spare height, so a few cards stay together at the top.
    list_->addStretch(1);
}

void GuruhlarScreen::store() {
    try {
        // Writes the complete list, pupils included, so groups_ must already hold the change and
        // must not be older than what a pupil screen has saved.
        GuruhStore::save(groups_);
    } catch (const UserError& e) {
        showSnackBar(this, e.message());
    }
    showNotices(this);
}

QCoro::Task<> GuruhlarScreen::addGroup() {
    QPointer<GuruhlarScreen> self(this);
    const std::optional<QString> name = co_await askName(this, QStringLiteral("Yangi guruh nomi"),
                                                         QStringLiteral("guruh_input"), QString());
    // Nothing changes when the screen is gone, the dialog was cancelled or the name is blank.
    // Otherwise the group is appended, so its card comes last.
    if (!self || !name || name->isEmpty()) co_return;
    self->groups_.append(Guruh(GuruhStore::newId(), *name));
    self->store();
    self->rebuild();
}

// The group is taken by value because the card that asked may be rebuilt while the question is
// open.
QCoro::Task<> GuruhlarScreen::removeGroup(Guruh group) {
    QPointer<GuruhlarScreen> self(this);
    AskDialog d;
    d.title = QStringLiteral("Guruhni o'chirish");
    d.text =
        group.name + QStringLiteral(
                         " guruhi o'chiriladi. Unga biriktirilgan testlar natijalari saqlanadi, "
                         "lekin ismlar o'rniga Titul ko'rinadi.");
    d.yesText = QStringLiteral("O'chirish");
    d.noKey = QStringLiteral("guruh_delete_cancel");
    d.yesKey = QStringLiteral("guruh_delete_confirm");
    const bool yes = co_await askDialog(this, std::move(d));
    if (!yes || !self) co_return;
    // Matching by id instead of position stays correct if an import reloaded groups_ during the
    // question. If the group has already gone, nothing is removed and the list is saved as it is.
    self->groups_.removeIf([&](const Guruh& g) { return g.id == group.id; });
    self->store();
    self->rebuild();
}

QCoro::Task<> GuruhlarScreen::openGroup(QString id) {
    QPointer<GuruhlarScreen> self(this);
    Navigator* nav = Navigator::of(this);
    if (!nav) co_return;
    // The pupil screen saves its changes itself, so once the push completes the list is read
    // again. Besides refreshing the pupil counts, this keeps a later store() from writing the
    // older pupils back over the saved ones.
    co_await nav->push(makeGuruhScreen(id));
    if (self) self->reload();
}

}  // namespace zm
