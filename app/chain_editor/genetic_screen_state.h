#pragma once
// The chain editor's working copy of a genetic chain. The chain model is
// immutable, so the board edits a mirror of plain mutable records (nodes,
// substances, arrows, extra links), converts it back into a checked
// GeneticTree for saving and generation, and keeps an undo history of whole
// board snapshots compared by a text fingerprint.
//
// Substances carry a uid unique within the run; extra links name their ends
// by uid, so links survive undo and redo. Whoever holds a substance or an
// arrow across a rebuild, an undo or an awaited dialog holds the uid or a
// weak reference and looks it up again before use.

#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>

#include "app/reaction/genetic_tree.h"
#include "app/reaction/reaction.h"

namespace zm {

// Longest manual arrow length the board keeps, in logical pixels.
inline constexpr double kMaxManualLen = 1200;
// Undo steps kept.
inline constexpr int kMaxChainUndo = 150;

// One editable substance: its text as typed, not a field.
struct GSub {
    QString text{};
    bool done = false;  // shown as a finished cell
    bool unknown = false;
    QString letter{};          // empty: the chain gives one
    StructurePtr structure{};  // drawn structural formula, or none
    int uid = 0;

    // A new substance; with no uid it takes the next one of the run, with a
    // uid it keeps it and the run's next uid moves past it.
    static std::shared_ptr<GSub> make(QString text = {}, bool unknown = false, QString letter = {},
                                      StructurePtr structure = {}, std::optional<int> uid = {});
};
using GSubPtr = std::shared_ptr<GSub>;

struct GN;
using GNPtr = std::shared_ptr<GN>;

// One editable arrow from a node to its child.
struct GE {
    GItems top{};
    GItems bottom{};
    GNPtr to{};
    int dir = 0;       // side of the parent it leaves: 0 right, 1 left, 2 up, 3 down
    bool rev = false;  // points back towards the parent
    int src = -1;      // the parent's substance a vertical arrow hangs from; -1 the node
    double angle = 0;  // radians, a multiple of 10° within ±40°
    double len = 0;    // manual length; 0 automatic
};
using GEPtr = std::shared_ptr<GE>;

// One editable node: substances joined by "+", arrows in order, and the
// labels over the shared arrow before a fork.
struct GN {
    QList<GSubPtr> subs{};
    QList<GEPtr> edges{};
    GItems forkTop{};
    GItems forkBottom{};

    // A node with one empty substance.
    static GNPtr make();
    static GNPtr from(QList<GSubPtr> subs);
    // A copy of a model node and its subtree; angles snap to the board's
    // steps, lengths to 0..kMaxManualLen (anything not finite is 0).
    static GNPtr fromModel(const GNode& node);

    // The node as a model node, blank substances left out; none with the
    // first empty node (in pre-order) reported.
    GNodePtr build(const std::function<void(const QString&)>& report) const;
};

// One extra link between two substances, by uid.
struct GL {
    int fromUid = 0;
    int toUid = 0;
    int style = 0;
    int fromSide = 0;
    int toSide = 1;
    std::optional<double> bend{};
    GItems top{};
    GItems bottom{};
    bool rev = false;

    GL copyWith(std::optional<GItems> top, std::optional<GItems> bottom,
                std::optional<bool> rev) const;
    QString key() const;
};

struct Snap;
using SnapPtr = std::shared_ptr<const Snap>;

// An immutable snapshot of a node and its subtree; structures and label
// items are shared, not copied.
struct Snap {
    struct Sub {
        QString text;
        bool unknown = false;
        QString letter;
        int uid = 0;
        StructurePtr structure;
    };
    struct Edge {
        GItems top, bottom;
        SnapPtr child;
        int dir = 0;
        bool rev = false;
        int src = -1;
        double angle = 0;
        double len = 0;
    };
    QList<Sub> subs;
    GItems forkTop, forkBottom;
    QList<Edge> edges;
    QList<GL> links;  // only in the root's snapshot

    // The text that tells two boards apart; uids, finished flags and the
    // letters of link label items are left out.
    QString key() const;

private:
    void appendKey(QString& out) const;
};

// Where a substance sits in the built chain: node in pre-order, written
// substance within the node.
struct SubAddress {
    int node = 0;
    int sub = 0;
    friend bool operator==(const SubAddress&, const SubAddress&) = default;
};

// The board as a chain, or the first problem found.
struct CurrentTree {
    GeneticTreePtr tree{};
    QString message{};
};

class GeneticScreenState : public QObject {
    Q_OBJECT
public:
    explicit GeneticScreenState(QObject* parent = nullptr);

    // What the screen lends the state: whether it is still shown, how it is
    // drawn again after a structural change or an undo, and its snack bar.
    std::function<bool()> shown = [] { return true; };
    std::function<void()> rebuild = [] {};
    // Switches link mode; the screen's link layer puts its own in (which
    // also ends a drag and offers the styles).
    std::function<void()> toggleLinkMode = [this] {
        linkMode = !linkMode;
        rebuild();
    };

    GNPtr root = GN::make();
    QList<SnapPtr> undo;
    QList<SnapPtr> redo;
    SnapPtr last;
    QList<GL> links;
    bool linkMode = false;
    int linkStyle = 0;
    bool dragging = false;
    std::weak_ptr<GE> dragEdge;
    bool supMode = false;
    bool subMode = false;
    std::optional<int> focused;  // uid of the substance last tapped or edited
    std::optional<QString> setName;
    bool manualLen;

    // The manual-length choice of the switch; new screens of the run start with it.
    void setManualLen(bool on);
    static bool manualLenDefault();

    // Replaces the board with a chain; links with an end outside it are dropped.
    void load(const GeneticTree& tree);

    static SnapPtr snapOf(const GN& node);
    SnapPtr snapRoot() const;
    static GNPtr fromSnap(const Snap& snap);
    void restore(const SnapPtr& snap);

    // Records the board as one undo step when it changed since the last one.
    void checkpoint();
    // Asks for a checkpoint once the event loop comes round; several asks in
    // one turn record once.
    void requestCheckpoint();
    // A substance's text changed: records after the typing pause.
    void typed();
    void undoOp();
    void redoOp();
    bool canUndo() const;
    bool canRedo() const { return !redo.isEmpty(); }
    void pruneLinks();

    // Ctrl+Z undoes, Ctrl+E and Ctrl+Y redo, Escape leaves link mode; true
    // when the key was acted on.
    bool onKey(int key, Qt::KeyboardModifiers modifiers);

    QHash<int, SubAddress> subIndex() const;
    CurrentTree currentTree() const;
    static QList<ReactionPtr> reactions(const GeneticTreePtr& tree);

    // Every node of the board, root first, depth first along the arrows.
    QList<GNPtr> nodes() const;
    GSubPtr subByUid(int uid) const;

    void setTypingInterval(int ms) { typingTimer_.setInterval(ms); }
    QTimer& typingTimer() { return typingTimer_; }

private:
    QTimer typingTimer_;
    bool checkpointAsked_ = false;
};

}  // namespace zm
