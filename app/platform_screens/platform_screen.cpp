/*
 * Lets the teacher browse from platform teachers to files to reactions and collects marked
 * reactions across files for import or generation. _pickTeacher fills teacherFiles_, _pickFile
 * fills fileItems_ through itemCache_, and _collect turns marks_ and that cache into the list
 * handed on. The loads of teachers, files and reactions each take a number from a counter before
 * waiting and leave the pane alone if the counter has moved on. State is changed first and drawn
 * afterwards by the refresh methods; filterReactions must recompute rows_ before refreshReactions
 * reads it.
 */
#include "app/platform_screens/platform_screen.h"

#include <QCheckBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <algorithm>
#include <cmath>

#include "app/base/base_store.h"
#include "app/base/set_screens.h"
#include "app/chain/chain_preview.h"
#include "app/platform_screens/platform_delete_dialog.h"
#include "app/platform_screens/platform_failure.h"
#include "app/platform_screens/platform_search.h"
#include "app/platform_screens/platform_tiles.h"
#include "app/shell/navigator.h"
#include "app/shell/screen_app_bar.h"
#include "app/theme/zm_motion.h"
#include "app/theme/zm_text_styles.h"
#include "app/theme/zm_theme.h"
#include "app/ui/overlay_host.h"
#include "app/ui/themed_icon.h"
#include "app/ui/zm_drag_handle.h"
#include "app/ui/zm_entrance.h"
#include "app/ui/zm_layer_effect.h"
#include "app/ui/zm_search_decoration.h"
#include "app/ui/zm_shimmer_list.h"
#include "app/ui/zm_text_block.h"
#include "app/widgets/equation_text.h"
#include "app/widgets/marked_text.h"
#include "app/widgets/virtual_grid.h"
#include "app/widgets/zm_segmented_buttons.h"

namespace zm {

namespace {

constexpr int kTileHeight = 60;
constexpr int kTileGap = 4;
constexpr int kRowHeight = 52;
// Height of a row whose reaction has a chain, which needs room for a preview; reactionRowHeight
// chooses between this and kRowHeight.
constexpr int kChainRowHeight = 170;
// Also the side margin of the segments on a narrow body, so that they line up with the pane's
// content below them.
constexpr int kPanePad = 12;

// A hint in the middle of a pane, in the faint ink.
ZmTextBlock* makeHint(const QString& key, QWidget* parent) {
    auto* hint = new ZmTextBlock(QString(), parent);
    hint->setObjectName(key);
    hint->setAlignment(Qt::AlignCenter);
    hint->setLineHeight(1.4);
    hint->setFont(baseFont(14));
    hint->setContentsMargins(16, 16, 16, 16);
    // The colour is copied into the hint's palette, so it has to be set again whenever the theme's
    // palette changes. With the hint as the connection's context, the connection ends together
    // with the hint.
    auto apply = [hint] {
        QPalette p = hint->palette();
        p.setColor(QPalette::WindowText, QColor::fromRgba(ZmContext::zm(hint).inkFaint));
        hint->setPalette(p);
    };
    apply();
    QObject::connect(&ZmTheme::instance(), &ZmTheme::paletteChanged, hint, apply);
    return hint;
}

// One column of tiles a fixed height apart.
VirtualGrid* makeTileList(const QString& key, QWidget* parent) {
    auto* list = new VirtualGrid(parent);
    list->setObjectName(key);
    list->setLayout([](int) {
        VirtualGrid::Metrics m;
        m.columns = 1;
        // With tiles of 60 px this puts the tops of two neighbouring tiles 64 px apart.
        m.spacingY = kTileGap;
        m.margins = QMargins(0, 4, 0, 12);
        return m;
    });
    list->setTileHeight([](int, int) { return kTileHeight; });
    return list;
}

bool blank(const QString& text) {
    // A filter of spaces alone counts as none, in line with the trimming in filterNames and
    // PlatformFileItems::filter.
    return text.trimmed().isEmpty();
}

// The rows of a list whose names (normalised for search) match a filter,
// with the filter's hits.
void filterNames(const QStringList& normNames, const QString& filter, std::vector<int>& rows,
                 std::vector<std::vector<TextHit>>& hits) {
    // Both lists are filled in step: hits[k] belongs to the name at index rows[k]. When only the
    // first and third of three names match, rows is {0, 2} and hits[1] holds the hits of the third
    // name. A blank filter keeps every name with an empty hit list.
    rows.clear();
    hits.clear();
    const QString q = _norm(filter.trimmed());
    for (int i = 0; i < normNames.size(); ++i) {
        if (q.isEmpty()) {
            rows.push_back(i);
            hits.emplace_back();
            continue;
        }
        std::vector<TextHit> found = findNormalisedHits(normNames[i], q);
        if (found.empty()) continue;
        rows.push_back(i);
        hits.push_back(std::move(found));
    }
}

}  // namespace

PlatformScreen::PlatformScreen(bool importMode, QWidget* parent)
    : QWidget(parent), importMode_(importMode) {
    setObjectName(importMode ? QStringLiteral("platform_screen_import")
                             : QStringLiteral("platform_screen"));
    setProperty("zmRole", QStringLiteral("page"));
    setAttribute(Qt::WA_StyledBackground);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // The bar: back, the search over the whole platform, the title, actions.
    QWidget* bar =
        makeScreenAppBar(this, QStringLiteral("Zelmoranlarni platformadan olish"), &title_);
    // The cast needs the bar's layout to be a QHBoxLayout, and the insert positions 1, 2 and 4
    // below count the items makeScreenAppBar has already put there. A change to that bar's items
    // has to be matched here.
    auto* row = static_cast<QHBoxLayout*>(bar->layout());
    search_ = new QLineEdit(bar);
    search_->setObjectName(QStringLiteral("platform_search"));
    search_->setMaximumWidth(380);
    search_->setMinimumWidth(160);
    searchClear_ = new QToolButton(bar);
    searchClear_->setObjectName(QStringLiteral("platform_search_clear"));
    searchClear_->setToolTip(QStringLiteral("Tozalash"));
    searchClear_->setAutoRaise(true);
    searchClear_->setCursor(Qt::PointingHandCursor);
    searchClear_->setMinimumHeight(32);
    setThemedIcon(searchClear_, QStringLiteral("close"), 18, inkSoftColour());
    zmSearchDecoration(search_, QStringLiteral("Hamma joydan qidirish (ustoz, fayl, zelmoran)"),
                       searchClear_);
    searchClear_->hide();  // shown while the field holds text
    search_->installEventFilter(this);
    row->insertWidget(1, search_, 1);
    row->insertSpacing(2, 8);
    title_->setMinimumWidth(0);
    row->insertItem(4, new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Minimum));
    // Runs for typed text and for clear() alike, so the clear button's visibility follows the
    // field without further calls.
    connect(search_, &QLineEdit::textChanged, this, [this](const QString& text) {
        searchClear_->setVisible(!text.isEmpty());
        _onGlobalChanged(text);
    });
    connect(searchClear_, &QToolButton::clicked, this, [this] {
        // clear() emits textChanged first, so _onGlobalChanged has already run with the empty text
        // when the held result is dropped and the panel is drawn again.
        search_->clear();
        globalResult_.reset();
        globalOpen_ = false;
        refreshSearch();
    });

