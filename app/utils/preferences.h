#pragma once
// The per-user key-value preferences store of the market and its guide
// videos: text values and lists of texts, by key, on QSettings. Reads answer
// nothing for a missing key; every write says whether it reached the disk,
// and status() tells why the last one did not.

#include <QString>
#include <QStringList>
#include <optional>

namespace zm {

class Preferences {
public:
    enum class Status {
        Ok,
        AccessError,  // the file cannot be read or written
        FormatError,  // the file is there but cannot be read as preferences
    };

    Preferences();
    ~Preferences();
    Preferences(const Preferences&) = delete;
    Preferences& operator=(const Preferences&) = delete;

    std::optional<QString> text(const QString& key) const;
    // A stored single text reads as a list of one.
    std::optional<QStringList> textList(const QString& key) const;
    bool contains(const QString& key) const;

    // Each write is synced at once; false when it did not reach the disk.
    bool setText(const QString& key, const QString& value);
    bool setTextList(const QString& key, const QStringList& value);
    bool remove(const QString& key);

    // The outcome of the last read or write of this store.
    Status status() const { return status_; }

    // The file the values live in.
    static QString filePath();
    // Makes every store fail from now on (false: work again), for tests of
    // what the callers do then: file rights do not stop a process that runs
    // as root. Reads then answer nothing and writes false.
    static void failForTesting(bool fail);

private:
    bool writable();
    bool sync();

    struct Settings;
    Settings* settings_;
    Status status_ = Status::Ok;
};

}  // namespace zm
