// The search over the whole platform in the platform screen's app bar: a
// burst of typing costs one request, 350 ms after its last change; an
// answer for an older query is dropped; a hit opens its teacher, file and
// reaction in the panes.
#include "app/platform_screens/platform_search.h"

#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <functional>
#include <limits>

#include "app/platform_screens/platform_failure.h"
#include "app/platform_screens/platform_screen.h"
#include "app/platform_screens/platform_tiles.h"
#include "app/theme/zm_motion.h"
#include "app/theme/zm_text_styles.h"
#include "app/theme/zm_theme.h"
#include "app/ui/soft_shadow.h"
#include "app/ui/zm_entrance.h"
#include "app/ui/zm_shimmer_list.h"
#include "app/widgets/virtual_grid.h"

namespace zm {

namespace {

constexpr int kPanelLeft = 8, kPanelTop = 6, kPanelWidth = 560, kPanelHeight = 420;
constexpr double kPanelRadius = 18;
// place() grows the shadow widget by this margin on each side, and PanelShadow takes it off again
// before painting. Both must use the same value, or the shadow no longer lines up with the panel's
// edge.
constexpr int kShadowMargin = 24;

// One delay for the whole process, handed out by reference so that setSearchDelay() can write it.
// A timer already running keeps the delay it was started with.
std::chrono::milliseconds& delayStore() {
    static std::chrono::milliseconds delay{350};
    return delay;
}

// The shadow under the panel; the pointer passes through it.
class PanelShadow : public QWidget {
public:
    explicit PanelShadow(QWidget* parent) : QWidget(parent) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        const QRectF box =
            QRectF(rect()).adjusted(kShadowMargin, kShadowMargin, -kShadowMargin, -kShadowMargin);
        for (const ZmShadow& s : ZmContext::zm(this).softShadow(1.2))
            paintShadowAround(p, box, kPanelRadius, s);
    }
};

QLabel* sectionHeading(const QString& text, QWidget* parent) {
    auto* heading = new QLabel(text, parent);
    heading->setTextFormat(Qt::PlainText);
    heading->setFont(baseFont(13, 700));
    heading->setContentsMargins(10, 8, 10, 2);
    return heading;
}

}  // namespace

void PlatformScreen::setSearchDelay(std::chrono::milliseconds delay) {
    delayStore() = delay;
}

std::chrono::milliseconds PlatformScreen::searchDelay() {
    return delayStore();
}

// An earlier result is kept while a longer query waits, so its hits can stay on screen. The length
// is counted after trimming: " H " counts as 1 and closes the panel, "H2" counts as 2 and starts
// the timer.
void PlatformScreen::_onGlobalChanged(const QString& text) {
    // Stopped before the length is looked at: a timer left from a longer text must not fire once
    // the field has been cut down to one character.
    debounce_->stop();
    const QString q = text.trimmed();
    if (q.size() >= 2) {
        globalOpen_ = true;
        globalLoading_ = true;
        pendingQuery_ = q;
        debounce_->start(searchDelay());
    } else {
        // Too short to search: nothing is sent, and what was held goes.
        globalResult_.reset();
        globalOpen_ = false;
        globalError_.reset();
        globalLoading_ = false;
    }
    refreshSearch();
}

// The query is taken by value because the coroutine goes on after its caller has returned. The
// screen may be destroyed while the request is under way, so `self` is tested before the first
// member is touched.
QCoro::Task<> PlatformScreen::_search(QString q) {
    QPointer<PlatformScreen> self(this);
    std::optional<SearchResult> result;
    std::optional<QString> error;
    try {
        result = co_await PlatformApi::search(q);
    } catch (...) {
        error = platformFailureText(std::current_exception());
    }
    if (!self) co_return;
    // An answer for an older query does not replace what is shown.
    if (result && search_->text().trimmed() == q) {
        globalResult_ = std::move(result);
        globalError_.reset();
    }
    if (error) globalError_ = error;
    globalLoading_ = false;
    refreshSearch();
}

void PlatformScreen::refreshSearch() {
    if (panel_) panel_->rebuild();
}

void PlatformScreen::_openTeacherHit(const RemoteTeacher& hit) {
    globalOpen_ = false;
    refreshSearch();
    RemoteTeacher teacher = hit;
    if (teachers_)
        for (const RemoteTeacher& t : *teachers_)
            if (t.id == hit.id) teacher = t;
    _pickTeacher(teacher);
}

