#pragma once
// Saving a document the application produced to a place the user picks.

#include <QByteArray>
#include <QCoroTask>
#include <QString>
#include <optional>
#include <stdexcept>

namespace zm {

// Raised when the chosen file cannot be written; carries the system's reason.
class FileWriteError : public std::runtime_error {
public:
    explicit FileWriteError(const QString& message)
        : std::runtime_error(message.toStdString()), message_(message) {}
    const QString& message() const { return message_; }

private:
    QString message_;
};

// The chosen path with ".<extension>" appended when its lower-case form does
// not end with it already.
QString withExtension(const QString& chosenPath, const QString& extension);

// Asks for a file name in the save dialog (one file type: `extension`, lower
// case without a dot), writes the bytes and answers the path written, or
// nothing when the user cancelled. The write goes through a temporary file
// and a rename, so a failed write never truncates an existing document.
// Throws FileWriteError when the file cannot be written.
QCoro::Task<std::optional<QString>> saveBytes(QByteArray bytes, QString extension, QString suggestedName,
                                              QString title);

}  // namespace zm
