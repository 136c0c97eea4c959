// File selector backed by Qt's file dialogs. Where the desktop offers no
// dialog of its own, Qt's dialog opens: its texts are given in Uzbek (the
// labels and buttons directly, the rest through a translator for Qt's file
// dialog texts), and it takes the application's look from the style sheet.
// Each kind of file (scans, PDFs, workbooks, …) starts where the last file of
// that kind was picked or saved.
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHash>
#include <QHeaderView>
#include <QPointer>
#include <QSettings>
#include <QStandardPaths>
#include <QTranslator>
#include <QTreeView>
#include <algorithm>

#include "platform/plugins/plugin_entry_points.h"

namespace zm::platform {
namespace {

// Builds the text QFileDialog::setNameFilter() takes, with one "label (patterns)" entry per filter
// and ";;" between them. A filter labelled "PDF" for pdf and an unlabelled one for jpg and png
// give "PDF (*.pdf);;jpg, png (*.jpg *.png)". No filters give an empty string.
QString filterText(const QList<FileTypeFilter>& filters) {
    QStringList parts;
    for (const FileTypeFilter& f : filters) {
        QStringList globs;
        for (const QString& e : f.extensions) globs << QStringLiteral("*.") + e;
        // Both values go into a single arg() call, so a "%2" inside a label is not taken for a
        // placeholder.
        parts << QStringLiteral("%1 (%2)").arg(f.label.isEmpty() ? f.extensions.join(", ") : f.label,
                                               globs.join(' '));
    }
    return parts.join(QStringLiteral(";;"));
}

// Qt's own texts of its file dialog and the few standard buttons it shows,
// in Uzbek. Only these contexts are answered; every other text of Qt stays
// as it is.
class DialogTexts : public QTranslator {
public:
    QString translate(const char* context, const char* source, const char* /*disambiguation*/,
                      int /*n*/) const override {
        const auto inContext = table().constFind(QLatin1String(context));
        // A null string tells Qt that this translator has no answer; Qt then asks the other
        // installed translators and at last shows the source text. The lookup below gives the same
        // null string when the context is known but the text is not.
        if (inContext == table().constEnd()) return {};
        return inContext->value(QString::fromUtf8(source));
    }
    // The base class counts as empty while no translation file is loaded, and installTranslator()
    // sends no language change event for an empty translator.
    bool isEmpty() const override { return false; }

private:
    using Texts = QHash<QString, QString>;
    static const QHash<QString, Texts>& table() {
        // Built on the first lookup and only read afterwards. The outer key is Qt's translation
        // context and the inner one the source text, so "Size" in "QFileSystemModel" gives
        // "Hajmi", while "Size" in "QFileDialog" finds nothing.
        static const QHash<QString, Texts> texts = [] {
            QHash<QString, Texts> t;
            // The keys must equal Qt's source texts character for character, including "&", line
            // breaks and trailing spaces; a key that differs is not found and its text stays
            // untranslated. Keep "%1" in the translations, since Qt puts the file name there.
            t.insert(QStringLiteral("QFileDialog"),
                     {
                         {"Look in:", "Papka:"},
                         {"File &name:", "Fayl &nomi:"},
                         {"Files of type:", "Fayl turi:"},
                         {"Directory:", "Papka:"},
                         {"Back", "Orqaga"},
                         {"Forward", "Oldinga"},
                         {"Parent Directory", "Yuqori papka"},
                         {"Create New Folder", "Yangi papka yaratish"},
                         {"List View", "Ro'yxat"},
                         {"Detail View", "Batafsil"},
                         {"Sidebar", "Yon panel"},
                         {"Go back", "Orqaga qaytish"},
                         {"Go forward", "Oldinga o'tish"},
                         {"Go to the parent directory", "Yuqori papkaga o'tish"},
                         {"Create a New Folder", "Yangi papka yaratish"},
                         {"Change to list view mode", "Ro'yxat ko'rinishiga o'tish"},
                         {"Change to detail view mode", "Batafsil ko'rinishga o'tish"},
                         {"&Open", "&Ochish"},
                         {"&Save", "&Saqlash"},
                         {"&Choose", "&Tanlash"},
                         {"Open", "Ochish"},
                         {"Save As", "Saqlash"},
                         {"Find Directory", "Papkani tanlash"},
                         {"&Rename", "&Nomini o'zgartirish"},
                         {"&Delete", "&O'chirish"},
                         {"Show &hidden files", "&Yashirin fayllarni ko'rsatish"},
                         {"&New Folder", "&Yangi papka"},
                         {"New Folder", "Yangi papka"},
                         {"Show ", "Ko'rsatish: "},
                         {"Recent Places", "So'nggi joylar"},
                         {"All Files (*)", "Barcha fayllar (*)"},
                         {"All files (*)", "Barcha fayllar (*)"},
                         {"Directories", "Papkalar"},
                         {"%1 already exists.\nDo you want to replace it?",
                          "%1 allaqachon bor.\nUning o'rniga yozilsinmi?"},
                         {"%1\nFile not found.\nPlease verify the correct file name was given.",
                          "%1\nFayl topilmadi.\nFayl nomi to'g'ri yozilganini tekshiring."},
                         {"%1\nDirectory not found.\nPlease verify the correct directory name "
                          "was given.",
                          "%1\nPapka topilmadi.\nPapka nomi to'g'ri yozilganini tekshiring."},
                         {"'%1' is write protected.\nDo you want to delete it anyway?",
                          "'%1' yozishdan himoyalangan.\nBaribir o'chirilsinmi?"},
                         {"Are you sure you want to delete '%1'?", "'%1' o'chirilsinmi?"},
                         {"Could not delete directory.", "Papkani o'chirib bo'lmadi."},
                         {"Drive", "Disk"},
                         {"File", "Fayl"},
                         {"File Folder", "Papka"},
                         {"Folder", "Papka"},
                         {"Alias", "Taxallus"},
                         {"Shortcut", "Yorliq"},
                         {"Unknown", "Noma'lum"},
                     });
            t.insert(QStringLiteral("QFileSystemModel"),
                     {
                         {"Name", "Nomi"},
                         {"Size", "Hajmi"},
                         {"Type", "Turi"},
                         {"Kind", "Turi"},
                         {"Date Modified", "O'zgargan sana"},
                         {"My Computer", "Kompyuter"},
                         {"Computer", "Kompyuter"},
                         {"Invalid filename", "Noto'g'ri fayl nomi"},
                         {"<b>The name \"%1\" cannot be used.</b><p>Try using another name, with "
                          "fewer characters or no punctuation marks.",
                          "<b>\"%1\" nomini ishlatib bo'lmaydi.</b><p>Boshqa, qisqaroq yoki tinish "
                          "belgilarisiz nom bering."},
                     });
            t.insert(QStringLiteral("QAbstractFileIconProvider"), {
                                                                      {"Drive", "Disk"},
                                                                      {"Folder", "Papka"},
                                                                      {"Directory", "Papka"},
                                                                      {"File", "Fayl"},
                                                                      {"%1 File", "%1 fayl"},
                                                                  });
            t.insert(QStringLiteral("QPlatformTheme"), {
                                                           {"&Yes", "&Ha"},
                                                           {"&No", "&Yo'q"},
                                                           {"Cancel", "Bekor qilish"},
                                                           {"OK", "OK"},
                                                           {"&OK", "&OK"},
                                                           {"Open", "Ochish"},
                                                           {"Save", "Saqlash"},
                                                       });
            return t;
        }();
        return texts;
    }
};

// The Uzbek texts go in once, before the first dialog is made.
void installDialogTexts() {
    static DialogTexts* texts = nullptr;
    // Without an application object the pointer stays null, so a later call can still install the
    // texts. Once it is set, registering the plug-in again does not install a second translator.
    if (texts || !QCoreApplication::instance()) return;
    texts = new DialogTexts;
    // The application owns the translator and deletes it with its other children.
    texts->setParent(QCoreApplication::instance());
    QCoreApplication::installTranslator(texts);
}

// QSettings can be neither copied nor moved, so this has to stay a return of a freshly made
// object, which C++17 builds directly in the caller. The INI format keeps the folders in a file on
// Windows too, instead of the registry.
QSettings lastFolders() {
    return QSettings(QSettings::IniFormat, QSettings::UserScope,
                     QStringLiteral("VivazozadeVuzarovo"), QStringLiteral("file_dialogs"));
}

}  // namespace

// Sits between the two unnamed namespaces to keep external linkage, while startFolder() below uses
// it as its fallback. An empty or missing documents path fails the isDir() test and gives the home
// folder.
QString defaultFileFolder() {
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return QFileInfo(documents).isDir() ? documents : QDir::homePath();
}

namespace {

// The folder the dialog opens in: where the last file of the kind was, while
// that folder still exists; else the documents folder (the home folder when
// there is none).
QString startFolder(const QString& kind) {
    const QString last = lastFolders().value(QStringLiteral("last/") + kind).toString();
    // A folder that is missing now, for example on an unplugged drive, is passed over but not
    // erased from the settings, so it is used again once it is back.
    if (!last.isEmpty() && QFileInfo(last).isDir()) return last;
    return defaultFileFolder();
}

// Keeps the folder and not the file: "/home/u/in/a.pdf" of kind "scans" stores "/home/u/in" under
// "last/scans". An empty path leaves the earlier entry as it was.
void rememberFolder(const QString& kind, const QString& file) {
    if (file.isEmpty()) return;
    QSettings settings = lastFolders();
    settings.setValue(QStringLiteral("last/") + kind, QFileInfo(file).absolutePath());
}

// The list of Qt's own dialog gives the name the room left by the other
// columns, which take what their texts need.
void fitColumns(QFileDialog* dialog) {
    // Looks the list up by the object name Qt gives it inside its own dialog. When there is no
    // such widget the columns are simply left alone.
    auto* tree = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
    if (!tree || !tree->header()) return;
    QHeaderView* header = tree->header();
    // A stretched last section would ignore its resize mode, so that is switched off first. The
    // call without an index sets all columns, column 0 included, so the name column must get its
    // Stretch mode after it.
    header->setStretchLastSection(false);
    header->setSectionResizeMode(QHeaderView::ResizeToContents);
    header->setSectionResizeMode(0, QHeaderView::Stretch);
}

// The labels of Qt's own dialog; a native dialog ignores them.
void sayInUzbek(QFileDialog* dialog, bool saving) {
    fitColumns(dialog);
    dialog->setLabelText(QFileDialog::LookIn, QStringLiteral("Papka:"));
    dialog->setLabelText(QFileDialog::FileName, QStringLiteral("Fayl nomi:"));
    dialog->setLabelText(QFileDialog::FileType, QStringLiteral("Fayl turi:"));
    // Only the accept button depends on the direction; pickDirectory() replaces this text with its
    // own afterwards.
    dialog->setLabelText(QFileDialog::Accept,
                         saving ? QStringLiteral("Saqlash") : QStringLiteral("Ochish"));
    dialog->setLabelText(QFileDialog::Reject, QStringLiteral("Bekor qilish"));
}

class QtFileSelector : public FileSelector {
public:
    // Returns as soon as the dialog is open. The outcome arrives later through done, with the
    // chosen path or nullopt, so the lambda copies what it needs and the request may be gone by
    // then.
    void saveFile(const SaveFileRequest& request,
                  std::function<void(std::optional<QString>)> done) override {
        auto* dialog = new QFileDialog(nullptr, request.title);
        dialog->setObjectName(QStringLiteral("zm_file_dialog"));
        // No pointer to the dialog is kept here, so it has to delete itself when it closes.
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->setAcceptMode(QFileDialog::AcceptSave);
        dialog->setFileMode(QFileDialog::AnyFile);
        dialog->setNameFilter(filterText(request.filters));
        // With the suffix "pdf", a typed "report" comes back as "report.pdf".
        if (!request.defaultSuffix.isEmpty()) dialog->setDefaultSuffix(request.defaultSuffix);
        // The direction matters: a lone "pdf" filter is "pdfs" when saving but "scans" in
        // openFiles(), so the two remember separate folders.
        const QString kind = fileKind(request.filters, true);
        dialog->setDirectory(startFolder(kind));
        dialog->selectFile(request.suggestedName);
        sayInUzbek(dialog, true);
        // Reading the dialog in this slot is possible because deletion on close goes through
        // deleteLater(), which waits for the event loop.
        QObject::connect(dialog, &QFileDialog::finished, dialog, [dialog, done, kind](int code) {
            QStringList files = dialog->selectedFiles();
            // After a cancel the list can still hold the name from the edit field, so the result
            // code has to be tested as well.
            if (code == QDialog::Accepted && !files.isEmpty()) {
                // Stored before done runs, so a dialog of the same kind opened from the callback
                // already starts in this folder.
                rememberFolder(kind, files.first());
                done(files.first());
            } else {
                done(std::nullopt);
            }
        });
        // Unlike exec(), open() does not wait for the user, so no nested event loop runs inside
        // the caller.
        dialog->open();
    }

