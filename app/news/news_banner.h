#pragma once
// The strip of the maker's news on the home screen: one item at a time in a
// card (a loudspeaker badge, the title and two lines of the body, a link to
// the browser and the steps between items), the full text in a dialog. It
// takes no space while there is no item.

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QUrl>
#include <QWidget>

#include "app/news/news.h"

class QLabel;
class QPushButton;
class QToolButton;

namespace zm {

class LinesLabel;
class ZmCard;
class ZmElidedLabel;

class NewsBanner : public QWidget {
    Q_OBJECT
public:
    explicit NewsBanner(QWidget* parent = nullptr);
    // Ends the periodic refresh that this banner started.
    ~NewsBanner() override;

    // Starts the news when `page` is first shown, at once when it shows
    // already. The banner itself may stay hidden (no items), so its own
    // showing cannot be waited for.
    void startWith(QWidget* page);
    bool started() const { return started_; }

    // The position of the item shown (0 while there is none).
    int position() const { return position_; }
    // To the next (+1) or previous (-1) item, wrapping around.
    void step(int by);
    // The full-text dialog of the item shown.
    QCoro::Task<> openDialog();

    // The card of the item shown; none before the first item came.
    ZmCard* card() const { return card_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build();
    void rebuild();
    void restyle();
    void start();

    ZmCard* card_ = nullptr;
    ZmElidedLabel* title_ = nullptr;
    LinesLabel* body_ = nullptr;
    QPushButton* link_ = nullptr;
    QToolButton* prev_ = nullptr;
    QLabel* pos_ = nullptr;
    QToolButton* next_ = nullptr;
    QPointer<QWidget> page_;
    int position_ = 0;
    bool started_ = false;
};

// Opens a news link in the browser; a failure is ignored.
void openNewsLink(const QUrl& url);

// The full text of an item in a modal dialog over `context`.
QCoro::Task<> showNewsDialog(QWidget* context, NewsItem item);

}  // namespace zm
