/*
 * Lists the files the user has placed on the platform, lets whole files or single reactions be
 * ticked, and deletes them after a question. _load() fills entries_ and rebuild() turns them into
 * rows; expanding a row makes _open() fetch its reactions into itemCache_. Ticks live in marks_,
 * not in the check boxes, and refreshTicks() copies them to the widgets. The network work runs in
 * coroutines that can outlive the dialog, so they test a guarded pointer after waiting before they
 * touch members. The load_ counter lets a reload discard answers that belong to an earlier one.
 */
#include "app/platform_screens/platform_delete_dialog.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/platform_screens/platform_failure.h"
#include "app/shell/ask_dialog.h"
#include "app/theme/zm_text_styles.h"
#include "app/theme/zm_theme.h"
#include "app/ui/themed_icon.h"
#include "app/ui/zm_hover_builder.h"
#include "app/widgets/equation_text.h"
#include "app/widgets/zm_spinner.h"

namespace zm {

namespace {

constexpr int kContentWidth = 720;
constexpr int kContentHeight = 520;

// The box of a whole file shows three states, but a click only ticks or
// unticks the whole file: the dialog sets what it shows.
class WholeFileBox : public QCheckBox {
public:
    // The third state is for a file with only some of its reactions ticked.
    explicit WholeFileBox(QWidget* parent) : QCheckBox(parent) { setTristate(true); }

protected:
    // Qt calls this on a click to advance the state. Left empty, the click still emits clicked,
    // and toggleWhole() followed by refreshTicks() decides what the box shows.
    void nextCheckState() override {}
};

// Names come from the platform, so they are shown as plain text: a name such as "<b>x</b>" appears
// as typed instead of being read as markup.
QLabel* plain(const QString& text, const QFont& font, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    return label;
}

}  // namespace

PlatformDeleteDialog::PlatformDeleteDialog(AppDialog* dialog, QWidget* parent)
    : ZmDialogBox(QStringLiteral("O'zim joylaganlarni o'chirish"), QString(), parent),
      dialog_(dialog) {
    setObjectName(QStringLiteral("platform_delete_dialog"));
    // QWIDGETSIZE_MAX is Qt's value for no maximum, so the box can take the width that
    // showPlatformDeleteDialog() asks for.
    setMaximumWidth(QWIDGETSIZE_MAX);
    error_ = new QLabel(this);
    error_->setObjectName(QStringLiteral("delete_error"));
    error_->setTextFormat(Qt::PlainText);
    error_->setWordWrap(true);
    // The colour is copied into the label's palette, so it has to be set again whenever the
    // theme's palette changes.
    auto paintError = [this] {
        QPalette p = error_->palette();
        p.setColor(QPalette::WindowText, QColor::fromRgba(ZmContext::zm(error_).danger));
        error_->setPalette(p);
    };
    paintError();
    connect(&ZmTheme::instance(), &ZmTheme::paletteChanged, error_, paintError);
    error_->hide();
    body()->addWidget(error_);
    scroll_ = new QScrollArea(this);
    scroll_->setObjectName(QStringLiteral("delete_list"));
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setWidgetResizable(true);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->viewport()->setAutoFillBackground(false);
    scroll_->setMinimumHeight(120);
    body()->addWidget(scroll_, 1);
    close_ = addAction(
        QStringLiteral("Yopish"), false,
        [this] {
            // Closing is refused while a deletion runs. The result tells the caller whether
            // anything was deleted, so that it can tell a changed platform from an untouched one.
            if (!busy_ && dialog_) dialog_->close(QVariant(changed_));
        },
        QStringLiteral("delete_close"));
    run_ = addAction(
        QStringLiteral("Tanlanganlarni o'chirish"), true, [this] { _delete(); },
        QStringLiteral("delete_run"));
    setThemedIcon(run_, QStringLiteral("delete"), 18,
                  [](const ZmPalette& p) { return QColor::fromRgba(p.onAccent); });
    // Must come after both buttons, the error label and the scroll area exist, as rebuild() ends
    // in refreshTicks(), which uses them all.
    rebuild();
    // The task isn't awaited: it runs to its first suspension here and goes on from the event
    // loop.
    _load();
}

// Null means that the list hasn't been fetched since the last load; buildRow() then shows a
// spinner.
PlatformFileItemsPtr PlatformDeleteDialog::items(qint64 file) const {
    auto it = itemCache_.find(file);
    return it == itemCache_.end() ? nullptr : it->second;
}

QCoro::Task<> PlatformDeleteDialog::_load() {
    QPointer<PlatformDeleteDialog> self(this);
    // Each load takes a new number. A coroutine that finds load_ changed after its wait drops its
    // result.
    const quint64 load = ++load_;
    entries_.reset();
    loadError_.reset();
    // Marks and cached lists go together: a marked position means something only for the list it
    // was ticked in, and a deletion may have shifted the positions.
    marks_.clear();
    itemCache_.clear();
    expanded_.clear();
    rebuild();
    // Gathered locally and moved into entries_ only at the end. If a later request fails, the
    // files found so far are dropped and the error is shown instead of a partial list.
    std::vector<Entry> pairs;
    std::optional<QString> error;
    try {
        const QSet<qint64> owned = co_await PlatformApi::mine();
        if (!self) co_return;
        const std::vector<RemoteTeacher> teachers = co_await PlatformApi::teachers();
        if (!self) co_return;
        // One request after another, in the platform's order of teachers.
        for (const RemoteTeacher& teacher : teachers) {
            if (!owned.contains(teacher.id)) continue;
            const std::vector<RemoteSet> files = co_await PlatformApi::setsOf(teacher.id);
            if (!self) co_return;
            for (const RemoteSet& file : files) pairs.emplace_back(teacher, file);
        }
    } catch (...) {
        error = platformFailureText(std::current_exception());
    }
    // Covers the catch path too, where the dialog may have gone while the failing request was
    // pending.
    if (!self || load != load_) co_return;
    if (error)
        loadError_ = error;
    else
        entries_ = std::move(pairs);
    rebuild();
}

void PlatformDeleteDialog::setExpanded(qint64 file, bool expanded) {
    if (expanded == expanded_.contains(file)) return;
    if (expanded)
        expanded_.insert(file);
    else
        expanded_.remove(file);
    // The row is first rebuilt open, with its spinner, and then the fetch starts. For a list
    // already cached, rebuild() shows the reactions and _open() returns at once.
    rebuild();
    if (expanded) _open(file);
}

QCoro::Task<> PlatformDeleteDialog::_open(qint64 file) {
    if (itemCache_.count(file)) co_return;
    QPointer<PlatformDeleteDialog> self(this);
    // Only remembered, not raised: opening a file doesn't make other pending requests stale, but a
    // reload makes this one stale.
    const quint64 load = load_;
    PlatformFileItemsPtr items;
    std::optional<QString> error;
    try {
        items = PlatformFileItems::read(co_await PlatformApi::items(file));
    } catch (...) {
        error = platformFailureText(std::current_exception());
    }
    // A list fetched before the last reload may no longer be the file's.
    if (!self || load != load_) co_return;
    if (error) {
        // The row keeps its spinner.
        loadError_ = error;
        refreshTicks();
        co_return;
    }
    itemCache_[file] = items;
    rebuild();
}

void PlatformDeleteDialog::toggleWhole(qint64 file) {
    // Marks are frozen while a deletion runs.
    if (busy_) return;
    marks_.toggleWhole(file);
    refreshTicks();
}

void PlatformDeleteDialog::setItem(qint64 file, int position, bool ticked) {
    // A ticked whole file already includes its reactions, so single ticks are ignored until it is
    // unticked. Positions without a reaction in the fetched list are refused below.
    if (busy_ || marks_.isWhole(file)) return;
    const PlatformFileItemsPtr list = items(file);
    if (!list || !list->at(position)) return;
    marks_.setItem(file, position, ticked);
    refreshTicks();
}

QCoro::Task<> PlatformDeleteDialog::_delete() {
    if (busy_ || !marks_.hasSelection()) co_return;
    QPointer<PlatformDeleteDialog> self(this);
    AskDialog ask;
    ask.title = QStringLiteral("Platformadan o'chirish");
    ask.text = platformDeleteQuestion(marks_.summary());
    ask.noText = QStringLiteral("Bekor");
    ask.yesText = QStringLiteral("O'chirish");
    ask.noKey = QStringLiteral("delete_cancel");
    ask.yesKey = QStringLiteral("delete_confirm");
    ask.destructive = true;
    const bool yes = co_await askDialog(this, std::move(ask));
    // busy_ is tested again because another call may have started deleting while the question was
    // open.
    if (!self || !yes || busy_) co_return;
    setBusy(true);
    // Held in locals of the coroutine, so the loops below don't read marks_ across their
    // suspensions.
    const auto removals = marks_.removals();
    const std::vector<qint64> whole = marks_.wholeFiles();
    std::optional<QString> runError;
    try {
        // Single reactions first: their positions are those of the lists as
        // fetched, with each list's length, so that a file changed meanwhile
        // is refused rather than losing other reactions.
        for (const auto& [file, positions] : removals) {
            const PlatformFileItemsPtr list = items(file);
            // setItem() accepts ticks only for a fetched file, and _load() clears marks and lists
            // together, so a marked file normally has its list here.
            if (!list) continue;
            co_await PlatformApi::removeItems(
                file, std::vector<qint64>(positions.begin(), positions.end()), list->fetched);
            if (!self) co_return;
            // Set after each successful request, not at the end, so a run that fails halfway still
            // reports a change to the caller.
            changed_ = true;
        }
        for (qint64 file : whole) {
            co_await PlatformApi::deleteSet(file);
            if (!self) co_return;
            changed_ = true;
        }
    } catch (...) {
        // The first failure ends the run: later files aren't tried, while removals already done
        // stay done.
        runError = platformFailureText(std::current_exception());
    }
    if (!self) co_return;
    setBusy(false);
    // Reloads after a failure as well, since part of the run may have succeeded and the old
    // positions can't be relied on.
    co_await _load();
    if (!self) co_return;
    if (runError) {
        // Put back only now, because _load() clears loadError_ at its start. If the reload failed
        // too, the deletion's error replaces that message.
        loadError_ = runError;
        refreshTicks();
    }
}

void PlatformDeleteDialog::setBusy(bool busy) {
    busy_ = busy;
    // Together with the check in the close button's handler, this keeps the dialog open until the
    // run has ended.
    if (dialog_) dialog_->setDismissible(!busy);
    refreshTicks();
}

void PlatformDeleteDialog::rebuild() {
    // The old content may hold the very button whose click led here, through setExpanded().
    // deleteLater() keeps that sender alive until its signal has been handled; deleting it at once
    // would destroy it in the middle of the call.
    if (QWidget* old = scroll_->takeWidget()) {
        old->hide();
        old->deleteLater();
    }
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("delete_content"));
    content->setAutoFillBackground(false);
    auto* col = new QVBoxLayout(content);
    col->setContentsMargins(0, 0, 8, 0);
    col->setSpacing(2);
    // No entries and no error means loading, so a spinner is shown. No entries with an error
    // leaves the list blank under the message. An empty list, by contrast, is a finished load that
    // found no files.
    if (!entries_) {
        if (!loadError_) {
            col->addStretch(1);
            auto* spinner = new ZmSpinner(content);
            spinner->setObjectName(QStringLiteral("delete_loading"));
            col->addWidget(spinner, 0, Qt::AlignCenter);
            col->addStretch(1);
        }
    } else if (entries_->empty()) {
        col->addStretch(1);
        auto* none =
            plain(QStringLiteral("Siz joylagan fayl topilmadi.\nBoshqa qurilmadan joylagan "
                                 "bo'lsangiz, o'sha qurilmada ilovani Telegram bilan "
                                 "kirgan holda bir marta oching."),
                  baseFont(15), content);
        none->setObjectName(QStringLiteral("delete_empty"));
        none->setWordWrap(true);
        none->setAlignment(Qt::AlignCenter);
        col->addWidget(none);
        col->addStretch(1);
    } else {
        for (const Entry& entry : *entries_) col->addWidget(buildRow(entry, content));
        col->addStretch(1);
    }
    // The new check boxes start unticked; refreshTicks() restores their state from marks_, so
    // expanding a row loses no ticks.
    scroll_->setWidget(content);
    refreshTicks();
}