    // Import mode gets no delete button, and _delete refuses to run in that mode as well.
    if (!importMode_) {
        delete_ = new QToolButton(bar);
        delete_->setObjectName(QStringLiteral("platform_delete"));
        delete_->setToolTip(QStringLiteral("O'zim joylaganlarni o'chirish"));
        delete_->setAutoRaise(true);
        delete_->setCursor(Qt::PointingHandCursor);
        setThemedIcon(delete_, QStringLiteral("delete"), 22, inkColour());
        connect(delete_, &QToolButton::clicked, this, [this] { _delete(); });
        row->addWidget(delete_);
    }
    refresh_ = new QToolButton(bar);
    refresh_->setObjectName(QStringLiteral("platform_refresh"));
    refresh_->setToolTip(QStringLiteral("Yangilash"));
    refresh_->setAutoRaise(true);
    refresh_->setCursor(Qt::PointingHandCursor);
    setThemedIcon(refresh_, QStringLiteral("refresh"), 22, inkColour());
    // The returned task is dropped on purpose: a QCoro task starts at once and runs on without
    // being awaited. The load therefore has to handle its own errors and the screen's end.
    connect(refresh_, &QToolButton::clicked, this, [this] { _loadTeachers(); });
    row->addWidget(refresh_);
    main_ = new QPushButton(bar);
    main_->setObjectName(QStringLiteral("platform_main"));
    main_->setProperty("zmVariant", QStringLiteral("filled"));
    main_->setCursor(Qt::PointingHandCursor);
    setThemedIcon(main_, importMode_ ? QStringLiteral("download") : QStringLiteral("auto_awesome"),
                  18, [](const ZmPalette& p) { return QColor::fromRgba(p.onAccent); });
    connect(main_, &QPushButton::clicked, this, [this] { _generate(); });
    row->addWidget(main_);
    column->addWidget(bar);

    // The body: three panes with two handles, or one pane under the segments.
    body_ = new QWidget(this);
    body_->setObjectName(QStringLiteral("platform_body"));
    // From the first resize on, the filter calls layoutBody, which uses the segments, the panes,
    // the handles and the search panel. All of them must be created in this constructor, before
    // the body is laid out.
    body_->installEventFilter(this);
    column->addWidget(body_, 1);
    segments_ = new ZmSegmentedButtons(
        {{QStringLiteral("platform_tab_0"), QString(), QStringLiteral("Ustoz")},
         {QStringLiteral("platform_tab_1"), QString(), QStringLiteral("Fayllar")},
         {QStringLiteral("platform_tab_2"), QString(), QStringLiteral("Zelmoran")}},
        body_);
    segments_->setObjectName(QStringLiteral("platform_tabs"));
    // The order of the segments is the order of the panes: picking segment i shows panesW_[i] on a
    // narrow body.
    segments_->setExpanding(true);
    connect(segments_, &ZmSegmentedButtons::picked, this, [this](int i) { setTab(i); });

    const struct {
        const char* title;
        const char* hint;
    } panes[3] = {{"Ustoz", "Ustozni qidirish"},
                  {"Fayllar", "Faylni qidirish"},
                  {"Zelmoranlar", "Zelmoranni qidirish"}};
    for (int i = 0; i < 3; ++i)
        panesW_[i] =
            buildPane(i, QString::fromUtf8(panes[i].title), QString::fromUtf8(panes[i].hint));
    // The handles report a movement in pixels; dragTeachers and dragFiles turn it into new pane
    // fractions and lay the body out again.
    handles_[0] = new ZmDragHandle([this](double dx) { dragTeachers(dx); }, body_);
    handles_[0]->setObjectName(QStringLiteral("platform_handle_0"));
    handles_[1] = new ZmDragHandle([this](double dx) { dragFiles(dx); }, body_);
    handles_[1]->setObjectName(QStringLiteral("platform_handle_1"));

    panel_ = new PlatformSearchPanel(this, body_);
    panel_->hide();

    debounce_ = new QTimer(this);
    debounce_->setObjectName(QStringLiteral("platform_search_timer"));
    debounce_->setSingleShot(true);
    // The query is read when the timer fires, not when it is started, so the search runs with
    // whatever pendingQuery_ holds by then.
    connect(debounce_, &QTimer::timeout, this, [this] { _search(pendingQuery_); });

    // These draw the placeholders for the state before anything is loaded. They need the stacks,
    // lists and buttons made above.
    refreshTeachers();
    refreshFiles();
    refreshReactions();
    refreshMain();
    // Comes last because the coroutine runs straight away up to its first wait and already draws
    // into the teachers pane on the way.
    _loadTeachers();
}

PlatformScreen::~PlatformScreen() = default;

