#pragma once
// Secrets (login nonces, identity tokens) drawn from the system's
// cryptographically secure source; never from the seedable ZmRandom.

#include <QRandomGenerator>
#include <QString>
#include <string_view>

namespace zm {

// `length` characters, each drawn uniformly from `alphabet`.
inline QString secureRandomText(std::string_view alphabet, int length) {
    QString text;
    text.reserve(length);
    QRandomGenerator* random = QRandomGenerator::system();
    for (int i = 0; i < length; ++i)
        text.append(QLatin1Char(alphabet[random->bounded(int(alphabet.size()))]));
    return text;
}

}  // namespace zm