QWidget* PlatformDeleteDialog::buildRow(const Entry& entry, QWidget* parent) {
    const qint64 id = entry.second.id;
    auto* row = new QWidget(parent);
    row->setObjectName(QStringLiteral("delete_row_%1").arg(id));
    auto* col = new QVBoxLayout(row);
    col->setContentsMargins(0, 2, 0, 2);
    col->setSpacing(2);
    auto* header = new QHBoxLayout;
    header->setSpacing(12);
    auto* box = new WholeFileBox(row);
    box->setObjectName(QStringLiteral("delete_file_%1").arg(id));
    QPointer<PlatformDeleteDialog> self(this);
    // The handlers capture the file's id, not a reference to entry, because entries_ is replaced
    // on reload.
    connect(box, &QCheckBox::clicked, this, [self, id] {
        if (self) self->toggleWhole(id);
    });
    header->addWidget(box, 0, Qt::AlignVCenter);
    auto* texts = new QWidget(row);
    texts->setObjectName(QStringLiteral("delete_open_%1").arg(id));
    auto* textCol = new QVBoxLayout(texts);
    textCol->setContentsMargins(0, 6, 0, 6);
    textCol->setSpacing(2);
    auto* name = plain(entry.second.name, baseFont(15, 600), texts);
    name->setObjectName(QStringLiteral("delete_name_%1").arg(id));
    textCol->addWidget(name);
    auto* sub = plain(entry.first.name + QStringLiteral(" · ") +
                          QString::number(entry.second.count) + QStringLiteral(" ta zelmoran"),
                      baseFont(13), texts);
    sub->setObjectName(QStringLiteral("delete_subtitle_%1").arg(id));
    sub->setForegroundRole(QPalette::PlaceholderText);
    textCol->addWidget(sub);
    header->addWidget(texts, 1);
    const bool open = expanded_.contains(id);
    auto* expand = new QToolButton(row);
    expand->setObjectName(QStringLiteral("delete_expand_%1").arg(id));
    expand->setAutoRaise(true);
    expand->setCursor(Qt::PointingHandCursor);
    setThemedIcon(expand, open ? QStringLiteral("expand_less") : QStringLiteral("expand_more"), 22,
                  inkSoftColour());
    // open is captured by value. That stays right because each change of expansion rebuilds the
    // rows with fresh handlers.
    connect(expand, &QToolButton::clicked, this, [self, id, open] {
        if (self) self->setExpanded(id, !open);
    });
    header->addWidget(expand, 0, Qt::AlignVCenter);
    // Makes the name and subtitle act like the arrow button, so a tap on the text opens or closes
    // the row.
    auto* tap = new ZmHoverBuilder(texts, Qt::PointingHandCursor, {});
    connect(tap, &ZmHoverBuilder::tapped, this, [self, id, open] {
        if (self) self->setExpanded(id, !open);
    });
    col->addLayout(header);
    if (!open) return row;

    const PlatformFileItemsPtr list = items(id);
    if (!list) {
        auto* spinner = new ZmSpinner(row, 28);
        spinner->setObjectName(QStringLiteral("delete_items_loading_%1").arg(id));
        col->addWidget(spinner, 0, Qt::AlignHCenter);
        return row;
    }
    // position is the value stored in list->readable, not a count of rows drawn. The same value
    // goes into the marks and later into the removal request.
    for (int position : list->readable) {
        auto* line = new QHBoxLayout;
        line->setContentsMargins(48, 0, 0, 0);
        line->setSpacing(10);
        auto* check = new QCheckBox(row);
        check->setObjectName(QStringLiteral("delete_item_%1_%2").arg(id).arg(position));
        // refreshTicks() reads the file and position back from these properties, which saves it
        // from splitting two numbers out of the object name.
        check->setProperty("zmFile", id);
        check->setProperty("zmPosition", position);
        connect(check, &QCheckBox::clicked, this, [self, id, position](bool on) {
            if (self) self->setItem(id, position, on);
        });
        line->addWidget(check, 0, Qt::AlignVCenter);
        auto* eq = equationText(list->at(position), {}, row);
        line->addWidget(eq, 1, Qt::AlignVCenter);
        col->addLayout(line);
    }
    return row;
}