// Builds the frame the three panes share, a heading and a filter field, and then the body for the
// given index: 0 teachers, 1 files, 2 reactions. The body builders add their stack to the layout
// set up here, so they run after it exists.
QWidget* PlatformScreen::buildPane(int index, const QString& title, const QString& hint) {
    auto* pane = new QWidget(body_);
    pane->setObjectName(QStringLiteral("platform_pane_%1").arg(index));
    auto* col = new QVBoxLayout(pane);
    col->setContentsMargins(kPanePad, kPanePad, kPanePad, 0);
    col->setSpacing(0);
    auto* heading = new QLabel(title, pane);
    heading->setObjectName(QStringLiteral("platform_pane_title_%1").arg(index));
    heading->setTextFormat(Qt::PlainText);
    heading->setFont(baseFont(15, 700));
    col->addWidget(heading);
    col->addSpacing(8);
    auto* field = new QLineEdit(pane);
    static const char* const keys[3] = {"platform_filter_teachers", "platform_filter_files",
                                        "platform_filter_reactions"};
    field->setObjectName(QString::fromUtf8(keys[index]));
    field->setFixedHeight(40);
    auto* clear = new QToolButton(pane);
    // _pickTeacher and _pickFile look the button up by this name to hide it after they empty the
    // field with its signals blocked. The suffix must stay the same in all three places.
    clear->setObjectName(field->objectName() + QStringLiteral("_clear"));
    clear->setAutoRaise(true);
    clear->setCursor(Qt::PointingHandCursor);
    clear->setMinimumHeight(32);
    setThemedIcon(clear, QStringLiteral("close"), 16, inkSoftColour());
    zmSearchDecoration(field, hint, clear);
    clear->hide();  // shown while the field holds text
    connect(clear, &QToolButton::clicked, field, &QLineEdit::clear);
    connect(field, &QLineEdit::textChanged, this, [this, index, clear](const QString& text) {
        clear->setVisible(!text.isEmpty());
        if (index == 0) refreshTeachers();
        if (index == 1) refreshFiles();
        if (index == 2) {
            // Only the reactions pane needs this step before drawing: its rows are kept in rows_,
            // whereas refreshTeachers and refreshFiles filter their names themselves.
            filterReactions();
            refreshReactions();
        }
    });
    filters_[index] = field;
    col->addWidget(field);
    col->addSpacing(8);
    if (index == 0) buildTeachersBody(pane);
    if (index == 1) buildFilesBody(pane);
    if (index == 2) buildReactionsBody(pane);
    return pane;
}

void PlatformScreen::buildTeachersBody(QWidget* pane) {
    // refreshTeachers selects the pages by number, so the order of the addWidget calls matters: 0
    // hint, 1 loading, 2 error with the retry button, 3 list.
    teachersStack_ = new QStackedWidget(pane);
    teachersHint_ = makeHint(QStringLiteral("platform_teachers_hint"), teachersStack_);
    teachersStack_->addWidget(teachersHint_);
    auto* shimmer = new ZmShimmerList(7, 52, teachersStack_);
    shimmer->setObjectName(QStringLiteral("platform_teachers_loading"));
    teachersStack_->addWidget(shimmer);
    auto* error = new QWidget(teachersStack_);
    auto* errorCol = new QVBoxLayout(error);
    errorCol->addStretch(1);
    teachersErrorLabel_ = new QLabel(error);
    teachersErrorLabel_->setObjectName(QStringLiteral("platform_teachers_error"));
    teachersErrorLabel_->setTextFormat(Qt::PlainText);
    teachersErrorLabel_->setWordWrap(true);
    teachersErrorLabel_->setAlignment(Qt::AlignCenter);
    errorCol->addWidget(teachersErrorLabel_);
    errorCol->addSpacing(12);
    auto* retry = new QPushButton(QStringLiteral("Qayta urinish"), error);
    retry->setObjectName(QStringLiteral("platform_retry"));
    retry->setProperty("zmVariant", QStringLiteral("filled"));
    retry->setCursor(Qt::PointingHandCursor);
    connect(retry, &QPushButton::clicked, this, [this] { _loadTeachers(); });
    errorCol->addWidget(retry, 0, Qt::AlignHCenter);
    errorCol->addStretch(2);
    teachersStack_->addWidget(error);
    teacherList_ = makeTileList(QStringLiteral("platform_teachers"), teachersStack_);
    // The factory makes a tile without texts; name, file count and selection come from
    // refreshTeacherTile. That split lets a changed filter or pick update tiles in place.
    teacherList_->setFactory([this](int i, QWidget* p) { return buildTeacherTile(i, p); });
    teacherList_->setRefresh([this](int i, QWidget* w) { refreshTeacherTile(i, w); });
    teachersStack_->addWidget(teacherList_);
    pane->layout()->addWidget(teachersStack_);
}

void PlatformScreen::buildFilesBody(QWidget* pane) {
    // Page order used by refreshFiles: 0 hint, 1 loading, 2 list. There is no error page here; a
    // failed load is reported by a message instead.
    filesStack_ = new QStackedWidget(pane);
    filesHint_ = makeHint(QStringLiteral("platform_files_hint"), filesStack_);
    filesStack_->addWidget(filesHint_);
    auto* shimmer = new ZmShimmerList(7, 52, filesStack_);
    shimmer->setObjectName(QStringLiteral("platform_files_loading"));
    filesStack_->addWidget(shimmer);
    fileList_ = makeTileList(QStringLiteral("platform_files"), filesStack_);
    fileList_->setFactory([this](int i, QWidget* p) { return buildFileTile(i, p); });
    fileList_->setRefresh([this](int i, QWidget* w) { refreshFileTile(i, w); });
    filesStack_->addWidget(fileList_);
    pane->layout()->addWidget(filesStack_);
}

