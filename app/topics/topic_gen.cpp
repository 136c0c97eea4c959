// The generator's frame: preparing the input reactions, the two passes, the
// order of search, selection and building, progress, the time budget and the
// background worker.

#include "app/topics/topic_gen.h"

#include <QCoreApplication>
#include <QCoro/QCoroFuture>
#include <QMutex>
#include <QMutexLocker>
#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>

#include "app/reaction/reaction_placeholders.h"
#include "app/structure/structure.h"
#include "app/structure/structure_ops.h"
#include "app/topics/topic_gen_pass.h"
#include "app/utils/user_error.h"

namespace zm {

namespace {

// Microseconds, the unit elapsedUs() answers in. _timeFrac divides by the same four seconds in
// milliseconds, so the two numbers must change together.
constexpr qint64 kBudgetUs = 4'000'000;

// A substance as the generator reads it: the lock cleared, everything else kept.
SubstancePtr unlockedCopy(const SubstancePtr& s) {
    return makeSubstance(Substance{.t = s->t, .l = false, .c = s->c, .s = s->s, .g = s->g});
}

Substances unlockedCopies(const Substances& side) {
    Substances out;
    out.reserve(side.size());
    for (const SubstancePtr& s : side) out.append(unlockedCopy(s));
    return out;
}

// A plain reaction with the given sides and the source's conditions.
ReactionPtr withSides(const Reaction& source, Substances left, Substances right) {
    Reaction r;
    r.left = std::move(left);
    r.right = std::move(right);
    r.n = source.n;
    r.c = source.c;
    r.tp = source.tp;
    r.m = source.m;
    return makeReaction(std::move(r));
}

}  // namespace

ReactionPtr reverseOf(const Reaction& reaction) {
    return withSides(reaction, unlockedCopies(reaction.right), unlockedCopies(reaction.left));
}

namespace gen {

// Only leading ASCII digits count as a coefficient: "2H2O" gives "H2O", while a text of digits
// alone gives an empty string.
QString withoutCoef(const QString& text) {
    qsizetype i = 0;
    while (i < text.size() && text[i] >= u'0' && text[i] <= u'9') ++i;
    return i == 0 ? text : text.mid(i);
}

// The key by which two substances count as the same: coefficient and spaces dropped, subscript
// digits made plain, so "2H₂O" and "H2O" both give "H2O". A structure adds its own key after '#',
// so one formula with two different structures can be told apart.
QString _norm(const Substance& s) {
    QString key;
    const QString text = withoutCoef(s.t);
    key.reserve(text.size());
    for (QChar c : text) {
        if (c == u' ') continue;
        const char16_t u = c.unicode();
        if (u >= u'₀' && u <= u'₉') c = QChar(char16_t(u'0' + (u - u'₀')));
        key.append(c);
    }
    if (s.s) key += u'#' + centered(*s.s).key();
    return key;
}

// Needs a non-null reaction. Keys and element counts are appended in the order of the reaction's
// sides, so one index fits all three lists; other methods rely on that.
R::R(ReactionPtr r) : reaction(std::move(r)) {
    for (const SubstancePtr& s : reaction->left) {
        left.append(_norm(*s));
        leftGross.push_back(grossOf(*s));
    }
    for (const SubstancePtr& s : reaction->right) {
        right.append(_norm(*s));
        rightGross.push_back(grossOf(*s));
    }
}

// Joins the non-empty parts in a fixed order: the condition, the marks, the temperature. With c
// "Pt" and tp "450" the text is "Pt, 450 °C"; with nothing filled in it is empty, which _edgeLabel
// tests for.
QString R::cond() const {
    QStringList parts;
    const QString c = reaction->c.trimmed();
    if (!c.isEmpty()) parts.append(c);
    for (const QString& mark : reaction->m) {
        const QString m = mark.trimmed();
        if (!m.isEmpty()) parts.append(m);
    }
    const QString tp = reaction->tp.trimmed();
    if (!tp.isEmpty()) parts.append(tp + QStringLiteral(" °C"));
    return parts.join(QStringLiteral(", "));
}

// The keys carry no coefficients and sorting removes the order within a side, so 2H2 + O2 = 2H2O
// and O2 + H2 = H2O both give "H2+O2=H2O". Copies are sorted because left and right must stay
// aligned with the reaction.
QString R::identity() const {
    QStringList l = left, r = right;
    std::sort(l.begin(), l.end());
    std::sort(r.begin(), r.end());
    return l.join(u'+') + u'=' + r.join(u'+');
}

std::vector<R> prepareReactions(const QList<ReactionPtr>& reactions) {
    QList<ReactionPtr> collected;
    for (const ReactionPtr& r : reactions) {
        if (!r) continue;
        if (r->chain) {
            // The arrows of a stored chain, each as a plain reaction of its own.
            for (const ReactionPtr& arrow : r->chain->toReactions())
                collected.append(
                    withSides(*arrow, unlockedCopies(arrow->left), unlockedCopies(arrow->right)));
            continue;
        }
        for (const ReactionPtr& concrete : ReactionPlaceholders::expand(r)) {
            collected.append(concrete);
            if (concrete->rv) collected.append(reverseOf(*concrete));
        }
    }
    std::vector<R> kept;
    QSet<QString> seen;
    for (const ReactionPtr& r : collected) {
        if (r->left.isEmpty() || r->right.isEmpty()) continue;
        R record(r);
        const QString id = record.identity();
        // The first of several equal reactions stays, with its conditions; a later one that
        // differs only in conditions or coefficients is dropped.
        if (seen.contains(id)) continue;
        seen.insert(id);
        kept.push_back(std::move(record));
    }
    return kept;
}

Gen::Gen(std::vector<R> rs, GenOptions opts, GenProgress progress, const GenSeam& seam)
    : reactions(std::move(rs)),
      options(std::move(opts)),
      random(seam.seed ? ZmRandom(*seam.seed) : ZmRandom()),
      onProgress(std::move(progress)),
      stop_(seam.stop),
      clockUs_(seam.clockUs) {
    // The budget runs from here, so building the indexes below counts against it.
    timer_.start();
    if (clockUs_) clockStart_ = clockUs_();
    // Gives equal keys one number across all reactions. Numbers run from 0 without gaps and equal
    // the key's position in keyText_, so the per-key vectors below can be indexed by them
    // directly.
    auto intern = [this](const QStringList& keys, std::vector<int>& ids) {
        ids.clear();
        for (const QString& k : keys) {
            auto it = keyIds_.constFind(k);
            if (it == keyIds_.constEnd()) {
                it = keyIds_.insert(k, int(keyText_.size()));
                keyText_.append(k);
            }
            ids.push_back(*it);
        }
    };
    QHash<QString, int> elements;
    auto roles = [&elements](const std::vector<Gross>& grosses, std::vector<Role>& out) {
        out.clear();
        for (const Gross& g : grosses) {
            Role role;
            role.hasGross = bool(g.counts);
            role.organic = g.organic;
            if (g.counts) {
                role.simple = g.counts->size() == 1;
                role.water = g.counts->size() == 2 && g.counts->value(QStringLiteral("H")) == 2 &&
                             g.counts->value(QStringLiteral("O")) == 1;
                role.carbonDioxide = g.counts->size() == 2 &&
                                     g.counts->value(QStringLiteral("C")) == 1 &&
                                     g.counts->value(QStringLiteral("O")) == 2;
                for (const auto& [symbol, n] : *g.counts) {
                    if (symbol == u"H" || symbol == u"O") continue;
                    // A known symbol keeps its number and a new one takes the current size of the
                    // map: Na, Cl, Na give 0, 1, 0.
                    role.elements.push_back(
                        *elements.insert(symbol, elements.value(symbol, int(elements.size()))));
                }
            }
            out.push_back(std::move(role));
        }
    };
    for (R& r : reactions) {
        intern(r.left, r.leftId);
        intern(r.right, r.rightId);
        roles(r.leftGross, r.leftRole);
        roles(r.rightGross, r.rightRole);
    }
    // Every key must be interned by now: the vectors below get their size from this count, and an
    // id added later would index past their end.
    const size_t keys = keyText_.size();
    consumers.resize(keys);
    producers.resize(keys);
    blocked.assign(keys, 0);
    repeatCounts.assign(keys, 0);
    startKeys.assign(keys, 0);
    if (options.allUnknown) {
        for (const R& r : reactions) {
            for (qsizetype j = 0; j < r.reaction->left.size(); ++j)
                if (r.reaction->left[j]->l) blocked[size_t(r.leftId[size_t(j)])] = 1;
            for (qsizetype k = 0; k < r.reaction->right.size(); ++k)
                if (r.reaction->right[k]->l) blocked[size_t(r.rightId[size_t(k)])] = 1;
        }
    }
    for (size_t i = 0; i < reactions.size(); ++i) {
        auto index = [i](const std::vector<int>& ids, std::vector<std::vector<int>>& map) {
            for (size_t a = 0; a < ids.size(); ++a) {
                // A key repeated on one side enters the reaction once: ids 3, 5, 3 add i to the
                // lists of 3 and 5, not twice to 3.
                if (std::find(ids.begin(), ids.begin() + long(a), ids[a]) != ids.begin() + long(a))
                    continue;
                map[size_t(ids[a])].push_back(int(i));
            }
        };
        index(reactions[i].leftId, consumers);
        index(reactions[i].rightId, producers);
    }
    // Lays the keys of all reactions end to end, left side before right. Sides of 2+1 and 1+2 keys
    // give sideBegin_ 0, 3, 6 and sideSplit_ 2, 1. The last entry, added after the loop, closes
    // the final range.
    for (const R& r : reactions) {
        sideBegin_.push_back(int(sideKeys_.size()));
        indexKeyPairs_();
        sideSplit_.push_back(int(r.leftId.size()));
        sideKeys_.insert(sideKeys_.end(), r.leftId.begin(), r.leftId.end());
        sideKeys_.insert(sideKeys_.end(), r.rightId.begin(), r.rightId.end());
    }
    sideBegin_.push_back(int(sideKeys_.size()));
    indexKeyPairs_();
    whereStamp_.assign(keys, 0);
    whereEnd_.assign(keys, {0, 0});
    reactionStamp_.assign(reactions.size(), 0);
    seenStamp_.assign(reactions.size(), 0);
}

void Gen::block(const QString& key) {
    const int id = keyId(key);
    if (id >= 0) blocked[size_t(id)] = 1;
}

void Gen::prog(double fraction) {
    const double x = std::clamp(fraction, 0.0, 1.0);
    // Passes on steps of at least 0.01 and ignores values that fall back. The second condition
    // lets the end through: after 0.995, a value of 1.0 is less than one step ahead but is still
    // sent, once.
    if (x >= lastProgress + 0.01 || (x >= 1 && lastProgress < 1)) {
        if (onProgress) onProgress(x);
        lastProgress = x;
    }
}

void Gen::checkStop() const {
    if (stop_ && stop_->load(std::memory_order_relaxed)) throw GenStopped{};
}

qint64 Gen::elapsedUs() const {
    if (clockUs_) return clockUs_() - clockStart_;
    return timer_.nsecsElapsed() / 1000;
}

// Also throws GenStopped when the stop flag is set, so a loop that asks for the time can be
// stopped there too.
bool Gen::timeUp() {
    checkStop();
    return elapsedUs() > kBudgetUs;
}

double Gen::_timeFrac() {
    checkStop();
    // Integer division cuts to whole milliseconds: 1,000,999 µs gives 1000 and so 0.25. The value
    // passes 1 once the budget is spent.
    return double(elapsedUs() / 1000) / 4000.0;
}

int Gen::newStep(int reaction, int product) {
    arena.push_back(Step{.reaction = reaction, .product = product});
    return int(arena.size()) - 1;
}

void Gen::addChild(int parent, int child) {
    Step& p = arena[size_t(parent)];
    // A negative first slot is free; otherwise the second is written. A step holds at most two
    // children, and a third call would overwrite the second.
    p.child[p.child[0] < 0 ? 0 : 1] = child;
}

const Substance& Gen::productOf(int s) const {
    const Step& st = step(s);
    return *reactions[size_t(st.reaction)].reaction->right[st.product];
}

int Gen::productKey(int s) const {
    const Step& st = step(s);
    return reactions[size_t(st.reaction)].rightId[size_t(st.product)];
}

std::vector<int> Gen::preorder(int root) const {
    std::vector<int> out;
    std::vector<int> stack{root};
    while (!stack.empty()) {
        const int s = stack.back();
        stack.pop_back();
        out.push_back(s);
        const Step& st = step(s);
        // Pushed last to first so that child 0 leaves the stack first. With children 2 and 3 under
        // 1, and 4 under 2, the order is 1, 2, 4, 3. build() needs the root at position 0.
        for (int c = st.childCount() - 1; c >= 0; --c) stack.push_back(st.child[c]);
    }
    return out;
}

GenResult _generateImpl(const QList<ReactionPtr>& input, const GenOptions& options,
                        const GenProgress& onProgress, bool strict, const GenSeam& seam) {
    std::vector<R> kept = prepareReactions(input);
    GenOptions opts = options;
    opts.maxSteps = std::max(opts.maxSteps, 2);
    opts.timeLimit = std::chrono::milliseconds(4000);
    // No progress is sent on this way out; generateChainsWith still sends the final 1.0.
    if (kept.empty() || opts.count <= 0) return GenResult{.requested = options.count};

    Gen gen(std::move(kept), opts, onProgress, seam);
    // The strict pass differs only in this: the keys from _nonNodeKeys are blocked before the
    // search.
    if (strict)
        for (const QString& key : _nonNodeKeys(gen.reactions)) gen.block(key);
    if (seam.inPass) seam.inPass(gen);

    const Candidates candidates = gen.search();
    const std::vector<int> picked = gen.select(candidates);
    gen.prog(0.97);
    GenResult result{.requested = options.count};
    for (int root : picked) {
        gen.checkStop();
        result.chains.append(gen.build(root));
    }
    gen.prog(1.0);
    return result;
}

GenResult generateChainsWith(const QList<ReactionPtr>& reactions, const GenOptions& options,
                             const GenProgress& onProgress, const GenSeam& seam) {
    double last = -1;
    auto send = [&](double v) {
        if (v > last) {
            last = v;
            if (onProgress) onProgress(v);
        }
    };
    // Strict progress is mapped to 0 to 0.6 and relaxed progress to 0.6 to 0.97; send drops
    // whatever does not rise. Each pass prepares the input again and builds its own Gen, so its
    // clock starts afresh.
    GenResult strict = _generateImpl(
        reactions, options, [&](double p) { send(p * 0.6); }, true, seam);
    if (!strict.chains.isEmpty()) {
        if (last < 1) send(1.0);
        return strict;
    }
    GenResult relaxed = _generateImpl(
        reactions, options, [&](double p) { send(0.6 + p * 0.37); }, false, seam);
    if (last < 1) send(1.0);
    return relaxed;
}

namespace {

// What the worker hands back: the result, or the text of what went wrong.
struct Outcome {
    std::optional<GenResult> result{};
    QString error{};
    bool stopped = false;
};

// The link from the worker to the caller's thread. Progress is posted to the
// receiver while it lives; clearing it under the lock makes sure nothing
// arrives once the call has ended.
struct Channel {
    QMutex mutex;
    QObject* receiver = nullptr;
    std::shared_ptr<std::atomic<bool>> stop = std::make_shared<std::atomic<bool>>(false);

