/*
 * Decides whether a store may write over its file, by comparing the file's stamp with those
 * remembered as read whole or already copied. A stamp that is neither is read again before a write
 * and, if still not whole, copied by keep(), which also prepares the notice that takeNotice()
 * hands out once. write() chains this check, the replacement and the new stamp, and throws
 * UserError when the copy or the replacement fails.
 */
#include "app/utils/store_file_guard.h"

#include <QDir>
#include <QFileInfo>

#include "app/utils/safe_file.h"
#include "app/utils/user_error.h"

namespace zm {

StoreFileGuard::StoreFileGuard(StoreWords words) : words_(std::move(words)) {}

void StoreFileGuard::afterRead(const QString& path, const QString& stamp, const StoreRead& read) {
    if (read.whole()) {
        wholeStamp_ = stamp;
        return;
    }
    // After a failed copy keptStamp_ does not match, so the next read tries to copy again.
    if (stamp == keptStamp_ && stamp == toldStamp_) return;
    keep(path, stamp, read);
}

bool StoreFileGuard::keep(const QString& path, const QString& stamp, const StoreRead& read) {
    bool copied = false;
    if (stamp != keptStamp_) {
        if (const std::optional<BrokenCopy> copy = keepBrokenCopy(path, words_.copyName)) {
            // A file replaced while it was copied is looked at again before a write.
            if (fileStamp(path) == stamp) keptStamp_ = stamp;
            keptPath_ = copy->path;
            copied = true;
        }
    }
    // copied can be true while keptStamp_ differs, when the file changed during the copying. The
    // notice then names the copy, but the result is false and beforeWrite refuses the write.
    const bool haveCopy = stamp == keptStamp_ || copied;
    // The same stamp is told a second time only when a copy that failed before has now been made.
    if (stamp != toldStamp_ || (haveCopy && !toldCopy_)) {
        toldStamp_ = stamp;
        toldCopy_ = haveCopy;
        notice_ = noticeText(read, haveCopy ? std::optional<QString>(keptPath_) : std::nullopt);
    }
    return stamp == keptStamp_;
}

QString StoreFileGuard::noticeText(const StoreRead& read,
                                   const std::optional<QString>& copy) const {
    const QString file = QStringLiteral(" (") + words_.fileName + QLatin1Char(')');
    const QString what =
        read.kind == StoreRead::Kind::Partial
            ? words_.subject + QStringLiteral(" faylidagi") + file +
                  QStringLiteral(" %1 ta yozuvni to'liq o'qib bo'lmadi").arg(read.skipped)
            : words_.subject + QStringLiteral(" faylini") + file +
                  QStringLiteral(" o'qib bo'lmadi");
    if (copy)
        return what + QStringLiteral(". Eski fayl nusxasi saqlandi: ") +
               QDir::toNativeSeparators(*copy);
    return what + QStringLiteral(
                      " va uning nusxasini saqlab bo'lmadi, shuning uchun fayl o'zgartirilmaydi.");
}

void StoreFileGuard::beforeWrite(const QString& path, const std::function<StoreRead()>& reread) {
    const QString stamp = fileStamp(path);
    if (stamp.isEmpty() || stamp == wholeStamp_ || stamp == keptStamp_) return;
    // A folder in the file's place holds nothing to keep; the write itself
    // fails and says so.
    if (QFileInfo(path).isDir()) return;
    const StoreRead now = reread();
    if (now.whole()) {
        wholeStamp_ = stamp;
        return;
    }
    if (!keep(path, stamp, now))
        throw UserError(words_.saveFailed +
                        QStringLiteral("eski faylning nusxasini olib bo'lmadi"));
}

void StoreFileGuard::write(const QString& path, const QByteArray& bytes,
                           const std::function<StoreRead()>& reread) {
    beforeWrite(path, reread);
    if (const std::optional<QString> failure = writeFileSafely(path, bytes))
        throw UserError(words_.saveFailed + *failure);
    // Remembering the stamp of our own write lets the next one skip the reread while the file
    // stays untouched.
    wholeStamp_ = fileStamp(path);
}

std::optional<QString> StoreFileGuard::takeNotice() {
    return std::exchange(notice_, std::nullopt);
}

}  // namespace zm
