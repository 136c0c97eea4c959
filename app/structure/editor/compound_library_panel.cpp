/*
 * A searchable panel that shows the compound catalogue as collapsible sections and hands the
 * chosen structure to a callback. The constructor builds a header and rows for each category once;
 * after that, filter() only shows and hides them on each change of the search text. Which sections
 * are open is kept in a map that the caller may share, under a key that filter() stores as the
 * header's object name and the click handler reads back. filter() therefore has to run before a
 * header can be clicked, which the constructor sees to at its end.
 */
#include "app/structure/editor/compound_library_panel.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "app/structure/compound_library.h"
#include "app/structure/structure_painter.h"
#include "app/theme/app_fonts.h"
#include "app/theme/zm_theme.h"
#include "app/ui/themed_icon.h"

namespace zm {

namespace {

// The small drawing of an entry: fitted with its labels into 80 x 50 and
// centred in its 86 x 54 box, so that no label is cut at the box's edge.
class LibraryPreview : public QWidget {
public:
    // fitDrawing reads structure_, not the parameter, which has been moved from by then. This
    // relies on structure_ being declared before fitted_, because members are initialized in order
    // of declaration.
    LibraryPreview(StructurePtr s, QWidget* parent)
        : QWidget(parent),
          structure_(std::move(s)),
          fitted_(fitDrawing(*structure_, QSizeF(80, 50), 16)) {
        setObjectName(QStringLiteral("lib_preview"));
        setFixedSize(86, 54);
        // Lets clicks and hovering pass through to the row underneath, which is the actual button.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        // The ink colour is looked up at each paint, so a repaint is enough to follow a palette
        // change; the fitted drawing stays as it is.
        connect(&ZmTheme::instance(), &ZmTheme::paletteChanged, this, [this] { update(); });
    }
    const FittedDrawing& fitted() const { return fitted_; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // Half of the space left over on each side: a drawing of 60 x 50 in the 86 x 54 box is
        // moved by 13 and 2.
        p.translate((width() - fitted_.size.width()) / 2, (height() - fitted_.size.height()) / 2);
        StructurePainter(structure_, fitted_.unit, QColor::fromRgba(ZmContext::zm(this).ink),
                         fitted_.font)
            .paint(p, fitted_.size);
    }

private:
    StructurePtr structure_;
    FittedDrawing fitted_;
};

// A category's header: the open or closed sign, then the whole name,
// wrapped onto a second line where the panel is too narrow for it.
class SectionHeader : public QToolButton {
public:
    explicit SectionHeader(const QString& name, QWidget* parent) : QToolButton(parent) {
        setText(name);
        setCheckable(true);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::TabFocus);
        QFont f = font();
        f.setPixelSize(14);
        f.setBold(true);
        setFont(f);
        QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        // Makes the layout ask heightForWidth(), so a header grows when its name wraps in a narrow
        // panel.
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int w) const override {
        // The icon sets the least height: a name up to 20 px high gives 20 + 12 = 32, and a
        // taller, wrapped one makes the header grow.
        return std::max(kIcon, textRect(w).height()) + 2 * kPadY;
    }
    QSize sizeHint() const override {
        const int w = std::max(width(), 200);
        return QSize(w, heightForWidth(w));
    }
    QSize minimumSizeHint() const override { return QSize(kIcon + 2 * kPadX, kIcon + 2 * kPadY); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const ZmPalette& pal = ZmContext::zm(this);
        // The base class's painting is replaced altogether, so hover and keyboard focus have to be
        // shown here.
        if (underMouse() || hasFocus()) {
            p.setPen(Qt::NoPen);
            p.setBrush(withOpacity(pal.accent, 0.08));
            p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 8, 8);
        }
        const int top = (height() - kIcon) / 2;
        icon().paint(&p, QRect(kPadX, top, kIcon, kIcon));
        p.setFont(font());
        p.setPen(QColor::fromRgba(pal.ink));
        // textRect puts the name at the top; the shift centres it vertically, level with the icon.
        const QRect box =
            textRect(width()).translated(0, (height() - textRect(width()).height()) / 2);
        p.drawText(box, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap, text());
    }
    void enterEvent(QEnterEvent* e) override {
        QToolButton::enterEvent(e);
        // The highlight depends on underMouse(), so entering and leaving must each ask for a
        // repaint.
        update();
    }
    void leaveEvent(QEvent* e) override {
        QToolButton::leaveEvent(e);
        update();
    }

private:
    static constexpr int kIcon = 20;
    static constexpr int kPadX = 6;
    static constexpr int kPadY = 6;
    static constexpr int kGap = 6;
    // Where the name goes in a header of width w: after the sign, as many
    // lines as it needs.
    QRect textRect(int w) const {
        const int left = kPadX + kIcon + kGap;
        // For a width of 200 the name starts at 6 + 20 + 6 = 32 and gets 200 - 32 - 6 = 162 px.
        // The floor of 40 keeps the wrapping width positive in a very narrow header.
        const int textWidth = std::max(40, w - left - kPadX);
        // The height of 10000 is just room to wrap into; only the height the text takes up is
        // used. The wrap flag and font must match those in paintEvent, or the reserved height
        // would not fit the drawn lines.
        const QRect needed = QFontMetrics(font()).boundingRect(
            QRect(0, 0, textWidth, 10000), Qt::AlignLeft | Qt::TextWordWrap, text());
        return QRect(left, 0, textWidth, needed.height());
    }
};

