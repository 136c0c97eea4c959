/*
 * Assembles the editor's frame and keeps its parts in step around one EditorState. Canvas edits,
 * bar buttons and tool buttons change that state, and refresh then passes it to the canvas, top
 * bar, option strip, library panel, hint and status line. refresh is also the place where the
 * owner hears of a new revision. The dialogs for placeholders, AI and the library are coroutines
 * that check after their await whether the editor still exists. The window's size decides how the
 * parts are arranged and whether the library stands beside the canvas or opens in a sheet.
 */
#include "app/structure/editor/structure_editor.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include "app/structure/ai/structure_ai_chat.h"
#include "app/structure/editor/compound_library_panel.h"
#include "app/structure/editor/editor_canvas.h"
#include "app/structure/editor/editor_option_strip.h"
#include "app/structure/editor/editor_top_bar.h"
#include "app/structure/structure_ops.h"
#include "app/theme/app_fonts.h"
#include "app/theme/zm_motion.h"
#include "app/theme/zm_theme.h"
#include "app/ui/bottom_sheet.h"
#include "app/ui/themed_icon.h"
#include "app/widgets/element_picker.h"
#include "app/widgets/lines_label.h"

namespace zm {

namespace {

// One button of the tool column: the icon above the label, filled with the
// accent while its tool is active.
class ToolButton : public QAbstractButton {
public:
    // The tool's enum value goes into the object name, so a button can be found by tool. The
    // animation runs t_ from 0 (idle) to 1 (active), and paintEvent mixes its colours by t_.
    ToolButton(const EditorToolInfo& info, QWidget* parent)
        : QAbstractButton(parent), icon_(info.icon) {
        setText(info.label);
        setToolTip(info.label);
        setObjectName(QStringLiteral("tool_") + QString::number(int(info.tool)));
        setFocusPolicy(Qt::TabFocus);
        setCursor(Qt::PointingHandCursor);
        setFixedSize(68, 56);
        anim_.setStartValue(0.0);
        anim_.setEndValue(1.0);
        connect(&anim_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
            t_ = v.toDouble();
            update();
        });
    }

    // The look of the active tool, changing over 140 ms.
    void setActive(bool on) {
        // refresh calls this for each button every time, so an unchanged flag must not restart the
        // animation.
        if (on == active_) return;
        active_ = on;
        setProperty("active", on);
        {
            anim_.stop();
            anim_.setDuration(ZmMotion::d(140));
            // Starts from the present t_ and not from 0 or 1, so a switch made halfway through
            // turns round without a jump.
            anim_.setStartValue(t_);
            anim_.setEndValue(on ? 1.0 : 0.0);
            // A duration of 0 sets the final look directly, without starting the animation.
            if (anim_.duration() == 0) {
                t_ = on ? 1.0 : 0.0;
                update();
            } else {
                anim_.start();
            }
        }
    }
    bool active() const { return active_; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const ZmPalette& pal = ZmContext::zm(this);
        const QColor on = QColor::fromRgba(pal.onAccent), off = QColor::fromRgba(pal.ink);
        const QColor fg = lerpColor(off, on, t_);
        // The accent fill goes before the hover tint: a button that is active, or still fading,
        // shows no hover or focus tint.
        if (t_ > 0) {
            p.setPen(Qt::NoPen);
            p.setBrush(withOpacity(pal.accent, t_));
            p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
        } else if (underMouse() || hasFocus()) {
            p.setPen(Qt::NoPen);
            p.setBrush(withOpacity(pal.accent, 0.08));
            p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
        }
        const QPixmap icon = zmIcon(icon_, fg, 22).pixmap(22, 22);
        QFont f = font();
        f.setPixelSize(11);
        f.setWeight(QFont::DemiBold);
        const QFontMetricsF fm(f);
        // Icon (22), gap (3) and text are centred as one block. At height 56 with a font 14 high,
        // h is 39, top is 8.5 and the label starts 25 below that, at 33.5.
        const double h = 22 + 3 + fm.height();
        const double top = (height() - h) / 2;
        p.drawPixmap(QPointF((width() - 22) / 2.0, top), icon);
        p.setFont(f);
        p.setPen(fg);
        p.drawText(QRectF(0, top + 25, width(), fm.height()), Qt::AlignHCenter | Qt::AlignTop,
                   fm.elidedText(text(), Qt::ElideRight, width() - 4));
    }
    // paintEvent asks underMouse, so entering and leaving must each request a repaint for the tint
    // to come and go.
    void enterEvent(QEnterEvent* e) override {
        QAbstractButton::enterEvent(e);
        update();
    }
    void leaveEvent(QEvent* e) override {
        QAbstractButton::leaveEvent(e);
        update();
    }

private:
    QString icon_;
    bool active_ = false;
    double t_ = 0;
    QVariantAnimation anim_;
};

QFrame* divider(bool vertical, QWidget* parent) {
    auto* f = new QFrame(parent);
    f->setFrameShape(vertical ? QFrame::VLine : QFrame::HLine);
    return f;
}

// Puts content into a frameless, see-through scroll area, which takes ownership of it.
QScrollArea* plainScroll(QWidget* content, QWidget* parent) {
    auto* s = new QScrollArea(parent);
    s->setFrameShape(QFrame::NoFrame);
    s->setWidgetResizable(true);
    s->setWidget(content);
    s->setFocusPolicy(Qt::NoFocus);
    s->viewport()->setAutoFillBackground(false);
    content->setAutoFillBackground(false);
    // The rule below selects by object name, so a name is needed. Selecting by name also keeps the
    // transparent background from being inherited by the widgets inside content.
    if (content->objectName().isEmpty())
        content->setObjectName(QStringLiteral("editor_scroll_content"));
    content->setStyleSheet(
        QStringLiteral("#%1 { background: transparent; }").arg(content->objectName()));
    s->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    return s;
}

QPushButton* frameButton(const QString& label, ZmVariant variant, QWidget* parent) {
    auto* b = new QPushButton(label, parent);
    setZmVariant(b, variant);
    b->setFocusPolicy(Qt::TabFocus);
    b->setCursor(Qt::PointingHandCursor);
    return b;
}

}  // namespace

