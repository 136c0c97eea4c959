/*
 * Builds the chain questions of a test, the pools its wrong options come from, and the Titul
 * numbers. The constructor does the work the variants share: it collects the pools, gives pool
 * texts and chain substances small ids, and chooses the asked letters by walking the chain as a
 * graph. Options are made on first request for one reaction and variant, then cached. The ids must
 * be complete before options are made, because the filter tables are sized by their count.
 * Generators are seeded per question, so the order of requests does not change a result.
 */
#include "app/test_variants/test_plan.h"

#include <QRegularExpression>
#include <algorithm>
#include <deque>
#include <exception>
#include <initializer_list>

#include "app/base/base_store.h"
#include "app/reaction/reaction_placeholders.h"
#include "app/stores/topic_store.h"
#include "app/utils/formula_chars.h"
#include "app/utils/zm_random.h"

namespace zm {

namespace {

// Also marks a vertex the search in letterDistances has not visited, so it must stay larger than a
// real path length.
constexpr int kUnreachable = 1 << 20;
constexpr int kWrongOptions = 3;

// A generator seeded by one of the plan's formulas, in 64-bit arithmetic
// that wraps instead of overflowing.
ZmRandom generator(std::int64_t seed, std::uint64_t seedFactor, std::uint64_t a,
                   std::uint64_t aFactor, std::uint64_t b = 0, std::uint64_t bFactor = 0) {
    // The seed is cast before it is multiplied: unsigned arithmetic wraps modulo 2^64, so a
    // negative or huge seed still gives a defined start value.
    return ZmRandom(std::uint64_t(seed) * seedFactor + a * aFactor + b * bFactor);
}

// One asked letter stands in the later half of the chain: (q + 1) / n > 1/2.
bool inLaterHalf(int q, int n) {
    // With n = 5 the positions 2, 3 and 4 pass (2 * 3 = 6 > 5). The last position passes for every
    // n from 1, so there is always a letter to choose.
    return 2 * (q + 1) > n;
}

bool isPlaceholder(const QString& text) {
    // The pattern can only match where one of its names occurs.
    if (!text.contains(QLatin1String("Hal")) && !text.contains(QLatin1String("Me"))) return false;
    return kPlaceholder().match(text).hasMatch();
}

}  // namespace

// ---- texts ----

QString _key(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        if (c.isSpace()) continue;
        // Relies on the subscript digits being consecutive code points: "H₂ O" loses its blank and
        // becomes "H2O", the same key as the plainly typed text.
        out += isSubscriptDigit(c) ? QChar(char16_t(u'0' + (c.unicode() - kSubscriptZero))) : c;
    }
    return out;
}

QString _combo(const QStringList& letters, const QStringList& texts) {
    // value() gives an empty string for a missing text, here and in the loop, so a short list does
    // not fail.
    if (letters.size() <= 1) return texts.value(0);
    QStringList parts;
    for (qsizetype i = 0; i < letters.size(); ++i)
        parts.append(letters[i] + QStringLiteral(" — ") + texts.value(i));
    return parts.join(QStringLiteral(";  "));
}

QString _joinLetters(const QStringList& letters) {
    if (letters.size() <= 1) return letters.value(0);
    return letters.mid(0, letters.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" va ") +
           letters.last();
}

// ---- letters ----

int askedCount(int letters, int mostAsked) {
    // Eight letters allow 3, but with mostAsked = 2 the result is 2.
    const int byLength = letters < 5 ? 1 : letters <= 6 ? 2 : 3;
    return std::min(mostAsked, byLength);
}

