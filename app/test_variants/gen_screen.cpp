/*
 * Builds the test page editor's window and keeps its pages, toolbar and preview in step. Page
 * settings sit in state_.page and the questions in plan_; an edit of either ends in changed_(),
 * which drops the cached layout, lays the pages out again, updates the toolbar and then the
 * preview. Zoom and pan skip that path: they change only state_.transform and its companions and
 * repaint. GenPagesView holds no page data of its own. It paints from the screen's state and
 * layout, turns pointer positions back into question positions through the same transform, and
 * sends removals, drags and wheel zooms to the screen.
 */
#include "app/test_variants/gen_screen.h"

#include <QDateTime>
#include <QFrame>
#include <QGraphicsOpacityEffect>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPropertyAnimation>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

#include "app/base/columns_tool_button.h"
#include "app/reaction/reaction_placeholders.h"
#include "app/shell/navigator.h"
#include "app/shell/screen_app_bar.h"
#include "app/test_variants/gen_controls.h"
#include "app/test_variants/page_dialogs.h"
#include "app/test_variants/revealed.h"
#include "app/test_variants/test_page_painter.h"
#include "app/theme/app_fonts.h"
#include "app/theme/zm_motion.h"
#include "app/theme/zm_palette.h"
#include "app/theme/zm_theme.h"
#include "app/ui/app_dialog.h"
#include "app/utils/zm_random.h"
#include "app/widgets/pill_button.h"

namespace zm {

namespace {

// Not a constant, since setBadgeHoldMs() can change it; one value is shared by all screens in the
// process.
int badgeHoldMs = 2000;

constexpr int kBadgeFadeMs = 220;

// The seed of a new screen: the clock's low 24 bits.
std::int64_t clockSeed() {
    // The mask keeps the seed between 0 and 16777215. It comes from milliseconds, so it wraps
    // round after about 4.7 hours.
    return QDateTime::currentMSecsSinceEpoch() & 0xFFFFFF;
}

// One concrete form of every reaction with placeholders, chosen at random;
// on memorize sheets every substance of it is shown.
QList<ReactionPtr> workingCopy(const QList<ReactionPtr>& reactions, bool memorize) {
    // A reaction whose expansion has no entry or just one goes in as it came; the random pick
    // needs at least two forms. The choice is made once, when the screen is built, so later
    // layouts and reshuffles work on the same forms. The order of the input is kept.
    ZmRandom random;
    QList<ReactionPtr> out;
    out.reserve(reactions.size());
    for (const ReactionPtr& r : reactions) {
        const QList<ReactionPtr> forms = ReactionPlaceholders::expand(r);
        const ReactionPtr chosen = forms.size() > 1 ? forms[random.nextInt(int(forms.size()))] : r;
        out.append(memorize ? revealed(chosen) : chosen);
    }
    return out;
}

// The toolbar band: it scrolls sideways when the window is narrower than
// its tools. The wheel scrolls it too (a mouse has no sideways wheel), and
// its scroll bar is tall enough to take hold of; the band grows by the bar
// while the bar shows, so no tool is cut at the bottom.
class ToolBand : public QScrollArea {
public:
    // Room for a 44 px tool button plus the 10 px margins above and below it that buildToolbar_()
    // sets. Changing either of those means changing this too.
    static constexpr int kToolsHeight = 64;
    static constexpr int kBarHeight = 10;

