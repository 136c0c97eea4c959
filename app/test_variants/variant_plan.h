#pragma once
// What every variant of a printout shows, computed from the page editor's
// reactions and its one seed: the order of the reactions in each variant,
// the unknowns of plain reactions, the chain questions and answer options of
// a test (through a cached TestPlan), and the texts of questions, options
// and answer lines. Nothing here is stored; the same reactions, seed and
// variant always give the same pages, answer key and stored test.
//
// The page editor (GenScreen) owns one and changes it through the setters;
// every change that alters the reactions or the seed clears the caches.

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>
#include <optional>

#include "app/reaction/reaction.h"
#include "app/reaction/text_span.h"
#include "app/reaction/text_style.h"
#include "app/test_variants/test_mode.h"
#include "app/test_variants/test_plan.h"

namespace zm {

class GeneticTree;

// A text the teacher added to the pages.
struct TextBlock {
    QString text{};
    std::optional<int> before{};  // the question number (from 1) it stands before; none: after all
    int size = 12;                // points, 8..24

    friend bool operator==(const TextBlock&, const TextBlock&) = default;
};

// One entry of the printed sequence: a question position or a text block.
struct Item {
    std::optional<int> question{};  // 0-based position in a variant's order
    std::optional<TextBlock> block{};

    friend bool operator==(const Item&, const Item&) = default;
};

class VariantPlan {
public:
    VariantPlan(QList<ReactionPtr> reactions, std::optional<TestMode> testMode,
                std::int64_t variantSeed);

    const QList<ReactionPtr>& reactions() const { return reactions_; }
    void setReactions(QList<ReactionPtr> reactions);
    // Removes the reaction with that index from every variant.
    void removeReaction(int index);
    const QList<TextBlock>& textBlocks() const { return textBlocks_; }
    void addTextBlock(TextBlock block) { textBlocks_.append(std::move(block)); }
    std::int64_t variantSeed() const { return variantSeed_; }
    void setVariantSeed(std::int64_t seed);
    const std::optional<TestMode>& testMode() const { return testMode_; }
    bool showAnswers() const { return showAnswers_; }
    void setShowAnswers(bool show) { showAnswers_ = show; }
    // The key of the cached test plan ("n:seed"); empty before the first plan.
    const QString& planKey() const { return planKey_; }

    // The printed sequence, the same for every variant.
    QList<Item> _items() const;
    // The reaction indices of variant v (from 1) in print order.
    QList<int> _perm(int v) const;
    // The reaction index at position i of variant v.
    int _ri(int v, int i) const;
    bool _isChainItem(const Item& item, int v) const;
    // A matching test: chains of one letter pattern trade places only.
    bool _match() const;
    // A test with chain questions and options.
    bool _isTest() const;
    // The chain's unknown letters without leading digits, sorted.
    static QStringList _lettersOf(const GeneticTree& chain);
    // The unknowns of the plain reaction at position i of variant v.
    QList<int> _picks(int v, int i) const;
    // The test plan in test mode (built once per reactions and seed), else none.
    const TestPlan* _test() const;
    bool _asks(int i, int v) const;
    // "3. Noma'lum A va B moddalarni aniqlang."
    QString _qText(int i, int v) const;
    // The options as "A) …", one line five blanks apart for one asked letter,
    // one option per line for more.
    QString _optText(int i, int v) const;
    // The plain reaction's equation with its unknowns as letters, numbered.
    TextSpan _eqSpan(int i, int v, const TextStyle& style, double width) const;
    // "A = ________________" per unknown (or the answers when shown).
    TextSpan _ansSpan(int i, int v, const TextStyle& style, double width) const;

private:
    void clearCaches_();

    QList<ReactionPtr> reactions_;
    QList<TextBlock> textBlocks_;
    std::int64_t variantSeed_;
    std::optional<TestMode> testMode_;
    bool showAnswers_ = false;
    mutable std::shared_ptr<const TestPlan> planCache_;
    mutable QString planKey_;
    mutable QHash<int, QList<int>> perms_;
};

}  // namespace zm
