#pragma once
// The market's endpoints on the local stand-in of the maker's servers: the
// catalog "/market/catalog" (the program's built-in rows and two more), the
// guide videos "/market/videos" (all, or one application's for a device),
// each video's file "/market/video/<id>.mp4" (answering byte ranges), its
// cover "/market/video/<id>.jpg" and its view and like counters
// "/market/video/<id>/view", ".../like". Tests change the state through the
// object; a running stand-in takes
//   POST /_control/market {"videos": [video, ...]} (replaces the videos),
//                         {"catalog": {"apps": [...]}} (replaces the catalog)

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <memory>

#include "tools/test_server/test_server.h"

namespace zm::testserver {

class MarketStub {
public:
    struct Video {
        QString id;
        QString app;
        QString title;
        QString description;
        qint64 at = 1;
        bool cover = true;
        qint64 views = 0;
        QSet<QString> likedBy;  // device ids
        QByteArray file;        // the mp4's bytes
        QByteArray coverBytes;  // empty: a picture made on request
    };

    // Installs the endpoints on the server; they keep their own state, so
    // they may outlive this object.
    explicit MarketStub(TestServer& server);

    // The catalog answered: {"apps": [...]}.
    Json& catalog();
    QList<Video>& videos();
    Video* video(const QString& id);
    // The two rows the stand-in adds to the built-in ones: "demo" (an
    // archive of this server with its size and digest) and "mashq".
    static Json extraRows(const QString& baseUrl, const QByteArray& archive);
    // The archive "demo" installs from ("/market/apps/demo.zip").
    QByteArray demoArchive() const;
    // The bytes served for every video without a file of its own (a clip
    // given to the program, or a few stand-in bytes).
    void setClip(const QByteArray& bytes);
    QByteArray clip() const;

private:
    struct State;
    std::shared_ptr<State> state_;
};

}  // namespace zm::testserver
