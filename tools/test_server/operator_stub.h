#pragma once
// The operator assistant's endpoint "/zelmoran/operator" on the local
// stand-in of the maker's servers. A malformed request gets 400; tests queue
// the exact answers they need; otherwise a small script answers the last
// message of the teacher, so that a local run can be tried by hand:
//   "Zelmoranlar bazasini ochib ber"  opens the section "baza", then, once the
//                                     results of the step come back, answers;
//   "bos <label>"                     taps the button of that label on the screen;
//   "bo'lim <id>"                     answers with a button opening that section;
//   "limit"                           refuses as for a used-up day (429);
//   anything else                     a plain reply.

#include <QList>
#include <QPair>
#include <memory>

#include "tools/test_server/test_server.h"

namespace zm::testserver {

class OperatorStub {
public:
    // Installs the endpoint on the server; it keeps its own state.
    explicit OperatorStub(TestServer& server);

    // The next request is answered with this status and body (answers queue up).
    void queue(int status, const Json& body);
    int queued() const;
    // The bodies of the requests received, oldest first.
    QList<Json> received() const;

    // Whether a request body has the shape the application sends.
    static bool wellFormed(const Json& body);

private:
    struct State;
    std::shared_ptr<State> state_;
};

}  // namespace zm::testserver