// hadAtoms_ is fixed from the structure passed in, and buildFrame uses it to decide on the remove
// button, so later edits do not add or take away that button. refresh comes last because it needs
// the widgets buildFrame makes.
StructureEditor::StructureEditor(StructurePtr initial, StructureCallback onSave,
                                 StructureCallback onChanged, std::shared_ptr<PhSets> ph,
                                 QWidget* parent)
    : QFrame(parent),
      state_(initial),
      onSave_(std::move(onSave)),
      onChanged_(std::move(onChanged)),
      ph_(std::move(ph)),
      hadAtoms_(initial && !initial->isEmpty()) {
    setObjectName(QStringLiteral("structure_editor"));
    if (!embedded()) setProperty("zmRole", "dialog");
    buildFrame();
    refresh();
}

StructureEditor::~StructureEditor() = default;

void StructureEditor::setOnClose(std::function<void(std::optional<Structure>)> onClose) {
    onClose_ = std::move(onClose);
}

void StructureEditor::buildFrame() {
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);

    topBar_ = new EditorTopBar(*this, this);
    root->addWidget(topBar_);
    root->addWidget(divider(false, this));

    auto* work = new QHBoxLayout;
    work->setContentsMargins(0, 0, 0, 0);
    work->setSpacing(0);
    root->addLayout(work, 1);

    auto* tools = new QWidget;
    auto* toolCol = new QVBoxLayout(tools);
    toolCol->setContentsMargins(0, 10, 0, 10);
    toolCol->setSpacing(6);
    // The buttons are added in the order of editorTools, and refresh matches index i against
    // int(tool), so that list has to follow the order of the enum.
    for (const EditorToolInfo& info : editorTools()) {
        auto* b = new ToolButton(info, tools);
        const EditorTool t = info.tool;
        connect(b, &QAbstractButton::clicked, this, [this, t] { setTool(t); });
        toolCol->addWidget(b, 0, Qt::AlignHCenter);
        toolButtons_ << b;
    }
    toolCol->addStretch();
    toolScroll_ = plainScroll(tools, this);
    toolScroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    work->addWidget(toolScroll_);
    work->addWidget(divider(true, this));

    auto* centre = new QVBoxLayout;
    centre->setContentsMargins(0, 0, 0, 0);
    centre->setSpacing(0);
    work->addLayout(centre, 1);

    strip_ = new EditorOptionStrip(*this);
    stripScroll_ = plainScroll(strip_, this);
    stripScroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    centre->addWidget(stripScroll_);

    canvas_ = new EditorCanvas(state_, this);
    centre->addWidget(canvas_, 1);
    // Edits made on the canvas reach the other parts through this connection; changes made
    // elsewhere call refresh themselves.
    connect(canvas_, &EditorCanvas::changed, this, &StructureEditor::refresh);

    hint_ = new LinesLabel(
        12.5, [](const ZmPalette& p) { return QColor::fromRgba(p.inkSoft); }, this);
    hint_->setObjectName(QStringLiteral("editor_hint"));
    hint_->setBand([](const ZmPalette& p) { return withOpacity(p.accent, p.isDark ? 0.08 : 0.05); },
                   QMargins(14, 7, 14, 7));
    centre->addWidget(hint_);

    libraryDivider_ = divider(true, this);
    // An empty holder of fixed width. refresh creates the panel inside it when the library is to
    // stand beside the canvas, and both holder and divider start hidden.
    library_ = new QWidget(this);
    library_->setObjectName(QStringLiteral("editor_library"));
    library_->setFixedWidth(290);
    new QVBoxLayout(library_);
    library_->layout()->setContentsMargins(0, 0, 0, 0);
    // Shared between the side panel and the sheet, so the map outlives either one and what it
    // holds carries over from one to the other.
    libraryOpen_ = std::make_shared<QMap<QString, bool>>();
    work->addWidget(libraryDivider_);
    work->addWidget(library_);
    libraryDivider_->hide();
    library_->hide();

    root->addWidget(divider(false, this));
    auto* bottom = new QHBoxLayout;
    bottom->setContentsMargins(18, 10, 18, 12);
    bottom->setSpacing(8);
    status_ = new LinesLabel(
        13, [](const ZmPalette& p) { return QColor::fromRgba(p.inkSoft); }, this);
    status_->setObjectName(QStringLiteral("editor_status"));
    status_->setMaxLines(2);
    bottom->addWidget(status_, 1);
    // An embedded editor has the single save button. The dialog form has cancel, apply and perhaps
    // remove, so save_, apply_ or remove_ can be null and must be tested before use.
    if (embedded()) {
        save_ = frameButton(QStringLiteral("Rasm qilib saqlash"), ZmVariant::filled, this);
        save_->setObjectName(QStringLiteral("formula_save"));
        setThemedIcon(save_, QStringLiteral("image"), 18,
                      [](const ZmPalette& p) { return QColor::fromRgba(p.onAccent); });
        connect(save_, &QPushButton::clicked, this, [this] {
            // settleCollapse runs before the drawing is read, so the emptiness test and the
            // callback both see the structure as it stands afterwards.
            state_.settleCollapse();
            if (onSave_ && !state_.structure.isEmpty()) onSave_(state_.structure);
        });
        bottom->addWidget(save_);
    } else {
        auto* cancel = frameButton(QStringLiteral("Bekor qilish"), ZmVariant::text, this);
        // The close callback tells three outcomes apart: nullopt for cancel, an empty Structure
        // for remove and the drawing for apply. The editor just reports; closing is left to the
        // callback.
        connect(cancel, &QPushButton::clicked, this, [this] {
            if (onClose_) onClose_(std::nullopt);
        });
        bottom->addWidget(cancel);
        if (hadAtoms_) {
            remove_ = frameButton(QStringLiteral("Olib tashlash"), ZmVariant::outlined, this);
            connect(remove_, &QPushButton::clicked, this, [this] {
                if (onClose_) onClose_(Structure());
            });
            bottom->addWidget(remove_);
        }
        bottom->addSpacing(8);
        apply_ = frameButton(QStringLiteral("Qo'llash"), ZmVariant::filled, this);
        setThemedIcon(apply_, QStringLiteral("check"), 18,
                      [](const ZmPalette& p) { return QColor::fromRgba(p.onAccent); });
        connect(apply_, &QPushButton::clicked, this, [this] {
            state_.settleCollapse();
            // The drawing is handed over centred, so where it was placed on the canvas does not
            // matter to the receiver.
            if (onClose_ && !state_.structure.isEmpty()) onClose_(centered(state_.structure));
        });
        bottom->addWidget(apply_);
    }
    root->addLayout(bottom);
}

