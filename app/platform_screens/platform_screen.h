#pragma once
// The browser of the teacher platform: the reaction sets teachers uploaded
// ("files") listed teacher by teacher, and the reactions of the picked file,
// which the teacher marks. Marks are kept per file, so reactions of any
// number of files and teachers are collected in one go, then handed to test
// generation (generate mode) or returned to the caller (import mode, as a
// QList<ReactionPtr> in the popped QVariant). A whole file can be copied
// into the teacher's own base; in generate mode the teacher deletes their
// own uploads through a dialog. A search over the whole platform sits in
// the app bar (platform_search.cpp, on the same state).
//
// Every answer from the platform is applied only while the screen is open
// and while it still belongs to the current choice: a teacher or file picked
// since, or a newer query, drops it.

#include <QCoroTask>
#include <QPointer>
#include <QSet>
#include <QWidget>
#include <chrono>
#include <map>
#include <optional>
#include <vector>

#include "app/platform/platform_api.h"
#include "app/platform_screens/platform_file_items.h"
#include "app/platform_screens/platform_marks.h"
#include "app/platform_screens/platform_panes.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QTimer;
class QToolButton;
class QVariantAnimation;

namespace zm {

class MarkedText;
class PlatformSearchPanel;
class VirtualGrid;
class ZmDragHandle;
class ZmSegmentedButtons;
class ZmShimmerList;

class PlatformScreen : public QWidget {
    Q_OBJECT
public:
    explicit PlatformScreen(bool importMode, QWidget* parent = nullptr);
    ~PlatformScreen() override;

    bool importMode() const { return importMode_; }

    // --- state ---
    // The pane a narrow body shows: 0 teachers, 1 files, 2 reactions.
    int tab() const { return tab_; }
    void setTab(int tab);
    const std::optional<std::vector<RemoteTeacher>>& teachers() const { return teachers_; }
    const std::optional<QString>& teachersError() const { return teachersError_; }
    const std::optional<RemoteTeacher>& pickedTeacher() const { return pickedTeacher_; }
    const std::optional<std::vector<RemoteSet>>& teacherFiles() const { return teacherFiles_; }
    bool loadingSets() const { return loadingSets_; }
    const std::optional<RemoteSet>& pickedFile() const { return pickedFile_; }
    // The picked file's reactions; null while they load.
    const PlatformFileItemsPtr& fileItems() const { return fileItems_; }
    bool isCached(qint64 file) const { return itemCache_.count(file) > 0; }
    const PlatformMarks& marks() const { return marks_; }
    std::optional<int> flashIndex() const { return flashIndex_; }
    // Marks over every file marked since the screen opened.
    int total() const { return marks_.total(); }

    PlatformPanes& panes() { return panes_; }
    // The panes as laid out now (the body's width decides).
    PlatformPanes::Widths paneWidths() const;
    // The positions the reactions pane lists, ascending.
    const std::vector<int>& visiblePositions() const { return rows_.positions; }
    // The mark button's label.
    QString markButtonText() const;

    QLineEdit* teacherFilter() const { return filters_[0]; }
    QLineEdit* fileFilter() const { return filters_[1]; }
    QLineEdit* reactionFilter() const { return filters_[2]; }
    QLineEdit* searchField() const { return search_; }
    VirtualGrid* reactionList() const { return reactionList_; }
    QWidget* body() const { return body_; }

    // --- operations ---
    QCoro::Task<> _loadTeachers();
    QCoro::Task<> _pickTeacher(RemoteTeacher teacher);
    QCoro::Task<> _pickFile(RemoteSet file);
    // Marks or unmarks a position of the picked file.
    void setMarked(int position, bool marked);
    // The mark button: the found reactions while the filter holds text,
    // otherwise all of the file's.
    void _markButton();
    // The marked reactions: files in the order their reactions were first
    // shown, positions ascending.
    QList<ReactionPtr> _collect() const;
    // The main button.
    QCoro::Task<> _generate();
    // "Bazamga olish": the whole picked file into the teacher's base.
    void _saveToMyBase();
    // Deleting one's own uploads (generate mode).
    QCoro::Task<> _delete();
    void _msg(const QString& text);
    // Drags of the handles between the panes.
    void dragTeachers(double dx);
    void dragFiles(double dx);

