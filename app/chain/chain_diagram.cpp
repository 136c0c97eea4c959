/*
 * Turns a genetic tree into nested layout elements, lays them out in the constructor and paints
 * the result, with the links between substances drawn over it. The builder walks the tree
 * recursively from the root and makes each node a row of left branch, centre and right branch or
 * fork. Painting and the box queries only read the finished layout. Routes for links are planned
 * when first painted and kept in a state object, which diagrams built one after another can share
 * together with the flip flags of their texts.
 */
#include "app/chain/chain_diagram.h"

#include <QPainter>
#include <cmath>

#include "app/chain/chain_measures.h"
#include "app/chain/chain_painters.h"
#include "app/chain/link_painter.h"
#include "app/reaction/rich_text.h"
#include "app/structure/structure_painter.h"

namespace zm {

namespace {

// Laid-out chain texts by their characters and look. A chain repeats its
// texts ("+", "t°", formulas) and is rebuilt often (lists, the editor); a laid
// out text is only read once made, so one serves every box that shows it.
// Per thread, as text layouts are not shared between threads.
std::shared_ptr<const RichText> sharedText(const QString& text, const TextStyle& style, bool chem) {
    thread_local QHash<QString, std::shared_ptr<const RichText>> cache;
    // Everything passed in that changes the laid-out text has to be in this key, or a box would
    // show another box's look. The zero characters keep the text and the family apart, so "ab"
    // with family "c" differs from "a" with family "bc". A missing line height or colour counts as
    // 0.
    const QString key =
        text + QChar(0) + style.family + QChar(0) + QString::number(style.size(), 'g', 10) + u'/' +
        QString::number(style.weight) + (style.italic ? u'i' : u'r') +
        QString::number(style.lineHeight.value_or(0), 'g', 6) + u'/' +
        QString::number(style.color ? style.color->rgba() : 0, 16) + (chem ? u'c' : u'p');
    if (auto it = cache.constFind(key); it != cache.constEnd()) return *it;
    const TextSpan span = chem ? chemSpan(text, style) : TextSpan{text, style, {}};
    auto laid = std::make_shared<const RichText>(span, style.color);
    // The whole cache is dropped once it has grown past 4096 texts. Boxes hold their own shared
    // pointer, so texts still on show survive this.
    if (cache.size() > 4096) cache.clear();
    cache.insert(key, laid);
    return laid;
}

// A laid-out text at its natural size.
class ChainTextBox : public ChainElement {
public:
    explicit ChainTextBox(std::shared_ptr<const RichText> text) : text_(std::move(text)) {}

    void paint(ChainPaintContext& ctx, const LaidOut&) const override { text_->paint(ctx.painter); }

protected:
    LaidOutPtr computeLayout(const ChainConstraints& c) const override {
        auto r = makeResult(this, ChainKind::Plain);
        r->size = c.constrain(text_->size());
        return r;
    }
    QSizeF computeIntrinsic() const override { return text_->size(); }

private:
    std::shared_ptr<const RichText> text_;
};

// A structural formula at its drawing's size.
class ChainStructureBox : public ChainElement {
public:
    // The structure must not be null, as its size is read here. It is copied into the painter and
    // not moved, because size_ is initialised afterwards from the same pointer.
    ChainStructureBox(StructurePtr structure, double unit, QColor color)
        : painter_(structure, unit, color), size_(structureSize(*structure, unit)) {}

    // The box may be given a size other than the drawing's own, so the drawing is centred in it
    // and keeps its scale.
    void paint(ChainPaintContext& ctx, const LaidOut& result) const override {
        ctx.painter.save();
        ctx.painter.translate((result.size.width() - size_.width()) / 2,
                              (result.size.height() - size_.height()) / 2);
        painter_.paint(ctx.painter, size_);
        ctx.painter.restore();
    }

protected:
    LaidOutPtr computeLayout(const ChainConstraints& c) const override {
        auto r = makeResult(this, ChainKind::Plain);
        r->size = c.constrain(size_);
        return r;
    }
    QSizeF computeIntrinsic() const override { return size_; }

private:
    StructurePainter painter_;
    QSizeF size_;
};

// The box of one arrow: the shaft and head across it, the labels centred over
// and under the middle line, beside the head.
class ChainArrowBox : public ChainElement {
public:
    ChainArrowBox(QSizeF size, LineArrowPainter painter, ChainElementPtr above,
                  ChainElementPtr below, double headRoom, bool headOnLeft, double raise)
        : size_(size),
          painter_(painter),
          above_(std::move(above)),
          below_(std::move(below)),
          headRoom_(headRoom),
          headOnLeft_(headOnLeft),
          raise_(raise) {}

