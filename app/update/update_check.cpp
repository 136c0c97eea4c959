/*
 * Fetches a version answer and decides whether it announces a newer build. fetchVersionJson()
 * walks through updateSources() and hands on the first readable body together with the archive
 * address of the server that gave it. parseUpdate() turns that body into an UpdateInfo or none,
 * checking the shape before reading the build. The two entry points differ in how they report:
 * checkUpdateNow() tells failure from being up to date, while fetchUpdate() gives none for both.
 */
#include "app/update/update_check.h"

#include <QRegularExpression>
#include <cmath>
#include <limits>

#include "app/net/http_client.h"
#include "app/net/server_settings.h"
#include "app/utils/build_info.h"

namespace zm {

namespace {

using namespace std::chrono_literals;
using Json = nlohmann::ordered_json;

constexpr std::chrono::milliseconds kVersionWait = 6s;

// The wait lives in a function's static so that tests can change it; it is read for each request,
// so a change holds from the next server asked.
std::chrono::milliseconds& versionWait() {
    static std::chrono::milliseconds value = kVersionWait;
    return value;
}

// Bases may end in slashes: "a//" and "/zm/version" give "a/zm/version".
QString joined(const QString& base, const char* path) {
    QString out = base;
    while (out.endsWith(QLatin1Char('/'))) out.chop(1);
    return out + QLatin1String(path);
}

// The answer's text as JSON, or none.
std::optional<Json> parsed(const QString& body) {
    return net::decodeJson(body.toUtf8());
}

// "ok" exactly true and "build" an integer (148.0 and "148" are not).
bool wellFormed(const Json& value) {
    // is_object() must come first, as value() throws on anything but an object.
    return value.is_object() && value.value("ok", Json()) == Json(true) &&
           value.contains("build") &&
           (value["build"].is_number_integer() || value["build"].is_number_unsigned());
}

// The announced build, clamped into int: a build beyond it is as newer as any.
int buildOf(const Json& value) {
    const Json& build = value["build"];
    if (build.is_number_unsigned()) {
        const auto n = build.get<std::uint64_t>();
        return n > std::uint64_t(std::numeric_limits<int>::max()) ? std::numeric_limits<int>::max()
                                                                  : int(n);
    }
    const auto n = build.get<std::int64_t>();
    if (n > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (n < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return int(n);
}

// A number serves as text too: 1.5 becomes "1.5", while null becomes empty.
QString textOf(const Json& value) {
    if (value.is_null()) return {};
    if (value.is_string()) return QString::fromStdString(value.get<std::string>());
    return QString::fromStdString(value.dump());
}

}  // namespace

std::optional<UpdateFile> UpdateFile::fromJson(const Json& value, const QString& url) {
    if (!value.is_object()) return std::nullopt;
    static const QRegularExpression digest(QStringLiteral("^[0-9a-f]{64}$"));
    // Lowered before the match, since the pattern takes lower-case digits only; a missing digest
    // becomes "" and fails there.
    const QString sha = textOf(value.value("sha256", Json(""))).toLower();
    if (!digest.match(sha).hasMatch()) return std::nullopt;
    const Json size = value.value("size", Json());
    if (!size.is_number()) return std::nullopt;
    qint64 bytes = 0;
    if (size.is_number_float()) {
        // 1536.9 becomes 1536. The upper bound below lies under the largest qint64, so the cast
        // can't overflow.
        const double d = std::trunc(size.get<double>());
        // Only sizes a file can have; the check after truncation keeps 0.5 out.
        if (!std::isfinite(d) || d < 1 || d > 9.0e18) return std::nullopt;
        bytes = qint64(d);
    } else if (size.is_number_unsigned()) {
        const auto n = size.get<std::uint64_t>();
        if (n > std::uint64_t(std::numeric_limits<qint64>::max())) return std::nullopt;
        bytes = qint64(n);
    } else {
        bytes = size.get<std::int64_t>();
    }
    // Catches the zero and the negative sizes that the whole-number branches let through.
    if (bytes <= 0) return std::nullopt;
    return UpdateFile{url, sha, bytes};
}

// Built anew on each call from the current addresses. Each archive address shares the base of its
// version address, so the program comes from the server that announced it.
QList<UpdateSource> updateSources() {
    const QString login = net::loginServerUrl();
    const QString main = net::platformUrl();
    const QString fallback = net::platformFallbackUrl();
    return {
        {login, joined(login, "/zm/version"), joined(login, "/zm/download/windows")},
        {main, joined(main, "/downloads/version.json"),
         joined(main, "/downloads/Zelmoran_Windows.zip")},
        {fallback, joined(fallback, "/downloads/version.json"),
         joined(fallback, "/downloads/Zelmoran_Windows.zip")},
    };
}

QString androidPackageUrl() {
    return joined(net::loginServerUrl(), "/zm/download/android");
}

QCoro::Task<std::optional<FetchedVersion>> fetchVersionJson() {
    // One after the other, never at once: with three silent servers the search takes up to 3 * 6 =
    // 18 s. A failed request, another status or a body that isn't UTF-8 moves on to the next.
    for (const UpdateSource& source : updateSources()) {
        net::HttpRequest request;
        request.url = QUrl(source.version);
        request.timeouts.total = versionWait();
        // Made before the await: GCC 12 may destroy an await's temporaries twice.
        auto sending = net::send(std::move(request));
        const net::HttpResponse response = co_await std::move(sending);
        if (!response.ok() || response.status != 200) continue;
        const std::optional<QString> body = net::decodeUtf8Strict(response.body);
        if (!body) continue;
        co_return FetchedVersion{source.base, source.zip, *body};
    }
    co_return std::nullopt;
}

std::optional<UpdateInfo> parseUpdate(const QString& body, const QString& zip, int currentBuild) {
    try {
        const std::optional<Json> value = parsed(body);
        if (!value || !wellFormed(*value)) return std::nullopt;
        const int build = buildOf(*value);
        if (build <= currentBuild) return std::nullopt;
        UpdateInfo info;
        info.build = build;
        info.version = textOf(value->value("version", Json()));
        // A missing or unusable file leaves its field empty but doesn't cancel the announcement,
        // so callers must check win before using it.
        if (value->contains("win")) info.win = UpdateFile::fromJson((*value)["win"], zip);
        if (value->contains("apk"))
            info.apk = UpdateFile::fromJson((*value)["apk"], androidPackageUrl());
        return info;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

QCoro::Task<UpdateCheckResult> checkUpdateNow(int currentBuild) {
    try {
        auto fetching = fetchVersionJson();
        const std::optional<FetchedVersion> fetched = co_await std::move(fetching);
        if (!fetched) co_return UpdateCheckResult{UpdateCheckState::failed, std::nullopt};
        // parseUpdate() gives none both for a bad answer and for an old build, so the shape is
        // checked here first. With build 148 running, 149 is available, 148 is latest and "148" in
        // quotes is failed.
        const std::optional<Json> value = parsed(fetched->body);
        if (!value || !wellFormed(*value))
            co_return UpdateCheckResult{UpdateCheckState::failed, std::nullopt};
        std::optional<UpdateInfo> info = parseUpdate(fetched->body, fetched->zip, currentBuild);
        if (!info) co_return UpdateCheckResult{UpdateCheckState::latest, std::nullopt};
        co_return UpdateCheckResult{UpdateCheckState::available, std::move(info)};
    } catch (...) {
        co_return UpdateCheckResult{UpdateCheckState::failed, std::nullopt};
    }
}

QCoro::Task<std::optional<UpdateInfo>> fetchUpdate() {
    try {
        auto fetching = fetchVersionJson();
        const std::optional<FetchedVersion> fetched = co_await std::move(fetching);
        if (!fetched) co_return std::nullopt;
        // Compares with the running program's own build number; an exception from the fetch ends
        // as none below.
        co_return parseUpdate(fetched->body, fetched->zip, build::kBuildNumber);
    } catch (...) {
        co_return std::nullopt;
    }
}

void setVersionFetchTimeoutForTesting(std::chrono::milliseconds timeout) {
    // A negative wait restores the default as well.
    versionWait() = timeout.count() > 0 ? timeout : kVersionWait;
}

}  // namespace zm
