#pragma once
// A one-shot result that coroutines can await: the counterpart of a
// promise's completer. Completing twice keeps the first value. Any number of
// coroutines may await it (a download that several screens wait for); each
// resumes on the next turn of the event loop, in the order they began to
// wait, never inside complete(), so that whoever completes finishes its own
// work first.

#include <QCoreApplication>
#include <QMetaObject>
#include <coroutine>
#include <memory>
#include <optional>
#include <vector>

namespace zm {

template <typename T>
class Completer {
    struct State {
        std::optional<T> value;
        std::vector<std::coroutine_handle<>> waiters;
    };

public:
    Completer() : state_(std::make_shared<State>()) {}

    bool isCompleted() const { return state_->value.has_value(); }

    void complete(T value) const {
        if (state_->value) return;
        state_->value = std::move(value);
        for (std::coroutine_handle<> h : std::exchange(state_->waiters, {}))
            QMetaObject::invokeMethod(
                QCoreApplication::instance(), [h] { h.resume(); }, Qt::QueuedConnection);
    }

    struct Awaiter {
        std::shared_ptr<State> state;
        bool await_ready() const noexcept { return state->value.has_value(); }
        void await_suspend(std::coroutine_handle<> h) { state->waiters.push_back(h); }
        T await_resume() { return *state->value; }
    };
    Awaiter operator co_await() const { return Awaiter{state_}; }

private:
    std::shared_ptr<State> state_;
};

}  // namespace zm