// The cursor depends on the tool, so it is renewed after the state has changed.
void StructureEditor::setTool(EditorTool tool) {
    state_.setTool(tool);
    canvas_->refreshCursor();
    refresh();
}

// Choosing a mark also puts the bond settings back to order 1 and kind 0, so an earlier choice
// does not carry over. The hint is set before refresh, which is what copies it to the label.
void StructureEditor::useMark(const QString& label) {
    state_.mark = label;
    state_.bondKind = 0;
    state_.order = 1;
    state_.hint = QStringLiteral("«") + label + QStringLiteral("» qo'yish: atomni bosing (u ") +
                  label + QStringLiteral(" ga aylanadi) yoki atomdan sudrab bog' bilan chiqaring.");
    refresh();
}

// With edit set, the picked list replaces that set; without it, a new set is added and becomes the
// mark. The parameters are taken by value because the coroutine goes on after the caller's
// arguments are gone.
QCoro::Task<> StructureEditor::editPlaceholderSet(QString kind, std::optional<int> edit) {
    if (!ph_) co_return;
    // A copy of the shared pointer in the coroutine keeps the sets alive while the picker is open.
    const std::shared_ptr<PhSets> ph = ph_;
    QStringList initial;
    if (edit && *edit >= 0 && *edit < ph->of(kind).size()) initial = ph->of(kind).at(*edit);
    QPointer<StructureEditor> self(this);
    QCoro::Task<std::optional<QStringList>> picker = pickElements(this, kind, initial);
    const std::optional<QStringList> picked = co_await std::move(picker);
    // The editor may have been destroyed while the picker was open, so no member may be touched
    // before this test. A cancelled picker ends here too.
    if (!self || !picked) co_return;
    // The list is fetched and the index tested again after the await, since the sets may have
    // changed in the meantime.
    QList<QStringList>& sets = ph->of(kind);
    if (edit) {
        if (*edit >= 0 && *edit < sets.size()) sets[*edit] = *picked;
        refresh();
        co_return;
    }
    // At most three sets per kind: with three present the new pick is dropped.
    if (sets.size() >= 3) co_return;
    sets.append(*picked);
    // With a second set the bare placeholder atoms become the first one's.
    if (sets.size() == 2) state_.commit(numberPlaceholder(state_.structure, kind));
    // The new set's index is the size less one, and numbering begins with the second set: after
    // adding it the call gets index 1 and true, after the first it gets 0 and false.
    useMark(placeholderText(kind, int(sets.size()) - 1, sets.size() >= 2));
}