// Opens in a fixed order: the teacher, then the file, then the reaction if a position is given.
// After each await the screen and the picks are checked again, because the user may have chosen
// something else in between. The strings are passed by value so that they outlive the tile whose
// tap started this.
QCoro::Task<> PlatformScreen::_openHit(qint64 teacherId, QString teacherName, qint64 fileId,
                                       QString fileName, std::optional<int> position) {
    QPointer<PlatformScreen> self(this);
    globalOpen_ = false;
    refreshSearch();
    RemoteTeacher teacher{teacherId, teacherName, 0};
    if (teachers_)
        for (const RemoteTeacher& t : *teachers_)
            if (t.id == teacherId) teacher = t;
    if (!pickedTeacher_ || pickedTeacher_->id != teacherId) {
        co_await _pickTeacher(teacher);
        // Another teacher picked meanwhile owns the panes: the hit's file
        // would be opened under that teacher's name.
        if (!self || !pickedTeacher_ || pickedTeacher_->id != teacherId) co_return;
    }
    RemoteSet file{fileId, fileName, 0};
    if (teacherFiles_)
        for (const RemoteSet& f : *teacherFiles_)
            if (f.id == fileId) file = f;
    co_await _pickFile(file);
    if (!self || !pickedFile_ || pickedFile_->id != fileId || !pickedTeacher_ ||
        pickedTeacher_->id != teacherId)
        co_return;
    if (!position) co_return;
    // Stored before refreshBuilt(), so the refresh already runs with the new index. The delayed
    // call below compares it with its target and gives up if another hit has changed it.
    flashIndex_ = *position;
    reactionList_->refreshBuilt();
    const int target = *position;
    // Once the list has laid the file out.
    QTimer::singleShot(0, this, [self, target] {
        if (self && self->flashIndex_ == target) self->scrollToPosition(target);
    });
}

void PlatformScreen::scrollToPosition(int position) {
    if (!fileItems_ || !reactionList_->isVisibleTo(this) ||
        reactionsListStack_->currentIndex() != 1)
        return;
    // Rows have fixed heights: the offset needs no layout of the rows above.
    int offset = 0;
    // Adds up the rows before the first one whose position is not below the wanted one, which
    // relies on ascending positions. For positions 0, 1, 4, 5 and a wanted 4 it adds rows 0 and 1.
    // A position missing from the rows stops at the next higher one.
    for (int row = 0; row < int(rows_.positions.size()) && rows_.positions[size_t(row)] < position;
         ++row)
        offset += reactionRowHeight(row);
    QScrollBar* bar = reactionList_->verticalScrollBar();
    // Leaves 80 px of the rows above in view. With a maximum of 300, an offset of 50 gives 0 and
    // one of 500 gives 300. The inner max keeps the upper bound from falling below the lower,
    // which std::clamp requires.
    const int target = std::clamp(offset - 80, 0, std::max(0, bar->maximum()));
    hitScroll_ = target;
    scrollAnim_->stop();
    const int ms = ZmMotion::d(250);
    if (ms <= 0) {
        bar->setValue(target);
        return;
    }
    scrollAnim_->setDuration(ms);
    scrollAnim_->setStartValue(bar->value());
    scrollAnim_->setEndValue(target);
    scrollAnim_->start();
}

// --- the panel ------------------------------------------------------------

PlatformSearchPanel::PlatformSearchPanel(PlatformScreen* screen, QWidget* body)
    : QWidget(body), screen_(screen) {
    setObjectName(QStringLiteral("platform_search_panel"));
    // A child of the body rather than of the panel, since a child widget is clipped to its parent
    // and the shadow lies outside the panel.
    shadow_ = new PanelShadow(body);
    shadow_->hide();
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(1, 1, 1, 1);
    scroll_ = new QScrollArea(this);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setWidgetResizable(true);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->viewport()->setAutoFillBackground(false);
    col->addWidget(scroll_);
    enter_.setStartValue(1.0);
    enter_.setEndValue(0.0);
    enter_.setEasingCurve(QEasingCurve::OutCubic);
    connect(&enter_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        slide_ = v.toDouble();
        place();
    });
    connect(&ZmTheme::instance(), &ZmTheme::paletteChanged, this, [this] { update(); });
}

void PlatformSearchPanel::rebuild() {
    const bool open = screen_->globalOpen_;
    // Closing leaves the old content in the scroll area, so a tile whose tap closed the panel
    // still exists when its callback goes on. Clearing shown_ lets the next opening play the
    // entrance again.
    if (!open) {
        enter_.stop();
        hide();
        shadow_->hide();
        shown_ = false;
        return;
    }
    // The old rows go after the tap that may be running in one of them.
    if (QWidget* old = scroll_->takeWidget()) old->deleteLater();
    QWidget* content = buildContent();
    content->setAutoFillBackground(false);
    scroll_->setWidget(content);
    if (!shown_) {
        shown_ = true;
        const int ms = ZmMotion::d(200);
        slide_ = ms > 0 ? 1.0 : 0.0;
        if (ms > 0) {
            enter_.setDuration(ms);
            enter_.start();
        }
    }
    place();
    shadow_->show();
    show();
    // The order matters: the shadow comes above the panes first, then the panel above its shadow.
    shadow_->raise();
    raise();
}

