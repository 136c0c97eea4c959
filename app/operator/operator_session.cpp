/*
 * Turns one chat message into a series of requests and screen actions. A run of loop() takes a
 * snapshot, asks the server, passes the answer's steps to step() one by one and goes round again
 * until an answer has no steps, a step is refused, the cycle limit is reached or an exception ends
 * it. Runs are not cancelled directly: each takes a number from generation_ and gives up after a
 * wait once alive() says the number is old, so stop() only has to raise the counter and tidy the
 * state. A risky step parks its run on a Completer, which answerConfirm() or stop() completes.
 * Without an asker nothing runs; without an agent the answers are plain chat.
 */
#include "app/operator/operator_session.h"

#include <QCoro/QCoroTimer>
#include <QWidget>

#include "app/shell/back_request.h"

namespace zm {

namespace {

// Returned by reference, so the setter for tests changes the very values that loop() and step()
// read before each pause.
OperatorSession::Waits& waits() {
    static OperatorSession::Waits w;
    return w;
}

const char* const kCycleLimit =
    "Qadamlar juda ko'payib ketdi, shu yerda to'xtadim. Davom etishimni xohlasangiz, \"davom "
    "et\" deb yozing.";
const char* const kDeclined = "Yaxshi, bu amalni bajarmadim. Boshqa nima qilay?";
const char* const kFailed = "Amalni bajarishda xatolik yuz berdi. Qayta urinib ko'ring.";

// Tasks are named before their awaits, their arguments too: GCC 12 may
// destroy an await's temporaries twice.
QCoro::Task<> pause(std::chrono::milliseconds ms) {
    // A zero wait ends without a timer, so the run goes on without returning to the event loop
    // here.
    if (ms.count() <= 0) co_return;
    auto sleeping = QCoro::sleepFor(ms);
    co_await std::move(sleeping);
}

// The leading false marks the message as the assistant's; send() passes true for the teacher's.
OperatorMsg assistant(const QString& text, QList<OperatorAction> actions = {}) {
    return OperatorMsg{false, text, std::move(actions), {}};
}

QString q(const QString& text) {
    return QLatin1Char('"') + text + QLatin1Char('"');
}

}  // namespace

// Allocated once and never deleted, so the reference stays good even while other statics are
// destroyed at exit.
OperatorSession& OperatorSession::instance() {
    static OperatorSession* session = new OperatorSession;
    return *session;
}

void OperatorSession::setWaitsForTesting(Waits w) {
    waits() = w;
}

void OperatorSession::resetForTesting() {
    // First, so that a run parked on a question is released before its waiter is dropped; the
    // message stop() may add goes with the list below.
    stop();
    ++generation_;
    messages_.clear();
    loaded_ = busy_ = open_ = acting_ = ghost_ = dailyLimit_ = false;
    status_.clear();
    confirmQuestion_.reset();
    error_.reset();
    confirmWaiter_.reset();
    agent_.reset();
    asker_ = {};
    opener_ = {};
    waits() = Waits{};
    notify();
}

void OperatorSession::show() {
    open_ = true;
    notify();
    // Not awaited: the chat opens at once with the messages at hand, and load() announces the
    // stored ones when they are read.
    load();
}

void OperatorSession::close() {
    open_ = false;
    notify();
}

QCoro::Task<> OperatorSession::load() {
    if (loaded_) co_return;
    auto reading = OperatorClient::instance().load();
    QList<OperatorMsg> stored = co_await std::move(reading);
    // Checked again after the wait: two show() calls in a row can both start a reading, and the
    // one that ends later must not replace messages added since the first.
    if (loaded_) co_return;
    messages_ = std::move(stored);
    loaded_ = true;
    notify();
}

QCoro::Task<> OperatorSession::send(QString text) {
    text = text.trimmed();
    // Tested after the trim, so a message of spaces only is dropped too.
    if (text.isEmpty() || busy_ || acting_) co_return;
    QList<OperatorMsg> next = messages_;
    next.append(OperatorMsg{true, text, {}, {}});
    messages_ = std::move(next);
    notify();
    auto looping = loop();
    co_await std::move(looping);
}

QCoro::Task<> OperatorSession::retry() {
    if (busy_ || acting_) co_return;
    auto looping = loop();
    co_await std::move(looping);
}

void OperatorSession::stop() {
    if (!busy_ && !acting_) return;
    // Raised before the waiter is completed: step() may resume inside complete(), and its alive()
    // check must already fail there.
    ++generation_;
    if (confirmWaiter_) {
        const Completer<bool> waiter = *confirmWaiter_;
        confirmWaiter_.reset();
        waiter.complete(false);
    }
    confirmQuestion_.reset();
    busy_ = false;
    // Only a run that was working the screen leaves a note in the chat; one still waiting for its
    // first answer ends without a trace.
    if (acting_) {
        QList<OperatorMsg> next = messages_;
        next.append(assistant(QStringLiteral("To'xtatdim.")));
        messages_ = std::move(next);
    }
    acting_ = false;
    ghost_ = false;
    status_.clear();
    notify();
}

QCoro::Task<> OperatorSession::clear() {
    // Ends the run first, so that a late answer cannot be appended and saved after the history is
    // gone.
    stop();
    auto clearing = OperatorClient::instance().clear();
    co_await std::move(clearing);
    messages_ = {};
    error_.reset();
    notify();
}

void OperatorSession::answerConfirm(bool yes) {
    // Taking the waiter out makes a second answer, such as a double click, find nothing to
    // complete. The question is also cleared and announced before the run resumes.
    std::optional<Completer<bool>> waiter = std::exchange(confirmWaiter_, std::nullopt);
    confirmQuestion_.reset();
    notify();
    if (waiter) waiter->complete(yes);
}

void OperatorSession::setGhost(bool ghost) {
    ghost_ = ghost;
    notify();
}

void OperatorSession::frame() {
    // The layer's new state on the screen before the walk or the press: the
    // window is painted now, synchronously.
    if (agent_)
        if (QWidget* root = agent_->root()) root->window()->repaint();
}

void OperatorSession::finish(const OperatorMsg& answer) {
    // Remembered before the flag is cleared. loop() closed the chat when the steps began, so it is
    // opened again here; after a plain answer open_ stays as the teacher left it.
    const bool wasActing = acting_;
    QList<OperatorMsg> next = messages_;
    // The message is built anew from text and actions, so the answer's steps do not enter the
    // history.
    next.append(assistant(answer.text.isEmpty() ? QStringLiteral("Bajarildi.") : answer.text,
                          answer.actions));
    messages_ = std::move(next);
    busy_ = false;
    acting_ = false;
    status_.clear();
    if (wasActing) open_ = true;
    notify();
    OperatorClient::instance().save(messages_);
}

QCoro::Task<> OperatorSession::loop() {
    // Taken before the asker is tested, so a call that returns at once still makes any older
    // number stale.
    const int number = ++generation_;
    if (!asker_) co_return;
    busy_ = true;
    error_.reset();
    dailyLimit_ = false;
    notify();
    // Everything that lives across a wait is declared here, at the top of
    // the coroutine: values made inside the loop's blocks and kept over a
    // co_await are not reliably destroyed once by the compiler in use.
    QStringList log;
    int cycles = 0;
    std::shared_ptr<UiAgent> agent;
    std::optional<UiSnapshot> snap;
    Asker asker;
    std::optional<QString> screenText;
    QList<OperatorMsg> history;
    QStringList sentLog;
    OperatorMsg answer;
    Outcome out;
    qsizetype k = 0;
    try {
        for (;;) {
            // cycles counts finished rounds of steps. With kMaxCycles at 15 the passes at 0 to 14
            // ask the server, and the sixteenth ends here without asking.
            if (cycles >= kMaxCycles) {
                finish(assistant(QString::fromUtf8(kCycleLimit)));
                co_return;
            }
            // The local copy keeps the agent alive through this cycle's waits even if setAgent()
            // replaces it; the next cycle picks up the new one.
            agent = agent_;
            snap.reset();
            if (agent) {
                // The assistant's own layer lets the walk's point tests through.
                setGhost(true);
                frame();
                try {
                    snap = agent->snapshot();
                } catch (...) {
                    // Cleared here because the handlers at the end touch the flag only for a run
                    // that is still alive.
                    setGhost(false);
                    throw;
                }
                setGhost(false);
            }
            // setGhost() and frame() run other code synchronously, and a listener of changed() may
            // have called stop() meanwhile.
            if (!alive(number)) co_return;
            // Copied so that the callable, with whatever it captured, outlives the request even if
            // asker_ is set anew during the wait.
            asker = asker_;
            // The arguments are named: temporaries inside a co_await
            // expression may be destroyed twice by the compiler in use.
            screenText = snap ? std::optional<QString>(snap->text) : std::nullopt;
            history = messages_;
            // The log covers the whole run from its first step, not just the last cycle.
            sentLog = log;
            {
                QCoro::Task<OperatorMsg> asked = asker(history, screenText, sentLog);
                answer = co_await std::move(asked);
            }
            if (!alive(number)) co_return;
            // Steps can only be carried out against a snapshot; without one, the answer's text is
            // shown and its steps are dropped.
            if (answer.steps.isEmpty() || !agent || !snap) {
                finish(answer);
                co_return;
            }
            acting_ = true;
            open_ = false;
            status_ = answer.text.isEmpty() ? QStringLiteral("Bajaryapman…") : answer.text;
            notify();
            for (k = 0; k < answer.steps.size(); ++k) {
                {
                    // The snapshot is passed by reference into a coroutine that waits. That holds
                    // because snap belongs to this frame and is not reset before the next cycle.
                    QCoro::Task<Outcome> stepping = step(agent, *snap, answer.steps[k], number);
                    out = co_await std::move(stepping);
                }
                if (!alive(number)) co_return;
                log.append(out.log);
                // A refusal ends the whole run: the server is not asked for another way.
                if (out.refused) {
                    finish(assistant(QString::fromUtf8(kDeclined)));
                    co_return;
                }
                // Only a successful "type" sets next, because anything else may change the screen
                // and make the item numbers stale. Of the steps type, type, tap, type the first
                // three run; the fourth is dropped and the server answers anew from a fresh
                // snapshot.
                if (!out.next) break;
                if (k + 1 < answer.steps.size()) {
                    QCoro::Task<> resting = pause(waits().step);
                    co_await std::move(resting);
                    if (!alive(number)) co_return;
                }
            }
            {
                QCoro::Task<> resting = pause(waits().cycle);
                co_await std::move(resting);
            }
            ++cycles;
            if (!alive(number)) co_return;
        }
    } catch (const OperatorException& e) {
        // A stopped run fails silently: stop() has already set the state, and a newer run may own
        // it by now.
        if (!alive(number)) co_return;
        busy_ = false;
        if (acting_) open_ = true;
        acting_ = false;
        ghost_ = false;
        // Kept beside the messages, not among them, so retry() sends the same history.
        error_ = e.message();
        dailyLimit_ = e.dailyLimit();
        notify();
    } catch (...) {
        if (!alive(number)) co_return;
        busy_ = false;
        acting_ = false;
        ghost_ = false;
        // Opened even if the teacher had closed the chat, unlike after a server error, which
        // reopens it only if steps were running.
        open_ = true;
        error_ = QString::fromUtf8(kFailed);
        notify();
    }
}

// Carries out one step and reports it as a log line for the next request. A missing element or a
// failed action is told there and not thrown, so the server can plan again; exceptions are left to
// loop().
QCoro::Task<OperatorSession::Outcome> OperatorSession::step(std::shared_ptr<UiAgent> agent,
                                                            const UiSnapshot& snap, OperatorStep s,
                                                            int number) {
    const QString kind = s.kind;
    const UiItem* found = snap.item(s.n);
    // Kept over the waits below: declared at the top (see loop()).
    UiItem item;
    Completer<bool> waiter;
    bool yes = false;
    bool done = false;
    const UiItem* asked = nullptr;
    QString question;
    QCoro::Task<bool> acting;
    // What the server reads back passes the same mask as the screen's
    // description: a number hidden there is not sent in the log either.
    const QString label = found ? uiSentLabel(*found) : QString();
    const QString n = QString::number(s.n);
    const bool entering = kind == QLatin1String("enter");
    if (kind == QLatin1String("tap") || kind == QLatin1String("long") || entering) {
        if (!found) {
            if (entering)
                co_return {QStringLiteral("enter [") + n + QStringLiteral("]: bunday maydon yo'q")};
            co_return {kind + QStringLiteral(" [") + n + QStringLiteral("]: bunday element yo'q")};
        }
        item = *found;
        // Enter in a dialog's field answers the dialog as its button would:
        // asked for as that button is.
        if (entering)
            asked = uiEnterNeedsConfirm(*found, snap);
        else if (uiNeedsConfirm(item, snap))
            asked = found;
        if (asked) {
            // For Enter, asked may be the field itself or another item that Enter would set off,
            // and the wording names the key or the button accordingly. The question uses the plain
            // label, while the log line for a refusal uses the masked one.
            question = entering && asked == found
                           ? QStringLiteral("Operator «") + item.label +
                                 QStringLiteral("» maydonida Enter bosmoqchi. Ruxsat berasizmi?")
                           : QStringLiteral("Operator «") + asked->label +
                                 QStringLiteral("» tugmasini bosmoqchi. Ruxsat berasizmi?");
            // Stored before changed() is announced, so that a listener answering at once finds it.
            // It is a copy: completing it wakes the await on waiter below.
            confirmWaiter_ = waiter;
            confirmQuestion_ = question;
            notify();
            yes = co_await waiter;
            // Tested before the answer, since stop() completes the waiter with false and that must
            // not count as the teacher's refusal.
            if (!alive(number)) co_return {QStringLiteral("to'xtatildi")};
            if (!yes)
                co_return {
                    QStringLiteral("foydalanuvchi ruxsat bermadi: ") + q(uiSentLabel(*asked)),
                    false, true};
            frame();
        }
        // Needs no ghost: the key goes straight to the field, not through a point on the screen.
        if (entering)
            co_return {agent->submit(item) ? q(label) + QStringLiteral(" maydonida Enter bosildi")
                                           : QStringLiteral("Enter bosilmadi")};
        // Stays on until the release has been sent, since tap() looks for a free point and then
        // presses through the window.
        setGhost(true);
        frame();
        try {
            acting = agent->tap(item, kind == QLatin1String("long"));
            done = co_await std::move(acting);
        } catch (...) {
            setGhost(false);
            throw;
        }
        setGhost(false);
        co_return {done ? q(label) + QStringLiteral(" bosildi")
                        : q(label) + QStringLiteral(" bosilmadi (ko'rinmayapti yoki o'chiq)")};
    }
    if (kind == QLatin1String("type")) {
        if (!found)
            co_return {QStringLiteral("type [") + n + QStringLiteral("]: bunday maydon yo'q")};
        setGhost(true);
        frame();
        done = agent->type(*found, s.text);
        setGhost(false);
        if (done)
            co_return {
                q(label) + QStringLiteral(" maydoniga ") + q(s.text) + QStringLiteral(" yozildi"),
                true};
        co_return {q(label) + QStringLiteral(" maydoniga yozib bo'lmadi")};
    }
    if (kind == QLatin1String("scroll")) {
        setGhost(true);
        frame();
        try {
            // Any text other than "up", an empty one included, scrolls down.
            acting = agent->scroll(s.text != QLatin1String("up"));
            done = co_await std::move(acting);
        } catch (...) {
            setGhost(false);
            throw;
        }
        setGhost(false);
        co_return {done ? QStringLiteral("ro'yxat surildi")
                        : QStringLiteral("surib bo'lmadi (oxiriga yetgan)")};
    }
    if (kind == QLatin1String("back")) {
        acting = agent->back();
        done = co_await std::move(acting);
        co_return {done ? QStringLiteral("orqaga qaytildi")
                        : QStringLiteral("orqaga qaytib bo'lmadi (bosh oyna)")};
    }
    if (kind == QLatin1String("home")) {
        acting = agent->home();
        done = co_await std::move(acting);
        co_return {done ? QStringLiteral("bosh oynaga qaytildi")
                        : QStringLiteral("bosh oynaga qaytib bo'lmadi")};
    }
    if (kind == QLatin1String("open")) {
        // An id that opens nothing is said so: the server must not build on
        // a section that is not there.
        if (!opener_ || !opener_(s.text)) co_return {QStringLiteral("bo'lim ochilmadi")};
        co_return {QStringLiteral("bo'lim ochildi: ") + s.text};
    }
    if (kind == QLatin1String("wait")) {
        QCoro::Task<> resting = pause(waits().wait);
        co_await std::move(resting);
        // The log line is fixed text that agrees with the default of 2000 ms; change the two
        // together.
        co_return {QStringLiteral("2 soniya kutildi")};
    }
    // An unknown command is reported, not thrown, so the run goes on and the server sees that
    // nothing was done.
    co_return {QStringLiteral("noma'lum buyruq: ") + kind};
}

void registerOperatorBackGuard() {
    static bool registered = false;
    if (registered) return;
    registered = true;
    BackRequests::instance().add([] {
        OperatorSession& session = OperatorSession::instance();
        // False passes the request on to whoever comes next; true ends it here. Closing only hides
        // the chat: a running request goes on.
        if (!session.isOpen()) return false;
        session.close();
        return true;
    });
}

}  // namespace zm