void PlatformScreen::buildReactionsBody(QWidget* pane) {
    // Page order used by refreshReactions: 0 hint, 1 loading, 2 the buttons with the list.
    reactionsStack_ = new QStackedWidget(pane);
    reactionsHint_ = makeHint(QStringLiteral("platform_reactions_hint"), reactionsStack_);
    reactionsHint_->setText(QStringLiteral("Faylni tanlang"));
    reactionsStack_->addWidget(reactionsHint_);
    auto* shimmer = new ZmShimmerList(7, 52, reactionsStack_);
    shimmer->setObjectName(QStringLiteral("platform_reactions_loading"));
    reactionsStack_->addWidget(shimmer);

    auto* content = new QWidget(reactionsStack_);
    auto* col = new QVBoxLayout(content);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(4);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    markButton_ = new QPushButton(content);
    markButton_->setObjectName(QStringLiteral("platform_mark"));
    markButton_->setProperty("zmVariant", QStringLiteral("text"));
    markButton_->setCursor(Qt::PointingHandCursor);
    connect(markButton_, &QPushButton::clicked, this, [this] { _markButton(); });
    buttons->addWidget(markButton_);
    saveButton_ = new QPushButton(QStringLiteral("Bazamga olish"), content);
    saveButton_->setObjectName(QStringLiteral("platform_save"));
    saveButton_->setProperty("zmVariant", QStringLiteral("text"));
    saveButton_->setCursor(Qt::PointingHandCursor);
    setThemedIcon(saveButton_, QStringLiteral("download"), 18,
                  [](const ZmPalette& p) { return QColor::fromRgba(p.accent); });
    connect(saveButton_, &QPushButton::clicked, this, [this] { _saveToMyBase(); });
    buttons->addWidget(saveButton_);
    buttons->addStretch(1);
    col->addLayout(buttons);

    // A second stack inside the content page: 0 for a filter without matches, 1 for the rows. The
    // mark and save buttons sit above it and so stay visible when nothing is found.
    reactionsListStack_ = new QStackedWidget(content);
    auto* none = makeHint(QStringLiteral("platform_reactions_none"), reactionsListStack_);
    none->setText(QStringLiteral("Topilmadi"));
    reactionsListStack_->addWidget(none);
    reactionList_ = new VirtualGrid(reactionsListStack_);
    reactionList_->setObjectName(QStringLiteral("platform_reactions"));
    reactionList_->setLayout([](int) {
        VirtualGrid::Metrics m;
        m.columns = 1;
        m.spacingY = 0;
        m.margins = QMargins(0, 0, 0, 0);
        return m;
    });
    // Heights differ from row to row, unlike in the two tile lists, because a chain needs more
    // room.
    reactionList_->setTileHeight([this](int i, int) { return reactionRowHeight(i); });
    reactionList_->setFactory([this](int i, QWidget* p) { return buildReactionRow(i, p); });
    reactionList_->setRefresh([this](int i, QWidget* w) { refreshReactionRow(i, w); });
    reactionsListStack_->addWidget(reactionList_);
    col->addWidget(reactionsListStack_, 1);
    reactionsStack_->addWidget(content);
    pane->layout()->addWidget(reactionsStack_);

    scrollAnim_ = new QVariantAnimation(this);
    // The animation's values are scroll bar positions in pixels, passed on as whole numbers by the
    // handler below.
    scrollAnim_->setEasingCurve(QEasingCurve::OutCubic);
    connect(scrollAnim_, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& v) { reactionList_->verticalScrollBar()->setValue(v.toInt()); });
}

// --- layout ---------------------------------------------------------------

PlatformPanes::Widths PlatformScreen::paneWidths() const {
    return panes_.widths(body_->width());
}

// Places everything inside the body by hand from its current size, tab_ and the pane fractions. It
// has to run after any of these change, which the resize filter, setTab and the two drag methods
// see to.
void PlatformScreen::layoutBody() {
    const int w = body_->width(), h = body_->height();
    const bool wide = PlatformPanes::wide(w);
    segments_->setVisible(!wide);
    if (wide) {
        const PlatformPanes::Widths pw = panes_.widths(w);
        const int t = int(std::lround(pw.teachers));
        // The common right edge is rounded, not the files width alone, so rounding errors do not
        // add up. On a body of 1001 px both side panes ask for 246.25: t is 246, the edge 492.5
        // rounds to 493, f is 247, and the reactions pane takes the remaining 492 from x = 509.
        const int f = int(std::lround(pw.teachers + pw.files)) - t;
        const int hw = int(PlatformPanes::kHandle);
        panesW_[0]->setGeometry(0, 0, t, h);
        handles_[0]->setGeometry(t, 0, hw, h);
        panesW_[1]->setGeometry(t + hw, 0, f, h);
        handles_[1]->setGeometry(t + hw + f, 0, hw, h);
        const int x = t + f + 2 * hw;
        // The rest goes to the reactions pane, so the panes and handles end exactly at the body's
        // right edge; the max keeps the width from going negative.
        panesW_[2]->setGeometry(x, 0, std::max(0, w - x), h);
        for (int i = 0; i < 3; ++i) panesW_[i]->show();
        for (ZmDragHandle* handle : handles_) handle->show();
    } else {
        const int top = 8, segH = 42;
        segments_->setGeometry(kPanePad, top, std::max(0, w - 2 * kPanePad), segH);
        // All three panes get the same place under the segments and only the one for tab_ is
        // shown. On a body of 600 by 500 that is 450 px of height starting at 50.
        for (int i = 0; i < 3; ++i) {
            panesW_[i]->setVisible(i == tab_);
            panesW_[i]->setGeometry(0, top + segH, w, std::max(0, h - top - segH));
        }
        for (ZmDragHandle* handle : handles_) handle->hide();
    }
    segments_->setCurrent(tab_);
    panel_->place();
}

void PlatformScreen::setTab(int tab) {
    // tab_ is kept on a wide body too, where it hides nothing, so a window made narrow later opens
    // on the pane of the last step.
    tab_ = std::clamp(tab, 0, 2);
    layoutBody();
}

void PlatformScreen::dragTeachers(double dx) {
    // The panes object stores fractions of the body, not pixels, so the dragged division scales
    // when the window is resized. Only the layout below makes it visible.
    panes_.dragTeachers(body_->width(), dx);
    layoutBody();
}

