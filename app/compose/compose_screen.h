#pragma once
// The screen on which a teacher writes reactions one at a time and collects
// them as cards. The editor panel holds the substance fields of one reaction
// and its conditions; "Tayyor" checks them and turns them into a card (the
// newest on top). Cards can be opened again, copied, given other unknowns
// and removed; all of them go to the reaction base as a named set, to a
// topic, or to test generation, oldest first.
//
// Nothing is rebuilt wholesale: a keystroke touches its field's badges and
// the ready button; the equation row changes only when fields come or go;
// the cards panel only with the cards, the search hits or the query.

#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "app/base/base_store.h"
#include "app/compose/compose_rules.h"
#include "app/reaction/reaction_placeholders.h"
#include "app/shell/screen_app_bar.h"

class QLabel;
class QLineEdit;
class QScrollArea;
class QStackedWidget;
class QTimer;
class QToolButton;
class QVBoxLayout;
class QVariantAnimation;

namespace zm {

class ArrowView;
class ComposeCardView;
class FlowLayout;
class MarkedText;
class PillButton;
class ReadyButton;
class SearchCounter;
class SubstanceField;
class ZmDragHandle;
class ZmEmpty;
class ZmPill;
class ZmToolbarButton;

class ComposeScreen : public QWidget, public BackGuard {
    Q_OBJECT
public:
    using TopicSave = std::function<void(const QList<ReactionPtr>&)>;
    // Opens the structure editor on a drawing with the reaction's Hal/Me sets.
    using StructureEditor = std::function<QCoro::Task<std::optional<Structure>>(
        QWidget*, StructurePtr, std::shared_ptr<PhSets>)>;
    // The editor every compose screen opens; tests put a fake here.
    static StructureEditor& structureEditor();
    // Chooses the elements of a Hal/Me set (kind, the set so far); nothing
    // when cancelled. The structure editor's element picker; tests put a
    // fake here.
    using ElementPicker =
        std::function<QCoro::Task<std::optional<QStringList>>(QWidget*, QString, QStringList)>;
    static ElementPicker& elementPicker();

    explicit ComposeScreen(std::optional<SavedSet> set = std::nullopt, TopicSave onTopicSave = {},
                           std::optional<int> openIndex = std::nullopt, QWidget* parent = nullptr);
    ~ComposeScreen() override;

    // State.
    const QList<ComposeCard>& cards() const { return cards_; }
    const std::optional<ComposeCard>& editing() const { return editing_; }
    std::optional<int> editIndex() const { return editIndex_; }
    const std::optional<QString>& setName() const { return setName_; }
    const QList<SubstanceField*>& leftFields() const { return left_; }
    const QList<SubstanceField*>& rightFields() const { return right_; }
    SubstanceField* current() const;
    ComposeDraft draft() const;
    bool topicMode() const { return bool(onTopicSave_); }

    // The conditions of the reaction being written.
    int n() const { return n_; }
    void setN(int n);
    bool superscript() const { return sup_; }
    void setSuperscript(bool on) { sup_ = on; }
    void setConditions(const QString& c, const QString& tp, const QStringList& m, bool rv);
    void setVideo(const QString& yt);
    const QString& catalyst() const { return c_; }
    const QString& temperature() const { return tp_; }
    const QStringList& marks() const { return m_; }
    const QString& video() const { return yt_; }
    bool reversible() const { return rv_; }

    // The condition pills and their dialogs.
    QCoro::Task<> _editYoutube();
    QCoro::Task<> _editTemp();
    QCoro::Task<> _editCatalyst();
    QCoro::Task<> _editMarks();
    // The Hal/Me pills: a tap, a token into the current field, a set chosen.
    void _phTap(const QString& kind);
    void _insertToken(const QString& token);
    QCoro::Task<> _phDialog(QString kind, std::optional<int> edit = std::nullopt);
    const QList<QStringList>& halSets() const { return hs_; }
    const QList<QStringList>& meSets() const { return ms_; }
    void setSets(QList<QStringList> hs, QList<QStringList> ms);

    // The keep-coefficient pulse.
    bool glowing() const { return glow_; }
    QTimer* glowTimer() const { return glowTimer_; }
    // How long a pulse lasts (10 s; tests shorten it).
    void setGlowInterval(int ms) { glowMs_ = ms; }

    // Operations on the cards, by their position in cards().
    void _edit(int position);
    void _duplicate(int position);
    void _removeCard(int position);
    void _shuffleUnknown(int position);
    void _settleEditing();
    QList<ReactionPtr> _topicItems() const;

    // "Tayyor": checks the fields; makes a card or says why not.
    QCoro::Task<> _ready();
    void _save(const ReactionPtr& reaction);
    QCoro::Task<> _saveToBase();
    void _generate();
    // The cards differ from what the base holds of them (nothing for a new
    // screen, the set as opened or as last saved): going back would lose
    // them. Never in topic mode, where closing hands them to the topic.
    bool unsavedCards() const;
    // Back from the screen: with unsaved cards it first asks whether to
    // leave them (keeping them is the focused answer).
    bool takeBack() override;
    void _startGlow();
    void _stopGlow();
    QCoro::Task<> _editStructure(SubstanceField* field);
    // Adds a field to a side, or removes one (a side keeps at least one).
    void addField(bool left);
    void removeField(SubstanceField* field);
    void _msg(const QString& text);

