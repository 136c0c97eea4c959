/*
 * Asks for a destination and then writes the bytes through a QSaveFile, so an existing target is
 * replaced only by a successful commit. The dialog's callback completes a Completer that the
 * coroutine awaits, and failures to open, write or commit leave as FileWriteError.
 */
#include "app/shell/save_bytes.h"

#include <QSaveFile>

#include "app/utils/completer.h"
#include "platform/plugins.h"

namespace zm {

QString withExtension(const QString& chosenPath, const QString& extension) {
    const QString suffix = QLatin1Char('.') + extension.toLower();
    // With "pdf", "Report.PDF" is kept as it is, while "report.txt" becomes "report.txt.pdf".
    if (chosenPath.toLower().endsWith(suffix)) return chosenPath;
    return chosenPath + suffix;
}

QCoro::Task<std::optional<QString>> saveBytes(QByteArray bytes, QString extension, QString suggestedName,
                                              QString title) {
    platform::FileSelector* selector = platform::PluginRegistry::instance().fileSelector();
    if (!selector) co_return std::nullopt;

    platform::SaveFileRequest request;
    request.title = title;
    request.suggestedName = suggestedName;
    request.filters = {platform::FileTypeFilter{extension.toUpper(), {extension.toLower()}}};
    // Given to the dialog so that its own overwrite question sees the final name.
    request.defaultSuffix = extension.toLower();

    Completer<std::optional<QString>> chosen;
    selector->saveFile(request, [chosen](std::optional<QString> path) { chosen.complete(path); });
    std::optional<QString> path = co_await chosen;
    if (!path || path->isEmpty()) co_return std::nullopt;

    const QString target = withExtension(*path, extension);
    QSaveFile file(target);
    if (!file.open(QIODevice::WriteOnly)) throw FileWriteError(file.errorString());
    if (file.write(bytes) != bytes.size()) {
        // The reason is copied before cancelWriting(), which sets an error of its own and would
        // hide the cause of the short write.
        const QString reason = file.errorString();
        file.cancelWriting();
        throw FileWriteError(reason);
    }
    if (!file.commit()) throw FileWriteError(file.errorString());
    co_return target;
}

}  // namespace zm