void PlatformScreen::dragFiles(double dx) {
    panes_.dragFiles(body_->width(), dx);
    layoutBody();
}

void PlatformScreen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    refreshTitle();
}

void PlatformScreen::refreshTitle() {
    // The title gives way to the search field and the buttons on windows narrower than 1250 px.
    title_->setVisible(width() >= 1250);
}

bool PlatformScreen::eventFilter(QObject* watched, QEvent* event) {
    // The body is watched rather than the screen's own resizeEvent, because the layout is computed
    // from the body's size.
    if (watched == body_ && event->type() == QEvent::Resize) layoutBody();
    // A tap into the search field shows the held result again.
    if (watched == search_ && event->type() == QEvent::MouseButtonPress && globalResult_ &&
        !globalOpen_) {
        globalOpen_ = true;
        refreshSearch();
    }
    // Neither case above swallows its event: the body still handles its resize and the field still
    // gets the click that places the cursor.
    return QWidget::eventFilter(watched, event);
}

// --- teachers -------------------------------------------------------------

QCoro::Task<> PlatformScreen::_loadTeachers() {
    // Taken before the first wait; the screen may be closed while the request runs, and after that
    // no member may be touched.
    QPointer<PlatformScreen> self(this);
    // If load 4 is still waiting when a refresh starts load 5, the reply to 4 finds 5 in
    // teachersLoad_ and ends without touching the pane.
    const quint64 load = ++teachersLoad_;
    // With both the list and the error gone, refreshTeachers shows the loading page until the
    // reply is in.
    teachers_.reset();
    teachersError_.reset();
    refreshTeachers();
    std::optional<std::vector<RemoteTeacher>> list;
    std::optional<QString> error;
    try {
        list = co_await PlatformApi::teachers();
    } catch (...) {
        error = platformFailureText(std::current_exception());
    }
    // A later load (a refresh pressed again) owns the pane.
    if (!self || load != teachersLoad_) co_return;
    if (list) {
        teachers_ = std::move(list);
        // Names are normalised for the filter once, as they arrive.
        teacherNorm_.clear();
        for (const RemoteTeacher& t : *teachers_) teacherNorm_ << _norm(t.name);
    }
    teachersError_ = error;
    // Tiles built from here on may play their entrance again, once for each row.
    enteredTeachers_.clear();
    refreshTeachers();
}

void PlatformScreen::refreshTeachers() {
    // The order of the tests sets which page wins: an error, then loading, then an empty platform,
    // then a filter without matches, and last the list.
    if (teachersError_) {
        teachersErrorLabel_->setText(*teachersError_);
        teachersStack_->setCurrentIndex(2);
        return;
    }
    if (!teachers_) {
        teachersStack_->setCurrentIndex(1);
        return;
    }
    if (teachers_->empty()) {
        teachersHint_->setText(QStringLiteral(
            "Platformada hali hech narsa yo'q.\n\"Zelmoranlar bazasi\"dan fayl joylang."));
        teachersStack_->setCurrentIndex(0);
        return;
    }
    // Kept to tell whether the filter changed the rows. If they are the same, the existing tiles
    // are only refreshed, which updates the highlighted hits and the selection without rebuilding
    // them.
    const std::vector<int> before = teacherRows_;
    filterNames(teacherNorm_, teacherFilter()->text(), teacherRows_, teacherHits_);
    if (teacherRows_.empty()) {
        teachersHint_->setText(QStringLiteral("Topilmadi"));
        teachersStack_->setCurrentIndex(0);
        return;
    }
    teachersStack_->setCurrentIndex(3);
    if (before != teacherRows_ || teacherList_->count() != int(teacherRows_.size()))
        teacherList_->reset(int(teacherRows_.size()));
    else
        teacherList_->refreshBuilt();
}

QWidget* PlatformScreen::buildTeacherTile(int row, QWidget* parent) {
    auto* tile = new PlatformTile(QStringLiteral("person"), false, parent);
    QPointer<PlatformScreen> self(this);
    // The closure keeps the row, not the teacher, since a tile can stay while the rows behind it
    // change. The teacher is looked up at the time of the tap, and a row past the current end is
    // ignored.
    tile->setOnTap([self, row] {
        if (!self || !self->teachers_ || row >= int(self->teacherRows_.size())) return;
        self->_pickTeacher((*self->teachers_)[size_t(self->teacherRows_[size_t(row)])]);
    });
    // The entrance plays only for the first tile built for a row after a load, not each time
    // scrolling or filtering builds it anew.
    if (!enteredTeachers_.contains(row)) {
        enteredTeachers_.insert(row);
        ZmStagger::apply(row, tile, 10);
    }
    return tile;
}

void PlatformScreen::refreshTeacherTile(int row, QWidget* w) {
    if (!teachers_ || row < 0 || row >= int(teacherRows_.size())) return;
    // Two steps: the tile's row gives an index into teachers_ through teacherRows_, while the hits
    // are indexed by the row itself.
    const RemoteTeacher& t = (*teachers_)[size_t(teacherRows_[size_t(row)])];
    auto* tile = static_cast<PlatformTile*>(w);
    tile->setObjectName(QStringLiteral("platform_teacher_%1").arg(t.id));
    tile->setTitle(t.name, teacherHits_[size_t(row)]);
    tile->setSubtitle(QString::number(t.sets) + QStringLiteral(" ta fayl"));
    tile->setSelected(pickedTeacher_ && pickedTeacher_->id == t.id);
}