// Sets every state that depends on marks_, busy_ or loadError_ without rebuilding rows, so a tick
// keeps the scroll position. setCheckState() and setChecked() don't emit clicked, so updating the
// boxes doesn't run their handlers.
void PlatformDeleteDialog::refreshTicks() {
    error_->setVisible(loadError_.has_value());
    error_->setText(loadError_.value_or(QString()));
    if (QWidget* content = scroll_->widget()) {
        for (QCheckBox* box : content->findChildren<QCheckBox*>()) {
            const QString key = box->objectName();
            if (key.startsWith(QLatin1String("delete_file_"))) {
                // 12 is the length of "delete_file_": "delete_file_42" gives 42. The prefix here,
                // the number and the name set in buildRow() have to change together.
                const qint64 file = key.mid(12).toLongLong();
                const PlatformDeleteMarks::Box state = marks_.fileBox(file);
                box->setCheckState(state == PlatformDeleteMarks::Box::Ticked ? Qt::Checked
                                   : state == PlatformDeleteMarks::Box::Partial
                                       ? Qt::PartiallyChecked
                                       : Qt::Unchecked);
                box->setEnabled(!busy_);
            } else if (key.startsWith(QLatin1String("delete_item_"))) {
                const qint64 file = box->property("zmFile").toLongLong();
                const int position = box->property("zmPosition").toInt();
                box->setChecked(marks_.itemTicked(file, position));
                // Reactions of a wholly ticked file are disabled, in line with setItem(), which
                // ignores them in that state.
                box->setEnabled(!busy_ && !marks_.isWhole(file));
            }
        }
    }
    close_->setEnabled(!busy_);
    run_->setEnabled(!busy_ && marks_.hasSelection());
}

QCoro::Task<std::optional<bool>> showPlatformDeleteDialog(QWidget* context) {
    auto builder = [](AppDialog* dialog) -> QWidget* {
        auto* box = new PlatformDeleteDialog(dialog);
        // The content is 720 × 520 where the window has room, and follows a
        // smaller window.
        const QMargins m = box->layout()->contentsMargins();
        // The margins are added to the width so that the content itself keeps its 720. The height
        // asked for is 520 + 150 = 670.
        dialog->setWindowSized(QSize(kContentWidth + m.left() + m.right(), kContentHeight + 150),
                               24);
        return box;
    };
    auto showing = showAppDialog<bool>(builder, context, true, DialogTransition::Fade);
    // The bool is the value the close button passes to close(), that is, changed_.
    co_return co_await std::move(showing);
}

}  // namespace zm
