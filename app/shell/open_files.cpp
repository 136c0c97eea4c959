/*
 * Both functions turn a callback-style platform dialog into something a coroutine can await: the
 * request goes to the registered file selector, its callback completes a Completer, and the
 * coroutine resumes with the answer. Without a registered selector they return at once and no
 * dialog opens.
 */
#include "app/shell/open_files.h"

#include "app/utils/completer.h"
#include "platform/plugins.h"

namespace zm {

QCoro::Task<QStringList> chooseFiles(QString title, QString label, QStringList extensions,
                                     bool multiple) {
    platform::FileSelector* selector = platform::PluginRegistry::instance().fileSelector();
    if (!selector) co_return QStringList();
    platform::OpenFileRequest request;
    request.title = title;
    request.filters = {platform::FileTypeFilter{label, extensions}};
    request.multiple = multiple;
    Completer<QStringList> chosen;
    selector->openFiles(request, [chosen](QStringList paths) { chosen.complete(paths); });
    co_return co_await chosen;
}

QCoro::Task<std::optional<QString>> chooseFolder(QString title) {
    platform::FileSelector* selector = platform::PluginRegistry::instance().fileSelector();
    if (!selector) co_return std::nullopt;
    Completer<std::optional<QString>> chosen;
    selector->pickDirectory(title,
                            [chosen](std::optional<QString> path) { chosen.complete(path); });
    std::optional<QString> path = co_await chosen;
    // An empty path counts as a cancelled dialog, so callers meet a single form of "nothing
    // chosen".
    if (!path || path->isEmpty()) co_return std::nullopt;
    co_return path;
}

}  // namespace zm