// Builds an undirected graph of the boxes plus one vertex per arrow, notes where each letter
// stands, and runs a breadth-first search from each letter. Because an arrow is a vertex of its
// own, a label on it lies half way between the boxes it joins.
QList<QList<int>> letterDistances(const GeneticTree& chain) {
    const GLetters gl(chain.root);
    const QList<GNodePtr> nodes = chain.nodes();
    QHash<const GNode*, int> index;
    for (qsizetype i = 0; i < nodes.size(); ++i) index.insert(nodes[i].get(), int(i));

    // Vertex i is box i; arrow vertices are added behind the boxes, so box indices stay valid
    // while the list grows.
    std::vector<std::vector<int>> joined(std::size_t(nodes.size()));
    // A letter may stand at several vertices; its distance to another letter is then the smallest
    // over all of them.
    QHash<QString, QList<int>> standsAt;
    auto place = [&](const QStringList& letters, int vertex) {
        for (const QString& letter : letters)
            if (!letter.isEmpty()) standsAt[letter].append(vertex);
    };
    auto join = [&](int a, int b) {
        joined[std::size_t(a)].push_back(b);
        joined[std::size_t(b)].push_back(a);
    };
    // Growing the list can move its elements, so vertices are passed on as indices and not as
    // references.
    auto arrowVertex = [&]() {
        joined.emplace_back();
        return int(joined.size()) - 1;
    };

    for (qsizetype i = 0; i < nodes.size(); ++i) {
        const GNode* node = nodes[i].get();
        place(gl.nodeLetters.value(node), int(i));
        if (const auto fork = gl.forkLetters.find(node); fork != gl.forkLetters.end()) {
            place(fork->top, int(i));
            place(fork->bottom, int(i));
        }
        for (const GEdgePtr& e : node->out) {
            const int arrow = arrowVertex();
            join(arrow, int(i));
            // An arrow whose target is missing or not among the boxes stays joined to its source
            // alone, so its labels still have a place.
            if (const auto to = index.find(e->to.get()); e->to && to != index.end())
                join(arrow, *to);
            if (const auto items = gl.edgeLetters.find(e.get()); items != gl.edgeLetters.end()) {
                place(items->top, arrow);
                place(items->bottom, arrow);
            }
        }
    }
    const int boxes = int(nodes.size());
    for (const GLinkPtr& link : chain.links) {
        // The box numbers index the graph directly, so a link with a number out of range is left
        // out. A valid link puts its two boxes 2 apart even when no arrow of the tree joins them.
        if (link->aNode < 0 || link->aNode >= boxes || link->bNode < 0 || link->bNode >= boxes)
            continue;
        const int arrow = arrowVertex();
        join(arrow, link->aNode);
        join(arrow, link->bNode);
    }

    // A letter with no recorded place counts as standing in the first box. In a chain without
    // boxes vertex 0 may not exist, hence the comparisons with the size of dist below.
    auto where = [&](const QString& letter) {
        const QList<int> at = standsAt.value(letter);
        return at.isEmpty() ? QList<int>{0} : at;
    };
    const QStringList& letters = gl.letters;
    QList<QList<int>> rows;
    rows.reserve(letters.size());
    for (const QString& x : letters) {
        std::vector<int> dist(joined.size(), kUnreachable);
        std::deque<int> queue;
        for (int v : where(x)) {
            // A vertex listed twice for one letter is queued once.
            if (v >= int(dist.size()) || dist[std::size_t(v)] == 0) continue;
            dist[std::size_t(v)] = 0;
            queue.push_back(v);
        }
        while (!queue.empty()) {
            const int v = queue.front();
            queue.pop_front();
            for (int w : joined[std::size_t(v)]) {
                // Every step has length 1, so the first visit comes by a shortest path and later
                // ones can be ignored.
                if (dist[std::size_t(w)] != kUnreachable) continue;
                dist[std::size_t(w)] = dist[std::size_t(v)] + 1;
                queue.push_back(w);
            }
        }
        QList<int> row;
        row.reserve(letters.size());
        for (const QString& y : letters) {
            int best = kUnreachable;
            for (int v : where(y))
                if (v < int(dist.size())) best = std::min(best, dist[std::size_t(v)]);
            row.append(best);
        }
        rows.append(row);
    }
    return rows;
}

