// The pill row of the compose screen: superscript typing, the Hal/Me
// placeholders with their element sets, the number of unknowns,
// reversibility and the conditions written over the arrow. No pill takes
// the keyboard focus, so the caret stays in the substance field.

#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>

#include "app/compose/compose_screen.h"
#include "app/compose/condition_dialogs.h"
#include "app/compose/condition_rules.h"
#include "app/compose/formula_controller.h"
#include "app/compose/marks_dialog.h"
#include "app/compose/substance_field.h"
#include "app/reaction/reaction_placeholders.h"
#include "app/theme/zm_theme.h"
#include "app/ui/anchored_popup.h"
#include "app/ui/flow_layout.h"
#include "app/widgets/pill_button.h"

namespace zm {

namespace {

QString kindLabel(const QString& kind) {
    // Any kind other than "Hal" is taken as the metal one; the same two-way choice picks between
    // hs_ and ms_ throughout.
    return kind == QLatin1String("Hal") ? QStringLiteral("Galogen") : QStringLiteral("Metall");
}

// "Hal: F, Cl" or, among several sets, "Hal²: F, Cl".
QString setText(const QString& kind, int index, int count, const QStringList& symbols) {
    return placeholderText(kind, index, count > 1) + QStringLiteral(": ") +
           symbols.join(QStringLiteral(", "));
}

}  // namespace

void ComposeScreen::buildPills() {
    // Each pill is stored under its role, and refreshPills() finds it again by that string. A role
    // renamed here must be renamed there too.
    auto pill = [this](const QString& role, const QString& glyph, const QString& tip,
                       std::function<void()> tap, const QString& key = {}) {
        auto* p = new PillButton(false, glyph, QString(), std::move(tap), pills_);
        p->setToolTip(tip);
        p->setFocusPolicy(Qt::NoFocus);
        if (!key.isEmpty()) p->setObjectName(key);
        pillOf_.insert(role, p);
        pillsFlow_->addWidget(p);
        return p;
    };
    pill(
        QStringLiteral("sup"), QStringLiteral("x²"),
        QStringLiteral("Yuqori indeks (zaryad, daraja): yoqilganda raqam va +/- yuqoriga chiqadi"),
        [this] {
            // The fields ask for sup_ themselves through the function given in newField(), so
            // nothing has to be passed on to them.
            sup_ = !sup_;
            refreshPills();
            // current_ gets the focus only if it still stands in one of the two rows.
            if (current_ && (left_.contains(current_) || right_.contains(current_)))
                current_->textEdit()->setFocus();
        },
        QStringLiteral("sup_btn"));
    for (const QString kind : {QStringLiteral("Hal"), QStringLiteral("Me")}) {
        pill(
            kind, kind,
            kind == QLatin1String("Hal")
                ? QStringLiteral("Galogen belgisi (Hal): kamida 2 ta galogen tanlanadi, "
                                 "generatsiyada tizim o'zi tanlaydi")
                : QStringLiteral("Metall belgisi (Me): kamida 2 ta metall tanlanadi, "
                                 "generatsiyada tizim o'zi tanlaydi"),
            [this, kind] { _phTap(kind); }, kind + QStringLiteral("_btn"))
            ->setLabel(kindLabel(kind));
        // A holder for the set chips right after the kind's pill. refreshChips() fills it and
        // hides it while the kind has no sets.
        auto* chips = new QWidget(pills_);
        chips->setObjectName(kind + QStringLiteral("_chips"));
        chips->setFocusPolicy(Qt::NoFocus);
        // The layout installs itself on its parent, so the result need not be kept; refreshChips()
        // gets it back through layout() and casts it to FlowLayout, so the type must stay the
        // same.
        new FlowLayout(chips, 6, 6);
        chipsOf_.insert(kind, chips);
        pillsFlow_->addWidget(chips);
    }
    pill(
        QStringLiteral("n"), QStringLiteral("A"),
        QStringLiteral("Bosganda 1, 2, 3, 4 ta bo'lib almashadi (A, A-B, A-C, A-D)"),
        [this] {
            n_ = nextUnknownCount(n_);
            refreshPills();
        },
        QStringLiteral("unknowns_btn"));
    pill(
        QStringLiteral("rv"), QStringLiteral("⇌"),
        QStringLiteral("Qaytar zelmoran: \"=\" o'rniga ikki yo'nalishli strelka (⇌)"),
        [this] {
            // The arrow shows the change as well, and refreshArrow() refreshes the pills at its
            // end.
            rv_ = !rv_;
            refreshArrow();
        },
        QStringLiteral("reversible_btn"))
        ->setLabel(QStringLiteral("Qaytar zelmoran"));
    pill(
        QStringLiteral("c"), QStringLiteral("⚗"),
        QStringLiteral("Katalizator: \"=\" strelkaga almashadi, formulasi strelka tepasida"),
        [this] { _editCatalyst(); }, QStringLiteral("catalyst_btn"));
    pill(
        QStringLiteral("tp"), QStringLiteral("t°"),
        QStringLiteral("Harorat (°C): strelka tepasida ko'rinadi"), [this] { _editTemp(); },
        QStringLiteral("temp_btn"));
    pill(
        QStringLiteral("m"), QStringLiteral("hν"),
        QStringLiteral("Sharoit belgilari: yorug'lik (hν), qizdirish (Δ), muhit ([H⁺], [OH⁻]), "
                       "bosim, elektroliz va boshqalar"),
        [this] { _editMarks(); }, QStringLiteral("marks_btn"));
    pill(
        QStringLiteral("yt"), QStringLiteral("▶"),
        QStringLiteral("Shu zelmoranning YouTube'dagi videosi havolasi"),
        [this] { _editYoutube(); }, QStringLiteral("youtube_btn"));
    // The pills were made without their state, so it is written in once here.
    refreshPills();
}

void ComposeScreen::refreshPills() {
    // The setters may be called before the pills are built. Without this test the lookups below
    // would give null pointers.
    if (pillOf_.isEmpty()) return;
    pillOf_["sup"]->setActive(sup_);
    pillOf_["Hal"]->setActive(!hs_.isEmpty());
    pillOf_["Me"]->setActive(!ms_.isEmpty());
    PillButton* n = pillOf_["n"];
    n->setIcon(unknownGlyph(n_));
    n->setLabel(QStringLiteral("Noma'lum ") + QString::number(n_) + QStringLiteral(" ta"));
    // One unknown is the plain state; the pill lights up from two on.
    n->setActive(n_ > 1);
    pillOf_["rv"]->setActive(rv_);
    PillButton* c = pillOf_["c"];
    c->setActive(!c_.isEmpty());
    c->setLabel(c_.isEmpty() ? QStringLiteral("Katalizator")
                             : QStringLiteral("Katalizator: ") + c_);
    PillButton* tp = pillOf_["tp"];
    tp->setActive(!tp_.isEmpty());
    tp->setLabel(tp_.isEmpty() ? QStringLiteral("Harorat")
                               : QStringLiteral("Harorat: ") + tp_ + QStringLiteral(" °C"));
    PillButton* m = pillOf_["m"];
    m->setActive(!m_.isEmpty());
    m->setLabel(marksLabel(m_));
    PillButton* yt = pillOf_["yt"];
    yt->setActive(!yt_.isEmpty());
    yt->setLabel(yt_.isEmpty() ? QStringLiteral("YouTube havola")
                               : QStringLiteral("YouTube: ulangan"));
    refreshChips(QStringLiteral("Hal"));
    refreshChips(QStringLiteral("Me"));
    // New labels change the pills' widths, so the flow has to work out its lines again.
    pillsFlow_->invalidate();
}

void ComposeScreen::refreshChips(const QString& kind) {
    QWidget* chips = chipsOf_.value(kind);
    if (!chips) return;
    const QList<QStringList>& sets = kind == QLatin1String("Hal") ? hs_ : ms_;
    // Only when the sets changed: the chips are few, but a tap must not lose them.
    const QVariant shown = chips->property("zmSets");
    QStringList key;
    for (const QStringList& s : sets) key.append(s.join(QLatin1Char(',')));
    // On the first call nothing is stored yet, and an invalid value also reads as an empty list.
    // Without isValid() a kind with no sets would return here and its holder would never be
    // hidden.
    if (shown.isValid() && shown.toStringList() == key) return;
    chips->setProperty("zmSets", key);
    auto* flow = static_cast<FlowLayout*>(chips->layout());
    // Emptying the layout leaves the buttons as children of the holder, so they are removed
    // separately below.
    flow->takeAll();
    for (QWidget* w : chips->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        // Hidden at once so that old and new chips are not seen together; the deletion waits for
        // the event loop.
        w->hide();
        w->deleteLater();
    }
    chips->setVisible(!sets.isEmpty());
    auto chip = [&](const QString& text, const QString& objectName) {
        auto* b = new QPushButton(text, chips);
        b->setObjectName(objectName);
        setZmVariant(b, ZmVariant::chip);
        b->setFocusPolicy(Qt::NoFocus);
        b->setCursor(Qt::PointingHandCursor);
        b->setStyleSheet(QStringLiteral("font-weight: 700;"));
        flow->addWidget(b);
        // A child added to a parent that is already visible stays hidden until it is shown
        // explicitly.
        b->show();
        return b;
    };
    for (int i = 0; i < sets.size(); ++i) {
        QPushButton* b = chip(setText(kind, i, int(sets.size()), sets[i]),
                              kind + QStringLiteral("_chip_") + QString::number(i));
        // The index is fixed when the chip is made. That holds because a change in the sets
        // rebuilds the chips, and editing a set keeps its index.
        connect(b, &QPushButton::clicked, this, [this, kind, i] { _phDialog(kind, i); });
    }
    // At most three sets per kind, matching the marks ¹, ² and ³ that the token patterns know. No
    // index is passed, which tells _phDialog() to add a set.
    if (sets.size() < 3) {
        QPushButton* add = chip(QStringLiteral("+"), kind + QStringLiteral("_add"));
        add->setToolTip(kind == QLatin1String("Hal") ? QStringLiteral("Yangi galogen to‘plami")
                                                     : QStringLiteral("Yangi metall to‘plami"));
        connect(add, &QPushButton::clicked, this, [this, kind] { _phDialog(kind); });
    }
}

// --- the condition dialogs -------------------------------------------------------------

QCoro::Task<> ComposeScreen::_editYoutube() {
    // The four condition dialogs work alike: the screen may be gone after the wait, no value means
    // nothing changes, and an empty value is stored and turns the pill off.
    QPointer<ComposeScreen> self(this);
    const std::optional<QString> v = co_await showYoutubeDialog(this, yt_);
    if (!self || !v) co_return;
    self->yt_ = *v;
    // The link does not appear over the arrow, so refreshing the pills is enough.
    self->refreshPills();
}

QCoro::Task<> ComposeScreen::_editTemp() {
    QPointer<ComposeScreen> self(this);
    const std::optional<QString> v = co_await showTempDialog(this, tp_);
    if (!self || !v) co_return;
    self->tp_ = *v;
    // The temperature is part of the arrow's label, so the arrow is refreshed and the pills with
    // it.
    self->refreshArrow();
}

QCoro::Task<> ComposeScreen::_editCatalyst() {
    QPointer<ComposeScreen> self(this);
    const std::optional<QString> v = co_await showCatalystDialog(this, c_);
    if (!self || !v) co_return;
    self->c_ = *v;
    // The catalyst is written over the arrow, so this goes through refreshArrow() too.
    self->refreshArrow();
}

QCoro::Task<> ComposeScreen::_editMarks() {
    QPointer<ComposeScreen> self(this);
    const std::optional<QStringList> v = co_await showMarksDialog(this, m_);
    if (!self || !v) co_return;
    self->m_ = *v;
    // The marks belong to the arrow's label as well; their pill is updated in the same call.
    self->refreshArrow();
}

// --- placeholders --------------------------------------------------------------------------

void ComposeScreen::_phTap(const QString& kind) {
    const QList<QStringList>& sets = kind == QLatin1String("Hal") ? hs_ : ms_;
    const int n = int(sets.size());
    // A token needs a set to stand for, so the first tap opens the picker, which inserts the token
    // itself once a set is chosen.
    if (n == 0) {
        _phDialog(kind);
        return;
    }
    // With a single set the token needs no number: the bare "Hal" or "Me" can only mean that set.
    if (n == 1) {
        _insertToken(kind);
        return;
    }
    // Several sets: the teacher picks which one the token stands for.
    QList<AnchoredPopup::Item> items;
    // Each item's value is the index of its set; -1 marks the entry for a new set, offered while
    // there are fewer than three.
    for (int i = 0; i < n; ++i) items.append({setText(kind, i, n, sets[i]), i});
    if (n < 3)
        items.append({kind == QLatin1String("Hal") ? QStringLiteral("+ Yangi galogen")
                                                   : QStringLiteral("+ Yangi metall"),
                      -1});
    // The popup answers later, when the screen may already be gone.
    QPointer<ComposeScreen> self(this);
    AnchoredPopup::showItems(pillOf_.value(kind), items, [self, kind](int value) {
        if (!self) return;
        if (value < 0) {
            self->_phDialog(kind);
            return;
        }
        // Several sets exist here, so the token is always numbered: value 1 for "Hal" gives
        // "Hal²".
        self->_insertToken(placeholderText(kind, value, true));
    });
}

void ComposeScreen::_insertToken(const QString& token) {
    // The target is chosen in three steps: the current field if it stands in the row and has no
    // drawing, then the first left field without a drawing, then the first left field even with
    // one. With no left field and no usable current one, nothing is inserted.
    SubstanceField* target = nullptr;
    if (current_ && (left_.contains(current_) || right_.contains(current_)) &&
        !current_->structure())
        target = current_;
    if (!target)
        for (SubstanceField* f : left_)
            if (!f->structure()) {
                target = f;
                break;
            }
    if (!target && !left_.isEmpty()) target = left_.first();
    if (!target) return;
    FormulaController* edit = target->textEdit();
    // insert() puts the token at the caret and replaces a selection. Without a valid caret the
    // token goes to the end, so it cannot land in the middle of a formula.
    if (target->caretValid()) {
        edit->insert(token);
    } else {
        edit->setText(edit->text() + token);
        edit->setCursorPosition(int(edit->text().size()));
    }
    current_ = target;
    edit->setFocus();
    // From now on the caret counts as valid, so another token tapped next follows this one.
    target->setCaretValid(true);
    refreshReady();
}

// Asks for the elements of one set. With an index it edits that set; without one it adds a set and
// types its token. The arguments are taken by value because the coroutine goes on after the caller
// has returned.
QCoro::Task<> ComposeScreen::_phDialog(QString kind, std::optional<int> edit) {
    QPointer<ComposeScreen> self(this);
    const QList<QStringList>& before = kind == QLatin1String("Hal") ? hs_ : ms_;
    // An index past the end starts with an empty choice instead of reading outside the list.
    const QStringList initial = edit && *edit < before.size() ? before[*edit] : QStringList{};
    const std::optional<QStringList> chosen = co_await elementPicker()(this, kind, initial);
    if (!self || !chosen) co_return;
    // The list is taken anew through self after the wait, once it is known that the screen still
    // exists.
    QList<QStringList>& sets = kind == QLatin1String("Hal") ? self->hs_ : self->ms_;
    // The sets may have been replaced while the picker was open, for instance by loading another
    // reaction, so the index is tested against the present size before the write.
    if (edit) {
        // The set keeps its index: the tokens that point to it stay valid.
        if (*edit < sets.size()) sets[*edit] = *chosen;
        self->refreshPills();
        co_return;
    }
    sets.append(*chosen);
    const int index = int(sets.size()) - 1;
    // Needed only on the step from one set to two. With one set bare tokens are right, and at the
    // third the earlier ones already carry their numbers.
    if (sets.size() == 2) {
        // The bare tokens typed so far stand for the first set.
        const QRegularExpression bare(kind + QStringLiteral("(?![¹²³])"));
        for (SubstanceField* f : self->left_ + self->right_) {
            QString text = f->textEdit()->text();
            text.replace(bare, kind + QStringLiteral("¹"));
            f->textEdit()->setText(text);
            f->textEdit()->deselect();
            // setText() has moved the cursor, so the token inserted below is appended to its field
            // and not put at a stale place.
            f->setCaretValid(false);
        }
    }
    self->refreshPills();
    // The first set gives the bare token and later ones a number: index 0 inserts "Hal", index 1
    // "Hal²".
    self->_insertToken(placeholderText(kind, index, index > 0));
}

}  // namespace zm