    // The shaft is drawn to the size layout settled on, not to size_, so an arrow that the
    // constraints stretch or shrink still fills its box.
    void paint(ChainPaintContext& ctx, const LaidOut& result) const override {
        painter_.paint(ctx.painter, result.size);
        paintChildren(ctx, result);
    }

protected:
    // Labels are centred on the shaft without the head. In a box 100 wide with a head room of 10,
    // a label 30 wide starts at 30 when the head is on the right and at 40 when it is on the left.
    // Labels are laid out without limits, so one wider than the shaft sticks out equally at both
    // ends.
    LaidOutPtr computeLayout(const ChainConstraints& c) const override {
        auto r = makeResult(this, ChainKind::Plain);
        r->size = c.constrain(size_);
        const double w = r->size.width(), h = r->size.height();
        const double spanLeft = headOnLeft_ ? headRoom_ : 0;
        const double spanWidth = w - headRoom_;
        const ChainConstraints free = ChainConstraints::loose();
        if (above_) {
            LaidOutPtr t = above_->layout(free);
            const double x = spanLeft + (spanWidth - t->size.width()) / 2;
            // The upper label ends 2 above the middle line, plus raise_ when its text has parts
            // hanging below the baseline; the lower label starts 3 below that line.
            const double y = h / 2 - 2 - raise_ - t->size.height();
            r->children.push_back({t, QTransform::fromTranslate(x, y)});
        }
        if (below_) {
            LaidOutPtr t = below_->layout(free);
            const double x = spanLeft + (spanWidth - t->size.width()) / 2;
            r->children.push_back({t, QTransform::fromTranslate(x, h / 2 + 3)});
        }
        return r;
    }
    QSizeF computeIntrinsic() const override { return size_; }

private:
    QSizeF size_;
    LineArrowPainter painter_;
    ChainElementPtr above_, below_;
    double headRoom_;
    bool headOnLeft_;
    double raise_;
};

// Stands in wherever a branch or target is missing. Pivot columns use their children without a
// null check, so a box of no size is passed to them and not a null pointer.
ChainElementPtr empty() {
    return std::make_shared<ChainFixedBox>(QSizeF(0, 0));
}

}  // namespace

// Splits the text at each carbon mark and puts a small note box in its place. Text without a mark
// stays one plain span. At a size of 20 the note is 11 high and sits 2.2 lower than the text.
TextSpan chemSpan(const QString& text, const TextStyle& style) {
    if (!text.contains(QChar(kCarbonMark))) return TextSpan{text, style, {}};
    TextSpan root{QString(), style, {}};
    TextStyle note = style;
    note.fontSize = 0.55 * style.size();
    note.italic = false;
    note.weight = 400;
    // A line height taken over from the text would change the note's own baseline, from which the
    // box's height is set below.
    note.lineHeight.reset();
    const double shift = 0.2 * note.size();
    const QStringList parts = text.split(QChar(kCarbonMark));
    // n marks give n + 1 parts, so a note follows every part except the last. A mark at the start
    // or end, or two in a row, gives an empty part, which adds no text but keeps its note.
    for (qsizetype i = 0; i < parts.size(); ++i) {
        if (!parts[i].isEmpty()) root.children.push_back({TextSpan{parts[i], style, {}}});
        if (i + 1 >= parts.size()) continue;
        auto laid = std::make_shared<RichText>(TextSpan{kCarbonNote, note, {}}, note.color);
        const double baseline = laid->baseline();
        ZmPlaceholderSpan box;
        // The box is only as high as the note's part above its baseline. The downward shift is
        // applied in painting alone, so a note does not make the line taller.
        box.size = QSizeF(laid->size().width(), baseline);
        box.onBaseline = true;
        // The lambda holds the laid-out note by shared pointer, because painting happens long
        // after this function has returned.
        box.paint = [laid, baseline, shift](QPainter& painter, const QRectF& rect, const QColor&) {
            laid->paint(painter, QPointF(rect.left(), rect.bottom() - baseline + shift));
        };
        root.children.push_back({box});
    }
    return root;
}

namespace {

// Turns a chain into nested layout elements; made afresh for every build.
class DiagramBuilder {
public:
    // Keeps a reference to the tree, which must outlive the builder. Link extras are worked out
    // only for a chain with links and are later added to the arrows' lengths.
    DiagramBuilder(const GeneticTree& tree, double fontPx, QColor color,
                   std::optional<QString> family, std::shared_ptr<UprightFlips> flips,
                   bool withLinks)
        : tree_(tree),
          index_(tree),
          letters_(tree.root),
          f_(fontPx),
          color_(color),
          family_(std::move(family)),
          flips_(std::move(flips)),
          links_(withLinks),
          lineWidth_(std::max(1.0, 0.09 * fontPx)) {
        subStyle_ = chain::textStyle(family_, f_);
        subStyle_.weight = 500;
        subStyle_.lineHeight = 1.15;
        subStyle_.color = color_;
        labelStyle_ = chain::textStyle(family_, 0.72 * f_);
        labelStyle_.italic = true;
        labelStyle_.lineHeight = 1.1;
        labelStyle_.color = color_;
        if (links_) extras_ = linkExtras(tree, letters_, family_, f_);
    }