    // Works like saveFile(), except that a cancel is reported as an empty list.
    void openFiles(const OpenFileRequest& request, std::function<void(QStringList)> done) override {
        auto* dialog = new QFileDialog(nullptr, request.title);
        dialog->setObjectName(QStringLiteral("zm_file_dialog"));
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->setAcceptMode(QFileDialog::AcceptOpen);
        // Both modes accept only files that exist; the plural one lets the user mark several.
        dialog->setFileMode(request.multiple ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
        dialog->setNameFilter(filterText(request.filters));
        const QString kind = fileKind(request.filters, false);
        dialog->setDirectory(startFolder(kind));
        sayInUzbek(dialog, false);
        QObject::connect(dialog, &QFileDialog::finished, dialog, [dialog, done, kind](int code) {
            const QStringList files =
                code == QDialog::Accepted ? dialog->selectedFiles() : QStringList();
            // Of several files, the first decides the folder to remember. After a cancel the
            // earlier folder stays.
            if (!files.isEmpty()) rememberFolder(kind, files.first());
            done(files);
        });
        dialog->open();
    }

    // Neither reads nor stores a remembered folder, so the place it opens in is left to Qt.
    void pickDirectory(const QString& title, std::function<void(std::optional<QString>)> done) override {
        auto* dialog = new QFileDialog(nullptr, title);
        dialog->setObjectName(QStringLiteral("zm_file_dialog"));
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        // In this mode selectedFiles() returns a folder, and ShowDirsOnly has an effect only
        // together with it.
        dialog->setFileMode(QFileDialog::Directory);
        dialog->setOption(QFileDialog::ShowDirsOnly);
        sayInUzbek(dialog, false);
        // Has to follow sayInUzbek(), which sets this button to "Ochish"; in the other order that
        // text would win.
        dialog->setLabelText(QFileDialog::Accept, QStringLiteral("Tanlash"));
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

// Turns the filters into the name under which startFolder() and rememberFolder() keep a folder.
// Labels, letter case, order and repeats make no difference: opening with "PNG" and "png" leaves
// just "png" and gives "scans". The names are part of the settings keys, so changing one makes the
// folders stored under it unreachable.
QString fileKind(const QList<FileTypeFilter>& filters, bool saving) {
    QStringList extensions;
    for (const FileTypeFilter& f : filters)
        for (const QString& e : f.extensions) extensions << e.toLower();
    extensions.removeDuplicates();
    // Must come before the tests below, because all_of() is true for an empty list and would give
    // "scans" or "pdfs".
    if (extensions.isEmpty()) return QStringLiteral("files");
    const auto onlyOf = [&](const QStringList& allowed) {
        return std::all_of(extensions.cbegin(), extensions.cend(),
                           [&](const QString& e) { return allowed.contains(e); });
    };
    // Sheets to check come as pictures or as a PDF of scanned pages.
    if (!saving && onlyOf({"jpg", "jpeg", "png", "bmp", "pdf"})) return QStringLiteral("scans");
    if (saving && onlyOf({"pdf", "docx"})) return QStringLiteral("pdfs");
    // Not tied to a direction, so opened and saved workbooks share one folder.
    if (onlyOf({"xlsx"})) return QStringLiteral("workbooks");
    // Sorting gives the same name whatever the filter order: "xlsx" with "csv" and "csv" with
    // "xlsx" both become "csv_xlsx".
    extensions.sort();
    return extensions.join(QLatin1Char('_'));
}

void FileSelectorRegisterWithRegistrar(PluginRegistrar* registrar) {
    // Runs before the selector can be reached through the registry, so the first dialog already
    // finds the translator. The application object must exist by now for the texts to be
    // installed.
    installDialogTexts();
    registrar->registry().setFileSelector(std::make_shared<QtFileSelector>());
    registrar->registry().noteRegistered(registrar->pluginName());
}

}  // namespace zm::platform
