#include "runner/program_identity.h"

#include <QApplication>

#include "app/frame/build_info.h"

// The runner's resource file sits in a static library; without a reference
// from code its registration would not be linked into the program.
static void initRunnerResources() {
    Q_INIT_RESOURCE(runner);
}

namespace zm::runner {

QIcon programIcon() {
    initRunnerResources();
    return QIcon(QStringLiteral(":/runner/zelmoran_app.ico"));
}

void applyProgramIdentity() {
    QApplication::setApplicationName(QStringLiteral("zelmoran_app"));
    QApplication::setApplicationVersion(QString::fromLatin1(build::kFullVersion));
}

void applyProgramIcon() {
    QApplication::setWindowIcon(programIcon());
}

}  // namespace zm::runner
