#pragma once
// The chains of one generation run before they join the ready chains: the
// teacher looks at them, edits or deletes some, and may print them at once.
// The list is shared with the run, so however the screen is left (its back
// button or any other way), the run keeps what the teacher sees.

#include <QCoroTask>
#include <QWidget>
#include <memory>

#include "app/topics/topic_screens.h"

class QLabel;
class QStackedWidget;

namespace zm {

class VirtualGrid;
class ZmToolbarButton;

class GenResultScreen : public QWidget {
    Q_OBJECT
public:
    GenResultScreen(std::shared_ptr<QList<GenChain>> list, QString summary,
                    QWidget* parent = nullptr);

    const QList<GenChain>& list() const { return *list_; }
    QCoro::Task<> _edit(int chainId);
    void _remove(int chainId);
    QCoro::Task<> _pdf();

protected:
    // The title bar's buttons show only their icons in a narrow window.
    void resizeEvent(QResizeEvent* event) override;

private:
    void rebuild();
    QWidget* buildCard(int index, QWidget* parent);

    std::shared_ptr<QList<GenChain>> list_;
    QString summary_;
    QLabel* title_ = nullptr;
    ZmToolbarButton* pdf_ = nullptr;
    QLabel* lead_ = nullptr;
    QStackedWidget* body_ = nullptr;
    VirtualGrid* grid_ = nullptr;
};

}  // namespace zm
