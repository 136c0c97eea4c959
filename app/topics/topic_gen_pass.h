#pragma once
// The working state of one pass of the chain generator, shared by its parts:
// the preparation of the input, the substance roles, the chain search, the
// building of a chain and its cross-links. Private to the generator and its
// tests.
//
// Substance keys are interned per pass as small integers; steps of candidate
// chains live in the pass's arena and are addressed by index, so a step's
// identity is its index for as long as the pass lives.

#include <QElapsedTimer>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "app/reaction/genetic_tree.h"
#include "app/reaction/reaction.h"
#include "app/structure/element_counts.h"
#include "app/topics/topic_gen.h"
#include "app/utils/zm_random.h"

namespace zm::gen {

// The key that identifies a substance throughout the generator: the text
// without its coefficient and blanks, digits made plain, and for a drawn
// structure "#" and the key of the structure centred on the origin.
QString _norm(const Substance& s);

// The text without its leading coefficient (the first run of ASCII digits).
QString withoutCoef(const QString& text);

// What the roles need of one substance's formula, read once.
struct Gross {
    std::optional<ElementCounts> counts{};  // none when the text is no gross formula
    bool organic = false;
};
Gross grossOf(const Substance& s);

// Decides which substances are main: in an organic list the organic ones, in
// an inorganic one those holding the list's most widespread element other
// than H and O. Water and simple substances are never main.
class Classifier {
public:
    bool isMain(const Gross& g) const;
    bool operator()(const Substance& s) const { return isMain(grossOf(s)); }

    bool organic = false;
    QString keyElement{};     // empty when none
    bool everything = false;  // every substance is main
};
Classifier mainClassifier(const Substances& list);
Classifier mainClassifier(const std::vector<const Gross*>& list);

// A substance's formula as the pass's classifiers read it, with the elements
// other than H and O interned as small numbers.
struct Role {
    bool hasGross = false;
    bool organic = false;
    bool simple = false;  // one element
    bool water = false;
    bool carbonDioxide = false;
    std::vector<int> elements{};  // other than H and O, in formula order
};

// The classifier of mainClassifier over roles: the same rules, no texts.
struct RoleClassifier {
    bool everything = false;
    bool organic = false;
    int keyElement = -1;

    bool isMain(const Role& r) const {
        if (everything || !r.hasGross) return true;
        if (r.simple || r.water) return false;
        if (organic) return r.organic;
        return keyElement >= 0 &&
               std::find(r.elements.begin(), r.elements.end(), keyElement) != r.elements.end();
    }
};
RoleClassifier roleClassifier(const std::vector<const Role*>& list);

// One usable reaction of a pass.
struct R {
    explicit R(ReactionPtr r);

    ReactionPtr reaction;
    QStringList left{};  // keys of the left substances, in order
    QStringList right{};
    std::vector<int> leftId{};  // the same keys interned by the pass
    std::vector<int> rightId{};
    std::vector<Gross> leftGross{};
    std::vector<Gross> rightGross{};
    std::vector<Role> leftRole{};  // filled by the pass
    std::vector<Role> rightRole{};

    // The text shown with the arrow: condition, marks and temperature, joined by ", ".
    QString cond() const;
    // The left keys sorted, "=", the right keys sorted: one reaction however written.
    QString identity() const;
};

// One arrow of a candidate chain: the reaction, the product the chain goes on
// from (the link product) and up to two child steps (arena indices, -1 none).
struct Step {
    int reaction = 0;
    int product = 0;
    int child[2] = {-1, -1};

