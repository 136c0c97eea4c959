#pragma once
// The compact stored form of a reaction, used by the reaction base, the topics,
// the synchronised files and the teacher platform, and the identity key that
// tells whether two reactions are the same.
//
// Reaction object: "left", "right" (substance objects), "n", then only when
// not at their defaults "c", "tp", "yt" (trimmed), "m", "rv", "hs", "ms" and
// "gc" (the chain). Substance object: "t", "l", then "c", "s" (structure) and
// "g" when set.

#include <QString>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "app/reaction/reaction.h"

namespace zm {

// A reaction object that cannot be read. The message is shown to the user.
class ReactionJsonError : public std::runtime_error {
public:
    explicit ReactionJsonError(const QString& message)
        : std::runtime_error(message.toStdString()), message_(message) {}
    const QString& message() const { return message_; }

private:
    QString message_;
};

struct ReactionJson {
    static nlohmann::ordered_json toJson(const Reaction& reaction);
    // A text two reactions share exactly when they are the same reaction.
    static QString key(const Reaction& reaction);
};

// Reads a reaction object; throws ReactionJsonError when it is malformed.
// A well-formed chain under "gc" makes the chain's reaction, whatever the
// other keys hold. "n" is held to 0..4.
ReactionPtr reactionFromJson(const nlohmann::ordered_json& json);

}  // namespace zm