    // Layout and search.
    double split() const { return split_; }
    bool sideBySide() const;
    int panelWidth() const;
    void dragBy(double dx);
    QString query() const;
    std::vector<SelectionHit> _hits() const { return hits_; }
    int currentHit() const { return hit_; }
    void _step(int delta);
    QLineEdit* searchField() const { return search_; }
    SearchCounter* searchCounter() const { return counter_; }
    ZmDragHandle* dragHandle() const { return handle_; }
    ZmEmpty* emptyState() const { return empty_; }
    QWidget* cardsPanel() const { return panel_; }
    QScrollArea* cardsScroll() const;
    ReadyButton* readyButton() const { return ready_; }
    // "Tayyor" floats over the bottom of the editor panel (it is taller than its view).
    bool readyPinned() const { return readyPinned_; }
    ArrowView* arrow() const { return arrow_; }
    // The pill row above the equation (the condition pills go here).
    QWidget* pillRow() const { return pills_; }
    // The widget of the card at a position, when built.
    ComposeCardView* cardView(int position) const;

protected:
    void resizeEvent(QResizeEvent*) override;
    void showEvent(QShowEvent*) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* buildEditor();
    void buildPills();
    void refreshPills();
    void refreshChips(const QString& kind);
    void buildActions();
    SubstanceField* newField(const SubFields& values);
    void replaceFields(const QList<SubFields>& left, const QList<SubFields>& right);
    void loadReaction(const Reaction& reaction);
    void rebuildRow();
    void refreshReady();
    void refreshArrow();
    void refreshHeader();
    void applyGlow();
    void layoutBody();
    void placeReady();
    void syncCards();
    void refreshSearch();
    void refreshCard(int position);
    void refreshCards(bool all);
    void refreshStale();
    void _scrollToCurrent();
    int positionOf(quint64 id) const;
    void takeOut(quint64 id);
    QCoro::Task<> _askTwin(ReactionPtr reaction, quint64 earlier, bool cur, bool prev);
    QCoro::Task<> _askLeave();
    static QStringList keysOf(const QList<ReactionPtr>& reactions);

    TopicSave onTopicSave_;
    std::optional<int> openIndex_;
    bool opened_ = false;

    // The reaction being written.
    QList<SubstanceField*> left_, right_;
    QPointer<SubstanceField> current_;
    bool sup_ = false;
    int n_ = 1;
    QString c_, tp_, yt_;
    QStringList m_;
    bool rv_ = false;
    QList<QStringList> hs_, ms_;

    // The cards.
    QList<ComposeCard> cards_;
    std::optional<int> editIndex_;
    std::optional<ComposeCard> editing_;
    std::optional<QString> setName_;
    QStringList savedKeys_;  // the reactions the base holds of these cards, oldest first
    bool askingLeave_ = false;
    QHash<quint64, ComposeCardView*> views_;
    QHash<quint64, QString> searchTexts_;  // each card's equation, normalised
    QSet<quint64> stale_;                  // cards whose marks wait until they come near the view

    // Layout and search.
    double split_ = 0.25;
    int hit_ = 0;
    std::vector<SelectionHit> hits_;
    bool searching_ = false;
    bool glow_ = false;
    int glowMs_ = 10000;
    QTimer* glowTimer_ = nullptr;
    int compactActions_ = -1;

    QLabel* title_ = nullptr;
    QLineEdit* search_ = nullptr;
    SearchCounter* counter_ = nullptr;
    QWidget* actions_ = nullptr;
    QWidget* body_ = nullptr;
    QWidget* editor_ = nullptr;
    QWidget* pills_ = nullptr;
    FlowLayout* pillsFlow_ = nullptr;
    QHash<QString, PillButton*>
        pillOf_;  // by role: "sup", "Hal", "Me", "n", "rv", "c", "tp", "m", "yt"
    QHash<QString, QWidget*> chipsOf_;  // "Hal", "Me"
    QPointer<QWidget> phMenu_;
    QWidget* equationBox_ = nullptr;
    FlowLayout* row_ = nullptr;
    QWidget* addLeft_ = nullptr;
    QWidget* addRight_ = nullptr;
    ArrowView* arrow_ = nullptr;
    ReadyButton* ready_ = nullptr;
    QWidget* readySlot_ = nullptr;
    bool readyPinned_ = false;  // floating at the bottom of the editor panel
    QScrollArea* editorScroll_ = nullptr;
    QVBoxLayout* editorHolder_ = nullptr;
    ZmDragHandle* handle_ = nullptr;
    QWidget* panel_ = nullptr;
    QVBoxLayout* panelColumn_ = nullptr;
    QWidget* header_ = nullptr;
    MarkedText* headerText_ = nullptr;
    ZmPill* countPill_ = nullptr;
    QStackedWidget* cardsStack_ = nullptr;
    QScrollArea* cardsScroll_ = nullptr;
    QVBoxLayout* cardsHolder_ = nullptr;
    QWidget* cardsColumn_ = nullptr;
    QVBoxLayout* cardsLayout_ = nullptr;
    ZmEmpty* empty_ = nullptr;
    QScrollArea* narrowScroll_ = nullptr;
    QVBoxLayout* narrowColumn_ = nullptr;
    int mode_ = -1;  // 1 side by side, 0 one list
    QVariantAnimation* scrollAnim_ = nullptr;
};

}  // namespace zm
