/*
 * Creates the icon from a loosely written link, clicks it and reads what a recording launcher
 * received. The launcher sits in the process-wide registry during the test.
 */
#include "app/widgets/youtube_icon.h"

#include <gtest/gtest.h>

#include <QTest>
#include <memory>

#include "platform/plugins.h"

namespace zm {
namespace {

// Records the link and the mode in parallel lists, so one index describes one launch.
class RecordingLauncher : public platform::UrlLauncher {
public:
    bool launch(const QUrl& url, Mode mode) override {
        launched.append(url);
        modes.append(mode);
        return true;
    }
    QList<QUrl> launched;
    QList<Mode> modes;
};

TEST(YoutubeIcon, TapOpensTheCanonicalLinkInTheBrowser) {
    auto launcher = std::make_shared<RecordingLauncher>();
    auto& registry = platform::PluginRegistry::instance();
    registry.setUrlLauncher(launcher);

    // The icon has no parent, so the unique pointer owns it.
    std::unique_ptr<YoutubeIcon> icon(YoutubeIcon::create(" youtu.be/dQw4w9WgXcQ?t=9 ", 20));
    ASSERT_NE(icon, nullptr);
    // The height of 14.4 is rounded up to 15 whole pixels.
    EXPECT_EQ(icon->size(), QSize(20, 15));  // 20 × 14.4
    EXPECT_EQ(icon->toolTip(), "YouTube'da videoni ochish");
    EXPECT_EQ(icon->cursor().shape(), Qt::PointingHandCursor);
    icon->show();
    QTest::mouseClick(icon.get(), Qt::LeftButton);
    ASSERT_EQ(launcher->launched.size(), 1);
    EXPECT_EQ(launcher->launched[0], QUrl("https://www.youtube.com/watch?v=dQw4w9WgXcQ"));
    EXPECT_EQ(launcher->modes[0], platform::UrlLauncher::Mode::ExternalApplication);

    // Text that is not a video link gets no icon at all.
    EXPECT_EQ(YoutubeIcon::create("file:///etc/passwd", 20), nullptr);
    // Empties the shared registry again so later tests do not reach this launcher.
    registry.setUrlLauncher(std::shared_ptr<platform::UrlLauncher>());
}

}  // namespace
}  // namespace zm