    // The scroll area takes ownership of the tools. Because the content is resizable, the tools
    // stretch with a wide window, and the bar appears only once their minimum width no longer
    // fits.
    explicit ToolBand(QWidget* tools) {
        setFrameShape(QFrame::NoFrame);
        setWidgetResizable(true);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        horizontalScrollBar()->setObjectName(QStringLiteral("gen_toolbar_bar"));
        horizontalScrollBar()->setStyleSheet(
            QStringLiteral("QScrollBar:horizontal, QScrollBar:horizontal:hover { height: %1px; "
                           "margin: 1px 6px 2px 6px; }"
                           "QScrollBar::handle:horizontal { border-radius: 3px; }")
                .arg(kBarHeight));
        setWidget(tools);
        // Left until after setWidget() so that the window's own background shows behind the tools.
        viewport()->setAutoFillBackground(false);
        setFixedHeight(kToolsHeight);
    }

protected:
    void wheelEvent(QWheelEvent* e) override {
        QScrollBar* bar = horizontalScrollBar();
        const QPoint pixels = e->pixelDelta(), angle = e->angleDelta();
        // Pixel deltas, which touchpads give, win over wheel steps, and within either kind a
        // sideways movement wins over a vertical one. A plain mouse notch towards the user has
        // angle (0, -120), so along is -120 and the bar moves 120 to the right.
        const int along = !pixels.isNull() ? (pixels.x() != 0 ? pixels.x() : pixels.y())
                                           : (angle.x() != 0 ? angle.x() : angle.y());
        // With nothing to scroll, or an event without movement, the base class decides what
        // happens to the event.
        if (bar->maximum() <= 0 || along == 0) {
            QScrollArea::wheelEvent(e);
            return;
        }
        bar->setValue(bar->value() - along);
        e->accept();
    }
    void resizeEvent(QResizeEvent* e) override {
        QScrollArea::resizeEvent(e);
        fitHeight();
    }
    bool event(QEvent* e) override {
        const bool done = QScrollArea::event(e);
        // The tools can need a new width while the band keeps its size, for instance when a
        // drop-down label grows, so resizeEvent() alone would miss it.
        if (e->type() == QEvent::LayoutRequest) fitHeight();
        return done;
    }

private:
    void fitHeight() {
        // Compares the least width the tools can take with the band's own width, instead of asking
        // whether the bar is visible. Tools needing 900 px in a band of 800 give a height of 64 +
        // 10 = 74; at 900 px or wider the band goes back to 64.
        const bool bar = widget() && widget()->minimumSizeHint().width() > width();
        const int h = kToolsHeight + (bar ? kBarHeight : 0);
        // setFixedHeight() causes another resizeEvent(), which comes back here. The test ends that
        // round, as the second pass finds the height already right.
        if (height() != h) setFixedHeight(h);
    }
};

QFrame* divider() {
    auto* line = new QFrame;
    line->setFrameShape(QFrame::VLine);
    line->setFixedSize(1, 28);
    line->setProperty("zmRole", QStringLiteral("divider"));
    return line;
}

}  // namespace

// The order matters: the family box reports an index into this list, and refreshControls_() finds
// the selected entry by its place here. The list is built on first use and shared.
const QStringList& GenScreen::fontFamilies() {
    static const QStringList families{QStringLiteral("Times New Roman"),
                                      QStringLiteral("Century Schoolbook"),
                                      QStringLiteral("Calibri")};
    return families;
}

// Takes effect the next time the badge is shown; a hold already running keeps its old length.
void GenScreen::setBadgeHoldMs(int ms) {
    badgeHoldMs = ms;
}

// Expands the reactions into the plan first, then builds the app bar, the toolbar and the page
// area from top to bottom. The first layout comes last, through changed_(), because it fills in
// controls and a preview that must exist by then.
GenScreen::GenScreen(QList<ReactionPtr> reactions, std::optional<TestMode> testMode, bool memorize,
                     QWidget* parent)
    : QWidget(parent),
      testMode_(testMode),
      memorize_(memorize),
      plan_(workingCopy(reactions, memorize), testMode, clockSeed()) {
    setObjectName(QStringLiteral("gen_screen"));
    setFocusPolicy(Qt::StrongFocus);
    // Must be set before the first layout, which reads the page settings.
    state_.page.memorize = memorize_;

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    QWidget* bar = makeScreenAppBar(this, QStringLiteral("Test to'plam yozish"));
    auto* mainLabel = new QLabel;
    mainLabel->setTextFormat(Qt::PlainText);
    mainLabel->setText(memorize_ ? QStringLiteral("Saqlash") : QStringLiteral("PDF qilish"));
    mainLabel->setStyleSheet(QStringLiteral("color:white;font-weight:600;background:transparent;"));
    auto* mainIcon = new QLabel;
    mainIcon->setPixmap(
        zmIcon(memorize_ ? QStringLiteral("save") : QStringLiteral("picture_as_pdf"), Qt::white, 18)
            .pixmap(18, 18));
    auto* mainChild = new QWidget;
    auto* mainRow = new QHBoxLayout(mainChild);
    mainRow->setContentsMargins(0, 0, 0, 0);
    mainRow->setSpacing(6);
    mainRow->addWidget(mainIcon);
    mainRow->addWidget(mainLabel);
    auto* mainButton = new ShimmerButton(
        mainChild, [this] { mainAction(); }, ZmContext::zm(this).brand());
    mainButton->setObjectName(QStringLiteral("gen_main"));
    if (auto* barRow = qobject_cast<QHBoxLayout*>(bar->layout())) {
        auto* slot = new QWidget;
        auto* slotRow = new QVBoxLayout(slot);
        slotRow->setContentsMargins(0, 10, 8, 10);
        slotRow->addWidget(mainButton);
        barRow->addWidget(slot);
    }
    column->addWidget(bar);

    auto* band = new ToolBand(buildToolbar_());
    band->setObjectName(QStringLiteral("gen_toolbar"));
    column->addWidget(band);
    auto* rule = new QFrame;
    rule->setFrameShape(QFrame::HLine);
    rule->setProperty("zmRole", QStringLiteral("divider"));
    column->addWidget(rule);

    // The scrolling pages, the zoom buttons and the percentage badge share one grid cell, so they
    // overlap. Children added later lie on top, so the pages have to go in first.
    auto* area = new QWidget;
    auto* stack = new QGridLayout(area);
    stack->setContentsMargins(0, 0, 0, 0);
    scroll_ = new QScrollArea;
    scroll_->setObjectName(QStringLiteral("gen_scroll"));
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setWidgetResizable(true);
    // No sideways bar is needed: an unzoomed page is at most as wide as the view, and a zoomed one
    // is moved by dragging.
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* holder = new QWidget;
    auto* centre = new QHBoxLayout(holder);
    centre->setContentsMargins(16, 16, 16, 16);
    view_ = new GenPagesView(this);
    // Only the vertical alignment is given, so the view fills the full width. It centres the pages
    // itself in viewTransform(), and zoomed pages can use the space at the sides.
    centre->addWidget(view_, 1, Qt::AlignTop);
    scroll_->setWidget(holder);
    stack->addWidget(scroll_, 0, 0);

    auto* zoomBox = new QWidget;
    auto* zoomColumn = new QVBoxLayout(zoomBox);
    zoomColumn->setContentsMargins(0, 0, 12, 12);
    zoomColumn->setSpacing(0);
    // The two buttons use inverse factors, so one step in and one step out return to the starting
    // zoom unless a limit cut one of them short.
    zoomColumn->addWidget(new ZoomButton(QStringLiteral("add"), QStringLiteral("gen_zoom_in"),
                                         [this] { _zoomBy(1.2); }));
    zoomColumn->addWidget(new ZoomButton(QStringLiteral("remove"), QStringLiteral("gen_zoom_out"),
                                         [this] { _zoomBy(1 / 1.2); }));
    stack->addWidget(zoomBox, 0, 0, Qt::AlignRight | Qt::AlignBottom);

    badge_ = new QLabel;
    badge_->setObjectName(QStringLiteral("gen_zoom_badge"));
    badge_->setTextFormat(Qt::PlainText);
    badge_->setAttribute(Qt::WA_TransparentForMouseEvents);
    badge_->setStyleSheet(
        QStringLiteral("QLabel{color:white;font-weight:bold;padding:6px 12px;"
                       "background:rgba(0,0,0,0.65);border-radius:10px;}"));
    // The badge starts invisible and stays in the layout; only its opacity changes. showBadge_()
    // casts the label's effect to this type without a check, so no other kind of effect may be set
    // on it.
    auto* badgeEffect = new QGraphicsOpacityEffect(badge_);
    badgeEffect->setOpacity(0);
    badge_->setGraphicsEffect(badgeEffect);
    badge_->setText(QStringLiteral("100%"));
    auto* badgeBox = new QWidget;
    // The box lies over the pages, so hover, drags and wheel turns must pass through it as well as
    // through the label.
    badgeBox->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* badgeRow = new QVBoxLayout(badgeBox);
    badgeRow->setContentsMargins(0, 16, 0, 0);
    badgeRow->addWidget(badge_, 0, Qt::AlignHCenter | Qt::AlignTop);
    stack->addWidget(badgeBox, 0, 0, Qt::AlignHCenter | Qt::AlignTop);
    column->addWidget(area, 1);

    badgeTimer_ = new QTimer(this);
    // One shot for each zoom step: when the hold runs out the badge fades away, and
    // _flashZoomBadge() starts the timer again.
    badgeTimer_->setSingleShot(true);
    connect(badgeTimer_, &QTimer::timeout, this, [this] { showBadge_(false); });

    changed_();
}

GenScreen::~GenScreen() = default;

// Creates the tools with empty or provisional values; refreshControls_() gives them their real
// ones when the constructor ends in changed_(). Callbacks go to the screen's setters, so a control
// shows a new value only after the screen has accepted it. The caller takes the returned widget.
QWidget* GenScreen::buildToolbar_() {
    auto* host = new QWidget;
    host->setAutoFillBackground(false);
    auto* outer = new QHBoxLayout(host);
    outer->setContentsMargins(12, 10, 12, 10);
    auto* strip = new QWidget;
    strip->setMaximumWidth(1200);
    auto* row = new QHBoxLayout(strip);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    // Equal stretches on both sides keep the strip centred once the window is wider than the
    // strip's 1200 px limit.
    outer->addStretch(1);
    outer->addWidget(strip);
    outer->addStretch(1);

    QList<ComboBox::Entry> sizes;
    // Entry k stands for 6 + k points, 27 entries from 6 to 32. Picking entry 6 sets 12 pt. The
    // callback below and the index worked out in refreshControls_() rely on the same offset, so a
    // new range must change all three.
    for (int pt = 6; pt <= 32; ++pt) sizes.append({QString::number(pt)});
    sizeBox_ = new ComboBox(QString(), sizes, -1, 128, [this](int k) { setFontPt(6 + k); });
    sizeBox_->setObjectName(QStringLiteral("gen_font_size"));
    row->addWidget(sizeBox_);
    QList<ComboBox::Entry> families;
    for (const QString& family : fontFamilies()) families.append({family, family});
    familyBox_ = new ComboBox(QString(), families, 0, 190,
                              [this](int k) { setFontFamily(fontFamilies().at(k)); });
    familyBox_->setObjectName(QStringLiteral("gen_font_family"));
    row->addWidget(familyBox_);
    row->addWidget(divider());

    blankAdd_ = new ToolIconBtn(
        QString(), QStringLiteral("Bo'sh list qo'shish"), [this] { _addBlankPage(); },
        new BlankPageIcon(true));
    blankAdd_->setObjectName(QStringLiteral("gen_blank_add"));
    row->addWidget(blankAdd_);
    blankRemove_ = new ToolIconBtn(
        QString(), QStringLiteral("Bo'sh listni olib tashlash"), [this] { _removeBlankPage(); },
        new BlankPageIcon(false));
    blankRemove_->setObjectName(QStringLiteral("gen_blank_remove"));
    row->addWidget(blankRemove_);
    row->addWidget(divider());

    auto* margins =
        new ToolIconBtn(QStringLiteral("crop_free"), QStringLiteral("Sahifa maydonlari"),
                        [this] { _openMarginDialog(); });
    margins->setObjectName(QStringLiteral("gen_margins"));
    row->addWidget(margins);
    auto* spacing = new ToolIconBtn(QStringLiteral("format_line_spacing"),
                                    QStringLiteral("Oraliqlar (savol/ustun)"),
                                    [this] { _openSpacingDialog(); });
    spacing->setObjectName(QStringLiteral("gen_spacing"));
    row->addWidget(spacing);
    columns_ = new ColumnsToolButton(state_.page.columnPlan, state_.pageCount,
                                     [this](const ColumnPlan& plan) { setColumnPlan(plan); });
    columns_->setObjectName(QStringLiteral("gen_columns"));
    row->addWidget(columns_);
    // Memorize sheets show every substance, so there are no unknowns to shuffle and no answers to
    // hide. The answers button is then not created, and refreshControls_() has to test for it.
    if (!memorize_) {
        auto* shuffle = new ToolIconBtn(QStringLiteral("shuffle"),
                                        QStringLiteral("Noma'lumlarni qayta aralashtirish"),
                                        [this] { reshuffle(); });
        shuffle->setObjectName(QStringLiteral("gen_shuffle"));
        row->addWidget(shuffle);
    }
    auto* text = new ToolIconBtn(QStringLiteral("text_fields"), QStringLiteral("Matn qo'shish"),
                                 [this] { _openAddTextDialog(); });
    text->setObjectName(QStringLiteral("gen_text"));
    row->addWidget(text);
    if (!memorize_) {
        answers_ =
            new ToolIconBtn(QStringLiteral("visibility"), QString(), [this] { toggleAnswers(); });
        answers_->setObjectName(QStringLiteral("gen_answers"));
        row->addWidget(answers_);
    }
    paging_ = new ToolIconBtn(QStringLiteral("format_list_numbered"), QString(),
                              [this] { togglePaging(); });
    paging_->setObjectName(QStringLiteral("gen_paging"));
    row->addWidget(paging_);
    watermark_ = new ToolIconBtn(QStringLiteral("branding_watermark"),
                                 QStringLiteral("Suv belgisi"), [this] { _openWatermarkDialog(); });
    watermark_->setObjectName(QStringLiteral("gen_watermark"));
    row->addWidget(watermark_);
    return host;
}

// Lays the pages out on first use after a change and hands out the stored result until the next
// one, so painting and hover tests do not repeat the work. The reference is valid only until
// changed_() runs; do not keep it across an edit. flowCount_ counts how often a layout was really
// built.
const TestPageLayout& GenScreen::layout() const {
    if (!layout_) {
        layout_ = std::make_unique<TestPageLayout>(plan_, state_.page, 1, kPrintPageWidth);
        ++flowCount_;
    }
    return *layout_;
}

// The common end of every edit. The order counts: the old layout goes first, so that layout()
// builds from the new settings; the page count comes from that result; the toolbar and the view's
// height then read the page count. The count is held at 1 or more, so an empty plan still shows a
// sheet.
void GenScreen::changed_() {
    layout_.reset();
    state_.pageCount = std::max(1, layout().pageCount());
    refreshControls_();
    if (view_) view_->relayout();
}

void GenScreen::refreshControls_() {
    const PageSettings& page = state_.page;
    if (sizeBox_) {
        // The label shows whole points while the stored size keeps its fraction: 12.4 reads 12 and
        // selects entry 6. A size outside the list, such as 40, is still written in the label but
        // selects nothing (-1).
        const int rounded = int(std::lround(page.fontPt));
        sizeBox_->set(QStringLiteral("Shrift: ") + QString::number(rounded),
                      rounded >= 6 && rounded <= 32 ? rounded - 6 : -1);
    }
    // A family that is not in the list gives index -1, so its name shows with no entry selected.
    if (familyBox_) familyBox_->set(page.fontFamily, int(fontFamilies().indexOf(page.fontFamily)));
    if (blankAdd_) blankAdd_->setEnabled(!plan_.reactions().isEmpty());
    if (blankRemove_) blankRemove_->setEnabled(page.blankPages > 0);
    if (columns_) columns_->setPlan(page.columnPlan, state_.pageCount);
    if (answers_) {
        answers_->setActive(plan_.showAnswers());
        answers_->setTip(plan_.showAnswers() ? QStringLiteral("Javoblarni yashirish")
                                             : QStringLiteral("Javoblarni ko'rsatish"));
    }
    if (paging_) {
        paging_->setActive(page.paging);
        paging_->setTip(page.paging ? QStringLiteral("Betlashni o'chirish")
                                    : QStringLiteral("Betlash"));
    }
    if (watermark_) watermark_->setActive(page.watermarkOn);
}

// Stores the size as given; the 6 to 32 range comes from the entries of the size box, not from
// here.
void GenScreen::setFontPt(double pt) {
    state_.page.fontPt = pt;
    changed_();
}

void GenScreen::setFontFamily(const QString& family) {
    state_.page.fontFamily = family;
    changed_();
}

// Does nothing when the plan has no reactions or the number of blank pages has reached
// kMaxBlankPages. The toolbar button greys out only in the first case, so the upper limit rests on
// this test.
void GenScreen::_addBlankPage() {
    if (plan_.reactions().isEmpty() || state_.page.blankPages >= kMaxBlankPages) return;
    ++state_.page.blankPages;
    changed_();
}

void GenScreen::_removeBlankPage() {
    if (state_.page.blankPages <= 0) return;
    --state_.page.blankPages;
    changed_();
}

void GenScreen::setColumnPlan(const ColumnPlan& plan) {
    state_.page.columnPlan = plan;
    changed_();
}

// Gives the plan a new seed and lays out again; the reactions, text blocks and page settings stay
// as they are.
void GenScreen::reshuffle() {
    plan_.setVariantSeed(ZmRandom().nextInt(16777215));
    changed_();
}

void GenScreen::toggleAnswers() {
    plan_.setShowAnswers(!plan_.showAnswers());
    changed_();
}

void GenScreen::togglePaging() {
    state_.page.paging = !state_.page.paging;
    changed_();
}

// The position is the one hit testing reads from the laid-out items. It is not handed to
// removeReaction() directly but goes through the plan's _ri() mapping first. Positions outside the
// list are ignored.
void GenScreen::removeQuestion(int position) {
    if (position < 0 || position >= plan_.reactions().size()) return;
    plan_.removeReaction(plan_._ri(1, position));
    changed_();
}

// Holds the margin between 5 and 60 mm, so 3 becomes 5 and 75 becomes 60. An unknown key leaves
// before changed_(), so nothing is stored and no layout is built.
void GenScreen::applyMargin(const QString& key, double mm) {
    const double v = std::clamp(mm, 5.0, 60.0);
    PageSettings& p = state_.page;
    if (key == QLatin1String("top"))
        p.marginTop = v;
    else if (key == QLatin1String("bottom"))
        p.marginBottom = v;
    else if (key == QLatin1String("left"))
        p.marginLeft = v;
    else if (key == QLatin1String("right"))
        p.marginRight = v;
    else
        return;
    changed_();
}

// Works like applyMargin(), but gaps may shrink to 0 and stop at 40 mm.
void GenScreen::applySpacing(const QString& key, double mm) {
    const double v = std::clamp(mm, 0.0, 40.0);
    PageSettings& p = state_.page;
    if (key == QLatin1String("question"))
        p.questionGap = v;
    else if (key == QLatin1String("column"))
        p.columnGap = v;
    else if (key == QLatin1String("pageNumber"))
        p.pageNumberGap = v;
    else
        return;
    changed_();
}

void GenScreen::applyWatermark(bool on, const QString& text, WatermarkMode mode) {
    state_.page.watermarkOn = on;
    state_.page.watermarkText = text;
    state_.page.watermarkMode = mode;
    changed_();
}

// Holds the size between 8 and 24, so 6 becomes 8 and 30 becomes 24. An unset `before` goes to the
// plan as it is.
void GenScreen::addTextBlock(const QString& text, std::optional<int> before, int size) {
    plan_.addTextBlock(TextBlock{text, before, std::clamp(size, 8, 24)});
    changed_();
}

// The dialog gets a copy of the settings as they were when it opened; its values come back through
// applyMargin(), which applies the limits. The callback holds a QPointer because the screen may be
// gone by the time it runs, in which case the value is dropped. The other dialogs below follow the
// same pattern.
void GenScreen::_openMarginDialog() {
    QPointer<GenScreen> self(this);
    const PageSettings page = state_.page;
    showAppDialogValue(
        [self, page](AppDialog* dialog) -> QWidget* {
            return new MarginDialog(dialog, page, [self](const QString& key, double v) {
                if (self) self->applyMargin(key, v);
            });
        },
        this);
}

void GenScreen::_openSpacingDialog() {
    QPointer<GenScreen> self(this);
    const PageSettings page = state_.page;
    showAppDialogValue(
        [self, page](AppDialog* dialog) -> QWidget* {
            return new SpacingDialog(dialog, page, [self](const QString& key, double v) {
                if (self) self->applySpacing(key, v);
            });
        },
        this);
}

void GenScreen::_openWatermarkDialog() {
    QPointer<GenScreen> self(this);
    const PageSettings page = state_.page;
    showAppDialogValue(
        [self, page](AppDialog* dialog) -> QWidget* {
            return new WatermarkDialog(dialog, page.watermarkOn, page.watermarkText,
                                       page.watermarkMode,
                                       [self](bool on, const QString& text, WatermarkMode mode) {
                                           if (self) self->applyWatermark(on, text, mode);
                                       });
        },
        this);
}

void GenScreen::_openAddTextDialog() {
    QPointer<GenScreen> self(this);
    const int count = int(plan_.reactions().size());
    const int size = std::clamp(int(std::lround(state_.page.fontPt)), 8, 32);
    showAppDialogValue(
        [self, count, size](AppDialog* dialog) -> QWidget* {
            return new AddTextDialog(
                dialog, count, size,
                [self](const QString& text, std::optional<int> before, int pt) {
                    if (self) self->addTextBlock(text, before, pt);
                });
        },
        this);
}
// Does nothing while the screen is busy, so a second tap cannot start the action again. Memorize
// sheets are saved; the others go to the PDF dialog.
void GenScreen::mainAction() {
    if (state_.busy) return;
    if (memorize_)
        _openSaveDialog();
    else
        _openPdfDialog();
}

// Scales by the step that is really left, not by the factor asked for: near a limit, next is
// clamped and k = next / zoom is smaller than the step. This keeps state_.zoom equal to the scale
// in the transform. At a limit nothing changes and no badge appears. The layout does not depend on
// zoom, so a repaint is enough.
void GenScreen::_zoomBy(double factor) {
    const double next = std::clamp(state_.zoom * factor, kMinZoom, kMaxZoom);
    if (next == state_.zoom) return;
    const double k = next / state_.zoom;
    // The scale goes before the current transform, which keeps its
    // translation: the content grows from its current top-left corner.
    state_.transform = QTransform::fromScale(k, k) * state_.transform;
    state_.zoom = next;
    // The small margin above 1 keeps a zoom that came back to 100% with a rounding error from
    // counting as enlarged.
    state_.panEnabled = next > 1.01;
    if (view_) view_->update();
    _flashZoomBadge();
}

// Stops the running hold first, so that quick steps keep the badge up and the time counts from the
// last one. A zoom of 1.2 shows as 120%.
void GenScreen::_flashZoomBadge() {
    badgeTimer_->stop();
    badge_->setText(QString::number(std::lround(state_.zoom * 100)) + QLatin1Char('%'));
    showBadge_(true);
    badgeTimer_->start(badgeHoldMs);
}

void GenScreen::showBadge_(bool on) {
    state_.zoomBadge = on;
    auto* effect = static_cast<QGraphicsOpacityEffect*>(badge_->graphicsEffect());
    // No start value is set, so the fade begins at the opacity the badge has now; a zoom step in
    // the middle of a fade-out brightens it without a jump. Each animation deletes itself when it
    // stops.
    auto* anim = new QPropertyAnimation(effect, "opacity", badge_);
    anim->setDuration(ZmMotion::d(kBadgeFadeMs));
    anim->setEndValue(on ? 1.0 : 0.0);
    anim->start(QAbstractAnimation::DeleteWhenStopped);
}

// Reads the scale back out of the transform and makes zoom and panEnabled agree with it; dragging
// calls this after each move. A scale outside the limits by more than 0.001 is corrected in the
// transform itself, with the translation kept. The view is repainted here only when panning
// switches on or off.
void GenScreen::syncPanEnabled_() {
    const double read =
        std::max(std::abs(state_.transform.m11()), std::abs(state_.transform.m22()));
    const double clamped = std::clamp(read, kMinZoom, kMaxZoom);
    if (std::abs(clamped - read) > 0.001) {
        const double k = clamped / read;
        state_.transform = QTransform::fromScale(k, k) * state_.transform;
    }
    state_.zoom = clamped;
    const bool pan = clamped > 1.01;
    if (pan != state_.panEnabled) {
        state_.panEnabled = pan;
        view_->update();
    }
}

void GenScreen::keyPressEvent(QKeyEvent* e) {
    QWidget::keyPressEvent(e);
}

// ---------------------------------------------------------------------------

GenPagesView::GenPagesView(GenScreen* screen) : QWidget(), screen_(screen) {
    setObjectName(QStringLiteral("gen_pages"));
    // Without tracking, move events would arrive only while a button is held, and hovering would
    // find no question.
    setMouseTracking(true);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    frame_ = new HoverFrame(
        [this] {
            // The position is copied and the hover cleared before the removal, because
            // removeQuestion() leads through changed_() to relayout(), which resets hovered_
            // itself.
            const int position = hovered_;
            hovered_ = -1;
            frame_->frame({});
            if (position >= 0) screen_->removeQuestion(position);
        },
        this);
}

// At least 1, even before the view has a size, because the preview scale comes from this width and
// questionAt() divides by that scale.
double GenPagesView::pageWidth() const {
    return std::max(1, std::min(width(), kPreviewMaxWidth));
}

// Maps the unzoomed stack of pages to widget coordinates. Painting uses it forwards and hit
// testing backwards, so both must go through here to agree. The centring shift is multiplied on
// the right, after the zoom, and is therefore not enlarged with it: a view 200 px wider than the
// page shifts it by 100 at any zoom.
QTransform GenPagesView::viewTransform() const {
    // The pages stand centred; zoom and pan apply from their top-left corner,
    // and zoomed pages may reach over the whole area.
    return screen_->state().transform * QTransform::fromTranslate((width() - pageWidth()) / 2, 0);
}

// There are gaps only between pages: three pages take three heights and two gaps. Zoom is not
// added in, so zooming leaves the scroll range alone and hidden parts are reached by dragging.
int GenPagesView::contentHeight() const {
    const int n = screen_->state().pageCount;
    return int(std::ceil(n * pageHeight() + (n - 1) * kPreviewPageGap));
}

// Clears the hover because after an edit the same position may belong to another question, or to
// none.
void GenPagesView::relayout() {
    setFixedHeight(std::max(1, contentHeight()));
    hovered_ = -1;
    frame_->frame({});
    update();
}

void GenPagesView::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    // A new width changes the page width, and the height of the stack may follow. The comparison
    // keeps setFixedHeight() from calling this handler again without end.
    const int h = std::max(1, contentHeight());
    if (height() != h) setFixedHeight(h);
}

