#pragma once
// The AI structure helper's model: the request to the maker's AI service,
// which answers a substance name (or a chemistry question) with a name, a
// gross formula, a SMILES text and a chat reply; the check of a proposed
// structure against the formula the service claims; and the conversation,
// which lives in memory for the life of the process and is never stored.

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <chrono>
#include <functional>
#include <optional>

#include "app/structure/structure.h"
#include "app/utils/user_error.h"

namespace zm {

// The service's answer; every text is empty when the reply lacks it.
struct StructureSuggestion {
    QString name;     // the substance name as the service gives it
    QString formula;  // the gross formula the service claims
    QString smiles;   // the structure as SMILES
    QString reply;    // the chat text

    bool hasStructure() const { return !smiles.isEmpty(); }
    bool operator==(const StructureSuggestion&) const = default;
};

// A failed request, with the text to show to the user.
class StructureAiException : public UserError {
public:
    using UserError::UserError;
};

// One chat message.
struct StructureAiMsg {
    bool user = false;  // written by the teacher
    QString text;
    StructurePtr structure;  // the structure proposed with the message, if any
    bool error = false;      // drawn in the error colour
    std::optional<StructureSuggestion> suggestion;  // the answer behind a proposed structure
};

// One entry of the history sent with a request.
struct StructureAiHistoryEntry {
    bool user = false;
    QString text;
    bool operator==(const StructureAiHistoryEntry&) const = default;
};

// At most this many of the latest entries go with a request.
inline constexpr int kStructureAiHistoryLimit = 12;

// The first message of every conversation.
const StructureAiMsg& structureAiGreeting();

// The conversation of this process: starts empty, lives until the program
// ends. The chat appends the greeting when it finds it empty.
QList<StructureAiMsg>& structureAiMemory();
// Forgets the conversation: only the greeting stays.
void clearStructureAiMemory();

// The history for the next request: every message after the greeting as
// (written by the teacher, text), a proposed structure's message followed by
// its SMILES in brackets; only the last kStructureAiHistoryLimit entries.
QList<StructureAiHistoryEntry> structureAiHistory(const QList<StructureAiMsg>& messages);

// The request operation the chat calls.
using StructureAiFetch = std::function<QCoro::Task<StructureSuggestion>(
    QString text, QList<StructureAiHistoryEntry> history)>;

// One request to the maker's AI service ("/zelmoran/ai/structure" on the
// login server), carrying the teacher's platform token. Throws
// StructureAiException with the text to show; nothing else leaves it.
QCoro::Task<StructureSuggestion> fetchStructureSuggestion(QString text,
                                                          QList<StructureAiHistoryEntry> history);

// What the service's answer (its HTTP status and body) says: the suggestion
// of a reply with "ok": true, else StructureAiException with the reply's
// "message" or the general text.
StructureSuggestion structureSuggestionOf(int status, const QByteArray& body);

// Time allowed for the whole exchange (60 seconds); tests shorten it.
void setStructureAiTimeout(std::chrono::milliseconds timeout);

// The structure read from a suggestion's SMILES and checked against its
// claimed formula; exactly one of the two is set.
struct SuggestionBuild {
    std::optional<QString> error;
    StructurePtr structure;
};

// Never throws.
SuggestionBuild buildSuggestion(const StructureSuggestion& suggestion, DrawStyle style);

}  // namespace zm
