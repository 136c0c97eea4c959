#pragma once
// A failure that carries the text to show to the user.

#include <QByteArray>
#include <QString>
#include <exception>

namespace zm {

class UserError : public std::exception {
public:
    explicit UserError(QString message)
        : message_(std::move(message)), utf8_(message_.toUtf8()) {}
    const QString& message() const { return message_; }
    const char* what() const noexcept override { return utf8_.constData(); }

private:
    QString message_;
    QByteArray utf8_;
};

}  // namespace zm