void PlatformSearchPanel::place() {
    QWidget* body = parentWidget();
    // A body 1000 px wide gives 560 and one of 400 gives 384; one under 16 gives 0 instead of a
    // negative width.
    const int w = std::max(0, std::min(body->width() - 2 * kPanelLeft, kPanelWidth));
    int h = kPanelHeight;
    if (QWidget* content = scroll_->widget()) {
        // The height is asked for the width inside the 1 px margins, and 2 px are added back
        // afterwards: content of 150 px gives a panel of 152, while content of 600 is held at 420
        // and scrolls.
        const int natural = content->hasHeightForWidth() ? content->heightForWidth(w - 2)
                                                         : content->sizeHint().height();
        h = std::min(kPanelHeight, natural + 2);
    }
    const int y = kPanelTop - int(slide_ * 0.04 * h);
    setGeometry(kPanelLeft, y, w, h);
    shadow_->setGeometry(
        geometry().adjusted(-kShadowMargin, -kShadowMargin, kShadowMargin, kShadowMargin));
}

// Shows one state, tried in this order: failure, waiting, nothing found, hits. The widget has no
// parent yet; setWidget() in rebuild() takes ownership of it.
QWidget* PlatformSearchPanel::buildContent() {
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("platform_search_content"));
    auto* col = new QVBoxLayout(content);
    col->setContentsMargins(8, 8, 8, 8);
    col->setSpacing(2);
    const PlatformScreen& s = *screen_;
    auto message = [&](const QString& key, const QString& text) {
        auto* label = new QLabel(text, content);
        label->setObjectName(key);
        label->setTextFormat(Qt::PlainText);
        label->setWordWrap(true);
        label->setContentsMargins(10, 12, 10, 12);
        col->addWidget(label);
    };
    if (s.globalError_) {
        message(QStringLiteral("platform_search_error"), *s.globalError_);
        return content;
    }
    // Hits from an earlier query stay visible while a new one loads. An empty earlier result gives
    // way to the shimmer, so that "nothing found" is not shown for a query still on its way.
    if (!s.globalResult_ || (s.globalLoading_ && s.globalResult_->isEmpty())) {
        auto* shimmer = new ZmShimmerList(3, 48, content);
        shimmer->setObjectName(QStringLiteral("platform_search_loading"));
        shimmer->setFixedHeight(150);
        col->addWidget(shimmer);
        return content;
    }
    const SearchResult& r = *s.globalResult_;
    if (r.isEmpty()) {
        message(QStringLiteral("platform_search_empty"), QStringLiteral("Hech narsa topilmadi"));
        return content;
    }
    const QString query = s.search_->text();
    QPointer<PlatformScreen> screen(screen_);
    int index = 0;
    auto addRow = [&](const QString& key, const QString& icon, const QString& title,
                      const QString& subtitle, std::function<void()> tap) {
        auto* tile = new PlatformTile(icon, true, content);
        tile->setObjectName(key);
        tile->setTitle(title, findHits(title, query.trimmed()));
        tile->setSubtitle(subtitle);
        tile->setOnTap(std::move(tap));
        col->addWidget(tile);
        ZmStagger::apply(index++, tile, 8);
    };
    if (!r.teachers.empty()) {
        col->addWidget(sectionHeading(
            QStringLiteral("Ustozlar (") + QString::number(r.teachers.size()) + QLatin1Char(')'),
            content));
        for (const RemoteTeacher& t : r.teachers)
            addRow(QStringLiteral("hit_teacher_%1").arg(t.id), QStringLiteral("person"), t.name,
                   QString(), [screen, t] {
                       if (screen) screen->_openTeacherHit(t);
                   });
    }
    if (!r.sets.empty()) {
        col->addWidget(sectionHeading(
            QStringLiteral("Fayllar (") + QString::number(r.sets.size()) + QLatin1Char(')'),
            content));
        for (const SetHit& f : r.sets)
            addRow(QStringLiteral("hit_file_%1").arg(f.id), QStringLiteral("description"), f.name,
                   f.teacher, [screen, f] {
                       if (screen) screen->_openHit(f.teacherId, f.teacher, f.id, f.name, {});
                   });
    }
    if (!r.reactions.empty()) {
        col->addWidget(sectionHeading(QStringLiteral("Zelmoranlar (") +
                                          QString::number(r.reactions.size()) + QLatin1Char(')'),
                                      content));
        for (const ReactionHit& h : r.reactions) {
            // A position from outside indexes nothing unless it is one.
            const std::optional<int> position =
                h.idx >= 0 && h.idx <= std::numeric_limits<int>::max()
                    ? std::optional<int>(int(h.idx))
                    : std::nullopt;
            addRow(QStringLiteral("hit_reaction_%1_%2").arg(h.setId).arg(h.idx),
                   QStringLiteral("science"), h.text, h.teacher + QStringLiteral(" · ") + h.set,
                   [screen, h, position] {
                       if (screen)
                           screen->_openHit(h.teacherId, h.teacher, h.setId, h.set, position);
                   });
        }
    }
    // Takes up the spare height when the scroll area stretches the content, so the rows stay
    // together at the top.
    col->addStretch(1);
    return content;
}

void PlatformSearchPanel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const ZmPalette& pal = ZmContext::zm(this);
    p.setPen(QPen(QColor::fromRgba(pal.line), 1));
    p.setBrush(QColor::fromRgba(pal.surface));
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kPanelRadius, kPanelRadius);
}

}  // namespace zm
