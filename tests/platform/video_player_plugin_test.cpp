#include <gtest/gtest.h>

#include <QLabel>
#include <QLibrary>

#include "platform/plugins/plugin_entry_points.h"

using namespace zm::platform;

// The module sits where the program looks for it, with its entry point. (A
// real player is not made here: the test machine's media back end has no
// elements to play with.)
TEST(VideoPlayerPlugin, TheMultimediaModuleIsInTheDataFolder) {
    QLibrary module(videoModulePath());
    ASSERT_TRUE(module.load()) << module.errorString().toStdString();
    EXPECT_NE(module.resolve(kVideoModuleEntry), nullptr);
}

TEST(VideoPlayerPlugin, WithoutTheModuleEveryPlayerSaysWhy) {
    auto factory = makeVideoPlayerFactory("/nonexistent-folder-for-test/zm_video");
    for (int i = 0; i < 2; ++i) {
        const std::unique_ptr<VideoPlayer> player =
            i == 0 ? factory->createFromUrl(QUrl("https://example.invalid/a.mp4"))
                   : factory->createFromFile("/tmp/a.mp4");
        ASSERT_NE(player, nullptr);
        EXPECT_EQ(player->state(), VideoPlayer::State::Error);
        auto* label = qobject_cast<QLabel*>(player->view());
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->text(), QString::fromUtf8(kVideoModuleMissing));
        EXPECT_EQ(label->textFormat(), Qt::PlainText);
        player->play();  // does nothing, breaks nothing
    }
}
