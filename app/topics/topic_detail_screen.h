#pragma once
// The reactions of one topic: searched, added and edited through the
// compose screen, deleted, or imported from the teacher's base or the
// platform. Every change goes into the shared topic data and is written at once.

#include <QCoroTask>
#include <QStringList>
#include <QWidget>

#include "app/topics/topic_screens.h"

class QLabel;
class QLineEdit;
class QStackedWidget;

namespace zm {

class VirtualGrid;
class ZmToolbarButton;

class TopicDetailScreen : public QWidget {
    Q_OBJECT
public:
    TopicDetailScreen(TopicDataPtr data, int topicId, QWidget* parent = nullptr);

    // Positions in the whole topic of the reactions shown.
    const QList<int>& shown() const { return shown_; }
    QString countText() const;

    QCoro::Task<> _add();
    QCoro::Task<> _editAt(int position);
    void _remove(int position);
    QCoro::Task<> _import();
    // Appends the reactions not yet in the topic; answers the snack bar text.
    QString mergeImported(const QList<ReactionPtr>& reactions);

protected:
    // The title bar's buttons show only their icons in a narrow window.
    void resizeEvent(QResizeEvent* event) override;

private:
    Topic* t() const;
    void rebuild();
    void filter();
    void renorm();
    QCoro::Task<> openCompose(std::optional<int> position);
    QWidget* buildRow(int index, QWidget* parent);
    int rowHeight(int index, int width) const;

    TopicDataPtr data_;
    int topicId_;
    QStringList norms_;  // the normalised text of each reaction, made once per change
    QList<int> shown_;
    QLabel* title_ = nullptr;
    ZmToolbarButton* import_ = nullptr;
    ZmToolbarButton* add_ = nullptr;
    QStackedWidget* body_ = nullptr;
    QLineEdit* search_ = nullptr;
    QLabel* count_ = nullptr;
    VirtualGrid* grid_ = nullptr;
};

}  // namespace zm