// One entry: the drawing in an 86 x 54 box, then the name.
class EntryRow : public QAbstractButton {
public:
    EntryRow(const QString& name, const StructurePtr& s, QWidget* parent)
        : QAbstractButton(parent) {
        // The name is shown by the label below, not by the button, whose paintEvent draws only the
        // highlight; this sets what text() returns.
        setText(name);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::TabFocus);
        setObjectName(QStringLiteral("lib_item_") + name);
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(8, 4, 8, 4);
        row->setSpacing(8);
        auto* box = new LibraryPreview(s, this);
        auto* label = new QLabel(name, this);
        // Shows a name exactly as written, even if it contains characters that would pass for
        // markup.
        label->setTextFormat(Qt::PlainText);
        label->setWordWrap(true);
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        QFont f = label->font();
        f.setPixelSize(13);
        label->setFont(f);
        row->addWidget(box);
        row->addWidget(label, 1);
    }
    QSize sizeHint() const override { return layout()->sizeHint(); }

protected:
    void paintEvent(QPaintEvent*) override {
        if (!underMouse() && !hasFocus()) return;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(withOpacity(ZmContext::zm(this).accent, 0.08));
        p.drawRoundedRect(QRectF(rect()).adjusted(2, 1, -2, -1), 10, 10);
    }
    void enterEvent(QEnterEvent* e) override {
        QAbstractButton::enterEvent(e);
        update();
    }
    void leaveEvent(QEvent* e) override {
        QAbstractButton::leaveEvent(e);
        update();
    }
};

}  // namespace