    // The side −1 marks the root row, and the walk starts with no quarter turns. A tree without
    // nodes gives an empty box.
    ChainElementPtr build() {
        if (index_.nodes.empty()) return empty();
        return node(0, -1, 0);
    }

    const ChainIndex& index() const { return index_; }

private:
    ChainElementPtr row(std::vector<ChainElementPtr> children, bool root = false) {
        return std::make_shared<ChainRow>(color_, lineWidth_, 0.5 * f_, root, std::move(children));
    }

    ChainElementPtr upright(ChainElementPtr child) {
        // Numbers follow the building order, so a chain rebuilt with the same shape gives each
        // text its old number and finds its old flip flag again.
        return std::make_shared<Upright>(uprightCount_++, flips_, std::move(child));
    }

    ChainElementPtr text(const QString& t, const TextStyle& style, bool chem = false) {
        return std::make_shared<ChainTextBox>(sharedText(t, style, chem));
    }

    ChainElementPtr plus() {
        return std::make_shared<ChainPadding>(0.3 * f_, 0, 0.3 * f_, 0,
                                              text(QStringLiteral("+"), subStyle_));
    }

    // Vertical branches are wrapped even at angle 0, because PivotColumn takes the pivot and
    // outline from an AngleBranch result. A horizontal branch at angle 0 needs no wrapper and is
    // returned as it is.
    ChainElementPtr branch(const GEdge& e, int side, ChainElementPtr child) {
        const double a = normAngle(e.angle);
        if (a != 0 || side == 2 || side == 3)
            return std::make_shared<AngleBranch>(a, sidePivot(side), false, std::move(child));
        return child;
    }

    ChainElementPtr hArrow(const QString& above, const QString& below, bool head, bool reversed,
                           double extra) {
        const QSizeF size = chain::arrowSize(above, below, family_, head, f_);
        auto labelBox = [&](const QString& t) -> ChainElementPtr {
            // A null pointer here means no label, and ChainArrowBox checks for it.
            if (t.isEmpty()) return {};
            return upright(text(t, labelStyle_, true));
        };
        // The carbon note hangs below the baseline, so a label above the shaft that has one is
        // lifted further to keep clear of the line.
        const double raise = above.contains(QChar(kCarbonMark)) ? 0.2 * f_ : 0;
        return std::make_shared<ChainArrowBox>(QSizeF(size.width() + extra, size.height()),
                                               LineArrowPainter(color_, head, reversed, f_),
                                               labelBox(above), labelBox(below),
                                               head ? 0.5 * f_ : 0, head && reversed, raise);
    }

