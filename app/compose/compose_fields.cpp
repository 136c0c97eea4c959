// The reaction being written in the editor panel: its substance fields and
// the equation row they stand in, its conditions, the keep-coefficient pulse
// over the left side, and a field's drawing in the structure editor.

#include <QLineEdit>
#include <QPointer>
#include <QRegularExpression>
#include <QTimer>
#include <algorithm>

#include "app/compose/compose_controls.h"
#include "app/compose/compose_screen.h"
#include "app/compose/formula_controller.h"
#include "app/compose/substance_field.h"
#include "app/reaction/gross_formula.h"
#include "app/reaction/reaction_placeholders.h"
#include "app/ui/flow_layout.h"

namespace zm {

// --- the fields -------------------------------------------------------------

SubstanceField* ComposeScreen::newField(const SubFields& values) {
    // The field gets a function and not a value, so it can ask for the present sup_ after the pill
    // is toggled.
    auto* f = new SubstanceField(
        values, [this] { return sup_; }, equationBox_);
    // The handlers can outlive the field's place in the row, so they hold a guarded pointer that
    // turns null once the field is deleted.
    QPointer<SubstanceField> guard(f);
    connect(f, &SubstanceField::activated, this, [this, guard] { current_ = guard; });
    connect(f, &SubstanceField::edited, this, [this] { refreshReady(); });
    connect(f, &SubstanceField::coefTapped, this, [this] { _stopGlow(); });
    connect(f, &SubstanceField::removeRequested, this, [this, guard] {
        if (guard) removeField(guard);
    });
    connect(f, &SubstanceField::structureRequested, this, [this, guard] {
        if (guard) _editStructure(guard);
    });
    return f;
}

void ComposeScreen::replaceFields(const QList<SubFields>& left, const QList<SubFields>& right) {
    for (SubstanceField* f : left_ + right_) {
        // The old fields vanish at once, while the deletion waits for the event loop.
        f->hide();
        f->deleteLater();
    }
    left_.clear();
    right_.clear();
    current_ = nullptr;
    // Copies, because short sides are filled up with empty fields: one substance on the left and
    // three on the right give two and three fields.
    QList<SubFields> l = left, r = right;
    while (l.size() < 2) l.append(SubFields{});
    while (r.size() < 2) r.append(SubFields{});
    for (const SubFields& v : l) left_.append(newField(v));
    for (const SubFields& v : r) right_.append(newField(v));
    rebuildRow();
    // The fields are new and know nothing of a running pulse, so the glow is set on them again.
    applyGlow();
    refreshReady();
}

void ComposeScreen::addField(bool left) {
    auto& side = left ? left_ : right_;
    // An empty field cannot change whether its side holds a substance, so the ready button needs
    // no refresh here.
    side.append(newField({}));
    rebuildRow();
    applyGlow();
}

void ComposeScreen::removeField(SubstanceField* field) {
    for (auto* side : {&left_, &right_}) {
        // Each side keeps at least one field, so a request to remove the last one does nothing.
        if (side->size() <= 1 || !side->contains(field)) continue;
        side->removeOne(field);
        if (current_ == field) current_ = nullptr;
        field->hide();
        // The request comes from the field's own signal, so the field must survive until that call
        // has returned.
        field->deleteLater();
        rebuildRow();
        refreshReady();
        return;
    }
}

void ComposeScreen::rebuildRow() {
    // The row is laid out from scratch in a fixed order: left fields, their add button, the arrow,
    // right fields, their add button.
    row_->takeAll();
    auto addSide = [this](const QList<SubstanceField*>& side, QWidget* add) {
        for (int i = 0; i < side.size(); ++i) {
            // The flags depend on the neighbours, so they are set again for each field on every
            // rebuild. The second is true only while the side has more than one field, the limit
            // removeField() also keeps.
            side[i]->setPlacement(i == 0, side.size() > 1);
            row_->addWidget(side[i]);
            side[i]->show();
        }
        row_->addWidget(add);
    };
    addSide(left_, addLeft_);
    row_->addWidget(arrow_);
    addSide(right_, addRight_);
    equationBox_->updateGeometry();
}

SubstanceField* ComposeScreen::current() const {
    return current_;
}

ComposeDraft ComposeScreen::draft() const {
    // Takes a snapshot of the fields in row order with the conditions held by the screen; nothing
    // is checked or changed here.
    ComposeDraft d;
    for (SubstanceField* f : left_) d.left.append(f->fields());
    for (SubstanceField* f : right_) d.right.append(f->fields());
    d.n = n_;
    d.c = c_;
    d.tp = tp_;
    d.yt = yt_;
    d.m = m_;
    d.rv = rv_;
    d.hs = hs_;
    d.ms = ms_;
    return d;
}

void ComposeScreen::loadReaction(const Reaction& r) {
    // Fills the fields and conditions but leaves editIndex_ and editing_ alone. The callers set
    // those afterwards and refresh the ready button again, since its label depends on editIndex_.
    QList<SubFields> left = _make(r.left), right = _make(r.right);
    replaceFields(left, right);
    n_ = r.n;
    c_ = r.c;
    tp_ = r.tp;
    yt_ = r.yt;
    rv_ = r.rv;
    m_ = r.m;
    hs_ = r.hs;
    ms_ = r.ms;
    refreshArrow();
}

void ComposeScreen::setN(int n) {
    // Out-of-range counts are pulled to the nearest limit: 0 becomes 1.
    n_ = std::clamp(n, 1, kMaxUnknowns);
    refreshPills();
}

void ComposeScreen::setVideo(const QString& yt) {
    yt_ = yt;
    refreshPills();
}

void ComposeScreen::setConditions(const QString& c, const QString& tp, const QStringList& m,
                                  bool rv) {
    c_ = c;
    tp_ = tp;
    m_ = m;
    rv_ = rv;
    refreshArrow();
}

void ComposeScreen::setSets(QList<QStringList> hs, QList<QStringList> ms) {
    hs_ = std::move(hs);
    ms_ = std::move(ms);
    refreshPills();
}

void ComposeScreen::refreshReady() {
    auto holds = [](const QList<SubstanceField*>& side) {
        return std::any_of(side.begin(), side.end(), [](SubstanceField* f) {
            // A drawing counts even with an empty text; a text of spaces alone does not.
            return f->structure() || !f->textEdit()->text().trimmed().isEmpty();
        });
    };
    // editIndex_ is tested and not editing_, so a copied card also gives the editing label.
    ready_->setState(editIndex_.has_value(), holds(left_) && holds(right_));
    placeReady();
}

void ComposeScreen::refreshArrow() {
    // A temporary reaction that carries just the parts of the label, so the text comes from the
    // same arrowLabel() a Reaction uses. The pills are refreshed at the end, so callers need not
    // do it.
    Reaction r;
    r.c = c_;
    r.tp = tp_;
    r.m = m_;
    arrow_->setArrow(r.arrowLabel(), rv_);
    refreshPills();
}

// --- the keep-coefficient pulse -----------------------------------------------

void ComposeScreen::applyGlow() {
    // Only the left side pulses; the right side is switched off explicitly.
    for (SubstanceField* f : left_) f->setGlow(glow_);
    for (SubstanceField* f : right_) f->setGlow(false);
}

void ComposeScreen::_startGlow() {
    // Starting again during a pulse restarts the count, so it lasts the full glowMs_ from the
    // latest call.
    glowTimer_->stop();
    glow_ = true;
    applyGlow();
    glowTimer_->start(glowMs_);
}

void ComposeScreen::_stopGlow() {
    glowTimer_->stop();
    if (!glow_) return;
    glow_ = false;
    applyGlow();
}

// --- the structure editor -----------------------------------------------------------

QCoro::Task<> ComposeScreen::_editStructure(SubstanceField* field) {
    // The screen or the field may be deleted while the editor is open, so both are guarded and
    // tested after the wait.
    QPointer<ComposeScreen> self(this);
    QPointer<SubstanceField> f(field);
    // The editor works on its own sets. They are written back only after a result, so cancelling
    // leaves hs_ and ms_ as they were.
    auto ph = std::make_shared<PhSets>(hs_, ms_);
    const std::optional<Structure> result =
        co_await structureEditor()(this, field->structure(), ph);
    if (!self || !f || !result) co_return;
    // A kind that gets its second set: every bare token becomes the first one.
    for (const QString kind : {QStringLiteral("Hal"), QStringLiteral("Me")}) {
        const QList<QStringList>& before = kind == QLatin1String("Hal") ? hs_ : ms_;
        // Runs only when the number of sets goes from below two to two or more. The comparison
        // needs the old hs_ and ms_, which is why they are assigned after this loop.
        if (before.size() >= 2 || ph->of(kind).size() < 2) continue;
        // Matches a token without a number: "CH3Hal" becomes "CH3Hal¹", while "Hal²" stays as it
        // is.
        const QRegularExpression bare(kind + QStringLiteral("(?![¹²³])"));
        for (SubstanceField* s : left_ + right_) {
            QString text = s->textEdit()->text();
            text.replace(bare, kind + QStringLiteral("¹"));
            s->textEdit()->setText(text);
            s->textEdit()->deselect();
            // The text was replaced, so the old caret place means nothing; the next token is
            // appended at the end instead.
            s->setCaretValid(false);
            if (s->structure())
                s->setStructure(
                    std::make_shared<const Structure>(numberPlaceholder(*s->structure(), kind)));
        }
    }
    hs_ = ph->hal;
    ms_ = ph->me;
    refreshPills();
    if (result->isEmpty()) {
        // The drawing was removed: a plain input that keeps the digits.
        f->setGrossText(QString());
        f->setStructure(nullptr);
    } else {
        // Read before the text is replaced: with a drawing, the field's text keeps only the
        // coefficient.
        const QString coef = _coefOf(f->textEdit()->text());
        auto drawn = std::make_shared<const Structure>(*result);
        f->setStructure(drawn);
        f->setText(coef);
        // A typed gross formula is kept only while it agrees with the new drawing; otherwise it is
        // cleared and the user is told.
        if (f->useGross() && grossProblem(*drawn, f->grossEdit()->text())) {
            f->setGrossText(QString());
            _msg(QStringLiteral("Grafik formula o'zgargani uchun brutto formula tozalandi"));
        }
    }
    current_ = f;
    refreshReady();
}

}  // namespace zm
