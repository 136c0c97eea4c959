/*
 * Draws one compose card as an equation above a line of unknowns and a row of icon buttons. The
 * constructor builds the frame, the label and the buttons once; the equation arrives with the
 * first present(), so equation() is null until then. A later present() builds the equation anew
 * only when the reaction, the unknowns or the search mode differ from those last shown, and
 * otherwise just passes on the hits. Buttons and taps change nothing here: they emit signals, and
 * the owner acts on them.
 */
#include "app/compose/compose_card_view.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/theme/zm_text_styles.h"
#include "app/theme/zm_theme.h"
#include "app/ui/themed_icon.h"
#include "app/ui/zm_card.h"
#include "app/widgets/equation_text.h"

namespace zm {

ComposeCardView::ComposeCardView(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("compose_card"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 10);
    card_ = new ZmCard(this);
    card_->setPadding(QMargins(14, 12, 14, 8));
    card_->setRadius(16);
    auto* content = new QWidget;
    column_ = new QVBoxLayout(content);
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(6);
    unknowns_ = new QLabel(content);
    unknowns_->setObjectName(QStringLiteral("card_unknowns"));
    unknowns_->setTextFormat(Qt::PlainText);
    unknowns_->setFont(baseFont(16, 700));
    column_->addWidget(unknowns_);
    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(2);
    // Joins a click straight to one of the view's own signals. The signals carry no position,
    // because the view does not know where its card stands. The button is returned so that the
    // caller can name or keep it.
    auto add = [&](const QString& icon, const QString& tip, void (ComposeCardView::*signal)()) {
        auto* b = new QToolButton(content);
        b->setToolTip(tip);
        b->setAutoRaise(true);
        b->setCursor(Qt::PointingHandCursor);
        setThemedIcon(b, icon, 20, inkSoftColour());
        connect(b, &QToolButton::clicked, this, signal);
        buttons->addWidget(b);
        return b;
    };
    add(QStringLiteral("edit"), QStringLiteral("Tahrirlash (kartochkaga bossangiz ham bo'ladi)"),
        &ComposeCardView::editRequested)
        ->setObjectName(QStringLiteral("edit_card"));
    copy_ = add(QStringLiteral("content_copy"),
                QStringLiteral("Nusxalash: shunday zelmoranni yozish oynasiga tayyorlab beradi"),
                &ComposeCardView::copyRequested);
    shuffle_ = add(QStringLiteral("shuffle"),
                   QStringLiteral("Noma'lumni aralashtirish: boshqa modda noma'lum bo'lib "
                                  "ko'rinadi (generatsiyada qaysi modda noma'lum bo'la olishini "
                                  "oldindan ko'ring)"),
                   &ComposeCardView::shuffleRequested);
    add(QStringLiteral("delete"), QStringLiteral("O'chirish"), &ComposeCardView::removeRequested)
        ->setObjectName(QStringLiteral("delete_card"));
    buttons->addStretch(1);
    column_->addLayout(buttons);
    card_->setChild(content);
    card_->setOnTap([this] { emit editRequested(); });
    outer->addWidget(card_);
    // The style sheet holds a fixed colour, so it has to be written again whenever the palette
    // changes.
    auto recolour = [this] {
        unknowns_->setStyleSheet(
            QStringLiteral("color: %1;").arg(QColor::fromRgba(ZmContext::zm(this).warm).name()));
    };
    recolour();
    connect(&ZmTheme::instance(), &ZmTheme::paletteChanged, this, recolour);
}

QString ComposeCardView::unknownLine() const {
    // isVisibleTo() asks about the label relative to this view, so the answer is right even while
    // the screen itself is not shown.
    return unknowns_->isVisibleTo(this) ? unknowns_->text() : QString();
}

int ComposeCardView::heightForWidth(int width) const {
    // Heights are kept per width. present() clears them when it builds a new equation, since the
    // old numbers would no longer fit.
    if (auto it = heights_.constFind(width); it != heights_.constEnd()) return *it;
    const int h = QWidget::heightForWidth(width);
    heights_.insert(width, h);
    return h;
}

void ComposeCardView::present(const ComposeCard& card, int position, std::vector<TextHit> hits,
                              int curHit, bool searching) {
    // The names follow the position, not the card: the view stays with its card while the card
    // moves in the list.
    copy_->setObjectName(QStringLiteral("copy_card_") + QString::number(position));
    shuffle_->setObjectName(QStringLiteral("shuffle_card_") + QString::number(position));
    card_->setHighlight(curHit >= 0);
    const bool rebuild = !equation_ || card.reaction != shownReaction_ ||
                         card.unknowns != shownUnknowns_ || searching != shownSearching_;
    if (rebuild) {
        EquationTextOptions options;
        options.boldLocked = false;
        options.size = 18;
        // While searching no unknowns are passed, so the hits are marked on the plain equation.
        if (!searching) options.unknown = card.unknowns;
        options.hits = std::move(hits);
        options.curHit = curHit;
        auto* eq = equationText(card.reaction ? card.reaction : makeReaction(Reaction{}),
                                std::move(options), card_->child());
        eq->setObjectName(QStringLiteral("card_equation"));
        if (equation_) {
            column_->replaceWidget(equation_, eq);
            delete equation_;
        } else {
            // The first equation goes to index 0, above the unknowns line the constructor has
            // already added.
            column_->insertWidget(0, eq);
        }
        equation_ = eq;
        shownReaction_ = card.reaction;
        shownUnknowns_ = card.unknowns;
        shownSearching_ = searching;
        heights_.clear();
        QStringList letters;
        // Two unknowns give "A = ?   B = ?"; the letter follows the index in the list, not the
        // value stored there.
        for (int i = 0; i < card.unknowns.size(); ++i)
            letters.append(QString(QChar(u'A' + i)) + QStringLiteral(" = ?"));
        unknowns_->setText(letters.join(QStringLiteral("   ")));
        unknowns_->setVisible(!searching && !letters.isEmpty());
    } else {
        equation_->setHits(std::move(hits), curHit);
    }
}

}  // namespace zm