QCoro::Task<> PlatformScreen::_pickTeacher(RemoteTeacher teacher) {
    // The teacher is passed by value because the tap hands over an element of teachers_, which a
    // refresh can discard while this coroutine waits. marks_ and itemCache_ are left alone, so
    // marks made in other teachers' files survive the change.
    QPointer<PlatformScreen> self(this);
    const quint64 pick = ++teacherPick_;
    ++filePick_;  // a file still loading belongs to the teacher before
    pickedTeacher_ = teacher;
    pickedFile_.reset();
    fileItems_.reset();
    teacherFiles_.reset();
    loadingSets_ = true;
    flashIndex_.reset();
    {
        // Unblocked, each clear() would run its textChanged handler and redraw a pane halfway
        // through this change of state. The same handler also hides the clear buttons, which is
        // why that is done by hand below.
        const QSignalBlocker a(fileFilter()), b(reactionFilter());
        fileFilter()->clear();
        reactionFilter()->clear();
    }
    for (QLineEdit* f : {fileFilter(), reactionFilter()})
        if (auto* clear = findChild<QToolButton*>(f->objectName() + QStringLiteral("_clear")))
            clear->hide();
    enteredFiles_.clear();
    // fileItems_ is already null here, so this empties rows_ before anything is drawn from it.
    filterReactions();
    // On a narrow body this moves on to the files pane; on a wide one only the remembered tab
    // changes.
    setTab(1);
    // Moves the selected look to the tapped tile; the rows themselves have not changed.
    teacherList_->refreshBuilt();
    refreshFiles();
    refreshReactions();
    std::optional<std::vector<RemoteSet>> files;
    std::optional<QString> error;
    try {
        files = co_await PlatformApi::setsOf(teacher.id);
    } catch (...) {
        error = platformFailureText(std::current_exception());
    }
    if (!self) co_return;
    // Comes before the check of the pick, so a failure is reported even when another teacher has
    // been picked meanwhile.
    if (error) _msg(*error);
    // A late answer for a teacher picked before is dropped; after a failure
    // the files pane keeps its placeholder until a teacher is picked again.
    if (pick != teacherPick_) co_return;
    if (files) {
        teacherFiles_ = std::move(files);
        fileNorm_.clear();
        // Built in the order of teacherFiles_, because filterNames returns indexes that
        // refreshFiles and the tiles use for both lists.
        for (const RemoteSet& f : *teacherFiles_) fileNorm_ << _norm(f.name);
    }
    loadingSets_ = false;
    refreshFiles();
}

// --- files ----------------------------------------------------------------

void PlatformScreen::refreshFiles() {
    if (!pickedTeacher_) {
        filesHint_->setText(QStringLiteral("Avval ustozni tanlang"));
        filesStack_->setCurrentIndex(0);
        return;
    }
    // Both a running load and a missing list show the loading page, so an unset teacherFiles_ is
    // not dereferenced further down.
    if (loadingSets_ || !teacherFiles_) {
        filesStack_->setCurrentIndex(1);
        return;
    }
    const std::vector<int> before = fileRows_;
    filterNames(fileNorm_, fileFilter()->text(), fileRows_, fileHits_);
    if (fileRows_.empty()) {
        filesHint_->setText(QStringLiteral("Topilmadi"));
        filesStack_->setCurrentIndex(0);
        return;
    }
    filesStack_->setCurrentIndex(2);
    if (before != fileRows_ || fileList_->count() != int(fileRows_.size()))
        fileList_->reset(int(fileRows_.size()));
    else
        fileList_->refreshBuilt();
}

QWidget* PlatformScreen::buildFileTile(int row, QWidget* parent) {
    auto* tile = new PlatformTile(QStringLiteral("description"), false, parent);
    QPointer<PlatformScreen> self(this);
    tile->setOnTap([self, row] {
        if (!self || !self->teacherFiles_ || row >= int(self->fileRows_.size())) return;
        // The file is found at the time of the tap through fileRows_, as in the teacher tiles,
        // because the filter may have changed since the tile was built.
        self->_pickFile((*self->teacherFiles_)[size_t(self->fileRows_[size_t(row)])]);
    });
    if (!enteredFiles_.contains(row)) {
        enteredFiles_.insert(row);
        ZmStagger::apply(row, tile, 10);
    }
    return tile;
}

void PlatformScreen::refreshFileTile(int row, QWidget* w) {
    if (!teacherFiles_ || row < 0 || row >= int(fileRows_.size())) return;
    const RemoteSet& f = (*teacherFiles_)[size_t(fileRows_[size_t(row)])];
    auto* tile = static_cast<PlatformTile*>(w);
    tile->setObjectName(QStringLiteral("platform_file_%1").arg(f.id));
    tile->setTitle(f.name, fileHits_[size_t(row)]);
    QString sub = QString::number(f.count) + QStringLiteral(" ta zelmoran");
    // The number of marks is part of the subtitle, so whatever changes marks has to refresh the
    // file list too. With 3 of 12 reactions marked it reads "12 ta zelmoran · 3 ta belgilangan".
    if (const int n = marks_.count(f.id); n > 0)
        sub += QStringLiteral(" · ") + QString::number(n) + QStringLiteral(" ta belgilangan");
    tile->setSubtitle(sub);
    tile->setSelected(pickedFile_ && pickedFile_->id == f.id);
}

QCoro::Task<> PlatformScreen::_pickFile(RemoteSet file) {
    // A file fetched before is shown from itemCache_ at once and the coroutine ends without a
    // request. Otherwise fileItems_ stays null, which shows the loading page, until the reply is
    // in.
    QPointer<PlatformScreen> self(this);
    // Raised for cached files too, so that a slower request for the file picked before cannot
    // replace what is shown now.
    const quint64 pick = ++filePick_;
    pickedFile_ = file;
    auto cached = itemCache_.find(file.id);
    fileItems_ = cached != itemCache_.end() ? cached->second : nullptr;
    flashIndex_.reset();
    {
        // Blocked as in _pickTeacher; the filtering and drawing that the handler would do follow
        // below, once the new state is complete.
        const QSignalBlocker block(reactionFilter());
        reactionFilter()->clear();
    }
    if (auto* clear =
            findChild<QToolButton*>(reactionFilter()->objectName() + QStringLiteral("_clear")))
        clear->hide();
    filterReactions();
    setTab(2);
    fileList_->refreshBuilt();
    refreshReactions();
    // The iterator is used only up to this point; the cache may change during the wait that
    // follows.
    if (cached != itemCache_.end()) co_return;
    PlatformFileItemsPtr items;
    std::optional<QString> error;
    try {
        items = PlatformFileItems::read(co_await PlatformApi::items(file.id));
    } catch (...) {
        error = platformFailureText(std::current_exception());
    }
    if (!self) co_return;
    if (error) {
        _msg(*error);
        // Nothing is put into the cache after a failure, so picking the file again sends a new
        // request.
        co_return;
    }
    // Kept for the file even when another file was picked meanwhile.
    itemCache_[file.id] = items;
    if (pick != filePick_) co_return;
    fileItems_ = items;
    filterReactions();
    refreshReactions();
}

