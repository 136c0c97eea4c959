#pragma once
// The failure of reading a SMILES text: one message in the user's language,
// which the caller shows inside its own sentence.

#include <QByteArray>
#include <QString>
#include <exception>

namespace zm {

class SmilesException : public std::exception {
public:
    explicit SmilesException(QString message)
        : message_(std::move(message)), utf8_(message_.toUtf8()) {}

    const QString& message() const { return message_; }
    const char* what() const noexcept override { return utf8_.constData(); }

private:
    QString message_;
    QByteArray utf8_;
};

}  // namespace zm
