#include "app/structure/editor/compound_library_panel.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/structure/compound_library.h"
#include "app/structure/structure_painter.h"
#include "app/structure/structure_view.h"
#include "app/theme/app_fonts.h"
#include "app/theme/zm_theme.h"
#include "app/ui/themed_icon.h"

namespace zm {

namespace {

// One entry: the drawing in an 86 x 54 box, then the name.
class EntryRow : public QAbstractButton {
public:
    EntryRow(const QString& name, const StructurePtr& s, QWidget* parent)
        : QAbstractButton(parent) {
        setText(name);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::TabFocus);
        setObjectName(QStringLiteral("lib_item_") + name);
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(8, 4, 8, 4);
        row->setSpacing(8);
        auto* box = new QWidget(this);
        box->setFixedSize(86, 54);
        box->setAttribute(Qt::WA_TransparentForMouseEvents);
        const double unit = fitUnit(*s, QSizeF(80, 50), 16);
        auto* view = new StructureView(s, unit, QColor::fromRgba(ZmContext::zm(this).ink), box);
        view->move((86 - view->sizeHint().width()) / 2, (54 - view->sizeHint().height()) / 2);
        connect(&ZmTheme::instance(), &ZmTheme::paletteChanged, view,
                [view] { view->setColor(QColor::fromRgba(ZmContext::zm(view).ink)); });
        auto* label = new QLabel(name, this);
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
        sec.header = new QToolButton(list);
        sec.header->setText(cat.name);
        sec.header->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        sec.header->setAutoRaise(true);
        sec.header->setCheckable(true);
        sec.header->setCursor(Qt::PointingHandCursor);
        sec.header->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        QFont hf = sec.header->font();
        hf.setPixelSize(14);
        hf.setBold(true);
        sec.header->setFont(hf);
        sec.rows = new QWidget(list);
        auto* rows = new QVBoxLayout(sec.rows);
        rows->setContentsMargins(0, 0, 0, 4);
        rows->setSpacing(0);
        // Each entry is built once per panel; the filter only hides rows.
        for (const LibItem& item : cat.items) {
            const auto s = std::make_shared<const Structure>(item.build());
            auto* row = new EntryRow(item.name, s, sec.rows);
            connect(row, &QAbstractButton::clicked, this, [this, s] {
                if (onPick_) onPick_(*s);
            });
            rows->addWidget(row);
            sec.entries << qMakePair(item.name.toLower(), static_cast<QWidget*>(row));
        }
        sections->addWidget(sec.header);
        sections->addWidget(sec.rows);
        sections_ << sec;
    }
    sections->addStretch();
    for (int i = 0; i < sections_.size(); ++i) {
        connect(sections_[i].header, &QToolButton::clicked, this, [this, i](bool on) {
            (*opened_)[sections_[i].header->objectName()] = on;
            setOpen(sections_[i], on);
        });
    }
    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    list->setAutoFillBackground(false);
    scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    scroll->setWidget(list);
    col->addWidget(scroll, 1);
    connect(search_, &QLineEdit::textChanged, this, &CompoundLibraryPanel::filter);
    filter();
}

void CompoundLibraryPanel::setOpen(Section& sec, bool open) {
    sec.header->setChecked(open);
    sec.header->setIcon(zmIcon(open ? QStringLiteral("expand_less") : QStringLiteral("expand_more"),
                               QColor::fromRgba(ZmContext::zm(this).inkSoft), 20));
    sec.rows->setVisible(open);
}

void CompoundLibraryPanel::filter() {
    const QString q = search_->text().trimmed().toLower();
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
        const bool fallback = q.isEmpty() ? sec.name.startsWith(QStringLiteral("Benzol va")) : true;
        setOpen(sec, shown > 0 && opened_->value(key, fallback));
    }
}

}  // namespace zm
