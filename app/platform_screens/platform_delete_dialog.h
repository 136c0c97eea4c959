#pragma once
// The dialog in which the teacher deletes from the platform what they
// uploaded themselves: whole files, or single reactions inside files. It
// lists only the files of the platform teachers that this installation's
// identity owns, asks once, sends the deletions one after another (single
// reactions first, whole files second) and reloads the list. Nothing is
// ever removed from the local base. Closed with "Yopish" it answers whether
// anything was deleted; while a run is under way it cannot be closed.

#include <QCoroTask>
#include <QPointer>
#include <QSet>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "app/platform/platform_api.h"
#include "app/platform_screens/platform_delete_marks.h"
#include "app/platform_screens/platform_file_items.h"
#include "app/ui/app_dialog.h"

class QLabel;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

namespace zm {

class PlatformDeleteDialog : public ZmDialogBox {
    Q_OBJECT
public:
    using Entry = std::pair<RemoteTeacher, RemoteSet>;

    explicit PlatformDeleteDialog(AppDialog* dialog, QWidget* parent = nullptr);

    // The teacher's own files, each with the platform teacher it is listed
    // under; none while loading.
    const std::optional<std::vector<Entry>>& entries() const { return entries_; }
    const std::optional<QString>& loadError() const { return loadError_; }
    bool busy() const { return busy_; }
    bool changed() const { return changed_; }
    const PlatformDeleteMarks& marks() const { return marks_; }
    // The reactions of a file whose row was opened.
    PlatformFileItemsPtr items(qint64 file) const;

    QCoro::Task<> _load();
    // Opens or closes a file's row; opening fetches its reactions once.
    void setExpanded(qint64 file, bool expanded);
    QCoro::Task<> _open(qint64 file);
    void toggleWhole(qint64 file);
    void setItem(qint64 file, int position, bool ticked);
    // "Tanlanganlarni o'chirish": asks, then deletes.
    QCoro::Task<> _delete();

private:
    void setBusy(bool busy);
    // Builds the rows again (the old ones go once the event that may run in
    // them is over).
    void rebuild();
    // Brings every box and button up to date without building anew.
    void refreshTicks();
    QWidget* buildRow(const Entry& entry, QWidget* parent);

    QPointer<AppDialog> dialog_;
    std::optional<std::vector<Entry>> entries_;
    std::optional<QString> loadError_;
    bool busy_ = false;
    bool changed_ = false;
    PlatformDeleteMarks marks_;
    std::map<qint64, PlatformFileItemsPtr> itemCache_;
    QSet<qint64> expanded_;
    quint64 load_ = 0;

    QLabel* error_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    QPushButton* close_ = nullptr;
    QPushButton* run_ = nullptr;
};

// Shows the dialog over the window of `context`: changed when closed with
// "Yopish", none when dismissed otherwise.
QCoro::Task<std::optional<bool>> showPlatformDeleteDialog(QWidget* context);

}  // namespace zm
