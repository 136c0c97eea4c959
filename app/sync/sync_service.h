#pragma once
// The background synchronisation of the teacher's three data files
// ("baza.json", "mavzular.json", "testlar.json") with the platform's
// "/api/sync": every run reads the server's document, merges it three ways
// with the local files and the state last agreed ("sync.json"), sends the
// merge back when it differs and writes remote changes into the local files
// only while the home screen shows (or when a caller forces it). Runs come
// from a 10-second tick, from every change of the login and from the home
// screen's and the check home's buttons; one at a time. What happened is the
// status text.

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QTime>
#include <chrono>
#include <functional>
#include <optional>
#include <string_view>

namespace zm {

class SyncService : public QObject {
    Q_OBJECT
public:
    // Whether the home screen is showing; the default answers true. The
    // frame installs its own test at start.
    static std::function<bool()> isHome;

    static SyncService& instance();
    // The text of the last outcome; empty before any.
    QString status() const { return status_; }
    void setStatus(const QString& status);

    // Starts the tick, listens to the login and runs once a little later.
    // Called once at start; a second call starts the tick again.
    static void start();
    // One run; `force` writes remote changes even when the home screen is not
    // showing. Returns at once when nobody is signed in or a run is under
    // way. Never throws: failures become the status text.
    static QCoro::Task<> run(bool force = false);

    // Until release(), runs asked for are put off (the latest one is
    // remembered and started by release()): the frame holds them until its
    // first frame is on the screen.
    static void hold();
    static void release();

    // The tick's rule: a run when a data file changed, when none has ended
    // yet, a minute after the last one ended, or while remote changes wait
    // and the home screen shows.
    static void _tick();
    // The three files' stamps joined by "|", "-" for a missing file.
    static QString _stamp();
    static QString filePath();  // "sync.json"

    static QString syncedText(QTime at);  // "Sinxronlandi 09:05"
    static QString deferredText();        // "Serverga yuborildi, yangilar bosh oynada olinadi"
    static QString failedText();          // "Sinxronlanmadi (internetni tekshiring)"

    struct Timing {
        std::chrono::milliseconds tick{10000};
        std::chrono::milliseconds firstRun{2000};
        // After a run ended, the tick waits this long for one without cause.
        std::chrono::milliseconds quiet{60000};
        // The whole exchange of one request with one base.
        std::chrono::milliseconds requestLimit{30000};
        // Milliseconds of a monotonic clock; empty means the system's.
        std::function<qint64()> now;
        // The local time of day for the status; empty means the system's.
        std::function<QTime()> timeOfDay;
    };
    static Timing timing();
    static void setTiming(Timing timing);

    // Called at the points of a run where the files change: "put" (the
    // server took the merge), "backups", each data file's name once it is
    // written, "sync.json" before that file is written. Tests stop a run there.
    using WriteHook = std::function<void(std::string_view point)>;
    static void setWriteHook(WriteHook hook);

    // Whether a run is under way, and whether remote changes wait.
    static bool busy();
    static bool changesWaiting();
    // Stops the tick and the login listener and forgets every state (the
    // status too, and that the teacher's platform ids were asked for).
    static void resetForTesting();

signals:
    void statusChanged(const QString& status);

private:
    QString status_;
};

}  // namespace zm