QCoro::Task<> StructureEditor::openAiHelper() {
    QPointer<StructureEditor> self(this);
    // The helper is given the drawing's present style. What it proposes is inserted into the
    // drawing and does not replace it.
    QCoro::Task<StructurePtr> helper = showStructureAi(this, state_.structure.style());
    const StructurePtr proposal = co_await std::move(helper);
    if (!self || !proposal) co_return;
    insert(*proposal);
}

// Library picks and AI proposals both arrive here. The commit comes before fit so that the view is
// fitted to the drawing with the new part in it.
void StructureEditor::insert(const Structure& s) {
    state_.commit(insertStructure(state_.structure, s));
    state_.fit();
    refresh();
}

// In a wide window the panel is switched on or off by a flag that refresh carries out. Otherwise a
// sheet is opened and showLibrary stays as it is.
void StructureEditor::toggleLibrary() {
    if (wide_) {
        state_.showLibrary = !state_.showLibrary;
        refresh();
        return;
    }
    openLibrarySheet();
}

QCoro::Task<> StructureEditor::openLibrarySheet() {
    // In a sheet: a pick closes it first, then lands in the drawing.
    QPointer<StructureEditor> self(this);
    const std::shared_ptr<QMap<QString, bool>> opened = libraryOpen_;
    // Every argument is built before the await: temporaries inside an await
    // expression are not safe with this compiler.
    AppDialogBuilder build = [opened](AppDialog* sheet) -> QWidget* {
        // A pick closes the sheet with the structure as its result, so the insertion happens after
        // the await and not while the sheet is still up.
        return new CompoundLibraryPanel(
            [sheet](const Structure& s) { sheet->close(QVariant::fromValue(s)); }, opened);
    };
    QCoro::Task<std::optional<QVariant>> sheet = showBottomSheet(std::move(build), this, 0.7);
    const std::optional<QVariant> picked = co_await std::move(sheet);
    // A sheet closed without a pick carries no Structure, and the conversion test stops it here.
    if (!self || !picked || !picked->canConvert<Structure>()) co_return;
    insert(picked->value<Structure>());
}

