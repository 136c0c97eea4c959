/*
 * Answers POST requests for a substance name: a queued answer goes out first, otherwise the name
 * is looked up in a table of compounds. The constructor fills the table and registers the single
 * route. The route and the object work on one shared State, so answers queued or table entries
 * changed later show in the next request.
 */
#include "tools/test_server/ai_structure_stub.h"

#include <QPair>

namespace zm::testserver {

// Owned through the object's shared pointer; the route only watches it.
struct AiStructureStub::State {
    // First in, first out; each pair is a status and a body, used once.
    QList<QPair<int, Json>> answers;
    // Keys must be trimmed and lower-case, because the route normalises the typed name before the
    // lookup.
    QMap<QString, Compound> compounds;
};

namespace {

// The presence test comes first: reading a missing key of a const object with [] is undefined.
bool isText(const Json& object, const char* key) {
    return object.contains(key) && object[key].is_string();
}

// The request as the application sends it: a platform token, the typed name
// and the history of the conversation.
bool wellFormed(const Json& body) {
    if (!body.is_object() || !isText(body, "token") || !isText(body, "name")) return false;
    // Counted in UTF-8 bytes: 15 are refused, 16 pass.
    if (body["token"].get_ref<const std::string&>().size() < 16) return false;
    // A missing history turns into null and is refused; an empty array passes.
    const Json& history = body.value("history", Json());
    if (!history.is_array()) return false;
    for (const Json& entry : history) {
        if (!entry.is_object() || !isText(entry, "role") || !isText(entry, "content")) return false;
        const std::string& role = entry["role"].get_ref<const std::string&>();
        if (role != "user" && role != "assistant") return false;
    }
    return true;
}

// Shared by table answers and queueProposal(), so both have the same shape.
Json proposal(const AiStructureStub::Compound& c) {
    return {{"ok", true},
            {"name", c.name.toStdString()},
            {"formula", c.formula.toStdString()},
            {"smiles", c.smiles.toStdString()},
            {"reply", c.reply.toStdString()}};
}

}  // namespace

AiStructureStub::AiStructureStub(TestServer& server) : state_(std::make_shared<State>()) {
    auto add = [this](const QString& key, Compound c) { state_->compounds.insert(key, c); };
    add(QStringLiteral("toluol"),
        {QStringLiteral("Toluol"), QStringLiteral("C₇H₈"), QStringLiteral("Cc1ccccc1"),
         QStringLiteral("Benzol halqasiga metil guruhi birikkan.")});
    add(QStringLiteral("glitserin"),
        {QStringLiteral("Glitserin"), QStringLiteral("C₃H₈O₃"), QStringLiteral("OCC(O)CO"),
         QStringLiteral("Uch atomli spirt.")});
    add(QStringLiteral("sirka kislota"),
        {QStringLiteral("Sirka kislota"), QStringLiteral("C₂H₄O₂"), QStringLiteral("CC(=O)O"),
         QStringLiteral("Eng oddiy karbon kislotalardan biri.")});
    add(QStringLiteral("benzol"),
        {QStringLiteral("Benzol"), QStringLiteral("C₆H₆"), QStringLiteral("c1ccccc1"), QString()});
    add(QStringLiteral("etanol"), {QStringLiteral("Etanol"), QStringLiteral("C₂H₆O"),
                                   QStringLiteral("CCO"), QStringLiteral("Etil spirti.")});
    add(QStringLiteral("nitrobenzol"), {QStringLiteral("Nitrobenzol"), QStringLiteral("C₆H₅NO₂"),
                                        QStringLiteral("[O-][N+](=O)c1ccccc1"), QString()});

    // A shared pointer in the handler would keep the state alive as long as the server keeps the
    // route.
    std::weak_ptr<State> weak = state_;
    server.route("POST", QStringLiteral("/zelmoran/ai/structure"), [weak](const Request& request) {
        const std::shared_ptr<State> state = weak.lock();
        // Checked before the body is read, so even a malformed request uses up a queued answer.
        if (state && !state->answers.isEmpty()) {
            const QPair<int, Json> answer = state->answers.takeFirst();
            return Reply::json(answer.first, answer.second);
        }
        const Json body = request.json();
        if (!wellFormed(body))
            return Reply::json(400, {{"ok", false}, {"message", "So'rov noto'g'ri tuzilgan."}});
        // "  Toluol " becomes "toluol", which matches the key.
        const QString name =
            QString::fromStdString(body["name"].get<std::string>()).trimmed().toLower();
        if (state && state->compounds.contains(name))
            return Reply::json(200, proposal(state->compounds.value(name)));
        // An unknown name is no error: the status is still 200 and "ok" is true.
        return Reply::json(200, {{"ok", true},
                                 {"name", ""},
                                 {"formula", ""},
                                 {"smiles", ""},
                                 {"reply", "Bunday moddani bilmayman. Nomini aniqroq yozing."}});
    });
}

void AiStructureStub::queue(int status, const Json& body) {
    state_->answers.append(qMakePair(status, body));
}

// The braces fill Compound in field order; since all four are QString, a swapped pair would still
// compile.
void AiStructureStub::queueProposal(const QString& name, const QString& formula,
                                    const QString& smiles, const QString& reply) {
    queue(200, proposal({name, formula, smiles, reply}));
}

int AiStructureStub::queued() const {
    return int(state_->answers.size());
}

// A live reference, valid while the state exists.
QMap<QString, AiStructureStub::Compound>& AiStructureStub::compounds() {
    return state_->compounds;
}

}  // namespace zm::testserver