// Tries every set of k positions, 120 sets for 3 out of 10 letters, and collects those with the
// best score so that the generator can choose among equals.
QList<int> farthestLetters(const QList<QList<int>>& distances, int k, ZmRandom& random) {
    const int n = int(distances.size());
    if (k < 1 || k > n) return {};
    std::vector<int> set(static_cast<std::size_t>(k));
    for (int i = 0; i < k; ++i) set[std::size_t(i)] = i;
    QList<QList<int>> best;
    std::int64_t bestScore = -1;
    while (true) {
        const bool later =
            std::any_of(set.begin(), set.end(), [n](int q) { return inLaterHalf(q, n); });
        if (later) {
            std::int64_t smallest = -1;
            std::int64_t sum = 0;
            for (int a = 0; a < k; ++a)
                for (int b = a + 1; b < k; ++b) {
                    const int d =
                        distances[set[std::size_t(a)]].value(set[std::size_t(b)], kUnreachable);
                    smallest = smallest < 0 ? d : std::min<std::int64_t>(smallest, d);
                    sum += d;
                }
            // Pair distances 2, 4 and 6 score 2 * 100000 + 12 = 200012, while 3, 3 and 3 score
            // 300009 and win. A single letter has no pairs and scores 0. The sum needs 64 bits:
            // two letters that cannot reach each other score above 10^11.
            const std::int64_t score = std::max<std::int64_t>(smallest, 0) * 100000 + sum;
            if (score > bestScore) {
                bestScore = score;
                best.clear();
            }
            if (score == bestScore) best.append(QList<int>(set.begin(), set.end()));
        }
        // The next set in lexicographic order.
        int i = k - 1;
        while (i >= 0 && set[std::size_t(i)] == n - k + i) --i;
        if (i < 0) break;
        // For n = 4 and k = 2, after {0, 3} the second place is at its limit, so the first moves
        // to 1 and the second restarts right behind it: {1, 2}. At {2, 3} both places are at their
        // limits and the loop has ended.
        ++set[std::size_t(i)];
        for (int j = i + 1; j < k; ++j) set[std::size_t(j)] = set[std::size_t(j - 1)] + 1;
    }
    if (best.isEmpty()) return {};
    return best[random.nextInt(int(best.size()))];
}

// ---- pools and Tituls ----

QStringList baseSubstancePool() {
    QStringList pool;
    QSet<QString> seen;
    auto add = [&](const Substance& s) {
        const QString text = (s.g.isEmpty() ? withoutLeadingDigits(s.t) : s.g).trimmed();
        if (text.isEmpty() || isPlaceholder(text)) return;
        const QString key = _key(text);
        // The first spelling of a substance wins, so one from the base stands before the same one
        // from a topic.
        if (seen.contains(key)) return;
        seen.insert(key);
        pool.append(text);
    };
    auto reaction = [&](const Reaction& r) {
        // A reaction with a chain gives the substances of its boxes only; its left and right sides
        // are not read.
        if (r.chain) {
            for (const GNodePtr& node : r.chain->nodes())
                for (const SubstancePtr& s : node->subs) add(*s);
            return;
        }
        for (const SubstancePtr& s : r.left) add(*s);
        for (const SubstancePtr& s : r.right) add(*s);
    };
    try {
        for (const SavedSet& set : BaseStore::load())
            for (const ReactionPtr& r : set.items) reaction(*r);
    } catch (const std::exception&) {
        // What was collected so far stays.
    }
    // A try block of its own lets the topics be read even when the base has failed.
    try {
        for (const Topic& topic : TopicStore::load().topics)
            for (const ReactionPtr& r : topic.items) reaction(*r);
    } catch (const std::exception&) {
    }
    return pool;
}

QList<int> assignTitles4(int count, ZmRandom& random, const QSet<int>& used) {
    QList<int> free;
    free.reserve(9000);
    for (int n = 1000; n <= 9999; ++n)
        if (!used.contains(n)) free.append(n);
    // The whole list is shuffled before it is cut, so the result holds distinct numbers drawn from
    // the full free range.
    random.shuffle(free);
    // A negative count gives an empty list, a count above the free numbers gives all of them.
    free.resize(std::clamp<qsizetype>(count, 0, free.size()));
    return free;
}

std::optional<QString> titlesShortage(int needed, const QSet<int>& used) {
    // Used numbers outside 1000 to 9999 take nothing away. With 8990 used inside the range, 10 are
    // free: needing 10 returns none, needing 12 returns the message with 12 and 10.
    int free = 9000;
    for (int n : used)
        if (n >= 1000 && n <= 9999) --free;
    if (needed <= free) return std::nullopt;
    return QStringLiteral(
               "Bo'sh Titul raqamlari yetmaydi: %1 ta kerak, %2 ta qoldi. "
               "Eski testlarni o'chiring.")
        .arg(needed)
        .arg(free);
}

// ---- the plan ----