void StructureEditor::refresh() {
    // Whatever changed the state (a top-bar button, a key, a pick in the
    // library) changed what the canvas shows.
    canvas_->showState();
    for (int i = 0; i < toolButtons_.size(); ++i)
        static_cast<ToolButton*>(toolButtons_[i])->setActive(int(state_.tool) == i);
    topBar_->refresh();
    strip_->refresh();
    // The panel needs both a wide window and the flag. Narrowing the window therefore removes it,
    // and since the flag is kept, widening brings it back.
    const bool beside = wide_ && state_.showLibrary;
    if (beside && !libraryPanel_) {
        libraryPanel_ = new CompoundLibraryPanel([this](const Structure& s) { insert(s); },
                                                 libraryOpen_, library_);
        library_->layout()->addWidget(libraryPanel_);
    } else if (!beside && libraryPanel_) {
        // Shown again later, it starts with an empty search.
        libraryPanel_->deleteLater();
        libraryPanel_ = nullptr;
    }
    library_->setVisible(beside);
    libraryDivider_->setVisible(beside);
    hint_->setText(state_.hint);
    status_->setText(state_.status());
    const bool any = !state_.structure.isEmpty();
    if (apply_) apply_->setEnabled(any);
    if (save_) save_->setEnabled(any);
    // refresh also runs for a changed tool or hint, so the owner is told just when the revision
    // differs. The number is stored before the call, so a callback that leads back into refresh
    // does not report the same revision twice.
    if (state_.revision() != shownRevision_) {
        shownRevision_ = state_.revision();
        if (onChanged_) onChanged_(state_.structure);
    }
}

QString StructureEditor::hintText() const {
    return hint_->text();
}
QString StructureEditor::statusText() const {
    return status_->text();
}

// The limits apply to the window, not to this frame, which may fill just a part of it. A window of
// 950 by 480 is short but neither narrow nor wide: the top bar flows, the library opens in a
// sheet, the strip is 48 high and the hint is hidden.
void StructureEditor::applyWindowFlags() {
    const QSize win = window() ? window()->size() : size();
    narrow_ = win.width() < 700;
    short_ = win.height() < 500;
    const bool wide = win.width() > 1000;
    topBar_->setFlowing(win.width() >= 900);
    // refresh is needed only when the wide limit is crossed, because that decides whether the
    // library panel exists and what its button shows.
    if (wide != wide_) {
        wide_ = wide;
        refresh();
    }
    toolScroll_->setFixedWidth(narrow_ ? 68 : 84);
    // In the narrow column the buttons leave room for its scroll bar.
    for (QAbstractButton* b : toolButtons_) b->setFixedWidth(narrow_ ? 58 : 68);
    // A short window takes precedence over a narrow one, so a window that is both gets 48, the
    // smallest height, which leaves the canvas more room.
    stripScroll_->setFixedHeight(short_ ? 48 : narrow_ ? 64 : 88);
    hint_->setVisible(!short_);
    hint_->setMaxLines(narrow_ ? 4 : 0);
}

void StructureEditor::resizeEvent(QResizeEvent* e) {
    applyWindowFlags();
    QFrame::resizeEvent(e);
}

// The size is read again on showing, since the frame may have been put into another window after
// its last resize.
void StructureEditor::showEvent(QShowEvent* e) {
    applyWindowFlags();
    QFrame::showEvent(e);
}

}  // namespace zm