    ChainElementPtr edgeArrow(int edgeIndex, int side) {
        const GEdge& e = *index_.edges[size_t(edgeIndex)];
        const GItemLetters el = letters_.edgeLetters.value(&e);
        // An arrow points away from its node unless the edge is reversed: side 1 with rev unset
        // gives true, a head on the left. Vertical arrows are built lying down and turned
        // anticlockwise, so a right head points up (side 2) and a left head points down (side 3).
        const bool reversed = (side == 1 || side == 3) != e.rev;
        // The stored length counts only when the tree's ml is set, and it scales with the font: a
        // len of 42 at font size 10.5 adds 21. A length that is not finite adds nothing.
        double extra = tree_.ml && std::isfinite(e.len) ? e.len * f_ / 21 : 0;
        extra += extras_.value(edgeIndex, 0);
        ChainElementPtr box = hArrow(chain::label(e.top, el.top), chain::label(e.bottom, el.bottom),
                                     true, reversed, extra);
        ChainElementPtr out = side <= 1
                                  ? ChainElementPtr(std::make_shared<ChainArrow>(reversed, box))
                                  : std::make_shared<ChainQuarterTurn>(3, box);
        // The tag goes on the outermost element, after any turn, so indexBoxes gets the box of the
        // arrow as it stands in the chain.
        if (links_) out->tag = ChainTag::arrow(edgeIndex);
        return out;
    }

    // A negative index means that the edge has no target node; its arrow is still drawn, next to
    // an empty box.
    ChainElementPtr target(int nodeIndex, int edgeSlot, int side, int turns) {
        const int t = index_.nodes[size_t(nodeIndex)].targets[size_t(edgeSlot)];
        return t >= 0 ? node(t, side, turns) : empty();
    }

    // A letter replaces the whole substance, structure and coefficient included. Without a letter
    // a non-empty structure is drawn with its coefficient before it, and otherwise the text is
    // used with its carbon marks.
    ChainElementPtr subWidget(const GNode& n, int i, const QStringList& letters) {
        const Substance& s = *n.subs[i];
        const QString letter = i < letters.size() ? letters[i] : QString();
        if (s.s && !s.s->isEmpty() && letter.isEmpty()) {
            std::vector<ChainElementPtr> run;
            const QString coef = s.coef();
            if (!coef.isEmpty()) {
                run.push_back(text(coef, subStyle_));
                run.push_back(std::make_shared<ChainFixedBox>(QSizeF(0.2 * f_, 0)));
            }
            run.push_back(std::make_shared<ChainStructureBox>(s.s, 1.35 * f_, color_));
            return std::make_shared<ChainRun>(ChainRun::Axis::Horizontal, std::move(run));
        }
        if (!letter.isEmpty()) return text(letter, subStyle_);
        return text(markCarbon(s.t), subStyle_, true);
    }

    ChainElementPtr subBox(int nodeIndex, int i, int turns, const QStringList& letters) {
        const GNode& n = *index_.nodes[size_t(nodeIndex)].node;
        // The upright box sits inside the counter-turn, so that it judges the
        // turn the text is finally drawn at: a text in a down branch turned
        // 40° would otherwise count the subtree's quarter turn and read upside
        // down.
        ChainElementPtr box = unrotateText(turns, upright(subWidget(n, i, letters)));
        // The tag is set inside the padding, so a link meets the substance's own box and not the
        // space above and below it.
        if (links_) box->tag = ChainTag::substance(nodeIndex, i);
        return std::make_shared<ChainPadding>(0, 0.2 * f_, 0, 0.2 * f_, box);
    }

    // The first edge of the node with that direction hanging from substance i
    // (from the whole node, sr -1, for i = 0); -1 when there is none.
    static int vAt(const GNode& n, int dir, int i) {
        // Takes the first match only. In a node with substances 0 and 1, an edge with src −1 is
        // found for i = 0 and not for i = 1, so it is drawn once.
        for (qsizetype k = 0; k < n.out.size(); ++k) {
            const GEdge& e = *n.out[k];
            if (e.dir == dir && (e.src == i || (i == 0 && e.src == -1))) return int(k);
        }
        return -1;
    }

