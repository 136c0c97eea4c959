#pragma once
// Picks reactions out of the teacher's own base, folder by folder (a folder
// is a saved set), and returns the marked ones to the caller as a
// QList<ReactionPtr> in the popped QVariant: the first folder's marked
// reactions before the second's, each in list order. The base is read once,
// when the screen is made, and never changed here. Marks survive changing
// the folder and both filters.

#include <QHash>
#include <QList>
#include <QWidget>
#include <vector>

#include "app/base/base_store.h"
#include "app/base/generate_selection.h"

class QLineEdit;
class QPushButton;
class QStackedWidget;
class QToolButton;

namespace zm {

class VirtualGrid;
class ZmToolbarButton;

class ImportScreen : public QWidget {
    Q_OBJECT
public:
    explicit ImportScreen(QWidget* parent = nullptr);

    // The text a reaction is searched and shown by: a chain's path lines,
    // any other reaction's equation with its conditions in brackets.
    static QString _eq(const Reaction& reaction);

    const QList<SavedSet>& folders() const { return folders_; }
    int folder() const { return folder_; }
    void setFolder(int index);
    const GenerateSelection& marks() const { return marks_; }
    int total() const { return marks_.totalSelected(); }
    // Folders and reactions of the current folder that the filters leave.
    const std::vector<int>& visibleFolders() const { return visibleFolders_; }
    const std::vector<int>& visibleItems() const { return visibleItems_; }
    // At least one reaction is visible and every visible one is marked.
    bool allMarked() const;
    void setMarked(int item, bool marked);
    void toggle(int item) { setMarked(item, !marks_.isMarked(folder_, item)); }
    // The mark-all button: marks every visible reaction, or unmarks them all.
    void _markAll();
    // The marked reactions in the order the caller gets them.
    QList<ReactionPtr> _collect() const;
    // The import button: pops the screen with the marked reactions.
    void _done();

    QLineEdit* folderFilter() const { return folderFilter_; }
    QLineEdit* itemFilter() const { return itemFilter_; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void layoutBody();
    void refilterFolders();
    void refilterItems();
    void refresh();
    QWidget* buildFolderRow(int row, QWidget* parent);
    void refreshFolderRow(int row, QWidget* tile);
    int folderRowHeight(int row, int width) const;
    QWidget* buildCard(int row, QWidget* parent);
    void refreshCard(int row, QWidget* card);
    int cardHeight(int row, int width);

    QList<SavedSet> folders_;
    // The search texts, normalised once: folder names, and _eq of each reaction.
    QStringList normNames_;
    QList<QStringList> normTexts_;
    int folder_ = 0;
    GenerateSelection marks_;
    std::vector<int> visibleFolders_;
    std::vector<int> visibleItems_;
    QHash<quint64, int> heights_;
    int heightsWidth_ = -1;
    int shownAll_ = -1;

    ZmToolbarButton* done_ = nullptr;
    QStackedWidget* stack_ = nullptr;
    QWidget* body_ = nullptr;
    QWidget* left_ = nullptr;
    QWidget* line_ = nullptr;
    QWidget* right_ = nullptr;
    QLineEdit* folderFilter_ = nullptr;
    QLineEdit* itemFilter_ = nullptr;
    QPushButton* markText_ = nullptr;
    QToolButton* markIcon_ = nullptr;
    VirtualGrid* folderList_ = nullptr;
    QStackedWidget* itemsStack_ = nullptr;
    VirtualGrid* cards_ = nullptr;
};

}  // namespace zm
