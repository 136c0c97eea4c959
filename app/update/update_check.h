#pragma once
// Whether a newer build of the program exists: the maker's servers are asked
// in turn (the login server, then the teacher platform's two bases) for the
// version answer, and the first answer that comes back whole decides. Only
// build numbers are compared; the version text is for showing.

#include <QCoro/QCoroTask>
#include <QString>
#include <chrono>
#include <nlohmann/json.hpp>
#include <optional>

#include "app/utils/build_info.h"

namespace zm {

// One downloadable file of a newer build.
struct UpdateFile {
    QString url;
    QString sha256;   // 64 lower-case hexadecimal digits
    qint64 size = 0;  // always above 0

    // The file object of a version answer ("sha256" in any case, "size" a
    // number above 0, truncated), downloaded from url; none when unusable.
    static std::optional<UpdateFile> fromJson(const nlohmann::ordered_json& value,
                                              const QString& url);
};

// A newer build that a server announced.
struct UpdateInfo {
    int build = 0;
    QString version;
    std::optional<UpdateFile> win;  // the archive of the whole program folder
    std::optional<UpdateFile> apk;  // the tablet package: kept, never acted on
};

enum class UpdateCheckState { latest, available, failed };

struct UpdateCheckResult {
    UpdateCheckState state = UpdateCheckState::failed;
    std::optional<UpdateInfo> info;  // exactly when available
};

// One server asked for the version answer.
struct UpdateSource {
    QString base;
    QString version;  // the address of the version answer
    QString zip;      // the address of the program archive on that server
};

// The version answer that came back first, with its server's addresses.
struct FetchedVersion {
    QString base;
    QString zip;
    QString body;
};

// The servers in the order they are asked.
QList<UpdateSource> updateSources();
// The tablet package's fixed address on the login server.
QString androidPackageUrl();

// Asks each server in turn, at most 6 s each for the whole answer; the first
// 200 with a UTF-8 body ends the search, whatever the body holds.
QCoro::Task<std::optional<FetchedVersion>> fetchVersionJson();

// The newer build a version answer announces, or none (not newer, or not a
// usable answer). The program archive comes from zip, never from the answer.
std::optional<UpdateInfo> parseUpdate(const QString& body, const QString& zip,
                                      int currentBuild = build::kBuildNumber);

// For the check on demand: latest, available with its build, or failed.
// Never throws.
QCoro::Task<UpdateCheckResult> checkUpdateNow(int currentBuild = build::kBuildNumber);
// For the silent check after start: the newer build, or none for anything else.
QCoro::Task<std::optional<UpdateInfo>> fetchUpdate();

// The whole-answer wait of each server (6 s); zero restores it.
void setVersionFetchTimeoutForTesting(std::chrono::milliseconds timeout);

}  // namespace zm