    // Takes the lock that report holds while posting, so after this returns nothing more is posted
    // to the receiver. A second call changes nothing.
    void close() {
        QMutexLocker lock(&mutex);
        receiver = nullptr;
        stop->store(true);
    }
};

}  // namespace

QCoro::Task<GenResult> generateChainsAsyncWith(QList<ReactionPtr> reactions, GenOptions options,
                                               GenProgress onProgress, const QObject* caller,
                                               GenSeam seam) {
    auto channel = std::make_shared<Channel>();
    seam.stop = channel->stop;
    QObject receiver;
    QPointer<const QObject> callerAlive(caller);
    channel->receiver = &receiver;
    // Declared after receiver and therefore destroyed before it, on every way out, exceptions
    // included: the worker loses its pointer while the object still exists.
    struct Closer {
        std::shared_ptr<Channel> channel;
        ~Closer() { channel->close(); }
    } closer{channel};

    auto stopFlag = channel->stop;
    if (QCoreApplication* app = QCoreApplication::instance())
        QObject::connect(app, &QCoreApplication::aboutToQuit, &receiver,
                         [stopFlag] { stopFlag->store(true); });
    if (caller)
        QObject::connect(caller, &QObject::destroyed, &receiver,
                         [stopFlag] { stopFlag->store(true); });

    // A QPointer is null both for no caller and for a destroyed one; this flag tells them apart,
    // so progress still arrives when no caller was given.
    const bool hasCaller = caller != nullptr;
    // onProgress can be held by reference: the queued calls belong to receiver, which lives in the
    // same coroutine frame and takes undelivered calls with it.
    auto report = [channel, &onProgress, callerAlive, hasCaller](double v) {
        QMutexLocker lock(&channel->mutex);
        if (!channel->receiver) return;
        QMetaObject::invokeMethod(
            channel->receiver,
            [&onProgress, callerAlive, hasCaller, v] {
                if (hasCaller && !callerAlive) return;
                if (onProgress) onProgress(v);
            },
            Qt::QueuedConnection);
    };

    // Exceptions become an Outcome inside the worker, and the coroutine turns them into a
    // UserError on its own side.
    QFuture<Outcome> future =
        QtConcurrent::run([reactions = std::move(reactions), options, seam, report]() -> Outcome {
            try {
                return Outcome{.result = generateChainsWith(reactions, options, report, seam)};
            } catch (const GenStopped&) {
                return Outcome{.stopped = true};
            } catch (const std::exception& e) {
                return Outcome{.error = QString::fromUtf8(e.what())};
            } catch (...) {
                return Outcome{.error = QStringLiteral("Noma'lum xato")};
            }
        });
    Outcome outcome = co_await future;
    channel->close();
    // Tested first because a stopped run has neither a result nor an error text.
    if (outcome.stopped) throw UserError(QStringLiteral("Zanjir yaratish to'xtatildi"));
    if (!outcome.result) throw UserError(outcome.error);
    co_return std::move(*outcome.result);
}

}  // namespace gen

GenResult generateChains(const QList<ReactionPtr>& reactions, const GenOptions& options,
                         const GenProgress& onProgress) {
    return gen::generateChainsWith(reactions, options, onProgress, {});
}

QCoro::Task<GenResult> generateChainsAsync(QList<ReactionPtr> reactions, GenOptions options,
                                           GenProgress onProgress, const QObject* caller) {
    return gen::generateChainsAsyncWith(std::move(reactions), std::move(options),
                                        std::move(onProgress), caller, {});
}

}  // namespace zm