    int childCount() const { return child[0] < 0 ? 0 : child[1] < 0 ? 1 : 2; }
};

// A cross-link in compact form; the label is made only for a built chain.
struct CLink {
    int aNode = 0;
    int aSub = 0;
    int bNode = 0;
    int bSub = 0;
    int style = 1;
    int sideA = 3;
    int sideB = 3;
    int reaction = 0;
    int left = 0;  // the left substance the link starts from
};

// One end of a cross-link: a node and the index of a substance in it.
struct LinkEnd {
    int node = 0;
    int sub = 0;
    int pos() const { return node * 8 + sub; }
    bool operator==(const LinkEnd& o) const { return node == o.node && sub == o.sub; }
};

// A reaction outside the chain that could join two of its substances.
struct LinkCandidate {
    int distance;
    int reaction;
    int left;
    int right;
    LinkEnd q;
    LinkEnd r;
};

// The search's candidates by number of steps: root step indices in order of discovery.
using Candidates = std::map<int, std::vector<int>>;

// Thrown from the pass's checks when the run was stopped.
struct GenStopped {};

class Gen;

// What tests put in place of the unseeded random source and the clock.
struct GenSeam {
    std::optional<std::uint64_t> seed{};
    std::function<qint64()> clockUs{};   // a monotonic clock in microseconds
    std::function<void(Gen&)> inPass{};  // runs when a pass has its state
    std::shared_ptr<std::atomic<bool>> stop{};
};

class Gen {
public:
    Gen(std::vector<R> reactions, GenOptions options, GenProgress onProgress,
        const GenSeam& seam = {});

    std::vector<R> reactions;
    GenOptions options;
    ZmRandom random;
    std::vector<std::vector<int>> consumers;  // by key id: reactions with that key on the left
    std::vector<std::vector<int>> producers;  // the same for the right
    GenProgress onProgress;
    double lastProgress = -1;
    std::vector<char> blocked;  // by key id
    bool repeatMode = false;
    std::vector<int> repeatCounts;  // by key id
    std::vector<char> startKeys;    // by key id
    std::vector<Step> arena;
    // Up to this many reactions reached from a chain's keys, the cross-links
    // visit them all at once; beyond, they go one distance at a time.
    size_t linkDirectVisits = 48;

    // --- keys ---
    int keyCount() const { return int(keyText_.size()); }
    // The id of a key text; -1 when no substance of the pass has it.
    int keyId(const QString& key) const { return keyIds_.value(key, -1); }
    const QString& keyText(int id) const { return keyText_[size_t(id)]; }
    void block(const QString& key);
    bool isBlocked(int id) const { return blocked[size_t(id)] != 0; }

    // --- progress and time ---
    void prog(double fraction);
    // True past the budget; throws GenStopped once the run was stopped.
    bool timeUp();
    double _timeFrac();
    qint64 elapsedUs() const;
    void checkStop() const;

    // --- steps ---
    int newStep(int reaction, int product);
    void addChild(int parent, int child);
    const Step& step(int i) const { return arena[size_t(i)]; }
    const Substance& productOf(int step) const;
    int productKey(int step) const;
    // The steps below root, root first, depth first through the children in order.
    std::vector<int> preorder(int root) const;

    // --- roles ---
    bool locked(int step) const;
    bool hasEligible(int step) const;
    QString _coefOf(int step) const;
    static SubstancePtr _plain(const Substance& s);
    static StructurePtr _noRing(const StructurePtr& s);
    std::vector<int> _reactionsOf(int step) const;

    // --- cross-links ---
    const std::vector<CLink>& linkSpecs(int root);
    QList<GLinkPtr> links(int root);
    std::vector<CLink> _computeLinks(int root);
    // How many links _computeLinks gives, without keeping them.
    int linkCount(int root);

    // --- labels ---
    GItems _label(int reaction, std::optional<int> arrivingKey) const;

    // --- search ---
    // The reactions and keys on the current path or tree; keys by count.
    struct Used {
        std::vector<char> reactions;
        std::vector<int> keys;
    };
    Used freshUsed() const;
    bool canUse(int key, const Used& used) const;
    std::vector<int> nextOf(int reaction, int product, const Used& used) const;
    bool hasNext(int reaction, int product, const Used& used) const;
    std::vector<int> freshProducts(int reaction, const Used& used) const;
    bool canPrepend(int startReaction, const Used& used,
                    const std::vector<int>& linkKeyCount) const;
    // Paths by length, each path of length L as L (reaction, product) pairs in a row.
    using Paths = std::map<int, std::vector<std::pair<int, int>>>;
    Paths linear();
    Paths linearRepeat();
    Candidates trees();
    int fromPath(const std::pair<int, int>* path, int length);
    QString _sig(int step) const;
    Candidates search();