// Goes from widget coordinates back to the page stack, then to a page number, then to the print
// units of the layout. The result holds the question's position and its rectangle in widget
// coordinates; callers take a negative position to mean no question.
GenPagesView::Hit GenPagesView::questionAt(QPointF point) const {
    const GenScreenState& st = screen_->state();
    bool invertible = false;
    const QTransform inverse = viewTransform().inverted(&invertible);
    if (!invertible) return {};
    const QPointF p = inverse.map(point);
    const double ph = pageHeight();
    const double stride = ph + kPreviewPageGap;
    // Rounds down, not towards zero: a point just above the first page gives -1 and is rejected,
    // where a plain cast would give page 0. A point 2.5 strides down is on page 2, the third.
    const int page = int(std::floor(p.y() / stride));
    if (page < 0 || page >= st.pageCount) return {};
    const double k = pageWidth() / kPrintPageWidth;
    // With a preview at half the print width k is 0.5, so a point 100 px from the page's left edge
    // lies at 200 in the layout.
    const QPointF inPage((p.x()) / k, (p.y() - page * stride) / k);
    const TestPageLayout& layout = screen_->layout();
    for (const PlacedItem& placed : layout.placed(page)) {
        const LaidItem& item = layout.items()[size_t(placed.index)];
        // Items with a negative question number are not questions and get no frame. The first
        // question containing the point wins.
        if (item.question < 0 || !placed.rect.contains(inPage)) continue;
        const QRectF local(placed.rect.x() * k, placed.rect.y() * k + page * stride,
                           placed.rect.width() * k, placed.rect.height() * k);
        // Runs the same steps forwards again, and rounds outwards so that the frame does not cut
        // into the question.
        return Hit{item.question, viewTransform().mapRect(local).toAlignedRect()};
    }
    return {};
}