    // --- search over the whole platform (platform_search.cpp) ---
    void _onGlobalChanged(const QString& text);
    // The search for q, as the field's timer runs it.
    QCoro::Task<> _search(QString q);
    void _openTeacherHit(const RemoteTeacher& hit);
    QCoro::Task<> _openHit(qint64 teacherId, QString teacherName, qint64 fileId, QString fileName,
                           std::optional<int> position);
    bool globalOpen() const { return globalOpen_; }
    bool globalLoading() const { return globalLoading_; }
    const std::optional<SearchResult>& globalResult() const { return globalResult_; }
    const std::optional<QString>& globalError() const { return globalError_; }
    QTimer* searchTimer() const { return debounce_; }
    PlatformSearchPanel* searchPanel() const { return panel_; }
    // Where the reactions list was last sent for a search hit.
    std::optional<int> hitScrollTarget() const { return hitScroll_; }
    // The time between the last change of the search field and its request
    // (350 ms unless changed).
    static void setSearchDelay(std::chrono::milliseconds delay);
    static std::chrono::milliseconds searchDelay();

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class PlatformSearchPanel;
    QWidget* buildPane(int index, const QString& title, const QString& hint);
    void buildTeachersBody(QWidget* pane);
    void buildFilesBody(QWidget* pane);
    void buildReactionsBody(QWidget* pane);
    void layoutBody();
    void refreshTeachers();
    void refreshFiles();
    void refreshReactions();
    void refreshMain();
    void refreshSearch();
    void refreshTitle();
    QWidget* buildTeacherTile(int row, QWidget* parent);
    void refreshTeacherTile(int row, QWidget* tile);
    QWidget* buildFileTile(int row, QWidget* parent);
    void refreshFileTile(int row, QWidget* tile);
    QWidget* buildReactionRow(int row, QWidget* parent);
    void refreshReactionRow(int row, QWidget* tile);
    int reactionRowHeight(int row) const;
    // Takes what the reactions pane lists again from the picked file and
    // the filter.
    void filterReactions();
    // Brings the position of the picked file into view, as for a search hit.
    void scrollToPosition(int position);
    void resetAfterDelete();

    const bool importMode_;
    int tab_ = 0;
    std::optional<std::vector<RemoteTeacher>> teachers_;
    std::optional<QString> teachersError_;
    std::optional<RemoteTeacher> pickedTeacher_;
    std::optional<std::vector<RemoteSet>> teacherFiles_;
    bool loadingSets_ = false;
    std::optional<RemoteSet> pickedFile_;
    PlatformFileItemsPtr fileItems_;
    std::map<qint64, PlatformFileItemsPtr> itemCache_;
    PlatformMarks marks_;
    std::optional<int> flashIndex_;
    PlatformPanes panes_;
    // Which pick an answer belongs to: each pick counts up.
    quint64 teacherPick_ = 0;
    quint64 filePick_ = 0;
    quint64 teachersLoad_ = 0;

    // The names normalised for the filters, as they arrived.
    QStringList teacherNorm_, fileNorm_;
    // Rows the lists show, from the filters.
    std::vector<int> teacherRows_, fileRows_;
    std::vector<std::vector<TextHit>> teacherHits_, fileHits_;
    PlatformFileItems::Rows rows_;
    QSet<int> enteredTeachers_, enteredFiles_;

    // The search's state.
    QTimer* debounce_ = nullptr;
    QString pendingQuery_;
    std::optional<SearchResult> globalResult_;
    bool globalLoading_ = false;
    bool globalOpen_ = false;
    std::optional<QString> globalError_;
    std::optional<int> hitScroll_;

    QLineEdit* search_ = nullptr;
    QToolButton* searchClear_ = nullptr;
    QLabel* title_ = nullptr;
    QToolButton* delete_ = nullptr;
    QToolButton* refresh_ = nullptr;
    QPushButton* main_ = nullptr;
    int shownTotal_ = -1;
    QWidget* body_ = nullptr;
    ZmSegmentedButtons* segments_ = nullptr;
    QWidget* panesW_[3] = {};
    QLineEdit* filters_[3] = {};
    ZmDragHandle* handles_[2] = {};
    QStackedWidget* teachersStack_ = nullptr;
    QLabel* teachersHint_ = nullptr;
    QLabel* teachersErrorLabel_ = nullptr;
    VirtualGrid* teacherList_ = nullptr;
    QStackedWidget* filesStack_ = nullptr;
    QLabel* filesHint_ = nullptr;
    VirtualGrid* fileList_ = nullptr;
    QStackedWidget* reactionsStack_ = nullptr;
    QLabel* reactionsHint_ = nullptr;
    QPushButton* markButton_ = nullptr;
    QPushButton* saveButton_ = nullptr;
    QStackedWidget* reactionsListStack_ = nullptr;
    VirtualGrid* reactionList_ = nullptr;
    QVariantAnimation* scrollAnim_ = nullptr;
    PlatformSearchPanel* panel_ = nullptr;
};

}  // namespace zm
