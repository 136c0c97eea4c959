#pragma once
// "Mavzu ichidan avtomatik generatsiya": the teacher's topics of reactions
// and the ready chains generated from them. Topics are made, renamed,
// deleted, published and opened; a generation run turns chosen reactions
// into chains; ready chains are opened in the chain editor, saved as
// pictures, deleted, or chosen and handed to the test generator. Every
// change is written to "mavzular.json" at once.

#include <QCoroTask>
#include <QSet>
#include <QWidget>

#include "app/topics/topic_screens.h"

class QLabel;
class QPushButton;
class QStackedWidget;
class QTabBar;

namespace zm {

class VirtualGrid;
class ZmToolbarButton;

// The "NEW" mark of a chain of the latest run.
QWidget* _newBadge(int chainId, QWidget* parent = nullptr);

class TopicsScreen : public QWidget {
    Q_OBJECT
public:
    // Reads the topic data from the store unless it is given.
    explicit TopicsScreen(TopicDataPtr data = nullptr, QWidget* parent = nullptr);

    const TopicDataPtr& data() const { return data_; }
    int tab() const;
    void setTab(int tab);
    bool selecting() const { return selecting_; }
    const QSet<int>& selection() const { return selection_; }

    // The actions, open for tests.
    QCoro::Task<> _newTopic();
    QCoro::Task<> _rename(int topicId);
    QCoro::Task<> _delete(int topicId);
    QCoro::Task<> _open(int topicId);
    QCoro::Task<> _publish(int topicId);
    QCoro::Task<> _openChain(int chainId);
    void _deleteChain(int chainId);
    QCoro::Task<> _clearChains();
    QCoro::Task<> _toPng(int chainId);
    void _startPdf();
    void _cancelPdf();
    QCoro::Task<> _donePdf();
    QCoro::Task<> _generate();
    // The name dialog: the trimmed name, or nothing when cancelled.
    QCoro::Task<std::optional<QString>> _askName(QString title, QString start,
                                                 std::optional<int> except);

    void rebuild();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void _save();
    QWidget* buildTopicTile(int index, QWidget* parent);
    QWidget* buildChainCard(int index, QWidget* parent);
    int chainCardHeight(int index, int width) const;
    void toggle(int chainId);
    const Topic* topicById(int id) const;
    const GenChain* chainById(int id) const;

    TopicDataPtr data_;
    bool selecting_ = false;
    QSet<int> selection_;
    bool busy_ = false;

    ZmToolbarButton* addButton_ = nullptr;
    QTabBar* tabs_ = nullptr;
    QStackedWidget* pages_ = nullptr;
    QStackedWidget* topicsBody_ = nullptr;
    VirtualGrid* topicGrid_ = nullptr;
    QStackedWidget* chainsBody_ = nullptr;
    VirtualGrid* chainGrid_ = nullptr;
    QWidget* normalActions_ = nullptr;
    QWidget* selectActions_ = nullptr;
    QPushButton* allButton_ = nullptr;
    QWidget* selectBar_ = nullptr;
    QLabel* selectCount_ = nullptr;
    QPushButton* doneButton_ = nullptr;
};

}  // namespace zm
