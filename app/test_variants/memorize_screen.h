#pragma once
// Picking reactions and chains for memorize sheets from the reaction base,
// the topics with their kept chains and the sets teachers share on the
// platform. The picks go, in picking order, to the generator screen in
// memorize mode; nothing is kept on disk.

#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QSet>
#include <QWidget>
#include <optional>
#include <vector>

#include "app/base/base_store.h"
#include "app/picture/reaction_picture.h"
#include "app/platform/platform_api.h"
#include "app/reaction/reaction.h"
#include "app/shell/screen_app_bar.h"
#include "app/stores/topic_store.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QVBoxLayout;
class QStackedWidget;

namespace zm {

class VirtualGrid;

class MemorizeScreen : public QWidget, public BackGuard {
    Q_OBJECT
public:
    explicit MemorizeScreen(QWidget* parent = nullptr);
    ~MemorizeScreen() override;

    // One picked item: where it stands and the reaction as its folder holds it.
    struct Pick {
        QString folder;
        int index = 0;
        ReactionPtr reaction;
    };
    const QList<Pick>& selection() const { return selection_; }
    QList<ReactionPtr> pickedReactions() const;

    void chooseSource(int source);
    void openFolder(const QString& key);
    void expandTeacher(qint64 id);
    void setPicked(int index, bool on);
    void setAllPicked(bool on);
    // The narrow layout goes up one level; false when there is none to go.
    bool goUp();
    bool takeBack() override { return goUp(); }
    // Opens the generator on the picks.
    void done();

    std::optional<int> source() const { return source_; }
    std::optional<QString> folderKey() const { return folderKey_; }
    // The pane shown in the narrow layout: 0 sources, 1 folders, 2 items;
    // -1 in the wide layout.
    int narrowPane() const;
    VirtualGrid* itemsGrid() const { return grid_; }
    // What the panes say of a platform reply of an unexpected shape.
    static QString oddReplyMessage();
    // The note on a platform folder with items that could not be read.
    static QString skippedText(int skipped);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Folder {
        QString key;
        QString name;
        qint64 count = 0;
        QList<ReactionPtr> items;  // empty for a platform set
    };
    QList<Folder> localFolders() const;
    int pickedIn(const QString& key) const;
    int pickAt(const QString& key, int index) const;
    void showFolder(const QString& key, const QString& name,
                    std::optional<QList<ReactionPtr>> items);
    void rebuildSources();
    void rebuildFolders();
    void rebuildItems();
    void refreshPicks();
    void relayoutPanes();
    QWidget* folderEntry(const QString& key, const QString& name, qint64 count, QWidget* parent);
    QWidget* message(const QString& text, QWidget* parent) const;
    QWidget* buildRow(int index, QWidget* parent);
    int rowHeight(int index, int width);
    // The revealed copy's picture, made on first use.
    ReactionPicturePtr pictureOf(int index);

    QCoro::Task<> loadTeachers();
    QCoro::Task<> loadSets(qint64 teacherId);
    QCoro::Task<> loadItems(QString key, qint64 setId);

    QList<SavedSet> sets_;
    TopicData topics_;
    std::optional<int> source_;
    std::optional<QString> folderKey_;
    QString folderName_;
    std::optional<QList<ReactionPtr>> folderItems_;
    std::optional<QString> error_;
    QList<Pick> selection_;
    std::optional<std::vector<RemoteTeacher>> teachers_;
    QHash<qint64, std::vector<RemoteSet>> setsByTeacher_;
    QHash<qint64, QString> teacherErrors_;
    QSet<qint64> expanded_;
    QHash<QString, QList<ReactionPtr>> platformItems_;
    // Per platform folder, how many of its items did not read.
    QHash<QString, int> skippedItems_;
    // The pictures of the open folder's items (their revealed copies, laid out).
    QHash<int, ReactionPicturePtr> pictures_;

    QPushButton* doneButton_ = nullptr;
    QWidget* sourcesPane_ = nullptr;
    QWidget* foldersPane_ = nullptr;
    QVBoxLayout* foldersColumn_ = nullptr;
    QWidget* itemsPane_ = nullptr;
    QStackedWidget* itemsStack_ = nullptr;
    QWidget* itemsMessage_ = nullptr;
    QCheckBox* allBox_ = nullptr;
    QLabel* skippedNote_ = nullptr;
    VirtualGrid* grid_ = nullptr;
    QList<QWidget*> rules_;
};

}  // namespace zm
