/*
 * Checks that one value reaches several coroutines waiting on copies of the same Completer. Each
 * coroutine runs up to its co_await when called; after complete() has returned, the event loop
 * turned by the test helpers resumes them.
 */
#include "app/utils/completer.h"

#include <gtest/gtest.h>

#include <QCoro/QCoroTask>
#include <QString>

#include "tests/support/test_support.h"

namespace zm {
namespace {

using namespace std::chrono_literals;

// Parameters are taken by value because the suspended coroutine outlives the call expression; got
// must outlive it too. Completing the test's own object still wakes these copies.
QCoro::Task<void> awaitInto(Completer<QString> completer, QStringList* got, QString who) {
    const QString value = co_await completer;
    got->append(who + QLatin1Char('=') + value);
}

TEST(Completer, EveryWaiterResumesWithTheOneValueInTheOrderItBeganToWait) {
    Completer<QString> completer;
    QStringList got;
    auto first = awaitInto(completer, &got, QStringLiteral("a"));
    auto second = awaitInto(completer, &got, QStringLiteral("b"));
    auto third = awaitInto(completer, &got, QStringLiteral("c"));
    test::spin(10ms);
    EXPECT_TRUE(got.isEmpty());
    completer.complete(QStringLiteral("x"));
    completer.complete(QStringLiteral("y"));  // the first value stays
    EXPECT_TRUE(got.isEmpty());               // never inside complete()
    ASSERT_TRUE(test::waitUntil([&] { return got.size() == 3; }));
    EXPECT_EQ(got, (QStringList{"a=x", "b=x", "c=x"}));
    // A waiter that comes after the value has it at once.
    auto late = awaitInto(completer, &got, QStringLiteral("d"));
    EXPECT_EQ(got.value(3), "d=x");
}

}  // namespace
}  // namespace zm
