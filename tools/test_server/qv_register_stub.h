#pragma once
// The class register ("Qivora Jurnal") on the local stand-in of the maker's
// servers: the login server's bridge "/qv/bridge", which trades a login
// token for a register token, and the register's "/integration/wq/snapshot"
// (the teacher's classes and pupils) and "/integration/wq/result-draft"
// (scores sent back, kept here for tests to read).
//
// A sample register stands ready for the bot link's user: two classes, one
// of them with a pupil whose ID is not a number ("12a"). A running stand-in
// is changed over
//   POST /_control/register {"id" (default: the bot link's user),
//                            "account": false (no register account: the
//                            bridge answers 404) | true (the sample again),
//                            "found": false (the snapshot says not found),
//                            "groups": [the classes]}

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <memory>

#include "tools/test_server/test_server.h"

namespace zm::testserver {

class QvRegisterStub {
public:
    struct Account {
        bool found = true;            // false: the snapshot answers "found" false
        Json groups = Json::array();  // the classes as the snapshot lists them
    };

    // Installs the endpoints on the server; they keep their own state, so
    // they may outlive this object.
    explicit QvRegisterStub(TestServer& server);

    // Register accounts by login user id; a user without one gets 404 from
    // the bridge.
    QMap<QString, Account>& accounts();
    // The body of every result draft received, as sent, oldest first.
    QList<QByteArray> drafts() const;
    // The bridge tokens handed out so far.
    int bridgeTokens() const;

    static Json sampleRegister();

private:
    struct State;
    std::shared_ptr<State> state_;
};

}  // namespace zm::testserver
