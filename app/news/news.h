#pragma once
// The maker's short news for the teachers. News fetches the list from the
// login server for the signed-in teacher, keeps the last list in "news.json"
// so that it shows at once on the next start and without a network, and
// refreshes it every 15 minutes while the home screen's banner lives.

#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>
#include <chrono>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>

namespace zm {

// One news item as the server sends it and "news.json" keeps it.
struct NewsItem {
    qint64 id = 0;
    QString title;  // trimmed
    QString body;   // trimmed
    QString link;   // as sent
    qint64 at = 0;  // the publication time as the server sends it

    // None for a value that is not an object and for an item whose title and
    // body are both empty. Throws std::invalid_argument when "id" or "at" is
    // present but not a number: the list it stands in cannot be read.
    static std::optional<NewsItem> fromJson(const nlohmann::ordered_json& json);
    // The keys "id", "title", "body", "link", "at" in this order.
    nlohmann::ordered_json toJson() const;
    // The link when it is an http or https address with a host, else none.
    std::optional<QUrl> linkUri() const;

    bool operator==(const NewsItem&) const = default;
};

// Tells listeners of every change of News::items().
class NewsNotifier : public QObject {
    Q_OBJECT
Q_SIGNALS:
    void itemsChanged();
};

class News {
public:
    News() = delete;

    // The list the banner shows (empty at start). Listen on notifier().
    static const QList<NewsItem>& items();
    static NewsNotifier* notifier();

    // Consults the cache, starts a refresh without waiting for it and
    // (re)starts the periodic refresh.
    static void start();
    // Ends the periodic refresh.
    static void stop();
    // Whether the periodic refresh runs.
    static bool running();

    // The items of a list, the non-items skipped; a value that is not a
    // list gives no items. Throws std::invalid_argument when an item cannot be
    // read (see NewsItem::fromJson).
    static QList<NewsItem> parse(const nlohmann::ordered_json& json);

    // Asks the login server for the list and keeps what it answers. Never
    // fails: any failure leaves the list and the cache as they were.
    static QCoro::Task<> refresh();

    // "news.json" in the session folder.
    static QString filePath();

    // The test-run check: nothing is read or asked for while it answers
    // true. Replaceable so that tests reach the stand-in server.
    static std::function<bool()>& testRunCheck();
    // The time between two refreshes (900 s).
    static void setInterval(std::chrono::milliseconds interval);
    static std::chrono::milliseconds interval();

    // Replaces the list as an answer of the server does (the cache file is
    // not written); for screenshots and tests.
    static void setItems(QList<NewsItem> items);
    // Forgets the list, that the cache was consulted and the check and the
    // interval set; stops the timer.
    static void resetForTesting();

private:
    static void loadCache();
};

}  // namespace zm
