// Shared test main: a QApplication on the offscreen platform, the data folder
// and the temporary folder pointed at a fresh folder of this process, and the
// test-run marker set; the application's light theme and fonts installed.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QLocale>
#include <QTemporaryDir>

#include "app/theme/shipped_fonts.h"
#include "app/theme/zm_theme.h"
#include "app/utils/data_folder.h"
#include "tests/support/applier_child.h"
#include "tests/support/kill_test.h"
#include "tests/support/test_support.h"

int main(int argc, char** argv) {
    // A child started by a kill test shares its parent's folders.
    if (const std::optional<int> code = zm::test::runKillChild(argc, argv)) return *code;
    // So does the update applier started by a test.
    if (const std::optional<int> code = zm::test::runApplierChild(argc, argv)) return *code;
    static QTemporaryDir scratch(QDir::tempPath() + QStringLiteral("/zm-test-XXXXXX"));
    const QByteArray root = scratch.path().toLocal8Bit();
    qputenv("APPDATA", root + "/appdata");
    qputenv("LOCALAPPDATA", root + "/localappdata");
    qputenv("XDG_DATA_HOME", root + "/xdg-data");
    qputenv("XDG_CONFIG_HOME", root + "/xdg-config");
    qputenv("XDG_CACHE_HOME", root + "/xdg-cache");
    QDir().mkpath(scratch.path() + "/tmp");
    qputenv("TMPDIR", root + "/tmp");
    qputenv(zm::kTestRunVariable, "true");
    qputenv("ZM_REDUCED_MOTION", "1");
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");

    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    QApplication app(argc, argv);
    zm::test::initTestApplication();
    // Screens are tested in the application's own look, light, with the shipped fonts.
    zm::ZmTheme::init();
    zm::registerScreenFonts();
    zm::ZmTheme::instance().apply(false, false);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
