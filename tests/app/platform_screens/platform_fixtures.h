#pragma once
// The platform screens against the in-process stand-in: a signed-in
// teacher, a clean base, and helpers to put teachers and files on the
// stand-in's platform.

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "app/account/auth.h"
#include "app/base/set_screens.h"
#include "app/platform/platform_api.h"
#include "app/platform_screens/platform_screen.h"
#include "app/reaction/reaction_json.h"
#include "app/widgets/marked_text.h"
#include "tests/app/base/base_fixtures.h"
#include "tests/support/local_servers.h"
#include "tests/support/screen_frame.h"
#include "tests/support/test_support.h"

namespace zm::test {

using Json = nlohmann::ordered_json;
using namespace std::chrono_literals;

// A reply in place of the endpoint's: this status and body.
inline testserver::Fault answer(int status, const QByteArray& body) {
    testserver::Fault fault;
    fault.status = status;
    fault.body = body;
    return fault;
}

// The endpoint's own reply, this much later, for the next `times` requests.
inline testserver::Fault later(int ms, int times = 1) {
    testserver::Fault fault;
    fault.delayMs = ms;
    fault.times = times;
    return fault;
}

// The stored form of "a -> b".
inline Json rx(const QString& a, const QString& b) {
    return ReactionJson::toJson(*reactionOf({a}, {b}));
}

// n reactions "Na<i> -> Na<i>O"; the one at `chainAt` (if any) is a chain.
inline Json reactions(int n, int chainAt = -1) {
    Json list = Json::array();
    for (int i = 0; i < n; ++i)
        list.push_back(i == chainAt
                           ? ReactionJson::toJson(*chainReaction("Fe", "FeCl₃"))
                           : rx(QStringLiteral("Na%1").arg(i), QStringLiteral("Na%1O").arg(i)));
    return list;
}

// The widget of that key that is shown (rows built anew leave hidden ones
// behind until they are deleted).
template <typename T = QWidget, typename Frame>
T* shown(const Frame& f, const QString& key) {
    for (T* w : f.app.template findChildren<T*>(key))
        if (w->isVisible()) return w;
    return nullptr;
}

class PlatformScreens : public LocalServers {
protected:
    void SetUp() override {
        LocalServers::SetUp();
        // Signed in, so that the frame shows the screens.
        AuthUser user;
        user.name = QStringLiteral("Test O'qituvchi");
        Auth::save(std::make_shared<const AuthSession>(
            AuthSession{server->issueToken(server->defaultUserId), user}));
        clearBase();
        generator_ = SetScreens::generator();
        PlatformScreen::setSearchDelay(350ms);
    }
    void TearDown() override {
        PlatformScreen::setSearchDelay(350ms);
        SetScreens::generator() = generator_;
        clearBase();
        LocalServers::TearDown();
    }
    // This computer's platform identity, as the delete requests send it.
    QString myToken() const { return PlatformApi::loadProfile().token; }

    PlatformScreen* open(ScreenFrame& f, bool importMode = false) {
        auto* screen = new PlatformScreen(importMode);
        f.nav()->pushDetached(screen);
        EXPECT_TRUE(waitUntil([&] { return screen->teachers() || screen->teachersError(); }));
        spin(20ms);
        return screen;
    }
    // Picks the teacher and the file by id, as taps do, and waits for the reactions.
    static bool openFile(PlatformScreen* s, qint64 teacher, qint64 file) {
        for (const RemoteTeacher& t : s->teachers().value_or(std::vector<RemoteTeacher>{}))
            if (t.id == teacher) s->_pickTeacher(t);
        if (!waitUntil([&] { return s->teacherFiles().has_value(); })) return false;
        for (const RemoteSet& f : *s->teacherFiles())
            if (f.id == file) s->_pickFile(f);
        return waitUntil([&] { return s->fileItems() != nullptr; });
    }
    int requests(const QByteArray& method, const QString& path) const {
        return server->count(method, path);
    }

    SetScreens::ForReactions generator_;
};

}  // namespace zm::test
