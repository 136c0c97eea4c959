#pragma once
// The AI structure service's endpoint "/zelmoran/ai/structure" on the local
// stand-in of the maker's servers. It answers a substance name with a name,
// a gross formula, a SMILES text and a reply from a small table of its own;
// tests queue the exact answers (any status and body) they need.

#include <QList>
#include <QMap>
#include <QString>
#include <memory>

#include "tools/test_server/test_server.h"

namespace zm::testserver {

class AiStructureStub {
public:
    struct Compound {
        QString name;
        QString formula;
        QString smiles;
        QString reply;
    };

    // Installs the endpoint on the server; the endpoint keeps its own state,
    // so it may outlive this object.
    explicit AiStructureStub(TestServer& server);

    // The next request is answered with this status and body (answers queue up).
    void queue(int status, const Json& body);
    // The next request is answered with "ok" true and these four texts.
    void queueProposal(const QString& name, const QString& formula, const QString& smiles,
                       const QString& reply = {});
    // The answers still waiting.
    int queued() const;
    // Known compounds by lower-case name; the built-in table to start with.
    QMap<QString, Compound>& compounds();

private:
    struct State;
    std::shared_ptr<State> state_;
};

}  // namespace zm::testserver
