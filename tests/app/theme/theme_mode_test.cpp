/*
 * Checks how the theme mode moves between memory and the file at ZmThemeMode::filePath(). The
 * tests share one ZmThemeMode instance and that file, so each sets the mode it needs before
 * checking anything. set() writes the file, load() reads it back, and toggle() stores an explicit
 * light or dark, the opposite of what is shown at that moment.
 */
#include <gtest/gtest.h>

#include <QFile>

#include "app/theme/theme_mode.h"

using namespace zm;
using Mode = ZmThemeMode::Mode;

namespace {
void writeTheme(const QByteArray& text) {
    QFile f(ZmThemeMode::filePath());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text);
}
QByteArray readTheme() {
    QFile f(ZmThemeMode::filePath());
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
}  // namespace

TEST(ZmThemeMode, LoadsTheStoredMode) {
    struct Case {
        QByteArray text;
        Mode before;
        Mode expected;
    } cases[] = {
        {R"({"mode":"light"})", Mode::System, Mode::Light},
        {R"({"mode":"dark"})", Mode::System, Mode::Dark},
        {R"({"mode":"Dark"})", Mode::Light, Mode::System},  // other letter case reads as system
        {R"({"other":1})", Mode::Dark, Mode::System},
        {R"(["dark"])", Mode::Dark, Mode::Dark},  // not an object: ignored
        {R"({"mode":)", Mode::Light, Mode::Light},  // broken text: ignored
    };
    auto& m = ZmThemeMode::instance();
    for (const Case& c : cases) {
        // set() also writes the file, so the case's text must be written after it; the other way
        // round, load() would just read the starting mode back.
        m.set(c.before);
        writeTheme(c.text);
        m.load();
        EXPECT_EQ(m.mode(), c.expected) << c.text.toStdString();
    }
}

TEST(ZmThemeMode, SetStoresCompactJsonAndToggleFlipsWhatIsShown) {
    auto& m = ZmThemeMode::instance();
    m.set(Mode::System);
    EXPECT_EQ(readTheme(), R"({"mode":"system"})");
    m.set(Mode::Dark);
    EXPECT_EQ(readTheme(), R"({"mode":"dark"})");
    m.toggle(nullptr);
    EXPECT_EQ(m.mode(), Mode::Light);
    EXPECT_EQ(readTheme(), R"({"mode":"light"})");

    ZmThemeMode::setSystemDarkProvider([] { return true; });
    m.set(Mode::System);
    m.toggle(nullptr);  // the system shows dark: the explicit opposite is stored
    EXPECT_EQ(m.mode(), Mode::Light);
    // The provider is set by a static call and would outlast this test, so it is emptied again.
    ZmThemeMode::setSystemDarkProvider({});
}

TEST(ZmThemeMode, MissingFileKeepsTheMode) {
    auto& m = ZmThemeMode::instance();
    m.set(Mode::Dark);
    QFile::remove(ZmThemeMode::filePath());
    m.load();
    EXPECT_EQ(m.mode(), Mode::Dark);
}
