#pragma once
// One substance of the reaction being written: a formula typed as text, or a
// drawn structure beside a coefficient input (and, on request, a typed gross
// formula in place of the drawing). Round badges on its top edge keep the
// coefficient, lock the substance, switch to the gross formula and open the
// structure editor; the keep-coefficient badge can pulse to draw the eye.
// The field carries the "+" before it and its close button, so that the
// equation row only re-orders fields and never re-creates them: the text
// input keeps its focus, caret, undo history and composition.

#include <QAbstractButton>
#include <QPointer>
#include <QVariantAnimation>
#include <QWidget>
#include <functional>

#include "app/compose/compose_rules.h"

class QLabel;
class QToolButton;

namespace zm {

class FormulaController;
class StructureView;

// A round or rounded badge with an on and an off look; never takes focus.
class SubBadge : public QAbstractButton {
    Q_OBJECT
public:
    enum class Kind { Coef, Lock, Gross, Structure };
    SubBadge(Kind kind, QWidget* parent = nullptr);
    void setOn(bool on);
    bool on() const { return on_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    void refreshTip();
    Kind kind_;
    bool on_ = false;
};

// The pulse around the keep-coefficient badge: a glow that breathes in the
// accent, the badge growing with it. Under reduced motion it shows steady.
class GlowPulse : public QWidget {
    Q_OBJECT
public:
    static constexpr int kMargin = 10;
    static constexpr int kHalfPeriodMs = 650;
    GlowPulse(SubBadge* child, QWidget* parent = nullptr);
    void setOn(bool on);
    bool on() const { return on_; }
    bool running() const { return anim_.state() == QAbstractAnimation::Running; }
    // The eased pulse value 0..1 drawn at this moment.
    double value() const { return t_; }
    SubBadge* badge() const { return child_; }

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;

private:
    void place();
    SubBadge* child_;
    bool on_ = false;
    double t_ = 0;
    QVariantAnimation anim_;
};

class SubstanceField : public QWidget {
    Q_OBJECT
public:
    SubstanceField(const SubFields& initial, std::function<bool()> superscript,
                   QWidget* parent = nullptr);

    // The plain values the field holds now.
    SubFields fields() const;
    FormulaController* textEdit() const { return text_; }
    FormulaController* grossEdit() const { return gross_; }
    const StructurePtr& structure() const { return structure_; }
    bool locked() const { return locked_; }
    bool keepCoef() const { return keepCoef_; }
    bool useGross() const { return useGross_; }

    // A new drawing (none: back to a plain formula input holding the text).
    void setStructure(StructurePtr structure);
    void setText(const QString& text);
    void setGrossText(const QString& text);
    void setUseGross(bool on);
    // The "+" before the field, and the close button after it.
    void setPlacement(bool first, bool removable);
    // The pulse of the keep-coefficient badge (shown only while it is off).
    void setGlow(bool on);
    // Whether the text input's caret marks a place the teacher chose: not
    // before the field was first focused, nor after its text was renumbered.
    bool caretValid() const { return caretValid_; }
    void setCaretValid(bool valid) { caretValid_ = valid; }

    SubBadge* coefBadge() const { return coef_; }
    SubBadge* lockBadge() const { return lock_; }
    SubBadge* grossBadge() const { return grossBadge_; }
    SubBadge* structBadge() const { return struct_; }
    GlowPulse* glow() const { return pulse_; }
    QToolButton* closeButton() const { return close_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

signals:
    // The field was tapped or typed in.
    void activated();
    // The text or a flag changed (the ready button follows).
    void edited();
    void removeRequested();
    void structureRequested();
    // The keep-coefficient badge was tapped (the pulse stops).
    void coefTapped();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent*) override;
    void changeEvent(QEvent*) override;

private:
    void relayout();
    void refreshBadges();
    void restyleInputs();
    QRect frameRect() const;

    FormulaController* text_;
    FormulaController* gross_;
    QLabel* grossError_;
    QLabel* op_;
    QToolButton* close_;
    StructureView* view_ = nullptr;
    SubBadge* coef_;
    GlowPulse* pulse_;
    SubBadge* lock_;
    SubBadge* grossBadge_;
    SubBadge* struct_;
    StructurePtr structure_;
    double unit_ = 20;
    QSize drawing_;
    bool locked_ = false;
    bool keepCoef_ = false;
    bool useGross_ = false;
    bool first_ = true;
    bool removable_ = false;
    bool glowWanted_ = false;
    bool caretValid_ = false;
    double focusT_ = 0;
    QVariantAnimation focusAnim_;
};

}  // namespace zm