    static int firstWithDir(const GNode& n, int dir) {
        for (qsizetype k = 0; k < n.out.size(); ++k)
            if (n.out[k]->dir == dir) return int(k);
        return -1;
    }

    ChainElementPtr vBranch(int nodeIndex, int slot, int side, int turns) {
        const ChainIndex::Node& entry = index_.nodes[size_t(nodeIndex)];
        // A node's edges stand in the index one after another in the order of n.out, so the slot
        // is simply added to the first edge's number. The result also serves as the arrow's tag.
        const int edgeIndex = entry.firstEdge + slot;
        const GEdge& e = *index_.edges[size_t(edgeIndex)];
        // The target's subtree is turned a quarter turn anticlockwise.
        ChainElementPtr child = rotateNode(target(nodeIndex, slot, side, turnsInside(turns)));
        ChainElementPtr arrow = edgeArrow(edgeIndex, side);
        std::vector<ChainElementPtr> column;
        // The arrow has to lie next to the node: at the bottom of an upper branch, at the top of a
        // lower one.
        if (side == 2)
            column = {child, arrow};
        else
            column = {arrow, child};
        return branch(e, side,
                      std::make_shared<ChainRun>(ChainRun::Axis::Vertical, std::move(column)));
    }

    // Builds the centre with its vertical branches first, then the right and left parts, and joins
    // them in one row. Targets are built by recursion through target(). Of `side` only the value
    // −1 matters here.
    ChainElementPtr node(int nodeIndex, int side, int turns) {
        const ChainIndex::Node& entry = index_.nodes[size_t(nodeIndex)];
        const GNode& n = *entry.node;
        const QStringList letters = letters_.nodeLetters.value(&n);
        // True when a node of two or more substances has a vertical edge tied to one of them. Each
        // substance then gets its own column; otherwise a single column surrounds the whole
        // centre.
        bool multiPivot = false;
        if (n.subs.size() >= 2)
            for (const GEdgePtr& e : n.out)
                if ((e->dir == 2 || e->dir == 3) && e->src >= 0) multiPivot = true;

        ChainElementPtr centre;
        std::vector<ChainElementPtr> run;
        for (int i = 0; i < int(n.subs.size()); ++i) {
            if (i > 0) run.push_back(plus());
            ChainElementPtr sub = subBox(nodeIndex, i, turns, letters);
            if (multiPivot) {
                const int up = vAt(n, 2, i), down = vAt(n, 3, i);
                // The unbounded band makes each column wide enough for its tilted branches, so
                // neighbouring substances move apart. The single column further down uses 0 and
                // only reports how far its branches reach.
                sub = std::make_shared<PivotColumn>(
                    sub, down >= 0 ? vBranch(nodeIndex, down, 3, turns) : empty(),
                    up >= 0 ? vBranch(nodeIndex, up, 2, turns) : empty(), kUnbounded, color_,
                    lineWidth_);
            }
            run.push_back(sub);
        }
        centre = std::make_shared<ChainRun>(ChainRun::Axis::Horizontal, std::move(run),
                                            ChainRun::Cross::Centre, multiPivot);

        // Right: one arrow, or a fork.
        std::vector<int> rights;
        for (int k = 0; k < int(n.out.size()); ++k)
            if (n.out[k]->dir == 0) rights.push_back(k);
        ChainElementPtr right = empty();
        if (rights.size() == 1) {
            const int k = rights.front();
            right =
                branch(*n.out[k], 0,
                       row({edgeArrow(entry.firstEdge + k, 0), target(nodeIndex, k, 1, turns)}));
        } else if (rights.size() >= 2) {
            right = fork(nodeIndex, rights, turns);
        }

        ChainElementPtr left = empty();
        // Only the first edge to the left is used, and its arrow comes last in the row so that it
        // touches the node.
        if (const int k = firstWithDir(n, 1); k >= 0)
            left = branch(*n.out[k], 1,
                          row({target(nodeIndex, k, 0, turns), edgeArrow(entry.firstEdge + k, 1)}));

        if (!multiPivot) {
            const int up = firstWithDir(n, 2), down = firstWithDir(n, 3);
            if (up >= 0 || down >= 0)
                centre = std::make_shared<PivotColumn>(
                    centre, down >= 0 ? vBranch(nodeIndex, down, 3, turns) : empty(),
                    up >= 0 ? vBranch(nodeIndex, up, 2, turns) : empty(), 0, color_, lineWidth_);
        }
        return row({left, centre, right}, side == -1);
    }

