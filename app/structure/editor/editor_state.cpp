/*
 * Turns pointer presses, moves, releases and keys into changes of one drawing, which is replaced
 * by a new Structure value at each step. A press either commits at once or stores a drag; moves
 * then rebuild a preview from the untouched drawing, and the release commits that preview or
 * treats the gesture as a click. Edits go through commit, which keeps undo and redo, while
 * afterChange brings the hover back in line with the new drawing. A chain fold lives in its own
 * session beside the drawing and ends in an animated snap, so commit, undo and redo settle it
 * before they touch the history. Picking works in model units, so radii and tolerances are divided
 * by the current scale.
 */
#include "app/structure/editor/editor_state.h"

#include <QElapsedTimer>
#include <QVariantAnimation>
#include <algorithm>
#include <cmath>
#include <numbers>

#include "app/structure/structure_layout.h"
#include "app/theme/zm_motion.h"

namespace zm {

namespace {

constexpr double kPi = std::numbers::pi;
// Half the square root of 3, the distance between neighbouring columns of the unit triangular
// lattice that snapToDot uses.
constexpr double kHalfSqrt3 = 0.8660254037844386;

// Counts from the first call, when the static timer starts, so only differences between two
// readings mean anything.
qint64 monotonicMs() {
    static QElapsedTimer timer = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return timer.elapsed();
}

// Halves move away from zero on both sides, so 2.5 gives 3 and -2.5 gives -3. Plain floor(v + 0.5)
// would give -2 for the latter and make snapping differ left and right of the model origin.
double roundHalfAway(double v) {
    return v < 0 ? -std::floor(-v + 0.5) : std::floor(v + 0.5);
}

double dist(QPointF a, QPointF b) {
    return std::hypot(a.x() - b.x(), a.y() - b.y());
}

// Leaves s untouched and returns a new value, so the caller can pass the result to commit and keep
// the old drawing as the undo step.
Structure withNewAtom(const Structure& s, const QString& label, QPointF at) {
    QList<Atom> atoms = s.atoms();
    Atom a;
    a.id = s.nextId();
    a.el = label;
    a.x = at.x();
    a.y = at.y();
    atoms << a;
    return s.copyWith({.atoms = atoms});
}

}  // namespace

// The list is built once and handed out by reference. Its order must match the EditorTool
// enumerators, because editorToolHint uses the enum value as an index.
const QList<EditorToolInfo>& editorTools() {
    static const QList<EditorToolInfo> tools{
        {EditorTool::select, QStringLiteral("Tanlash"), QStringLiteral("near_me"),
         QStringLiteral(
             "Atomni sudrab ko'chiring — shunda mayda to'r (lineyka) chiqadi: atom doska "
             "nuqtalariga va boshqa atomlar bilan bir to'g'ri chiziqqa yopishadi. "
             "Atomni bosib tanlang (Delete — o'chirish). Bo'sh joyni sudrasangiz chizma "
             "siljiydi.")},
        {EditorTool::bond, QStringLiteral("Bog'"), QStringLiteral("horizontal_rule"),
         QStringLiteral("Atomdan yoki bo'sh joydan sudrab bog' chizing (burchak 30° ga "
                        "yaxlitlanadi). Atomni bossangiz yangi bog' chiqadi; bog'ni bossangiz turi "
                        "o'zgaradi: yagona → qo'sh → uch. Qalin/Pona tanlab bog'ni bossangiz "
                        "Xeuors ko'rinishi beriladi.")},
        {EditorTool::atom, QStringLiteral("Atom"), QStringLiteral("radio_button_unchecked"),
         QStringLiteral("Atomni bosib elementini almashtiring (O tanlangan bo'lsa uglerodga =O "
                        "bo'lib biriktiriladi) yoki bo'sh joyni bosib yangi atom qo'ying. Atomdan "
                        "sudrasangiz tanlangan element bilan bog' chiziladi. C tanlab uglerodni "
                        "bossangiz C harfi ko'rinadi / yashirinadi.")},
        {EditorTool::group, QStringLiteral("Guruh"), QStringLiteral("account_tree"),
         QStringLiteral("Funksional guruhni atom ustiga bosing — u shu atomga bog' bilan ulanadi "
                        "(masalan, benzol halqasi atomiga OH → fenol).")},
        {EditorTool::ring, QStringLiteral("Halqa"), QStringLiteral("hexagon"),
         QStringLiteral("Bo'sh joyni bossangiz halqa qo'yiladi; bog'ni bossangiz halqa unga "
                        "qo'shilib chiziladi (naftalin kabi); atomni bossangiz halqa o'rinbosar "
                        "sifatida ulanadi.")},
        {EditorTool::collapse, QStringLiteral("Yig'ish"), QStringLiteral("compress"),
         QStringLiteral("Zanjir chetidagi atomni (masalan CH₃) ushlab qo'shni atomlar tomon "
                        "sudrang — atomlar yopishib bitta yozuvga yig'iladi (C₂H₅, C₃H₇ … butun "
                        "molekula C₆H₁₂ gacha). Guruhni orqaga sudrasangiz bittadan qaytadi, ikki "
                        "marta bossangiz to'liq yoyiladi.")},
        {EditorTool::erase, QStringLiteral("O'chirgich"), QStringLiteral("backspace"),
         QStringLiteral("Atom yoki bog'ni bosing — u o'chadi.")},
        {EditorTool::pan, QStringLiteral("Qo'l"), QStringLiteral("pan_tool"),
         QStringLiteral("Chizmani sudrab siljiting. G'ildirak — kattalashtirish.")},
    };
    return tools;
}

QString editorToolHint(EditorTool tool) {
    return editorTools().at(int(tool)).hint;
}

// A null initial drawing gives an empty one, and an empty clock falls back to monotonicMs. The
// snap animation only runs a progress from 0 to 1; the levels it stands for are in snapFrom_ and
// snapTarget_.
EditorState::EditorState(const StructurePtr& initial, Clock clock)
    : structure(initial ? *initial : Structure()),
      hint(editorToolHint(EditorTool::bond)),
      clock_(clock ? std::move(clock) : Clock(monotonicMs)),
      snap_(std::make_unique<QVariantAnimation>()) {
    snap_->setStartValue(0.0);
    snap_->setEndValue(1.0);
    // The animation is also the context object of both connections, so they end with it and the
    // captured this is not used after the state is gone.
    QObject::connect(snap_.get(), &QVariantAnimation::valueChanged, snap_.get(),
                     [this](const QVariant& v) {
                         // Values that come with no session or outside a run are dropped;
                         // otherwise a preview could reappear after the fold was closed.
                         if (!collapse || snap_->state() != QAbstractAnimation::Running) return;
                         const double c = curves::easeOutCubic(v.toDouble());
                         preview = collapsePreview(snapFrom_ + (snapTarget_ - snapFrom_) * c);
                         if (onAnimated) onAnimated();
                     });
    // The fold is closed before onAnimated is called, so the listener sees the committed drawing
    // and no leftover preview.
    QObject::connect(snap_.get(), &QVariantAnimation::finished, snap_.get(), [this] {
        collapseDone();
        if (onAnimated) onAnimated();
    });
}

// Defined here because the header only forward-declares QVariantAnimation, and unique_ptr needs
// the complete type to delete it.
EditorState::~EditorState() = default;

// --- history ---

void EditorState::commit(const Structure& next) {
    // Must come before the comparison and the push: a closing fold commits itself here, becoming
    // its own undo step ahead of this one.
    settleCollapse();
    if (next.key() == structure.key()) return;
    // At 120 entries the oldest drawing is dropped to make room for the new one.
    if (undo.size() >= kMaxUndo) undo.removeFirst();
    undo << structure;
    redo.clear();
    structure = next;
    // The selection survives an edit as long as its atom id still exists.
    if (selected && !structure.atom(*selected)) selected.reset();
    afterChange();
}

// If a fold that changes the level is still closing, settling commits it first, so the undo takes
// back that fold rather than the step before it.
void EditorState::undoOp() {
    settleCollapse();
    if (undo.isEmpty()) return;
    redo << structure;
    structure = undo.takeLast();
    selected.reset();
    hoverBond.reset();
    hoverAtom.reset();
    afterChange();
}

void EditorState::redoOp() {
    settleCollapse();
    if (redo.isEmpty()) return;
    // No limit check is needed: undo and redo only pass entries between the two lists, and commit
    // empties redo, so together they stay within kMaxUndo.
    undo << structure;
    structure = redo.takeLast();
    selected.reset();
    afterChange();
}

// Hover names atoms by id and bonds by index: after the drawing changed, an
// index may name another bond, so the hover is taken afresh from where the
// pointer stands.
void EditorState::afterChange() {
    ++revision_;
    // During a drag the hover is not picked again; ids and indices that no longer exist are merely
    // dropped. That is why release clears drag before it commits.
    if (pointer_ && !drag) {
        updateHover(*pointer_);
    } else {
        if (hoverAtom && !structure.atom(*hoverAtom)) hoverAtom.reset();
        if (hoverBond && *hoverBond >= structure.bonds().size()) hoverBond.reset();
    }
}

// --- tools ---

void EditorState::setTool(EditorTool t) {
    // The ring ghost belongs to the previous tool's hover, so it is dropped here; updateHover
    // builds a new one when the ring tool is active and the pointer moves.
    tool = t;
    ringGhost.reset();
    hint = editorToolHint(t);
}

// A bond counts as new when the current drawing has none between the same two atoms, so this must
// run before next is committed. Indices are read from next and applied to out, which relies on
// setBondKind keeping the bond order.
Structure EditorState::styled(const Structure& next) const {
    if (tool != EditorTool::bond || bondKind == 0) return next;
    Structure out = next;
    const QList<Bond>& bonds = next.bonds();
    for (int i = 0; i < bonds.size(); ++i)
        if (!structure.bondBetween(bonds[i].startAtom, bonds[i].endAtom))
            out = setBondKind(out, i, bondKind);
    return out;
}

// --- view ---

void EditorState::fit() {
    const double w = canvasSize.width(), h = canvasSize.height();
    if (w <= 0 || h <= 0) return;
    if (structure.isEmpty()) {
        scale = kDefaultScale;
        origin = QPointF(w / 2, h / 2);
        return;
    }
    // The tighter side decides the scale. A drawing 10 units wide on a canvas 300 px wide gives
    // 300 / 12.4, about 24.2, if the height allows at least as much. The origin then puts the
    // middle of the bounds on the middle of the canvas.
    const StructureLayout l = layoutStructure(structure);
    const double s = std::clamp(std::min(w / (l.maxX - l.minX + 2.4), h / (l.maxY - l.minY + 2.4)),
                                kMinFit, kMaxFit);
    scale = s;
    origin = QPointF(w / 2 - (l.minX + l.maxX) / 2 * s, h / 2 - (l.minY + l.maxY) / 2 * s);
}

void EditorState::setCanvasSize(QSizeF size) {
    canvasSize = size;
    // An empty size is stored but does not use up the one-time fit. Later resizes leave origin and
    // scale as the user set them.
    if (!fitted && size.width() > 0 && size.height() > 0) {
        fitted = true;
        fit();
    }
}

void EditorState::zoomAt(QPointF p, double factor) {
    const double s = std::clamp(scale * factor, kMinZoom, kMaxZoom);
    // Uses the ratio of the clamped scale, so nothing shifts once a zoom limit is reached. With
    // origin 0, p 100 and a scale going from 40 to 80, the origin becomes -100, and the model
    // point under p stays at 2.5.
    origin = p - (p - origin) * (s / scale);
    scale = s;
}

void EditorState::wheel(QPointF p, double dy) {
    // The exponential makes equal scrolls up and down cancel out, short of the zoom limits. A dy
    // of 60 gives a factor of about 0.91.
    zoomAt(p, std::exp(-0.0016 * dy));
}

// --- picking ---

double EditorState::atomRadius() const {
    // Fifteen pixels on screen, but not below 0.34 units. At the default scale 15 / 46 is about
    // 0.33, so the lower bound applies.
    return std::max(15 / scale, 0.34);
}
double EditorState::bondRadius() const {
    return std::max(8 / scale, 0.16);
}

// Dots lie at column i times half the root of 3 and row j times 0.5, with i + j even, which puts
// neighbours one unit apart. If the rounded pair is odd, the row moves one step towards the point:
// (0.9, 0.1) rounds to i = 1, j = 0, then j becomes 1, giving (0.866, 0.5).
QPointF EditorState::snapToDot(QPointF m) {
    const double i = roundHalfAway(m.x() / kHalfSqrt3);
    double j = roundHalfAway(m.y() / 0.5);
    if (std::fmod(std::abs(i + j), 2.0) == 1.0) j += (m.y() / 0.5 - j >= 0) ? 1 : -1;
    return QPointF(i * kHalfSqrt3, j * 0.5);
}

// Reports lines the point already lies on, to within 1e-6, and moves nothing. The atom being
// dragged is skipped, since it would align with itself, and atoms sharing a line give one guide.
QList<AlignGuide> EditorState::alignGuides(qint64 atom, QPointF p) const {
    QList<AlignGuide> out;
    auto listed = [&out](double v, bool vertical) {
        return std::any_of(out.begin(), out.end(), [&](const AlignGuide& g) {
            return g.vertical == vertical && std::abs(g.v - v) < 1e-6;
        });
    };
    for (const Atom& a : structure.atoms()) {
        if (a.id == atom) continue;
        if (std::abs(a.x - p.x()) < 1e-6 && !listed(a.x, true)) out << AlignGuide{a.x, true};
        if (std::abs(a.y - p.y()) < 1e-6 && !listed(a.y, false)) out << AlignGuide{a.y, false};
    }
    return out;
}

// Tries a lattice dot first, then each axis on its own. At scale 46 the tolerance is about 0.152,
// so a dot wins within about 0.243 units.
std::pair<QList<AlignGuide>, QPointF> EditorState::rulerSnap(qint64 atom, QPointF m) const {
    const double tol = std::max(7 / scale, 0.1);
    const QPointF d = snapToDot(m);
    if (dist(d, m) <= 1.6 * tol) return {alignGuides(atom, d), d};
    std::optional<double> bx, by;
    double dx = tol, dy = tol;
    for (const Atom& a : structure.atoms()) {
        if (a.id == atom) continue;
        // dx shrinks with each match, so the nearest atom column within the tolerance wins and the
        // first atom wins a tie. The rows below work the same way.
        if (std::abs(a.x - m.x()) < dx) {
            dx = std::abs(a.x - m.x());
            bx = a.x;
        }
        if (std::abs(a.y - m.y()) < dy) {
            dy = std::abs(a.y - m.y());
            by = a.y;
        }
    }
    // An axis with no atom to align to falls back to a quarter-unit grid: 0.6 becomes 0.5.
    const QPointF point(bx ? *bx : std::round(4 * m.x()) / 4, by ? *by : std::round(4 * m.y()) / 4);
    QList<AlignGuide> g;
    if (bx) g << AlignGuide{*bx, true};
    if (by) g << AlignGuide{*by, false};
    return {g, point};
}

bool EditorState::doubleTap(qint64 atom) {
    const qint64 now = clock_();
    const bool twice = lastTapAtom == atom && now - lastTapTime < kDoublePressMs;
    // A completed pair forgets the atom, so a third quick tap starts a new pair. Taps on one atom
    // at 0, 300 and 600 ms give false, true, false.
    lastTapAtom = twice ? std::nullopt : std::optional<qint64>(atom);
    lastTapTime = now;
    return twice;
}

bool EditorState::expandIfGroup(qint64 atom) {
    if (!structure.collapsedOf(atom)) return false;
    commit(expandCollapsed(structure, atom).second);
    hint = QStringLiteral("Guruh yoyildi. Ctrl+Z — qaytarish.");
    return true;
}

// --- folding ---

Structure EditorState::collapsePreview(double x) const {
    if (!collapse) return structure;
    const int last = collapse->lastLevel();
    const int k = std::clamp(int(std::floor(x)), 0, last);
    const double t = std::clamp(x - k, 0.0, 1.0);
    const Structure& s = collapse->result(k);
    if (t <= 0.001 || k == last || k + 1 >= chainPts.size()) return s;
    const QPointF at = chainPts[k] + (chainPts[k + 1] - chainPts[k]) * t;
    return moveAtom(s, collapse->path().atoms[k], at.x(), at.y());
}

// Projects q on each chain segment, clamped to its ends, and keeps the closest. A hit 40% along
// segment 2 returns 2.4. A segment of almost no length counts as its start point, which avoids
// dividing by zero.
double EditorState::projectOnChain(QPointF q) const {
    if (chainPts.size() < 2) return 0;
    double best = 1e300, pos = 0;
    for (int i = 0; i + 1 < chainPts.size(); ++i) {
        const QPointF a = chainPts[i], d = chainPts[i + 1] - a;
        const double len2 = d.x() * d.x() + d.y() * d.y();
        double t = len2 < 1e-9 ? 0 : ((q.x() - a.x()) * d.x() + (q.y() - a.y()) * d.y()) / len2;
        t = std::clamp(t, 0.0, 1.0);
        const double dd = dist(q, a + d * t);
        if (dd < best - 1e-9) {
            best = dd;
            pos = i + t;
        }
    }
    return pos;
}

bool EditorState::snapping() const {
    return snap_->state() == QAbstractAnimation::Running;
}

void EditorState::finishCollapse() {
    if (!collapse) return;
    // Rounds to the nearest whole level: released at 1.6, the group slides on to 2. The target is
    // set before the early exit below because collapseDone reads it.
    snapTarget_ = std::clamp(int(std::lround(chainPos)), 0, collapse->lastLevel());
    snapFrom_ = chainPos;
    snap_->stop();
    const int ms = ZmMotion::d(kSnapMs);
    // With nothing left to slide, or a duration of zero, the fold closes at once without starting
    // the animation.
    if (std::abs(snapFrom_ - snapTarget_) < 0.01 || ms <= 0) {
        collapseDone();
        return;
    }
    snap_->setDuration(ms);
    snap_->start();
}

void EditorState::collapseDone() {
    snap_->stop();
    if (!collapse) return;
    // The session is moved out and the members cleared before commit, because commit calls
    // settleCollapse, which would otherwise find this fold still open.
    const CollapseSession session = std::move(*collapse);
    collapse.reset();
    preview.reset();
    const int target = snapTarget_;
    // Back at the level where the drag began, nothing is committed and no undo step appears.
    if (target == session.startLevel()) return;
    commit(session.result(target));
    if (target >= 1) {
        const std::optional<Atom> head = structure.atom(session.path().atoms[target]);
        hint = QStringLiteral("Yig'ildi: ") + (head ? head->el : QString()) +
               QStringLiteral(". Orqaga sudrab yoki ikki marta bosib yoyish mumkin.");
    } else {
        hint = QStringLiteral("Zanjir yoyildi.");
    }
}

// After this no session is left. A closing fold is committed at its target level, since the user
// has already let go.
void EditorState::settleCollapse() {
    if (!collapse) return;
    if (snapping()) {
        collapseDone();
        return;
    }
    // Dragged but not let go: the fold is abandoned, as Escape does.
    collapse.reset();
    preview.reset();
    if (drag && drag->mode == EditorDrag::Mode::collapse) drag.reset();
}

// Only computes the result, so updateHover can show it as a ghost and press can commit it from the
// same rules. An atom takes priority over a bond; on empty canvas the centre goes to a half-unit
// grid, so 1.3 becomes 1.5.
Structure EditorState::ringOp(QPointF m, const std::optional<Atom>& atom,
                              const std::optional<BondHit>& bond) const {
    const bool alternate = benzene && ringSize == 6;
    if (atom) return attachRing(structure, atom->id, ringSize, alternate);
    if (bond) return fuseRing(structure, bond->index, ringSize, m, alternate);
    return placeRingAt(structure, ringSize,
                       QPointF(std::round(2 * m.x()) / 2, std::round(2 * m.y()) / 2), alternate);
}

void EditorState::updateHover(QPointF p) {
    pointer_ = p;
    const QPointF m = toModel(p);
    const std::optional<Atom> a = atomNear(structure, m.x(), m.y(), atomRadius());
    std::optional<BondHit> b;
    // Bonds are tried only when no atom is near, so hoverAtom and hoverBond are not both set here.
    // Otherwise the ends of a bond would compete with their atoms.
    if (!a) b = bondNear(structure, m.x(), m.y(), bondRadius());
    hoverAtom = a ? std::optional<qint64>(a->id) : std::nullopt;
    hoverBond = b ? std::optional<int>(b->index) : std::nullopt;
    if (tool == EditorTool::ring && !drag)
        ringGhost = ringOp(m, a, b);
    else
        ringGhost.reset();
}

void EditorState::leave() {
    // Forgetting the pointer keeps afterChange from picking a hover at a place the pointer has
    // left.
    pointer_.reset();
    hoverAtom.reset();
    hoverBond.reset();
    ringGhost.reset();
}

// --- gestures ---

void EditorState::startPan(QPointF p) {
    EditorDrag d;
    d.mode = EditorDrag::Mode::pan;
    d.downAt = p;
    d.originAt = origin;
    drag = d;
}

void EditorState::press(QPointF p, Qt::MouseButtons buttons) {
    // Stored before anything else because several tools commit during the press, and afterChange
    // then picks the hover at this point.
    pointer_ = p;
    auto startPan = [&] { this->startPan(p); };
    // While a fold is closing, a press with this tool is ignored, so the running session is not
    // replaced before it commits.
    if (tool == EditorTool::collapse && snapping()) return;
    // Compares the whole set of held buttons: middle alone or right alone pans, while left and
    // right together goes on to the tool.
    if (buttons == Qt::MiddleButton || buttons == Qt::RightButton || tool == EditorTool::pan) {
        startPan();
        return;
    }
    const QPointF m = toModel(p);
    const std::optional<Atom> atom = atomNear(structure, m.x(), m.y(), atomRadius());
    std::optional<BondHit> bond;
    if (!atom) bond = bondNear(structure, m.x(), m.y(), bondRadius());

    switch (tool) {
        case EditorTool::select:
            // doubleTap records the press even when it returns false, so it must run on each press
            // on an atom. After unfolding no drag is stored, and the release does nothing.
            if (atom && doubleTap(atom->id) && expandIfGroup(atom->id)) return;
            if (atom) {
                selected = atom->id;
                EditorDrag d;
                d.mode = EditorDrag::Mode::move;
                d.downAt = p;
                d.originAt = origin;
                d.start = QPointF(atom->x, atom->y);
                d.atom = atom->id;
                drag = d;
            } else {
                selected.reset();
                startPan();
            }
            return;
        case EditorTool::bond:
        case EditorTool::atom: {
            // Nothing changes yet: release decides between a drawn bond and a click. At most one
            // of atom and bond is set, and with no atom the bond starts from the nearest lattice
            // dot.
            EditorDrag d;
            d.mode = EditorDrag::Mode::bond;
            d.downAt = p;
            d.originAt = origin;
            d.start = atom ? QPointF(atom->x, atom->y) : snapToDot(m);
            if (atom) d.atom = atom->id;
            if (bond) d.bond = bond->index;
            drag = d;
            return;
        }
        case EditorTool::group:
            if (!atom)
                hint = QStringLiteral("Guruhni atom ustiga bosing (avval atom yoki bog' chizing).");
            else
                commit(attachGroup(structure, atom->id, group));
            return;
        case EditorTool::ring:
            commit(ringOp(m, atom, bond));
            return;
        case EditorTool::collapse:
            if (!atom) {
                startPan();
                return;
            }
            if (doubleTap(atom->id) && expandIfGroup(atom->id)) return;
            if (std::optional<CollapseSession> session =
                    CollapseSession::start(structure, atom->id)) {
                collapse = std::move(session);
                // Chain points keep the order of the path, because their index is the fold level
                // used by projectOnChain and collapsePreview.
                chainPts.clear();
                for (qint64 id : collapse->path().atoms) {
                    const std::optional<Atom> a = collapse->base().atom(id);
                    chainPts << (a ? QPointF(a->x, a->y) : QPointF());
                }
                chainPos = collapse->startLevel();
                // Remembers how far off the chain point the press was, so that the first move does
                // not make the level jump.
                grab = m - chainPts[collapse->startLevel()];
                EditorDrag d;
                d.mode = EditorDrag::Mode::collapse;
                d.downAt = p;
                d.originAt = origin;
                d.start = m;
                d.atom = atom->id;
                drag = d;
            } else {
                hint = collapseRefusal(structure, atom->id);
            }
            return;
        case EditorTool::erase:
            if (atom)
                commit(removeAtom(structure, atom->id));
            else if (bond)
                commit(removeBond(structure, bond->index));
            return;
        case EditorTool::pan:
            return;
    }
}

void EditorState::move(QPointF p) {
    if (!drag) {
        updateHover(p);
        return;
    }
    pointer_ = p;
    EditorDrag& d = *drag;
    if (d.mode == EditorDrag::Mode::pan) {
        // Measured from the press, not from the last move, so rounding does not build up.
        origin = d.originAt + (p - d.downAt);
        return;
    }
    // Once the slop is passed, moved stays true, so returning to the press point still counts as a
    // drag and not as a click.
    if (!d.moved && dist(p, d.downAt) < kClickSlopPx) return;
    d.moved = true;
    const QPointF m = toModel(p);
    switch (d.mode) {
        case EditorDrag::Mode::move: {
            const auto [g, point] = rulerSnap(*d.atom, m);
            guides = g;
            ruler = true;
            preview = moveAtom(structure, *d.atom, point.x(), point.y());
            return;
        }
        case EditorDrag::Mode::bond: {
            // The free end lies one unit from the start at the snapped angle. An atom near the
            // pointer itself takes precedence over that angle; failing that, an atom within 0.25
            // of the free end is used. The start atom is excluded so that a bond cannot end where
            // it began.
            const double theta = snapAngle(std::atan2(m.y() - d.start.y(), m.x() - d.start.x()));
            QPointF end = d.start + QPointF(std::cos(theta), std::sin(theta));
            std::optional<Atom> snapped = atomNear(structure, m.x(), m.y(), 1.1 * atomRadius());
            if (snapped && snapped->id == d.atom) snapped.reset();
            if (!snapped) {
                snapped = atomNear(structure, end.x(), end.y(), 0.25);
                if (snapped && snapped->id == d.atom) snapped.reset();
            }
            if (snapped) end = QPointF(snapped->x, snapped->y);
            int o = order;
            // Dragging O from an atom into empty space takes the order from oxygenOrder when that
            // is at least 1; no value or 0 keeps the chosen order.
            if (tool == EditorTool::atom && element == QLatin1String("O") && !snapped && d.atom) {
                const std::optional<int> oo = oxygenOrder(structure, *d.atom);
                if (oo && *oo >= 1) o = *oo;
            }
            const QString label =
                tool == EditorTool::atom ? element : mark.value_or(QStringLiteral("C"));
            BondDragEnds ends;
            ends.startAtom = d.atom;
            if (snapped) ends.endAtom = snapped->id;
            ends.endEl = label;
            preview = styled(bondDrag(structure, end, o, d.start, ends));
            return;
        }
        case EditorDrag::Mode::collapse:
            if (!collapse) return;
            chainPos = projectOnChain(m - grab);
            preview = collapsePreview(chainPos);
            hint = collapseHint(*collapse, int(std::lround(chainPos)));
            return;
        case EditorDrag::Mode::pan:
            return;
    }
}

void EditorState::release() {
    if (!drag) return;
    // Copied and cleared first, so that the commits below run with no drag and the hover is picked
    // again.
    const EditorDrag d = *drag;
    drag.reset();
    switch (d.mode) {
        case EditorDrag::Mode::pan:
            return;
        case EditorDrag::Mode::move: {
            const std::optional<Structure> p = std::move(preview);
            // A moved-from optional still holds a value, so it is reset explicitly; otherwise
            // shown would go on returning the emptied preview.
            preview.reset();
            ruler = false;
            guides.clear();
            if (p) commit(*p);
            return;
        }
        case EditorDrag::Mode::collapse:
            if (d.moved) {
                finishCollapse();
            } else {
                // A press without movement drops the session and leaves the drawing as it was.
                collapse.reset();
                preview.reset();
            }
            return;
        case EditorDrag::Mode::bond: {
            const std::optional<Structure> p = std::move(preview);
            preview.reset();
            if (d.moved && p)
                commit(*p);
            else if (!d.moved)
                click(d);
            return;
        }
    }
}

void EditorState::click(const EditorDrag& d) {
    const bool bondTool = tool == EditorTool::bond;
    // With a placeholder chosen, an atom is relabelled and empty space gets a new atom; a click on
    // a bond falls through to the usual bond handling.
    if (bondTool && mark) {
        if (d.atom) {
            commit(setElement(structure, *d.atom, *mark));
            return;
        }
        if (!d.bond) {
            commit(withNewAtom(structure, *mark, d.start));
            return;
        }
    }
    if (!d.atom && !d.bond) {
        if (bondTool)
            commit(styled(
                bondDrag(structure, d.start + QPointF(std::cos(kPi / 6), -0.5), order, d.start)));
        else
            commit(withNewAtom(structure, element, d.start));
        return;
    }
    if (d.bond) {
        if (!bondTool) return;
        const int i = *d.bond;
        // The index dates from the press, and a key such as undo may have shortened the bond list
        // since then.
        if (i < 0 || i >= structure.bonds().size()) return;
        const Bond& b = structure.bonds().at(i);
        if (bondKind != 0) {
            // Bold on a bold bond turns it plain again; kind 2 is passed on even when the bond
            // already has it.
            const int k = (bondKind == 1 && b.kind == 1) ? 0 : bondKind;
            commit(setBondKind(structure, i, k));
        } else if (b.kind != 0) {
            // The plain tool first removes a bold or wedge look; the order changes only on the
            // next click.
            commit(setBondKind(structure, i, 0));
        } else {
            commit(cycleBond(structure, i));
        }
        return;
    }
    const qint64 id = *d.atom;
    if (bondTool) {
        commit(styled(addBondFromAtom(structure, id, order)));
        return;
    }
    const std::optional<Atom> atom = structure.atom(id);
    if (!atom) return;
    // No value from oxygenOrder replaces the atom by O, a positive one attaches a new O with that
    // order (2 gives a double bond), and 0 leaves the drawing alone.
    if (element == QLatin1String("O")) {
        const std::optional<int> o = oxygenOrder(structure, id);
        if (!o)
            commit(setElement(structure, id, element));
        else if (*o > 0)
            commit(addBondFromAtom(structure, id, *o, QStringLiteral("O")));
    } else if (element == QLatin1String("C")) {
        commit(atom->el == QLatin1String("C") ? toggleCarbonShown(structure, id)
                                              : setElement(structure, id, element));
    } else {
        commit(setElement(structure, id, element));
    }
}

// --- keys ---

bool EditorState::key(const EditorKey& k) {
    // Holding a key down acts once, so a held Ctrl+Z does not run through the whole history.
    if (k.autoRepeat) return false;
    if (k.ctrl && k.key == Qt::Key_Z && !k.shift) {
        undoOp();
        return true;
    }
    // Z arrives here only with Shift held, because the test above has taken the plain Ctrl+Z.
    if (k.ctrl && (k.key == Qt::Key_Y || k.key == Qt::Key_Z)) {
        redoOp();
        return true;
    }
    if (k.key == Qt::Key_Escape) {
        // Without a drag the key is left unhandled. A pan that is cancelled keeps the view where
        // it was moved to.
        if (!drag) return false;
        drag.reset();
        preview.reset();
        collapse.reset();
        ruler = false;
        guides.clear();
        return true;
    }
    if (k.key == Qt::Key_Delete || k.key == Qt::Key_Backspace) {
        // The selection comes before the hover here, while the element letters below prefer the
        // hovered atom.
        const std::optional<qint64> target = selected ? selected : hoverAtom;
        if (target) {
            selected.reset();
            commit(removeAtom(structure, *target));
        } else if (hoverBond) {
            // The index is copied before the hover is cleared, because commit may set hoverBond to
            // another bond.
            const int i = *hoverBond;
            hoverBond.reset();
            commit(removeBond(structure, i));
        }
        return true;
    }
    if (k.ctrl || k.text.size() != 1) return false;
    const QChar c = k.text.at(0).toLower();
    if (c == u'1' || c == u'2' || c == u'3') {
        const int n = c.digitValue();
        if (hoverBond) {
            // Both changes are nested in one commit, so a single undo restores the old kind and
            // order together.
            commit(setBondOrder(setBondKind(structure, *hoverBond, 0), *hoverBond, n));
        } else {
            order = n;
            bondKind = 0;
        }
        return true;
    }
    static const QList<QPair<QChar, QString>> letters{
        {u'c', QStringLiteral("C")}, {u'h', QStringLiteral("H")},  {u'o', QStringLiteral("O")},
        {u'n', QStringLiteral("N")}, {u's', QStringLiteral("S")},  {u'p', QStringLiteral("P")},
        {u'f', QStringLiteral("F")}, {u'l', QStringLiteral("Cl")}, {u'b', QStringLiteral("Br")},
        {u'i', QStringLiteral("I")}};
    for (const auto& [ch, el] : letters) {
        if (ch != c) continue;
        const std::optional<qint64> target = hoverAtom ? hoverAtom : selected;
        // With no atom to change, the letter is reported as unhandled, so the caller can still use
        // it.
        if (!target) return false;
        commit(setElement(structure, *target, el));
        return true;
    }
    return false;
}

// Counts the committed drawing and not the preview, so the figures stay still during a drag until
// the release.
QString EditorState::status() const {
    if (structure.isEmpty()) return QStringLiteral("Hali hech narsa chizilmadi");
    return QStringLiteral("Atomlar: %1  ·  Bog'lar: %2  ·  %3")
        .arg(structure.atoms().size())
        .arg(structure.bonds().size())
        .arg(structure.formula());
}

}  // namespace zm
