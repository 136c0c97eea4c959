// Serves the local stand-in of the maker's servers on 127.0.0.1 until ended.
//   zm_test_server [--port N] [--port-file PATH] [--log] [--state PATH] [--links]
//                  [--market-clip PATH]
// With --port 0 (the default) a free port is chosen; --port-file receives it.
// --log prints every request with the status it got. --state keeps users and
// sessions in a file across runs. --links prints the bot link of every login
// that is waiting, for machines where no browser opens. --update-dir serves
// that program folder, zipped, as the newer build --update-build (default 148).
// --market-clip serves the given mp4 file as every guide video.
#include <QCoreApplication>
#include <QFile>
#include <QTextStream>

#include "tools/test_server/ai_structure_stub.h"
#include "tools/test_server/market_stub.h"
#include "tools/test_server/qv_register_stub.h"
#include "tools/test_server/test_server.h"
#include "tools/test_server/update_stub.h"

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    quint16 port = 0;
    QString portFile;
    bool log = false;
    bool links = false;
    QString stateFile;
    QString marketClip;
    QString updateDir;
    int updateBuild = 148;
    const QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--port") && i + 1 < args.size())
            port = quint16(args[++i].toUInt());
        else if (args[i] == QLatin1String("--port-file") && i + 1 < args.size())
            portFile = args[++i];
        else if (args[i] == QLatin1String("--log"))
            log = true;
        else if (args[i] == QLatin1String("--links"))
            links = true;
        else if (args[i] == QLatin1String("--state") && i + 1 < args.size())
            stateFile = args[++i];
        else if (args[i] == QLatin1String("--market-clip") && i + 1 < args.size())
            marketClip = args[++i];
        else if (args[i] == QLatin1String("--update-dir") && i + 1 < args.size())
            updateDir = args[++i];
        else if (args[i] == QLatin1String("--update-build") && i + 1 < args.size())
            updateBuild = args[++i].toInt();
    }
    const QString bot = qEnvironmentVariable("ZM_LOGIN_BOT");
    zm::testserver::TestServer server;
    if (!bot.isEmpty()) server.botName = bot;
    const QString prefix = qEnvironmentVariable("ZM_TOKEN_PREFIX");
    if (!prefix.isEmpty()) server.tokenPrefix = prefix;
    server.log = log;
    server.printSignInLinks = links;
    if (!stateFile.isEmpty() && !server.keepStateIn(stateFile)) {
        QTextStream(stderr) << "zm_test_server: cannot read " << stateFile
                            << "; it is left as it is, remove it to start afresh\n";
        return 1;
    }
    zm::testserver::AiStructureStub ai(server);
    zm::testserver::QvRegisterStub classRegister(server);
    zm::testserver::UpdateStub updates(server);
    if (!updateDir.isEmpty()) {
        const QByteArray archive = zm::testserver::UpdateStub::archiveOfFolder(updateDir);
        if (archive.isEmpty()) {
            QTextStream(stderr) << "zm_test_server: cannot read " << updateDir << "\n";
            return 1;
        }
        updates.setArchive(archive);
        updates.setBuild(updateBuild, QStringLiteral("1.80.0"));
        updates.setPacing(256 * 1024, 20);
    }
    if (!server.listen(port)) {
        QTextStream(stderr) << "zm_test_server: cannot listen on 127.0.0.1:" << port << "\n";
        return 1;
    }
    // The catalog names this server's own archive: it needs the port first.
    zm::testserver::MarketStub market(server);
    if (!marketClip.isEmpty()) {
        QFile clip(marketClip);
        if (!clip.open(QIODevice::ReadOnly)) {
            QTextStream(stderr) << "zm_test_server: cannot read " << marketClip << "\n";
            return 1;
        }
        market.setClip(clip.readAll());
    }
    QTextStream(stdout) << "zm_test_server: " << server.baseUrl() << "\n" << Qt::flush;
    if (!portFile.isEmpty()) {
        QFile file(portFile + QStringLiteral(".part"));
        if (file.open(QIODevice::WriteOnly)) {
            file.write(QByteArray::number(server.port()) + "\n");
            file.close();
            QFile::remove(portFile);
            file.rename(portFile);
        }
    }
    return app.exec();
}
