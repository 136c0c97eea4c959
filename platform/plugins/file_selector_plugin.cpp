// File selector backed by Qt's file dialogs.
#include <QFileDialog>
#include <QPointer>
#include <QStandardPaths>

#include "platform/plugins/plugin_entry_points.h"

namespace zm::platform {
namespace {

QString filterText(const QList<FileTypeFilter>& filters) {
    QStringList parts;
    for (const FileTypeFilter& f : filters) {
        QStringList globs;
        for (const QString& e : f.extensions) globs << QStringLiteral("*.") + e;
        parts << QStringLiteral("%1 (%2)").arg(f.label.isEmpty() ? f.extensions.join(", ") : f.label,
                                               globs.join(' '));
    }
    return parts.join(QStringLiteral(";;"));
}

class QtFileSelector : public FileSelector {
public:
    void saveFile(const SaveFileRequest& request,
                  std::function<void(std::optional<QString>)> done) override {
        auto* dialog = new QFileDialog(nullptr, request.title);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->setAcceptMode(QFileDialog::AcceptSave);
        dialog->setFileMode(QFileDialog::AnyFile);
        dialog->setNameFilter(filterText(request.filters));
        if (!request.defaultSuffix.isEmpty()) dialog->setDefaultSuffix(request.defaultSuffix);
        QString dir = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        dialog->setDirectory(dir);
        dialog->selectFile(request.suggestedName);
        QObject::connect(dialog, &QFileDialog::finished, dialog, [dialog, done](int code) {
            QStringList files = dialog->selectedFiles();
            if (code == QDialog::Accepted && !files.isEmpty())
                done(files.first());
            else
                done(std::nullopt);
        });
        dialog->open();
    }

    void openFiles(const OpenFileRequest& request, std::function<void(QStringList)> done) override {
        auto* dialog = new QFileDialog(nullptr, request.title);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->setAcceptMode(QFileDialog::AcceptOpen);
        dialog->setFileMode(request.multiple ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
        dialog->setNameFilter(filterText(request.filters));
        QObject::connect(dialog, &QFileDialog::finished, dialog, [dialog, done](int code) {
            done(code == QDialog::Accepted ? dialog->selectedFiles() : QStringList());
        });
        dialog->open();
    }

    void pickDirectory(const QString& title, std::function<void(std::optional<QString>)> done) override {
        auto* dialog = new QFileDialog(nullptr, title);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->setFileMode(QFileDialog::Directory);
        dialog->setOption(QFileDialog::ShowDirsOnly);
        QObject::connect(dialog, &QFileDialog::finished, dialog, [dialog, done](int code) {
            QStringList files = dialog->selectedFiles();
            if (code == QDialog::Accepted && !files.isEmpty())
                done(files.first());
            else
                done(std::nullopt);
        });
        dialog->open();
    }
};

}  // namespace

void FileSelectorRegisterWithRegistrar(PluginRegistrar* registrar) {
    registrar->registry().setFileSelector(std::make_shared<QtFileSelector>());
    registrar->registry().noteRegistered(registrar->pluginName());
}

}  // namespace zm::platform
