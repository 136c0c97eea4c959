#pragma once
// The app market: the maker's applications as cards that the teacher
// searches, with their platforms, download counts and one action each
// (open, install or update through this computer's installer, or open the
// web or Telegram version), the guide videos of this program at the top,
// and a page per application (AppPage) with its screenshots (Shots). All
// state lives in the market screen; a page reads it and follows its
// revision.

#include <QCoro/QCoroTask>
#include <QImage>
#include <QMap>
#include <QPointer>
#include <QSet>
#include <QWidget>
#include <optional>
#include <utility>

#include "market/src/market_rules.h"
#include "market/src/models.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QStackedWidget;
class QToolButton;

namespace zm {

class CardColumn;
class ZmCard;

// A picture of the market: "asset:<path>" from the market's own pictures,
// else an address fetched over the network (through the HTTP layer), kept
// for the rest of the run. A null image when it cannot be had.
QCoro::Task<QImage> loadMarketImage(QString source);
// The picture if it was loaded before in this run.
std::optional<QImage> cachedMarketImage(const QString& source);
void clearMarketImagesForTesting();

// A picture that loads itself and shows a faint grey box (or `fallback`)
// while it loads and when it fails. Cover crops to fill; otherwise it fits
// at the given height.
QWidget* marketImage(const QString& source, bool cover, std::optional<int> width = std::nullopt,
                     std::optional<int> height = std::nullopt, QWidget* fallback = nullptr,
                     QWidget* parent = nullptr);

// An entry's icon: its picture, or the first letter of its name in a square
// of its colour; a "NEW" tag on the corner when new.
class AppIcon : public QWidget {
    Q_OBJECT
public:
    AppIcon(const MarketApp& app, int size, bool isNew, QWidget* parent = nullptr);
    void setNew(bool isNew);
    bool isNew() const { return new_; }
    void setIconSize(int size);
    // The name's first character as a reader sees it, upper-cased.
    static QString letterOf(const QString& name);
    QString letter() const { return letter_; }
    bool hasPicture() const { return !picture_.isNull(); }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    MarketApp app_;
    int size_;
    bool new_;
    QString letter_;
    QImage picture_;
};

// An installation under way: fraction and the installer's stage key.
using MarketProgress = std::pair<double, QString>;

class OrbanelMarketScreen : public QWidget {
    Q_OBJECT
public:
    OrbanelMarketScreen(QString appId, QString lang, QString catalogUrl, bool flag = false,
                        QWidget* parent = nullptr);
    ~OrbanelMarketScreen() override;

    QString t(const QString& key) const;
    QString appId() const { return appId_; }

    // The state the cards and pages show.
    const QList<MarketApp>& apps() const { return apps_; }
    const QMap<QString, InstalledApp>& installed() const { return installed_; }
    const QSet<QString>& fresh() const { return fresh_; }
    const QMap<QString, int>& unseen() const { return unseen_; }
    const QMap<QString, MarketProgress>& progress() const { return progress_; }
    const QMap<QString, QString>& errors() const { return errors_; }
    bool loading() const { return loading_; }
    bool online() const { return online_; }
    int rev() const { return rev_; }
    QList<MarketApp> visible() const { return visibleApps(apps_, query_); }
    CardFlow flowNow() const;

    MarketAction actionFor(const MarketApp& app) const;
    // The entry's action button (compact on cards); it follows the state.
    QPushButton* button(const MarketApp& app, bool compact, QWidget* parent);
    // The download count line, or null when there is no count above 0.
    QWidget* downloads(const MarketApp& app, QWidget* parent);
    QWidget* badges(const MarketApp& app, QWidget* parent);
    // The guide-video entry of one application.
    QWidget* guideButton(const QString& appId, QWidget* parent);

    // Carries out the entry's current action.
    QCoro::Task<void> run(MarketApp app);
    QCoro::Task<void> install(MarketApp app, MarketTarget target);
    QCoro::Task<void> load();
    void openGuide(const QString& appId);
    // Opens the entry's page.
    void openPage(const MarketApp& app);

Q_SIGNALS:
    // Raised with every change of the state.
    void revChanged(int rev);

protected:
    void resizeEvent(QResizeEvent*) override;

private:
    // Every change of the state goes through here.
    void setState(const std::function<void()>& change);
    void refresh();
    ZmCard* cardFor(const MarketApp& app);
    QWidget* hero();

    QString appId_, lang_, catalogUrl_;
    bool flag_;
    QList<MarketApp> apps_;
    QMap<QString, InstalledApp> installed_;
    QSet<QString> schemeOk_;
    QMap<QString, int> unseen_;
    QSet<QString> fresh_;
    bool loading_ = true;
    bool online_ = true;
    QString query_;
    QMap<QString, MarketProgress> progress_;
    QMap<QString, QString> errors_;
    int rev_ = 0;

    QToolButton* refresh_ = nullptr;
    QStackedWidget* body_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    CardColumn* column_ = nullptr;
    QWidget* offline_ = nullptr;
    QLineEdit* search_ = nullptr;
    QToolButton* clear_ = nullptr;
    QWidget* guide_ = nullptr;
    QLabel* none_ = nullptr;
    QMap<QString, ZmCard*> cards_;
    QMap<QString, MarketApp> cardApps_;
};

// The screenshot strip of an entry: pictures of one height side by side,
// dragged sideways with the mouse too; a tap shows one whole in a viewer
// that pans and zooms.
class Shots : public QWidget {
    Q_OBJECT
public:
    explicit Shots(const MarketApp& app, QWidget* parent = nullptr);
    // The pictures' height at the present window width.
    int pictureHeight() const { return height_; }
    void setWindowWidth(int width);
    QScrollArea* strip() const { return strip_; }
    // Opens the viewer on the picture at that index.
    void view(int index);

private:
    void rebuild();
    MarketApp app_;
    int height_ = 240;
    QScrollArea* strip_;
    QWidget* row_;
    QList<QWidget*> pictures_;
};

// One entry in full, drawn from the market screen's state.
class AppPage : public QWidget {
    Q_OBJECT
public:
    AppPage(OrbanelMarketScreen* market, MarketApp app, QWidget* parent = nullptr);
    const MarketApp& app() const { return app_; }
    bool narrow() const;
    Shots* shots() const { return shots_; }

protected:
    void resizeEvent(QResizeEvent*) override;

private:
    void refresh();
    QPointer<OrbanelMarketScreen> market_;
    MarketApp app_;
    AppIcon* icon_ = nullptr;
    QLabel* name_ = nullptr;
    QLabel* installed_ = nullptr;
    QWidget* guide_ = nullptr;
    QWidget* progress_ = nullptr;
    QLabel* error_ = nullptr;
    QLabel* hint_ = nullptr;
    Shots* shots_ = nullptr;
    QWidget* column_ = nullptr;
};

}  // namespace zm
