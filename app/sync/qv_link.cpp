#include "app/sync/qv_link.h"

namespace zm {

QCoro::Task<QvStatus> QvLink::push(QString testId) {
    Q_UNUSED(testId);
    co_return QvStatus::skipped;
}

void QvLink::pushQuiet(const QString& testId) {
    Q_UNUSED(testId);
}

}  // namespace zm