// --- reactions ------------------------------------------------------------

void PlatformScreen::filterReactions() {
    // rows_ depends on both fileItems_ and the filter text, so this must run after either changes
    // and before the list is drawn. Without a file the rows are empty.
    rows_ = fileItems_ ? fileItems_->filter(reactionFilter()->text()) : PlatformFileItems::Rows{};
}

QString PlatformScreen::markButtonText() const {
    if (!blank(reactionFilter()->text())) return QStringLiteral("Topilganlarni belgilash");
    // Compared with the readable reactions, not with the fetched length, because unreadable items
    // offer nothing to mark. In a file of 5 items with one unreadable, 4 marks already turn the
    // button into the one that removes them.
    const int n = fileItems_ ? int(fileItems_->readable.size()) : 0;
    if (pickedFile_ && marks_.count(pickedFile_->id) == n)
        return QStringLiteral("Belgilarni olib tashlash");
    return QStringLiteral("Hammasini belgilash");
}

void PlatformScreen::refreshReactions() {
    if (!pickedFile_) {
        reactionsStack_->setCurrentIndex(0);
        return;
    }
    if (!fileItems_) {
        reactionsStack_->setCurrentIndex(1);
        return;
    }
    // The file's place in the handed-on order is fixed when its reactions
    // are first shown.
    marks_.touch(pickedFile_->id);
    reactionsStack_->setCurrentIndex(2);
    markButton_->setText(markButtonText());
    if (rows_.positions.empty()) {
        reactionsListStack_->setCurrentIndex(0);
    } else {
        reactionsListStack_->setCurrentIndex(1);
        // The rows are always built anew here: a reaction row gets its equation, number and
        // position when it is built, and refreshReactionRow updates only its box and background.
        reactionList_->reset(int(rows_.positions.size()));
    }
    // The early returns above skip this, so resetAfterDelete calls refreshMain itself.
    refreshMain();
}

int PlatformScreen::reactionRowHeight(int row) const {
    if (!fileItems_ || row < 0 || row >= int(rows_.positions.size())) return kRowHeight;
    const ReactionPtr r = fileItems_->at(rows_.positions[size_t(row)]);
    // A row with no reaction behind it falls back to the plain height.
    return r && r->chain ? kChainRowHeight : kRowHeight;
}

QWidget* PlatformScreen::buildReactionRow(int row, QWidget* parent) {
    // Row and position differ under a filter: if positions 2 and 7 are left, row 1 is position 7
    // and reads "8. ". Names, marks and the toggle handler all use the position, so they stay
    // right whatever the filter.
    const int position = rows_.positions[size_t(row)];
    const ReactionPtr reaction = fileItems_->at(position);
    auto* background = new PlatformRowBackground(parent);
    background->setObjectName(QStringLiteral("platform_row_%1").arg(position));
    background->setProperty("zmPosition", position);
    auto* line = new QHBoxLayout(background);
    line->setContentsMargins(8, 4, 12, 4);
    line->setSpacing(10);
    auto* check = new QCheckBox(background);
    check->setObjectName(QStringLiteral("platform_check_%1").arg(position));
    line->addWidget(check, 0, Qt::AlignVCenter);
    EquationTextOptions options;
    options.prefix = QString::number(position + 1) + QStringLiteral(". ");
    options.size = 16;
    options.hits = rows_.hits[size_t(row)];
    auto* eq = equationText(reaction, options, background);
    eq->setObjectName(QStringLiteral("platform_eq_%1").arg(position));
    // The preview may take 158 px, which fits into the 162 px that the layout's margins of 4 px
    // above and below leave in a chain row.
    if (eq->chainPreview()) eq->chainPreview()->setHeightLimit(kChainRowHeight - 12);
    line->addWidget(eq, 1, Qt::AlignVCenter);
    QPointer<PlatformScreen> self(this);
    // The handler passes on the position fixed at build time, which holds because a change of file
    // or filter resets the list.
    connect(check, &QCheckBox::toggled, this, [self, position](bool on) {
        if (self) self->setMarked(position, on);
    });
    return background;
}

void PlatformScreen::refreshReactionRow(int row, QWidget* w) {
    if (!pickedFile_ || row < 0 || row >= int(rows_.positions.size())) return;
    const int position = rows_.positions[size_t(row)];
    const bool marked = marks_.isMarked(pickedFile_->id, position);
    if (auto* check = w->findChild<QCheckBox*>()) {
        // Without the blocker, setting the box from code would emit toggled and lead back through
        // setMarked into another refresh of the rows.
        const QSignalBlocker block(check);
        check->setChecked(marked);
    }
    auto* background = static_cast<PlatformRowBackground*>(w);
    // The flash wins over the marked look. An unset flashIndex_ equals no position, so without a
    // flash only the mark decides.
    background->setLook(flashIndex_ == position ? PlatformRowBackground::Look::Flash
                        : marked                ? PlatformRowBackground::Look::Marked
                                                : PlatformRowBackground::Look::None);
}

void PlatformScreen::setMarked(int position, bool marked) {
    // at() gives null for unreadable and out-of-range positions alike, so neither can be marked
    // from here.
    if (!pickedFile_ || !fileItems_ || !fileItems_->at(position)) return;
    marks_.setMarked(pickedFile_->id, position, marked);
    markButton_->setText(markButtonText());
    // A mark shows in four places: the mark button's text, the row, the file's subtitle and the
    // total on the main button. Each is brought up to date here, and _markButton does the same.
    reactionList_->refreshBuilt();
    fileList_->refreshBuilt();
    refreshMain();
}