TestPlan::TestPlan(QList<ReactionPtr> reactions, int mostAsked, bool useBase, bool ownFirst,
                   std::int64_t seed)
    : reactions_(std::move(reactions)),
      ownFirst_(ownFirst),
      useBase_(useBase),
      seed_(seed),
      mostAsked_(mostAsked) {
    // The own pool is keyed from the same text as the chain keys below, which lets make_ recognise
    // a chain's own substances in it. Order follows the reactions, and the shuffles start from
    // that order.
    QSet<QString> ownSeen;
    for (const ReactionPtr& r : reactions_) {
        if (!r || !r->chain) continue;
        for (const GNodePtr& node : r->chain->nodes()) {
            for (const SubstancePtr& s : node->subs) {
                const QString text = withoutLeadingDigits(s->t);
                const QString key = _key(text);
                if (key.isEmpty() || ownSeen.contains(key)) continue;
                ownSeen.insert(key);
                ownPool_.append(text);
            }
        }
    }
    // Without useBase_ both this list and base_ stay empty, and picking from base_ simply yields
    // nothing.
    if (useBase_) basePool_ = baseSubstancePool();
    // Texts and keys grow together, so keys[t] is the id of texts[t]; make_ reads both with one
    // index.
    for (const QString& text : ownPool_) {
        own_.texts.append(text);
        own_.keys.push_back(keyId_(_key(text)));
    }
    for (const QString& text : basePool_) {
        base_.texts.append(text);
        base_.keys.push_back(keyId_(_key(text)));
    }

    for (qsizetype j = 0; j < reactions_.size(); ++j) {
        const ReactionPtr& r = reactions_[j];
        if (!r || !r->chain) continue;
        const GLetters gl(r->chain->root);
        const int n = int(gl.letters.size());
        // A chain without unknown letters gets no entry, so asks() is false for it.
        if (n == 0) continue;
        // The variant is not part of the formula: seed 5 and reaction 2 give 5 * 31 + 2 * 7717 =
        // 15589 for all variants, which keeps the asked letters the same.
        ZmRandom random = generator(seed_, 31, std::uint64_t(j), 7717);
        const int k = askedCount(n, mostAsked_);
        QList<int> positions;
        // A mostAsked below 1 also ends up here, so one letter is still asked.
        if (k <= 1) {
            QList<int> candidates;
            for (int q = 0; q < n; ++q)
                if (inLaterHalf(q, n)) candidates.append(q);
            positions = {candidates[random.nextInt(int(candidates.size()))]};
        } else {
            positions = farthestLetters(letterDistances(*r->chain), k, random);
        }
        if (positions.isEmpty()) continue;

        _Ask ask;
        for (int q : positions) {
            // Letter and answer are read at the same position, which keeps the two lists parallel.
            ask.letters.append(withoutLeadingDigits(gl.letters[q]));
            ask.answers.append(gl.answers.value(q));
        }
        std::vector<int> ids;
        for (const GNodePtr& node : r->chain->nodes()) {
            for (const SubstancePtr& s : node->subs) {
                const QString key = _key(withoutLeadingDigits(s->t));
                ask.chainKeys.insert(key);
                // Registers the id as well, since the const make_ cannot add one later. Repeated
                // ids do no harm; they only set a flag again.
                ids.push_back(keyId_(key));
            }
        }
        chainKeyIds_[int(j)] = std::move(ids);
        asks_[int(j)] = std::move(ask);
    }
}

// Ids run from 0 without gaps in order of first appearance, so they can index arrays of
// keyIds_.size() entries.
int TestPlan::keyId_(const QString& key) {
    const auto it = keyIds_.constFind(key);
    if (it != keyIds_.constEnd()) return *it;
    const int id = int(keyIds_.size());
    keyIds_.insert(key, id);
    return id;
}

bool TestPlan::asks(int i) const {
    return asks_.count(i) > 0;
}

// at() throws std::out_of_range for a reaction without a question, so asks(i) must be true first.
// The same holds for letterOf, options and correct.
int TestPlan::askedOf(int i) const {
    return int(asks_.at(i).letters.size());
}

QString TestPlan::letterOf(int i) const {
    return _joinLetters(asks_.at(i).letters);
}

const QStringList& TestPlan::options(int i, int v) const {
    return options_(i, v).texts;
}

int TestPlan::correct(int i, int v) const {
    return options_(i, v).correct;
}

// Fills the cache from a const method without a lock, so one thread at a time may ask. The
// reference points into the hash, where a later insertion can move entries: use or copy it before
// asking for another question.
const TestPlan::Options& TestPlan::options_(int i, int v) const {
    // The colon keeps pairs apart: 1 and 12 give "1:12", 11 and 2 give "11:2".
    const QString key = QString::number(i) + QLatin1Char(':') + QString::number(v);
    auto it = optionCache_.find(key);
    if (it == optionCache_.end()) it = optionCache_.insert(key, make_(i, v));
    return *it;
}

