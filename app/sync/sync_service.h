#pragma once
// The background synchronisation of the local files with the server. Only
// what the screens need of it lives here so far: the home test the frame
// installs, the status text screens listen to, and a pass that completes at
// once while there is no synchronisation with a server.

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <functional>

namespace zm {

class SyncService : public QObject {
    Q_OBJECT
public:
    // Whether the home screen is showing; the default answers true.
    static std::function<bool()> isHome;

    static SyncService& instance();
    // The text of the last synchronisation outcome; empty before any.
    QString status() const { return status_; }
    void setStatus(const QString& status);
    // One pass of the local files with the server; `force` applies the
    // server's changes even when the home screen is not showing.
    static QCoro::Task<> run(bool force = false);

signals:
    void statusChanged(const QString& status);

private:
    QString status_;
};

}  // namespace zm
