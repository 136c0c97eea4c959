/*
 * Answers the assistant's endpoint from three sources, tried in a fixed order: the oldest answer a
 * test has queued, a refusal when the body has the wrong shape, and a small script keyed on the
 * teacher's last message. Each parsed body is recorded before any of that. The handler and the
 * object share one state, which the handler holds weakly; once the object is gone, requests are
 * still checked and scripted, but neither recorded nor given queued answers.
 */
#include "tools/test_server/operator_stub.h"

#include <QRegularExpression>

namespace zm::testserver {

struct OperatorStub::State {
    QList<QPair<int, Json>> answers;
    QList<Json> received;
};

namespace {

// The key is looked up first because reading a missing key of a const Json with [] is undefined.
bool isText(const Json& object, const char* key) {
    return object.contains(key) && object[key].is_string();
}

// Throws when the value is no string, so callers check with isText() or wellFormed() beforehand.
QString text(const Json& value) {
    return QString::fromStdString(value.get<std::string>());
}

Json reply(const QString& message, Json steps = Json::array(), Json actions = Json::array()) {
    return {{"ok", true},
            {"reply", message.toStdString()},
            {"actions", std::move(actions)},
            {"steps", std::move(steps)}};
}

// The number of the button of that label in the screen text, 0 when none.
int buttonNumber(const QString& screen, const QString& label) {
    // Multiline mode lets ^ match at each line's start: the line [3] tugma "Saqlash" gives the
    // number 3 and the label Saqlash.
    const QRegularExpression line(QStringLiteral("^\\[(\\d+)\\] tugma \"([^\"]*)\""),
                                  QRegularExpression::MultilineOption);
    for (auto it = line.globalMatch(screen); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        // With two buttons of one label, the upper one wins.
        if (m.captured(2).compare(label, Qt::CaseInsensitive) == 0) return m.captured(1).toInt();
    }
    return 0;
}

// Needs a body that wellFormed() accepts. Later messages overwrite earlier ones; with no user
// message the result is empty.
QString lastUserMessage(const Json& body) {
    QString last;
    for (const Json& m : body["messages"])
        if (m["role"] == "user") last = text(m["content"]).trimmed();
    return last;
}

// Nothing is remembered between requests: a "log" in the body is what tells the second round of a
// task from the first.
Json scripted(const Json& body) {
    const QString last = lastUserMessage(body);
    const QString lower = last.toLower();
    const bool hasLog = body.contains("log");
    const QString screen = isText(body, "screen") ? text(body["screen"]) : QString();

    if (lower.contains(QStringLiteral("bazasini ochib ber"))) {
        // With the step's results in hand the script must answer in words; sending the step again
        // would go round in circles.
        if (hasLog) return reply(QStringLiteral("Zelmoranlar bazasi ochildi. Yana nima qilay?"));
        return reply(QStringLiteral("Zelmoranlar bazasini ochyapman."),
                     Json::array({{{"do", "open"}, {"text", "baza"}}}));
    }
    if (lower.startsWith(QStringLiteral("bos "))) {
        if (hasLog) return reply(QStringLiteral("Bosdim."));
        // The label is cut from the untouched message, after the four characters of "bos ". The
        // message is trimmed, so a bare "bos" does not get here.
        const int n = buttonNumber(screen, last.mid(4).trimmed());
        if (n == 0) return reply(QStringLiteral("Ekranda bunday tugma ko'rmadim."));
        return reply(QString(), Json::array({{{"do", "tap"}, {"n", n}}}));
    }
    if (lower.startsWith(QStringLiteral("bo'lim "))) {
        const std::string id = last.mid(7).trimmed().toStdString();
        return reply(QStringLiteral("Mana, shu bo'limni ochishingiz mumkin."), Json::array(),
                     Json::array({{{"id", id}, {"label", "Bo'limni ochish"}}}));
    }
    return reply(QStringLiteral("Tushundim: ") + last +
                 QStringLiteral(". Ekranda nima qilishni aniqroq yozing."));
}

}  // namespace

// Presence and type are tested before a value is read, so no input makes this throw.
bool OperatorStub::wellFormed(const Json& body) {
    if (!body.is_object() || !isText(body, "token") || !body.contains("messages")) return false;
    if (body["token"].get_ref<const std::string&>().size() < 16) return false;
    const Json& messages = body["messages"];
    // 14 messages pass and 15 do not; an empty list passes.
    if (!messages.is_array() || messages.size() > 14) return false;
    for (const Json& m : messages) {
        if (!m.is_object() || !isText(m, "role") || !isText(m, "content")) return false;
        if (m["role"] != "user" && m["role"] != "assistant") return false;
    }
    // The screen may be left out but not sent empty; the same goes for the log below.
    if (body.contains("screen") && (!isText(body, "screen") || body["screen"] == "")) return false;
    if (body.contains("log")) {
        if (!body["log"].is_array() || body["log"].empty()) return false;
        for (const Json& line : body["log"])
            if (!line.is_string()) return false;
    }
    return true;
}

OperatorStub::OperatorStub(TestServer& server) : state_(std::make_shared<State>()) {
    std::weak_ptr<State> weak = state_;
    server.route("POST", QStringLiteral("/zelmoran/operator"), [weak](const Request& request) {
        const std::shared_ptr<State> state = weak.lock();
        const Json body = request.json();
        // Recorded before the checks, so malformed bodies show up in received() too; one that does
        // not parse is kept as null.
        if (state) state->received.append(body);
        if (state && !state->answers.isEmpty()) {
            // A queued answer is used up even by a malformed request.
            const QPair<int, Json> answer = state->answers.takeFirst();
            return Reply::json(answer.first, answer.second);
        }
        if (!wellFormed(body))
            return Reply::json(400, {{"ok", false},
                                     {"error", "bad_request"},
                                     {"message", "So'rov noto'g'ri tuzilgan."}});
        // The whole message must be "limit", in either case; a longer sentence holding the word
        // goes to the script.
        if (lastUserMessage(body).compare(QStringLiteral("limit"), Qt::CaseInsensitive) == 0)
            return Reply::json(429, {{"ok", false},
                                     {"error", "daily_limit"},
                                     {"message",
                                      "Bugungi so'rovlar soni tugadi. Ertaga yana "
                                      "yozing."}});
        return Reply::json(200, scripted(body));
    });
}

void OperatorStub::queue(int status, const Json& body) {
    state_->answers.append(qMakePair(status, body));
}

int OperatorStub::queued() const {
    return int(state_->answers.size());
}

QList<Json> OperatorStub::received() const {
    return state_->received;
}

}  // namespace zm::testserver
