#pragma once
// The records of the app market: one application of the catalog
// (`MarketApp`) with its ways to get or open it per platform
// (`MarketTarget`), and one application the market installed
// (`InstalledApp`, an entry of "installed.json").

#include <QList>
#include <QRgb>
#include <QString>
#include <QStringList>
#include <nlohmann/json.hpp>
#include <optional>
#include <utility>

namespace zm {

// One way to get or open an application on one platform ("windows": a ZIP
// archive to install; "android", "web", "telegram": addresses).
struct MarketTarget {
    std::optional<QString> url;
    std::optional<QString> play;  // a store page
    std::optional<QString> version;
    std::optional<int> build;
    std::optional<QString> sha256;  // hexadecimal, any letter case
    std::optional<qint64> size;     // bytes of the archive
    std::optional<QString> exe;     // file name of the program in the archive

    // None unless the value is an object.
    static std::optional<MarketTarget> fromJson(const nlohmann::ordered_json& value);
    bool operator==(const MarketTarget&) const = default;
};

// The colour an entry is drawn in when the catalog gives none that reads.
inline constexpr QRgb kMarketDefaultColor = 0xFF6C63FF;

struct MarketApp {
    QString id;
    QString name;
    QString tagline;
    QString description;
    QString category = QStringLiteral("asbob");
    QStringList features;
    QRgb color = kMarketDefaultColor;
    std::optional<QString> icon;  // "asset:<path>" or an address
    QStringList shots;
    // Platform name to target, in the catalog's order.
    QList<std::pair<QString, MarketTarget>> targets;
    std::optional<QString> scheme;  // opens the installed application
    bool soon = false;
    std::optional<qint64> downloads;
    // Russian texts as the catalog gives them: "tagline" and "description"
    // as {"text": value}, "features" as {"list": value}.
    nlohmann::ordered_json ru = nlohmann::ordered_json::object();

    // None unless an object with a text "id" and a text "name". A "features"
    // or "shots" that is there but no list throws std::invalid_argument: the
    // catalog holding it is not used at all.
    static std::optional<MarketApp> fromJson(const nlohmann::ordered_json& value);
    // The colour of a "color" value: "#RRGGBB" (an alpha before it is
    // ignored), else kMarketDefaultColor.
    static QRgb colorOf(const nlohmann::ordered_json& value);

    const MarketTarget* target(const QString& platform) const;
    bool operator==(const MarketApp&) const = default;
};

// An application the market installed, as "installed.json" keeps it.
struct InstalledApp {
    QString id;  // the catalog id
    std::optional<QString> version;
    std::optional<int> build;
    QString dir;  // the install folder
    QString exe;  // the program file

    // None unless an object with text "id", "dir" and "exe". A "version"
    // that is there but no text, or a "build" that is no number, throws
    // std::invalid_argument: the registry then reads as empty.
    static std::optional<InstalledApp> fromJson(const nlohmann::ordered_json& value);
    // The five keys, "version" and "build" null when absent.
    nlohmann::ordered_json toJson() const;
    bool operator==(const InstalledApp&) const = default;
};

}  // namespace zm