    // Draws one headless shaft carrying the fork's labels, then one line per edge with its own
    // arrow and target. The caller uses it for two or more edges to the right.
    ChainElementPtr fork(int nodeIndex, const std::vector<int>& rights, int turns) {
        const ChainIndex::Node& entry = index_.nodes[size_t(nodeIndex)];
        const GNode& n = *entry.node;
        const GItemLetters fl = letters_.forkLetters.value(&n);
        ChainElementPtr shared = hArrow(chain::label(n.forkTop, fl.top),
                                        chain::label(n.forkBottom, fl.bottom), false, false, 0);
        std::vector<ChainElementPtr> lines;
        for (size_t j = 0; j < rights.size(); ++j) {
            const int k = rights[j];
            const GEdge& e = *n.out[k];
            ChainElementPtr content =
                row({edgeArrow(entry.firstEdge + k, 0), target(nodeIndex, k, 1, turns)});
            const double a = normAngle(e.angle);
            // The tilt goes inside the fork line, so the content turns while the bracket in front
            // of it stays upright.
            if (a != 0) content = std::make_shared<AngleBranch>(a, QPointF(0, 0.5), false, content);
            // The flags mark the first and last line. With three edges they are true and false,
            // then false and false, then false and true, so each bracket piece knows where the
            // bracket ends.
            const ForkPainter bracket(color_, j == 0, j + 1 == rights.size());
            lines.push_back(std::make_shared<ChainForkLine>(
                1.2 * f_, [bracket](QPainter& p, QSizeF s) { bracket.paint(p, s); }, content));
        }
        // The lines align at their start and are not centred, so the bracket pieces of lines of
        // unequal length stay under one another.
        auto column = std::make_shared<ChainRun>(ChainRun::Axis::Vertical, std::move(lines),
                                                 ChainRun::Cross::Start);
        return std::make_shared<ChainRun>(ChainRun::Axis::Horizontal,
                                          std::vector<ChainElementPtr>{shared, column});
    }