void PlatformScreen::_markButton() {
    if (!pickedFile_ || !fileItems_) return;
    // Under a filter only the rows it leaves are toggled, otherwise every readable reaction. The
    // reference stays valid because toggling alters neither list.
    const std::vector<int>& targets =
        blank(reactionFilter()->text()) ? fileItems_->readable : rows_.positions;
    marks_.toggle(pickedFile_->id, targets);
    markButton_->setText(markButtonText());
    reactionList_->refreshBuilt();
    fileList_->refreshBuilt();
    refreshMain();
}

QList<ReactionPtr> PlatformScreen::_collect() const {
    QList<ReactionPtr> out;
    // Goes through the files in the order their reactions were first shown, not only the open one,
    // with positions ascending. If file 9 was opened before file 4 and they hold marks {3, 1} and
    // {0}, the result is 9's reactions 1 and 3, then 4's reaction 0.
    for (const auto& [file, positions] : marks_.ordered()) {
        auto cached = itemCache_.find(file);
        // The reactions themselves live only in the cache; a file with marks but no cached items
        // adds nothing.
        if (cached == itemCache_.end() || !cached->second) continue;
        for (int p : positions)
            if (ReactionPtr r = cached->second->at(p)) out.append(r);
    }
    return out;
}

void PlatformScreen::refreshMain() {
    const int n = total();
    main_->setText(
        (importMode_ ? QStringLiteral("Import qilish (") : QStringLiteral("Generatsiya (")) +
        QString::number(n) + QLatin1Char(')'));
    // An unchanged total does not replay the animation, however often the panes call this.
    if (n == shownTotal_) return;
    // A negative shownTotal_ means that no count has been shown yet; the first one appears without
    // animation, as does each one while motion is off.
    const bool first = shownTotal_ < 0;
    shownTotal_ = n;
    if (first || ZmMotion::d(150) <= 0) return;
    // A new count fades and grows in.
    auto* anim = new QVariantAnimation(main_);
    anim->setDuration(ZmMotion::d(150));
    anim->setStartValue(0.0);
    anim->setEndValue(1.0);
    anim->setEasingCurve(QEasingCurve::OutCubic);
    // The scale runs from 0.8 to 1 along with the fade: halfway, at t = 0.5, it is 0.9. The button
    // owns the animation and is the connection's context, so neither outlives it.
    connect(anim, &QVariantAnimation::valueChanged, main_, [this](const QVariant& v) {
        const double t = v.toDouble();
        auto* e = ZmLayerEffect::of(main_);
        e->setEntrance(t, {});
        e->setLift(0, 0.8 + 0.2 * t);
    });
    anim->start(QAbstractAnimation::DeleteWhenStopped);
}

QCoro::Task<> PlatformScreen::_generate() {
    // Collected before anything is opened or closed, so the list handed on is the state at the
    // time of the click.
    const QList<ReactionPtr> list = _collect();
    if (list.isEmpty()) {
        _msg(QStringLiteral("Avval kamida bitta zelmoranni belgilang"));
        co_return;
    }
    Navigator* nav = Navigator::of(this);
    if (importMode_) {
        // Pops only while this screen is on top; otherwise pop would close another screen with
        // this result.
        if (nav && nav->current() == this) nav->pop(QVariant::fromValue(list));
        co_return;
    }
    const SetScreens::ForReactions& maker = SetScreens::generator();
    // Without a registered generator or a navigator the click does nothing.
    if (!maker || !nav) co_return;
    // This screen stays below with all its marks.
    if (QWidget* screen = maker(list)) co_await nav->push(screen);
}

void PlatformScreen::_saveToMyBase() {
    // Takes the whole open file, whatever is marked or filtered. The set is named after the file
    // with the teacher in brackets, as in "File (Teacher)".
    if (!pickedFile_ || !fileItems_ || !pickedTeacher_) return;
    const QString name =
        pickedFile_->name + QStringLiteral(" (") + pickedTeacher_->name + QLatin1Char(')');
    QList<ReactionPtr> all;
    // Going through readable leaves out the places of unreadable items, so the saved list holds no
    // nulls.
    for (int p : fileItems_->readable) all.append(fileItems_->at(p));
    try {
        BaseStore::saveSet(name, all);
    } catch (const BaseStoreError& e) {
        _msg(e.message());
        return;
    }
    _msg(QStringLiteral("Bazaga saqlandi: ") + name);
}

QCoro::Task<> PlatformScreen::_delete() {
    if (importMode_) co_return;
    QPointer<PlatformScreen> self(this);
    auto asking = showPlatformDeleteDialog(this);
    const std::optional<bool> changed = co_await std::move(asking);
    // Without a value the dialog was dismissed, and false means that nothing was deleted; in both
    // cases the browser keeps its picks and marks.
    if (!self || !changed || !*changed) co_return;
    // Runs before the reload, so the panes no longer offer files and positions from before the
    // deletion while the new list is on its way.
    resetAfterDelete();
    _loadTeachers();
}

void PlatformScreen::resetAfterDelete() {
    // Raising both counters keeps replies to earlier picks from becoming the shown files or
    // reactions once this has emptied the panes.
    ++teacherPick_;
    ++filePick_;
    pickedTeacher_.reset();
    pickedFile_.reset();
    teacherFiles_.reset();
    fileItems_.reset();
    loadingSets_ = false;
    flashIndex_.reset();
    itemCache_.clear();
    // Marks name positions in the lists as they were fetched. Removing the item at position 1
    // moves the one at 2 into its place, so marks kept from before could point at other reactions.
    marks_.clear();
    globalResult_.reset();
    globalOpen_ = false;
    // Called after fileItems_ is reset and before the refreshes, so rows_ is empty by the time
    // anything is drawn.
    filterReactions();
    refreshFiles();
    refreshReactions();
    refreshMain();
    refreshSearch();
}

void PlatformScreen::_msg(const QString& text) {
    showSnackBar(this, text);
}

}  // namespace zm
