/*
 * Works out what a variant prints from the reactions, the test mode and one seed. A position on
 * the sheet is first mapped to a reaction index through the variant's cached order, and that index
 * selects the unknowns, the chain question or the options. Plain reactions go through _picks into
 * equation and answer spans, chain questions through the cached TestPlan. The caches depend on the
 * reactions and the seed, so the setters for these clear them.
 */
#include "app/test_variants/variant_plan.h"

#include <algorithm>
#include <map>

#include "app/reaction/genetic_tree.h"
#include "app/reaction/reaction_text.h"
#include "app/utils/formula_chars.h"
#include "app/utils/zm_random.h"

namespace zm {

namespace {

// Of the page width, what the widest reaction arrow and answer line may take.
constexpr double kArrowShare = 0.85;

// R(s) of the variant formulas, in wrapping 64-bit arithmetic.
ZmRandom seeded(std::uint64_t s) {
    return ZmRandom(s);
}

}  // namespace

VariantPlan::VariantPlan(QList<ReactionPtr> reactions, std::optional<TestMode> testMode,
                         std::int64_t variantSeed)
    : reactions_(std::move(reactions)), variantSeed_(variantSeed), testMode_(testMode) {}

void VariantPlan::setReactions(QList<ReactionPtr> reactions) {
    reactions_ = std::move(reactions);
    clearCaches_();
}

// An index out of range is ignored. Later reactions move down by one, and since _picks seeds with
// the reaction index, their unknowns can change too.
void VariantPlan::removeReaction(int index) {
    if (index < 0 || index >= reactions_.size()) return;
    reactions_.removeAt(index);
    clearCaches_();
}

void VariantPlan::setVariantSeed(std::int64_t seed) {
    if (seed == variantSeed_) return;
    variantSeed_ = seed;
    clearCaches_();
}

void VariantPlan::clearCaches_() {
    perms_.clear();
    // The plan key holds only the count and the seed, so it would not notice a reaction replaced
    // by another; the reset is what forces a new plan. Pointers obtained from _test() must not be
    // kept across it.
    planCache_.reset();
    planKey_.clear();
}

bool VariantPlan::_match() const {
    return testMode_ && testMode_->matching();
}

bool VariantPlan::_isTest() const {
    return testMode_ && !testMode_->matching();
}

// A block with before = 1 comes ahead of position 0. Blocks with the same number keep the order in
// which they were added.
QList<Item> VariantPlan::_items() const {
    const int n = int(reactions_.size());
    QList<Item> items;
    for (int p = 0; p < n; ++p) {
        for (const TextBlock& block : textBlocks_)
            if (block.before == p + 1) items.append(Item{std::nullopt, block});
        items.append(Item{p, std::nullopt});
    }
    for (const TextBlock& block : textBlocks_)
        if (!block.before) items.append(Item{std::nullopt, block});
    return items;
}

QStringList VariantPlan::_lettersOf(const GeneticTree& chain) {
    QStringList letters;
    for (const QString& letter : chain.unknownLetters())
        letters.append(withoutLeadingDigits(letter));
    // Compares character codes, not by locale, so the letter pattern is the same on every machine.
    std::sort(letters.begin(), letters.end(),
              [](const QString& a, const QString& b) { return a.compare(b) < 0; });
    return letters;
}

QList<int> VariantPlan::_perm(int v) const {
    if (const auto it = perms_.constFind(v); it != perms_.constEnd()) return *it;
    const int n = int(reactions_.size());
    QList<int> order(n);
    for (int i = 0; i < n; ++i) order[i] = i;
    // Seed 1 and variant 1 give 31 + 15485863 + 12345 = 15498239.
    ZmRandom random =
        seeded(std::uint64_t(variantSeed_) * 31 + std::uint64_t(v) * 15485863 + 12345);
    if (!_match()) {
        random.shuffle(order);
    } else {
        // Only chains of the same letter pattern trade places, so every
        // variant shows the same letters at every position of the sheet.
        QList<int> chainPositions;
        std::map<QString, QList<int>> groups;  // ordered by the keys' character codes
        for (int i = 0; i < n; ++i) {
            if (!reactions_[i]->chain) continue;
            chainPositions.append(i);
            const QStringList letters = _lettersOf(*reactions_[i]->chain);
            // The padded count makes text order follow number order: "002" sorts before "010",
            // while "10" would sort before "2".
            const QString key = QStringLiteral("%1").arg(letters.size(), 3, 10, QLatin1Char('0')) +
                                QLatin1Char(' ') + letters.join(QLatin1Char(','));
            groups[key].append(i);
        }
        QList<int> chains;
        for (auto& [key, group] : groups) {
            random.shuffle(group);
            chains += group;
        }
        // Take chains with A,B at 0 and 3, a chain with A at 2 and a plain reaction at 1. The
        // groups line up as 2, then 0 and 3 shuffled, and fill positions 0, 2 and 3 in turn; the
        // plain reaction keeps position 1.
        for (qsizetype k = 0; k < chainPositions.size(); ++k) order[chainPositions[k]] = chains[k];
    }
    perms_.insert(v, order);
    return order;
}

int VariantPlan::_ri(int v, int i) const {
    return _perm(v).at(i);
}

bool VariantPlan::_isChainItem(const Item& item, int v) const {
    if (!item.question) return false;
    return reactions_[_ri(v, *item.question)]->chain != nullptr;
}

// Draws anew on each call but from the same seed, so the equation and its answer line agree.
// Seeding by reaction and not by position keeps the unknowns with the reaction, and w = 0 gives a
// matching test the same unknowns in every variant.
QList<int> VariantPlan::_picks(int v, int i) const {
    const int r = _ri(v, i);
    const std::uint64_t w = _match() ? 0 : std::uint64_t(v);
    ZmRandom random = seeded(std::uint64_t(variantSeed_) + w * 7919 + std::uint64_t(r) * 104729);
    return reactions_[r]->pickUnknowns(random);
}

// Null outside test mode. Building the plan may read the stores, so it is kept until the key
// changes or the caches are cleared.
const TestPlan* VariantPlan::_test() const {
    if (!_isTest()) return nullptr;
    const QString key =
        QString::number(reactions_.size()) + QLatin1Char(':') + QString::number(variantSeed_);
    if (planCache_ && planKey_ == key) return planCache_.get();
    planCache_ = std::make_shared<const TestPlan>(
        reactions_, testMode_->mostAsked, testMode_->useBase, testMode_->ownFirst, variantSeed_);
    planKey_ = key;
    return planCache_.get();
}

bool VariantPlan::_asks(int i, int v) const {
    const TestPlan* plan = _test();
    if (!plan) return false;
    const int r = _ri(v, i);
    return reactions_[r]->chain && plan->asks(r);
}

// Call only where _asks(i, v) is true, as the plan is used without a null check; the same goes for
// _optText. The printed number comes from the position, the letters from the reaction standing
// there.
QString VariantPlan::_qText(int i, int v) const {
    const TestPlan* plan = _test();
    const int r = _ri(v, i);
    return QString::number(i + 1) + QStringLiteral(". Noma'lum ") + plan->letterOf(r) +
           QLatin1Char(' ') +
           (plan->askedOf(r) < 2 ? QStringLiteral("moddani") : QStringLiteral("moddalarni")) +
           QStringLiteral(" aniqlang.");
}

QString VariantPlan::_optText(int i, int v) const {
    const TestPlan* plan = _test();
    const int r = _ri(v, i);
    const QStringList& options = plan->options(r, v);
    QStringList lines;
    // The no-break space keeps "A)" on one line with the start of its option.
    for (qsizetype k = 0; k < options.size() && k < 4; ++k)
        lines.append(QChar(char16_t(u'A' + k)) + QStringLiteral(")\u00A0") + options[k]);
    return lines.join(plan->askedOf(r) < 2 ? QStringLiteral("     ") : QStringLiteral("\n"));
}

// The arrow limit scales with the page: a width of 500 allows 425.
TextSpan VariantPlan::_eqSpan(int i, int v, const TextStyle& style, double width) const {
    ReactionSpanOptions options;
    options.prefix = QString::number(i + 1) + QStringLiteral(". ");
    options.maxArrowWidth = kArrowShare * width;
    options.printStructs = true;
    return buildReactionSpan(*reactions_[_ri(v, i)], style, _picks(v, i), options);
}

TextSpan VariantPlan::_ansSpan(int i, int v, const TextStyle& style, double width) const {
    return buildAnswerSpan(*reactions_[_ri(v, i)], _picks(v, i), showAnswers_, style,
                           kArrowShare * width);
}

}  // namespace zm