void GenPagesView::updateHover(QPointF point) {
    const Hit hit = questionAt(point);
    // Moving within the same question leaves the frame alone. A miss is let through each time, so
    // the frame is cleared even if hovered_ is already -1.
    if (hit.position == hovered_ && hit.position >= 0) return;
    hovered_ = hit.position;
    frame_->frame(hit.position >= 0 ? hit.rect : QRect());
}

void GenPagesView::paintEvent(QPaintEvent* e) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const GenScreenState& st = screen_->state();
    p.setTransform(viewTransform());
    // The area to repaint, taken back to page coordinates, so that pages outside it can be skipped
    // however the view is zoomed or dragged.
    const QRectF visible = viewTransform().inverted().mapRect(QRectF(e->rect()));
    const TestPageLayout& layout = screen_->layout();
    const double w = pageWidth(), h = pageHeight();
    const double k = w / kPrintPageWidth;
    paintedPages_ = 0;
    for (int i = 0; i < st.pageCount; ++i) {
        const QRectF page(0, i * (h + kPreviewPageGap), w, h);
        if (!page.intersects(visible)) continue;
        ++paintedPages_;
        // The soft shadow, border and rounded corners are the preview's own.
        for (int s = 1; s <= 4; ++s) {
            p.setPen(Qt::NoPen);
            p.setBrush(QColor::fromRgbF(0, 0, 0, 0.03f));
            // Each pass reaches further than the last: the first is the page moved down by 2, the
            // fourth sticks out 3 at the sides and 5 at the bottom. Where all four overlap, the 3%
            // layers add up to about 11% black, which makes the edge soft.
            p.drawRoundedRect(page.adjusted(-s + 1, -s + 2 + s, s - 1, s + 1), 4, 4);
        }
        // The clip and the print scale are for the page's content only; restoring them lets the
        // border below be drawn in preview units.
        p.save();
        QPainterPath clip;
        clip.addRoundedRect(page, 3, 3);
        p.setClipPath(clip, Qt::IntersectClip);
        // Moves before it scales, since the page's corner is in preview units; the other way round
        // the offset would be multiplied by k.
        p.translate(page.topLeft());
        p.scale(k, k);
        paintTestPage(p, layout, i);
        p.restore();
        p.setPen(QPen(QColor::fromRgbF(0, 0, 0, 0.12f), 1));
        p.setBrush(Qt::NoBrush);
        // The half-unit inset keeps the 1-wide line inside the page's edge.
        p.drawRoundedRect(page.adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
    }
}

