/*
 * Keeps one user-scope INI QSettings per object and turns its status into optional reads and
 * yes-or-no writes. Each setter asks writable(), changes the value, then lets sync() push it to
 * disk and refresh status_, which later calls consult. While status_ is FormatError, reads answer
 * nothing and writes are refused. The process-wide flag failing overrides the file's own state in
 * every object.
 */
#include "app/utils/preferences.h"

#include <QSettings>
#include <atomic>

namespace zm {

namespace {

std::atomic<bool> failing{false};

Preferences::Status statusOf(QSettings::Status status) {
    switch (status) {
        case QSettings::NoError:
            return Preferences::Status::Ok;
        case QSettings::FormatError:
            return Preferences::Status::FormatError;
        case QSettings::AccessError:
            break;
    }
    return Preferences::Status::AccessError;
}

}  // namespace

struct Preferences::Settings {
    QSettings settings{QSettings::IniFormat, QSettings::UserScope,
                       QStringLiteral("VivazozadeVuzarovo"), QStringLiteral("preferences")};
};

Preferences::Preferences() : settings_(new Settings) {
    status_ = failing ? Status::AccessError : statusOf(settings_->settings.status());
}

Preferences::~Preferences() {
    delete settings_;
}

// A short-lived Settings is built just to ask for the path, so it matches the one the objects use.
QString Preferences::filePath() {
    return Settings().settings.fileName();
}

void Preferences::failForTesting(bool fail) {
    failing = fail;
}

std::optional<QString> Preferences::text(const QString& key) const {
    // AccessError does not stop a read: whatever QSettings could load is still answered.
    if (failing || status_ == Status::FormatError) return std::nullopt;
    const QVariant value = settings_->settings.value(key);
    if (!value.isValid()) return std::nullopt;
    return value.toString();
}

std::optional<QStringList> Preferences::textList(const QString& key) const {
    if (failing || status_ == Status::FormatError) return std::nullopt;
    // Asking contains() first tells a missing key from a stored empty list; toStringList() would
    // give an empty list for both.
    if (!settings_->settings.contains(key)) return std::nullopt;
    return settings_->settings.value(key).toStringList();
}

bool Preferences::contains(const QString& key) const {
    return !failing && status_ != Status::FormatError && settings_->settings.contains(key);
}

bool Preferences::writable() {
    if (failing) status_ = Status::AccessError;
    // A file that did not read as preferences is never written over.
    return !failing && status_ != Status::FormatError;
}

bool Preferences::sync() {
    // setValue() and remove() change only memory at first; the outcome on disk is known after this
    // call.
    settings_->settings.sync();
    status_ = statusOf(settings_->settings.status());
    return status_ == Status::Ok;
}

bool Preferences::setText(const QString& key, const QString& value) {
    if (!writable()) return false;
    settings_->settings.setValue(key, value);
    return sync();
}

bool Preferences::setTextList(const QString& key, const QStringList& value) {
    if (!writable()) return false;
    settings_->settings.setValue(key, value);
    return sync();
}

bool Preferences::remove(const QString& key) {
    if (!writable()) return false;
    settings_->settings.remove(key);
    return sync();
}

}  // namespace zm
