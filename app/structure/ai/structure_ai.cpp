/*
 * Sends the teacher's text and the recent conversation to an HTTP service and turns the reply into
 * a checked structure. structureAiHistory() shapes the conversation, fetchStructureSuggestion()
 * posts it, structureSuggestionOf() reads the reply, and buildSuggestion() draws its SMILES and
 * compares formulas. The conversation and the timeout are statics of the process with no lock, so
 * their users must share one thread.
 */
#include "app/structure/ai/structure_ai.h"

#include <nlohmann/json.hpp>

#include "app/net/http_client.h"
#include "app/net/server_settings.h"
#include "app/platform/platform_api.h"
#include "app/structure/smiles_reader.h"
#include "app/utils/json_text.h"

namespace zm {

namespace {

using Json = nlohmann::ordered_json;

const char* const kNoAnswer =
    "Yordamchi AI hozir javob bera olmadi. Birozdan keyin qayta urinib ko'ring.";
const char* const kNoConnection =
    "Serverga ulanib bo'lmadi. Internetni tekshirib, qayta urinib ko'ring.";

// Returned by reference so that setStructureAiTimeout() can write to it. It is read while a
// request is being built, so a change does not reach one already sent.
std::chrono::milliseconds& requestTimeout() {
    static std::chrono::milliseconds timeout{60000};
    return timeout;
}

// A missing or null value is an empty text; any other value its text form.
QString textOf(const Json& object, const char* key) {
    const Json& value = jsonAt(object, key);
    if (value.is_null()) return {};
    return jsonTextForm(value).value_or(QString());
}

std::string utf8(const QString& text) {
    return text.toStdString();
}

}  // namespace

const StructureAiMsg& structureAiGreeting() {
    static const StructureAiMsg greeting{
        false,
        QStringLiteral("Salom! Modda nomini yozing (masalan: toluol, glitserin, sirka kislota) — "
                       "formulasini taklif qilaman, siz tasdiqlasangiz joylab beraman. Kimyo "
                       "haqida savol berishingiz ham mumkin; suhbatimizni eslab qolaman."),
        nullptr, false, std::nullopt};
    return greeting;
}

QList<StructureAiMsg>& structureAiMemory() {
    static QList<StructureAiMsg> memory;
    return memory;
}

// The greeting goes back in at once because structureAiHistory() skips index 0 without looking at
// it; without the greeting, the teacher's first message would be lost from the history.
void clearStructureAiMemory() {
    QList<StructureAiMsg>& memory = structureAiMemory();
    memory.clear();
    memory.append(structureAiGreeting());
}

QList<StructureAiHistoryEntry> structureAiHistory(const QList<StructureAiMsg>& messages) {
    QList<StructureAiHistoryEntry> history;
    // The greeting is always the first message and is never sent.
    for (qsizetype i = 1; i < messages.size(); ++i) {
        const StructureAiMsg& m = messages[i];
        QString text = m.text;
        // The SMILES tells the service which structure its earlier answer proposed, for example
        // "toluol — C7H8" followed by "[SMILES: Cc1ccccc1]" on a new line.
        if (m.suggestion)
            text += QStringLiteral("\n[SMILES: ") + m.suggestion->smiles + QLatin1Char(']');
        history.append({m.user, text});
    }
    // With 15 messages the loop gives 14 entries, and mid(2) keeps the last 12.
    if (history.size() > kStructureAiHistoryLimit)
        history = history.mid(history.size() - kStructureAiHistoryLimit);
    return history;
}

void setStructureAiTimeout(std::chrono::milliseconds timeout) {
    requestTimeout() = timeout;
}

// The parameters are taken by value: they live in the coroutine's frame, so they outlast the
// caller's own copies while the request is under way.
QCoro::Task<StructureSuggestion> fetchStructureSuggestion(QString text,
                                                          QList<StructureAiHistoryEntry> history) {
    net::HttpResponse response;
    // Covers building the request as well as sending it, so a failure in either reaches the caller
    // as StructureAiException.
    try {
        Json body = Json::object();
        body["token"] = utf8(PlatformApi::loadProfile().token);
        body["name"] = utf8(text);
        Json list = Json::array();
        for (const StructureAiHistoryEntry& entry : history) {
            Json item = Json::object();
            item["role"] = entry.user ? "user" : "assistant";
            item["content"] = utf8(entry.text);
            list.push_back(std::move(item));
        }
        body["history"] = std::move(list);

        net::HttpRequest request;
        request.method = "POST";
        request.url = QUrl(net::loginServerUrl() + QStringLiteral("/zelmoran/ai/structure"));
        request.headers = {{"Content-Type", "application/json; charset=utf-8"}};
        request.body = QByteArray::fromStdString(body.dump());
        request.timeouts.total = requestTimeout();
        response = co_await net::send(std::move(request));
    } catch (...) {
        throw StructureAiException(QString::fromUtf8(kNoConnection));
    }
    if (!response.ok()) throw StructureAiException(QString::fromUtf8(kNoConnection));
    co_return structureSuggestionOf(response.status, response.body);
}

StructureSuggestion structureSuggestionOf(int status, const QByteArray& body) {
    std::optional<Json> reply = net::decodeJson(body);
    // JSON that is not an object is treated like a body that did not decode, so the lookups below
    // have an object to work on.
    if (reply && !reply->is_object()) reply.reset();
    if (status == 200 && reply && jsonTrue(jsonAt(*reply, "ok"))) {
        StructureSuggestion s;
        s.name = textOf(*reply, "name");
        s.formula = textOf(*reply, "formula");
        s.smiles = textOf(*reply, "smiles");
        // "note" stands in when "reply" is missing or null. A "reply" that is an empty text is
        // kept as it is and does not fall back.
        s.reply =
            jsonAt(*reply, "reply").is_null() ? textOf(*reply, "note") : textOf(*reply, "reply");
        return s;
    }
    // An empty message would show an empty bubble: the general text says more.
    const QString message = reply ? textOf(*reply, "message") : QString();
    throw StructureAiException(message.isEmpty() ? QString::fromUtf8(kNoAnswer) : message);
}

// The SMILES is drawn first, because the formula to compare comes from the drawing. A claimed C7H8
// with the SMILES "CCO", which is C2H6O, gives the mismatch error.
SuggestionBuild buildSuggestion(const StructureSuggestion& suggestion, DrawStyle style) {
    try {
        auto structure =
            std::make_shared<const Structure>(structureFromSmiles(suggestion.smiles, style));
        // Without a claimed formula there is nothing to compare, and the drawing is accepted as
        // read. Both sides are normalised, so a difference in notation alone need not refuse it.
        if (!suggestion.formula.isEmpty() &&
            normalizeFormula(structure->formula()) != normalizeFormula(suggestion.formula)) {
            return {QStringLiteral("AI formulasi (") + suggestion.formula +
                        QStringLiteral(") chizilgan tuzilma formulasi (") + structure->formula() +
                        QStringLiteral(") bilan mos kelmadi — ishonchsiz, joylanmaydi. Nomni "
                                       "aniqroq yozib qayta so'rang."),
                    nullptr};
        }
        return {std::nullopt, std::move(structure)};
    } catch (const SmilesException& e) {
        return {QStringLiteral("Tuzilmani chizib bo'lmadi (") + e.message() +
                    QStringLiteral("). Qayta so'rab ko'ring."),
                nullptr};
    } catch (...) {
        return {QStringLiteral("Tuzilmani chizib bo'lmadi. Qayta so'rab ko'ring."), nullptr};
    }
}

}  // namespace zm
