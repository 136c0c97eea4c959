#pragma once
// The one state of the background update that the band above every screen
// shows: nothing, a newer build downloading (with its bytes), or a build
// ready to install, with the install action behind "Hozir yangilash".

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>
#include <functional>
#include <optional>

namespace zm {

enum class UpdateStage { none, downloading, ready };

class UpdateManager : public QObject {
    Q_OBJECT
public:
    using Installer = std::function<QCoro::Task<>()>;
    // Milliseconds of the wall clock; tests put their own in.
    using Clock = std::function<qint64()>;

    static UpdateManager& instance();

    UpdateStage stage() const { return stage_; }
    QString version() const { return version_; }
    bool dismissed() const { return dismissed_; }
    bool installing() const { return installing_; }
    std::optional<QString> error() const { return error_; }
    qint64 received() const { return received_; }
    qint64 total() const { return total_; }

    void startDownloading(const QString& version);
    // On every chunk; the band is told at most every 120 ms, and always of
    // the last chunk.
    void reportProgress(qint64 received, qint64 total);
    void setReady(const QString& version, Installer installer);
    void clear();
    // "Keyinroq": the band stays hidden for the rest of the run.
    void dismiss();
    // "Hozir yangilash": runs the installer once at a time; a failure leaves
    // the ready band with "O'rnatib bo'lmadi. Qayta urinib ko'ring.".
    QCoro::Task<> install();

    // 1572864 bytes: "1,5 MB".
    static QString fmtMb(qint64 bytes);

    // A fresh state as at the start of a run (tests).
    void resetForTesting();
    void setClockForTesting(Clock clock);

signals:
    void changed();

private:
    UpdateManager() = default;
    void notify();

    UpdateStage stage_ = UpdateStage::none;
    QString version_;
    bool dismissed_ = false;
    bool installing_ = false;
    std::optional<QString> error_;
    qint64 received_ = 0;
    qint64 total_ = 0;
    qint64 lastNotify_ = 0;  // the start of 1970
    Installer installer_;
    Clock clock_;
};

inline constexpr const char* kInstallFailedText = "O'rnatib bo'lmadi. Qayta urinib ko'ring.";

}  // namespace zm