void GenPagesView::mouseMoveEvent(QMouseEvent* e) {
    if (dragFrom_) {
        const QPointF delta = e->position() - *dragFrom_;
        // Each event adds only the movement since the last one: from (100, 100) to (110, 95) the
        // pages shift by (10, -5). The shift is multiplied on the right, so it counts in widget
        // pixels and the pages follow the pointer at any zoom.
        dragFrom_ = e->position();
        GenScreenState& st = screen_->state_;
        st.transform = st.transform * QTransform::fromTranslate(delta.x(), delta.y());
        // The frame's rectangle was worked out for the old transform, so it goes away during a
        // drag; the next move without a drag finds the question again.
        frame_->frame({});
        hovered_ = -1;
        update();
        screen_->syncPanEnabled_();  // after each update of the drag, and at its end
        return;
    }
    updateHover(e->position());
}

void GenPagesView::mousePressEvent(QMouseEvent* e) {
    // A set dragFrom_ is what marks a drag. At normal size it stays unset, and moves go on to
    // hover.
    if (e->button() == Qt::LeftButton && screen_->state().panEnabled) dragFrom_ = e->position();
}

void GenPagesView::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton || !dragFrom_) return;
    dragFrom_.reset();
    screen_->syncPanEnabled_();
}

void GenPagesView::leaveEvent(QEvent* e) {
    QWidget::leaveEvent(e);
    // When the pointer is on the remove cross the frame has to stay, or the cross would vanish
    // before it could be tapped.
    if (frame_->removeButton()->underMouse()) return;
    hovered_ = -1;
    frame_->frame({});
}

void GenPagesView::wheelEvent(QWheelEvent* e) {
    if (e->modifiers() & Qt::ControlModifier) {
        screen_->_zoomBy(e->angleDelta().y() < 0 ? 1 / 1.08 : 1.08);
        e->accept();
        return;
    }
    // The view accepts the event, so it does not reach the scroll area and the bar must be moved
    // here. Pixel deltas are used when present. At 300, a notch of -120 goes to 420, held within
    // the bar's range.
    QScrollBar* bar = screen_->scroll_->verticalScrollBar();
    const int dy = e->pixelDelta().isNull() ? e->angleDelta().y() : e->pixelDelta().y();
    bar->setValue(std::clamp(bar->value() - dy, bar->minimum(), bar->maximum()));
    e->accept();
}

}  // namespace zm