CompoundLibraryPanel::CompoundLibraryPanel(std::function<void(const Structure&)> onPick,
                                           std::shared_ptr<QMap<QString, bool>> opened,
                                           QWidget* parent)
    : QWidget(parent), onPick_(std::move(onPick)), opened_(std::move(opened)) {
    setObjectName(QStringLiteral("compound_library"));
    // Without a map from the caller, the open states last only as long as this panel.
    if (!opened_) opened_ = std::make_shared<QMap<QString, bool>>();
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(10, 10, 10, 6);
    col->setSpacing(8);
    search_ = new QLineEdit(this);
    search_->setObjectName(QStringLiteral("lib_search"));
    search_->setProperty("zmRole", "search");
    search_->setPlaceholderText(QStringLiteral("Tayyor birikma qidirish"));
    search_->addAction(
        zmIcon(QStringLiteral("search"), QColor::fromRgba(ZmContext::zm(this).inkSoft), 18),
        QLineEdit::LeadingPosition);
    col->addWidget(search_);

    auto* list = new QWidget;
    list->setObjectName(QStringLiteral("lib_list"));
    list->setStyleSheet(QStringLiteral("#lib_list { background: transparent; }"));
    auto* sections = new QVBoxLayout(list);
    sections->setContentsMargins(0, 0, 0, 0);
    sections->setSpacing(2);
    for (const LibCategory& cat : kLibrary()) {
        Section sec;
        sec.name = cat.name;
        sec.header = new SectionHeader(cat.name, list);
        sec.rows = new QWidget(list);
        auto* rows = new QVBoxLayout(sec.rows);
        rows->setContentsMargins(0, 0, 0, 4);
        rows->setSpacing(0);
        // Each entry is built once per panel; the filter only hides rows.
        for (const LibItem& item : cat.items) {
            // The preview and the click handler share this one structure, which lives as long as
            // either of them holds it.
            const auto s = std::make_shared<const Structure>(item.build());
            auto* row = new EntryRow(item.name, s, sec.rows);
            connect(row, &QAbstractButton::clicked, this, [this, s] {
                // Calling an empty std::function would throw, so a panel made without a callback
                // ignores clicks.
                if (onPick_) onPick_(*s);
            });
            rows->addWidget(row);
            // Names are stored in lower case because filter() lowers the search text too, which
            // makes the search ignore case.
            sec.entries << qMakePair(item.name.toLower(), static_cast<QWidget*>(row));
        }
        sections->addWidget(sec.header);
        sections->addWidget(sec.rows);
        sections_ << sec;
    }
    // Takes up the spare height, so closed sections stay together at the top.
    sections->addStretch();
    for (int i = 0; i < sections_.size(); ++i) {
        // A checkable button toggles before it emits clicked, so `on` is already the new state.
        // The section is captured by index, which stays valid wherever the list keeps its
        // elements.
        connect(sections_[i].header, &QToolButton::clicked, this, [this, i](bool on) {
            (*opened_)[sections_[i].header->objectName()] = on;
            setOpen(sections_[i], on);
        });
    }
    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    // The list follows the panel's width, so long names wrap instead of needing a horizontal
    // scroll bar.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    list->setAutoFillBackground(false);
    scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    // Done after the layout is in place, as QScrollArea requires; it also takes ownership of the
    // list, which was made without a parent.
    scroll->setWidget(list);
    col->addWidget(scroll, 1);
    connect(search_, &QLineEdit::textChanged, this, &CompoundLibraryPanel::filter);
    filter();
}

void CompoundLibraryPanel::setOpen(Section& sec, bool open) {
    // setChecked does not emit clicked, so opening or closing a section from filter() never
    // overwrites the user's choice in the map.
    sec.header->setChecked(open);
    setThemedIcon(sec.header, open ? QStringLiteral("expand_less") : QStringLiteral("expand_more"),
                  20, QColor::fromRgba(ZmContext::zm(this).inkSoft));
    sec.rows->setVisible(open);
}

void CompoundLibraryPanel::filter() {
    const QString q = search_->text().trimmed().toLower();
    // Browsing and searching remember their open sections separately. The key does not contain the
    // search text, so a section closed during one search stays closed in the next, while the
    // choice made when browsing is untouched.
    const QString mode = q.isEmpty() ? QStringLiteral("_true") : QStringLiteral("_false");
    for (Section& sec : sections_) {
        int shown = 0;
        for (const auto& [name, row] : sec.entries) {
            const bool match = q.isEmpty() || name.contains(q);
            row->setVisible(match);
            shown += match;
        }
        const QString key = QStringLiteral("lib_") + sec.name + mode;
        sec.header->setObjectName(key);
        sec.header->setVisible(shown > 0);
        // Used until the user has clicked the header in this mode: when browsing, only a category
        // whose name starts this way is open; when searching, each one with a match is, so that
        // results show at once.
        const bool fallback = q.isEmpty() ? sec.name.startsWith(QStringLiteral("Benzol va")) : true;
        // A section without matches is closed and its header hidden, but its remembered state
        // stays in the map for when it has matches again.
        setOpen(sec, shown > 0 && opened_->value(key, fallback));
    }
}

}  // namespace zm
