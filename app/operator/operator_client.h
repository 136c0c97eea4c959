#pragma once
// The assistant's server client and its two local files. A request carries
// the teacher's platform token, the latest chat messages, a text picture of
// the open screen and the results of the steps just carried out; the answer
// is a reply, buttons that open sections and steps to carry out on the
// screen. The chat history lives in "operator_chat.json", the places of the
// floating button and panel in "operator_pos.json". Bodies of requests and
// answers are never written to any log: they hold the token and what the
// teacher's screen shows.

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <QStringList>
#include <chrono>
#include <nlohmann/json.hpp>
#include <optional>

#include "app/utils/user_error.h"

namespace zm {

// A button under an assistant message that opens a section.
struct OperatorAction {
    QString id;     // a section id ("baza", "tuzish", …)
    QString label;  // the button's caption
    nlohmann::ordered_json toJson() const;
    bool operator==(const OperatorAction&) const = default;
};

// One action on the screen that the server asks for.
struct OperatorStep {
    QString kind;  // "tap", "long", "type", "enter", "scroll", "back", "home", "open", "wait"
    int n = 0;     // the number of a snapshot item; 0 when absent
    QString text;  // what to type, "up" for scrolling up, a section id for "open"
    // Throws std::runtime_error for an entry that is not an object or an "n"
    // that is neither a number nor null.
    static OperatorStep fromJson(const nlohmann::ordered_json& json);
    bool operator==(const OperatorStep&) const = default;
};

// One chat message, or one answer just received (only answers carry steps).
struct OperatorMsg {
    bool user = false;
    QString text;
    QList<OperatorAction> actions;
    QList<OperatorStep> steps;
    // The stored form: "u", "t" and "a" only when there are actions.
    nlohmann::ordered_json toJson() const;
    // Throws std::runtime_error for an entry or action of the wrong shape.
    static OperatorMsg fromJson(const nlohmann::ordered_json& json);
    bool operator==(const OperatorMsg&) const = default;
};

// A failed request, with the text to show.
class OperatorException : public UserError {
public:
    explicit OperatorException(QString message, bool dailyLimit = false)
        : UserError(std::move(message)), dailyLimit_(dailyLimit) {}
    // The server refused because the day's allowance is used up.
    bool dailyLimit() const { return dailyLimit_; }

private:
    bool dailyLimit_;
};

// The name the assistant greets the teacher with: of a full name the second
// word (the given name after the family name), of one word that word.
QString operatorFirstName(const QString& name);

class OperatorClient {
public:
    // At most this many of the latest messages go with a request, and at
    // most kStoredMessages are kept in the history file.
    static constexpr int kSentMessages = 14;
    static constexpr int kStoredMessages = 40;
    // What one answer may carry: the server's texts are cut to these
    // lengths and only its first kMaxSteps steps are taken.
    static constexpr int kMaxReply = 4000;     // the reply, a refusal's message
    static constexpr int kMaxStepText = 1000;  // what to type: as much as the teacher may write
    static constexpr int kMaxName = 100;       // a step's kind, an action's id and label
    static constexpr int kMaxSteps = 20;

    static OperatorClient& instance();

    // One request to "/zelmoran/operator" on the login server. Throws
    // OperatorException with the text to show; nothing else leaves it.
    QCoro::Task<OperatorMsg> ask(QList<OperatorMsg> history, std::optional<QString> screen = {},
                                 QStringList log = {});

    // The stored history, oldest first; empty when missing or unreadable.
    QCoro::Task<QList<OperatorMsg>> load();
    // Writes the last kStoredMessages messages; never fails. A history file
    // that could not be read is first copied aside.
    QCoro::Task<> save(QList<OperatorMsg> history);
    // Deletes the history file; never fails.
    QCoro::Task<> clear();
    // The places file's object; an empty object when missing or unreadable.
    QCoro::Task<nlohmann::ordered_json> loadPlaces();
    // Writes the places file; never fails.
    QCoro::Task<> savePlaces(nlohmann::ordered_json places);

    static QString historyPath();
    static QString placesPath();

    // The request's body, keys in order: "token", "messages", then "screen"
    // and "log" when they are not empty.
    static nlohmann::ordered_json requestBody(const QString& token,
                                              const QList<OperatorMsg>& history,
                                              const std::optional<QString>& screen,
                                              const QStringList& log);
    // What an answer (its HTTP status and body) says: the assistant's
    // message, else OperatorException.
    static OperatorMsg answerOf(int status, const QByteArray& body);

    // Time allowed for the whole exchange (60 seconds); tests shorten it.
    static void setTimeout(std::chrono::milliseconds timeout);
    static std::chrono::milliseconds timeout();

    static QString noAnswerMessage();
    static QString noConnectionMessage();

private:
    OperatorClient() = default;
};

}  // namespace zm