    // --- selection ---
    int extrasIn(int root) const;
    std::vector<int> pickDiverse(const std::vector<int>& candidates, int wanted,
                                 std::vector<int>& usage);
    std::vector<int> select(const Candidates& candidates);
    template <typename T>
    void shuffle(std::vector<T>& list) {
        for (size_t i = list.size(); i > 1; --i)
            std::swap(list[i - 1], list[size_t(random.nextInt(int(i)))]);
    }

    // --- building ---
    GeneticTreePtr build(int root);
    GItems minusOf(int step) const;
    std::pair<GItems, GItems> _edgeLabel(int reaction, int arrivingKey,
                                         const std::map<int, QString>& reagentLetters) const;
    static QString lname(int k);
    RoleClassifier classifierOf(int root) const;

private:
    QStringList keyText_;
    QHash<QString, int> keyIds_;
    std::shared_ptr<std::atomic<bool>> stop_;
    std::function<qint64()> clockUs_;
    qint64 clockStart_ = 0;
    QElapsedTimer timer_;
    std::unordered_map<int, std::vector<CLink>> linkCache_;

    // Scratch of the cross-links, reused between candidates.
    std::vector<unsigned> whereStamp_, reactionStamp_, seenStamp_;
    std::vector<std::pair<int, int>> whereEnd_;
    std::vector<int> markedScratch_;
    std::vector<CLink> linksScratch_;
    void computeLinksInto_(int root, std::vector<CLink>& links);
    std::vector<int> stepsScratch_, parentScratch_, whereKeysScratch_;
    std::vector<std::pair<int, int>> pairStackScratch_;
    mutable std::vector<const Role*> roleScratch_;
    mutable std::vector<int> stackScratch_;
    std::vector<std::pair<int, int>> ownedScratch_;
    std::vector<int> ownedBeginScratch_;
    // Every (left key, right key) pair of every reaction, for the cross-links.
    struct PairEntry {
        int reaction, left, right;
    };
    struct PairSlot {
        std::uint64_t key = 0;
        int first = -1, last = -1;
    };
    std::vector<PairEntry> pairEntries_;
    std::vector<PairSlot> pairSlots_;  // open addressing, a power of two
    static std::uint64_t pairKey_(int l, int r) {
        return std::uint64_t(std::uint32_t(l)) << 32 | std::uint32_t(r);
    }
    void indexKeyPairs_();
    // The entries of reactions with leftKey on the left and rightKey on the right.
    std::pair<int, int> pairRange(int leftKey, int rightKey) const;
    // The keys of every reaction in one array: left keys, then right keys.
    std::vector<int> sideKeys_;
    std::vector<int> sideBegin_;  // per reaction, and one past the last
    std::vector<int> sideSplit_;  // per reaction, the number of left keys
    std::vector<LinkCandidate> candidateScratch_;
    unsigned stamp_ = 0;
};

// Keys the strict pass keeps from linking: in a topic with any organic
// substance, every product that is simple, water, a carbon oxide, a hydrogen
// halide or not organic.
QSet<QString> _nonNodeKeys(const std::vector<R>& reactions);

// The usable reactions: placeholders expanded, reversible ones also read
// backwards, the arrows of stored chains taken one by one, each reaction once.
std::vector<R> prepareReactions(const QList<ReactionPtr>& reactions);

// One pass, strict or relaxed.
GenResult _generateImpl(const QList<ReactionPtr>& reactions, const GenOptions& options,
                        const GenProgress& onProgress, bool strict, const GenSeam& seam = {});

GenResult generateChainsWith(const QList<ReactionPtr>& reactions, const GenOptions& options,
                             const GenProgress& onProgress, const GenSeam& seam);
QCoro::Task<GenResult> generateChainsAsyncWith(QList<ReactionPtr> reactions, GenOptions options,
                                               GenProgress onProgress, const QObject* caller,
                                               GenSeam seam);

}  // namespace zm::gen
