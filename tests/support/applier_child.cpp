/*
 * Builds the argument lists that start this test program again as an applier child and, in the
 * child, turns them back into calls on WindowsUpdater. The builders and runApplierChild share one
 * order of arguments (switch, mode, then the mode's values), so a change on one side needs the
 * same change on the other.
 */
#include "tests/support/applier_child.h"

#include <QCoreApplication>

#include "app/update/windows_updater.h"

namespace zm::test {

namespace {
constexpr const char* kSwitch = "--zm-applier-child";
}

QStringList applierInstallChild(const QString& installed, const QString& staged) {
    return {QString::fromLatin1(kSwitch), QStringLiteral("install"), installed, staged};
}

QStringList applierModeChild(const QStringList& applierArguments, int tries, int intervalMs) {
    return QStringList{QString::fromLatin1(kSwitch), QStringLiteral("apply"),
                       QString::number(tries), QString::number(intervalMs)} +
           applierArguments;
}

std::optional<int> runApplierChild(int argc, char** argv) {
    // An ordinary test run ends here with no answer, so the caller can go on to its tests.
    if (argc < 3 || QByteArray(argv[1]) != kSwitch) return std::nullopt;
    const QByteArray mode = argv[2];
    if (mode == "install" && argc >= 5)
        return WindowsUpdater::installFiles(QString::fromLocal8Bit(argv[3]),
                                            QString::fromLocal8Bit(argv[4]))
                   ? 0
                   : 1;
    // The two numbers take argv[3] and argv[4], so the applier's own arguments begin at 5.
    if (mode == "apply" && argc >= 5) {
        QCoreApplication app(argc, argv);
        WindowsUpdater::setUnlockWaitForTesting(
            QByteArray(argv[3]).toInt(), std::chrono::milliseconds(QByteArray(argv[4]).toInt()));
        QStringList arguments;
        for (int i = 5; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
        WindowsUpdater::runApplier(arguments);
        return app.exec();
    }
    // An unknown mode or too few values; 2 differs from the 1 of a failed copy.
    return 2;
}

}  // namespace zm::test