    const GeneticTree& tree_;
    ChainIndex index_;
    GLetters letters_;
    double f_;
    QColor color_;
    std::optional<QString> family_;
    std::shared_ptr<UprightFlips> flips_;
    bool links_;
    double lineWidth_;
    TextStyle subStyle_, labelStyle_;
    QHash<int, double> extras_;
    int uprightCount_ = 0;
};

}  // namespace

// A null state gets a fresh one, which keeps nothing from an earlier diagram. A null chain becomes
// an empty tree, so the later code can use chain_ without a check.
ChainDiagram::ChainDiagram(GeneticTreePtr chain, double fontPx, QColor color,
                           std::optional<QString> family, std::shared_ptr<ChainDiagramState> state)
    : chain_(std::move(chain)),
      fontPx_(fontPx),
      color_(color),
      family_(std::move(family)),
      state_(state ? std::move(state) : std::make_shared<ChainDiagramState>()) {
    if (!chain_) chain_ = std::make_shared<const GeneticTree>();
    hasLinks_ = !chain_->links.isEmpty() && chain_->root;
    DiagramBuilder builder(*chain_, fontPx_, color_, family_, state_->flips, hasLinks_);
    root_ = builder.build();
    if (hasLinks_) {
        const ChainIndex& index = builder.index();
        for (size_t e = 0; e < index.edges.size(); ++e)
            edgeInfo_.insert(int(e), LinkEdgeInfo{index.edgeFrom[e], index.edges[e]->dir});
        // Plans are dropped here and not in paintLinks, which holds a reference into the cache
        // while it paints. The cache may pass 6 entries until the next diagram with links is built
        // on this state.
        if (state_->planCache.size() > 6) state_->planCache.clear();
        const double m = linkMargin(fontPx_);
        // The margin gives links room to run outside the chain. It becomes part of the layout, so
        // size() and the indexed boxes include it.
        root_ = std::make_shared<ChainPadding>(m, m, m, m, root_);
    }
    laid_ = root_->layout(ChainConstraints::loose());
}

ChainDiagram::~ChainDiagram() = default;

void ChainDiagram::paint(QPainter& painter, QPointF topLeft) const {
    painter.save();
    painter.translate(topLeft);
    paintChain(painter, *laid_);
    if (hasLinks_) paintLinks(painter);
    painter.restore();
}

namespace {

// Numbers in the plan key: whole pixels, and the font size with at least one
// digit after the point (21.0).
QString keyNumber(double v) {
    return QString::number(std::llround(v));
}

// For example 21 gives "21.0" and 10.5 gives "10.5".
QString keyFont(double f) {
    QString s = QString::number(f, 'g', 15);
    if (!s.contains(u'.') && !s.contains(u'e')) s += QStringLiteral(".0");
    return s;
}

// Control characters close the text and the item, so commas or brackets typed in a label cannot
// make two different lists look alike. The flag between text and letter is always one character.
QString itemsKey(const GItems& items) {
    QString out;
    for (const GItemPtr& item : items)
        out += item->text + u'\x1f' + (item->unknown ? u'1' : u'0') + item->letter + u'\x1e';
    return out;
}

// The links as stored, so that a changed link never paints an old plan.
QString linksKey(const QList<GLinkPtr>& links) {
    QString out;
    for (const GLinkPtr& l : links) {
        out += QStringLiteral("%1,%2,%3,%4,%5,%6,%7,%8,%9")
                   .arg(l->aNode)
                   .arg(l->aSub)
                   .arg(l->bNode)
                   .arg(l->bSub)
                   .arg(l->style)
                   .arg(l->sideA)
                   .arg(l->sideB)
                   .arg(l->bend ? QString::number(*l->bend, 'g', 10) : QStringLiteral("-"))
                   .arg(l->rev ? 1 : 0);
        // Label texts are appended and not passed through arg(), where a text containing "%9"
        // would be taken for a placeholder.
        out += u'[' + itemsKey(l->top) + u'|' + itemsKey(l->bottom) + u']';
    }
    return out;
}

}  // namespace

// Describes what a plan depends on: the inner size, the font size, the boxes and the links. Boxes
// are taken without the margin and in whole pixels, so a shift that rounds away reuses the plan.
// The keys are sorted because a QHash has no fixed order and equal layouts must give equal keys.
QString ChainDiagram::planKey() const {
    indexBoxes();
    const double m = linkMargin(fontPx_);
    const QSizeF inner = size() - QSizeF(2 * m, 2 * m);
    auto boxKey = [&](const QRectF& r) {
        return keyNumber(r.left() - m) + u',' + keyNumber(r.top() - m) + u',' +
               keyNumber(r.right() - m) + u',' + keyNumber(r.bottom() - m) + u';';
    };
    QString key = keyNumber(inner.width()) + u'x' + keyNumber(inner.height()) + u'|' +
                  keyFont(fontPx_) + u'|';
    QList<QPair<int, int>> subs = substanceBoxes_.keys();
    std::sort(subs.begin(), subs.end());
    int node = -1, expected = 0;
    for (const auto& [n, s] : subs) {
        if (n != node) {
            node = n;
            expected = 0;
            key += QString::number(n) + u':';
        }
        // Substances of a node must be numbered 0, 1, 2 without a gap, because paintLinks passes
        // their boxes as a list in which the position is the number. With only 0 and 2 present the
        // key is empty and no links are painted.
        if (s != expected++) return {};
        key += boxKey(substanceBoxes_.value({n, s}));
    }
    QList<int> edges = arrowBoxes_.keys();
    std::sort(edges.begin(), edges.end());
    for (int e : edges) key += u'e' + QString::number(e) + u':' + boxKey(arrowBoxes_.value(e));
    return key + u'|' + linksKey(chain_->links);
}

// Looks up the plan for the current layout, makes it when absent, then paints lines and labels in
// the chain's coordinates. Repeated painting of an unchanged chain therefore plans nothing again.
void ChainDiagram::paintLinks(QPainter& painter) const {
    const QString key = planKey();
    if (key.isEmpty()) return;
    const double m = linkMargin(fontPx_);
    auto it = state_->planCache.constFind(key);
    if (it == state_->planCache.constEnd()) {
        // Boxes relative to the drawn chain, inside the margin.
        QHash<int, QList<QRectF>> subs;
        QList<QPair<int, int>> keys = substanceBoxes_.keys();
        // The order matters: each box is appended to its node's list, so the substances have to
        // arrive in ascending number.
        std::sort(keys.begin(), keys.end());
        for (const auto& k : keys)
            subs[k.first].append(substanceBoxes_.value(k).translated(-m, -m));
        QHash<int, QRectF> edges;
        for (auto e = arrowBoxes_.constBegin(); e != arrowBoxes_.constEnd(); ++e)
            edges.insert(e.key(), e.value().translated(-m, -m));
        const QSizeF inner = size() - QSizeF(2 * m, 2 * m);
        // The same area as the whole diagram, seen from the chain's corner. A diagram of 200 × 100
        // with a margin of 10 has an inner size of 180 × 80 and bounds from (−10, −10), again 200
        // × 100.
        const QRectF bounds(-m, -m, inner.width() + 2 * m, inner.height() + 2 * m);
        ++state_->plansMade;
        it = state_->planCache.insert(key, planChainLinks(edgeInfo_, edges, family_, color_,
                                                          chain_->links, subs, fontPx_, bounds));
    }
    const LinkPlan& plan = *it;
    TextStyle labelStyle = chain::textStyle(family_, 0.72 * fontPx_);
    labelStyle.italic = true;
    labelStyle.lineHeight = 1.1;
    labelStyle.color = color_;  // the current ink, whatever the plan was made in
    painter.save();
    // Moves the origin to the chain's corner inside the margin, matching the −m by which the boxes
    // were moved for planning.
    painter.translate(m, m);
    // A plan entry belongs to the link at the same position, and an entry without a value is a
    // link that got no route. The smaller count keeps both lists within range.
    const size_t n = std::min(plan.size(), size_t(chain_->links.size()));
    for (size_t i = 0; i < n; ++i) {
        if (!plan[i]) continue;
        const PlannedLink& link = *plan[i];
        paintLink(painter, link.points, color_, link.style, std::max(0.09 * fontPx_, 1.0), 1,
                  0.5 * fontPx_, chain_->links[qsizetype(i)]->rev);
        for (const PlannedLabel& label : link.labels)
            MarkedPaint(label.text, labelStyle).paint(painter, label.topLeft);
    }
    painter.restore();
}

// Fills both maps on first use and then leaves them, which is enough because the layout is made
// once, in the constructor. Every method reading the maps has to come through here first. The
// boxes are in the diagram's coordinates, margin included.
void ChainDiagram::indexBoxes() const {
    if (indexed_) return;
    indexed_ = true;
    for (const TaggedBox& box : taggedBoxes(*laid_)) {
        if (box.tag.kind == ChainTag::Kind::Substance)
            substanceBoxes_.insert({box.tag.a, box.tag.b}, box.rect);
        else if (box.tag.kind == ChainTag::Kind::Arrow)
            arrowBoxes_.insert(box.tag.a, box.rect);
    }
}

// Answers nothing for a number that was not tagged. The builder tags boxes only when the chain has
// links, so a chain without them has no substance boxes to find.
std::optional<QRectF> ChainDiagram::substanceBox(int node, int sub) const {
    indexBoxes();
    auto it = substanceBoxes_.constFind({node, sub});
    if (it == substanceBoxes_.constEnd()) return std::nullopt;
    return *it;
}

std::optional<QRectF> ChainDiagram::arrowBox(int edge) const {
    indexBoxes();
    auto it = arrowBoxes_.constFind(edge);
    if (it == arrowBoxes_.constEnd()) return std::nullopt;
    return *it;
}

}  // namespace zm
