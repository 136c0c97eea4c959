#pragma once
// Runs a task to its end in a nested event loop and hands back either its
// value or the exception it ended with. (QCoro::waitFor never returns when
// the task throws.)

#include <QCoro/QCoroTask>
#include <exception>
#include <optional>

namespace zm::test {

// The exception a task ended with, if any.
struct TaskError {
    std::exception_ptr error;

    // The exception as E, or none when the task ended otherwise.
    template <typename E>
    std::optional<E> errorAs() const {
        if (!error) return std::nullopt;
        try {
            std::rethrow_exception(error);
        } catch (const E& e) {
            return e;
        } catch (...) {
        }
        return std::nullopt;
    }
};

template <typename T>
struct TaskOutcome : TaskError {
    std::optional<T> value;
};

template <>
struct TaskOutcome<void> : TaskError {
    bool done = false;
};

namespace detail {
template <typename T>
QCoro::Task<TaskOutcome<T>> catching(QCoro::Task<T> task) {
    TaskOutcome<T> outcome;
    try {
        if constexpr (std::is_void_v<T>) {
            co_await std::move(task);
            outcome.done = true;
        } else {
            outcome.value = co_await std::move(task);
        }
    } catch (...) {
        outcome.error = std::current_exception();
    }
    co_return outcome;
}
}  // namespace detail

template <typename T>
TaskOutcome<T> outcomeOf(QCoro::Task<T> task) {
    return QCoro::waitFor(detail::catching(std::move(task)));
}

}  // namespace zm::test