TestPlan::Options TestPlan::make_(int i, int v) const {
    const _Ask& ask = asks_.at(i);
    // Seed 1, variant 2 and reaction 3 give 131 + 15838 + 314187 = 330156. The picks and the final
    // shuffle share this generator, so changing their number or order changes the options of a
    // plan rebuilt from the same seed.
    ZmRandom random = generator(seed_, 131, std::uint64_t(v), 7919, std::uint64_t(i), 104729);

    const std::size_t ids = std::size_t(keyIds_.size());
    std::vector<char> answerKey(ids, 0), chainKey(ids, 0), taken(ids, 0);
    // An answer without an id equals no pool text, so there is nothing to block for it.
    for (const QString& answer : ask.answers)
        if (const auto it = keyIds_.constFind(_key(answer)); it != keyIds_.constEnd())
            answerKey[std::size_t(*it)] = 1;
    for (int id : chainKeyIds_.at(i)) chainKey[std::size_t(id)] = 1;

    // The pointer stays valid because the pools do not change after construction; only chosen
    // texts are copied.
    struct Entry {
        const QString* text;
        int key;
    };
    // The texts of the pools, in order, that are neither an answer nor
    // (when asked) a substance of this chain; shuffled.
    auto pick = [&](std::initializer_list<const Pool*> pools, bool excludeChain) {
        std::vector<Entry> out;
        std::size_t total = 0;
        for (const Pool* pool : pools) total += std::size_t(pool->texts.size());
        out.reserve(total);
        for (const Pool* pool : pools)
            for (qsizetype t = 0; t < pool->texts.size(); ++t) {
                const int key = pool->keys[std::size_t(t)];
                if (answerKey[std::size_t(key)] || (excludeChain && chainKey[std::size_t(key)]))
                    continue;
                out.push_back(Entry{&pool->texts[t], key});
            }
        random.shuffle(out);
        return out;
    };
    QStringList wrong;
    // The taken flags carry over from one pick to the next, so a substance found in both pools is
    // offered once.
    auto take = [&](const std::vector<Entry>& entries) {
        for (const Entry& e : entries) {
            if (wrong.size() >= kWrongOptions) break;
            if (taken[std::size_t(e.key)]) continue;
            taken[std::size_t(e.key)] = 1;
            wrong.append(*e.text);
        }
    };

    const Pool* first = ownFirst_ ? &own_ : &base_;
    const Pool* second = ownFirst_ ? &base_ : &own_;
    // The preferred pool comes first and the next step runs only while options are lacking: if it
    // yields one text, the other pool supplies up to two more.
    take(pick({first}, true));
    if (ownFirst_ && useBase_ && wrong.size() < kWrongOptions) take(pick({&base_}, true));
    if (wrong.size() < kWrongOptions) take(pick({second}, true));
    // Last: the chain's own substances may serve, its answers still not.
    if (wrong.size() < kWrongOptions) take(pick({&own_, &base_}, false));

    const QString right = _combo(ask.letters, ask.answers);
    Options out;
    if (ask.letters.size() <= 1) {
        // With small pools fewer than three wrong texts are found and the list is shorter, down to
        // the right answer alone.
        out.texts = QStringList{right} + wrong;
    } else {
        while (wrong.size() < ask.letters.size()) wrong.append(ask.answers[wrong.size()]);
        // Each wrong option keeps some letters right and makes the others wrong.
        const int n = int(ask.letters.size());
        out.texts.append(right);
        // With answers a, b and wrong texts x, y the options read a y, x b and x y; with three
        // letters they read a y z, x b z and x y c.
        for (int pattern = 0; pattern < 3; ++pattern) {
            QStringList texts;
            for (int p = 0; p < n; ++p) {
                // Pattern k is right at position k only: for two letters the
                // third pattern is wrong at both.
                texts.append(p == pattern ? ask.answers[p] : wrong[p]);
            }
            out.texts.append(_combo(ask.letters, texts));
        }
    }
    random.shuffle(out.texts);
    // The position is known only after the shuffle, so it is looked up by text; index 2 is printed
    // as C.
    out.correct = int(out.texts.indexOf(right));
    return out;
}

}  // namespace zm
