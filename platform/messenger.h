#pragma once
// Named message channels between the program and the application library.
// A Messenger has two ends; what one end sends reaches the handler that the
// other end installed for that channel name, always later on the event loop
// (never inside the sender's call), as with a real engine.

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>

#include "platform/standard_codec.h"

namespace zm::platform {

using BinaryReply = std::function<void(const QByteArray&)>;
using BinaryHandler = std::function<void(const QByteArray& message, BinaryReply reply)>;

class MessengerEnd;

// Owns both ends. Destroying it drops every pending delivery.
class Messenger : public QObject {
    Q_OBJECT
public:
    explicit Messenger(QObject* parent = nullptr);
    ~Messenger() override;

    MessengerEnd* platformEnd() const { return platform_.get(); }
    MessengerEnd* appEnd() const { return app_.get(); }

private:
    std::unique_ptr<MessengerEnd> platform_;
    std::unique_ptr<MessengerEnd> app_;
};

class MessengerEnd {
public:
    // Sends to the other end. The reply callback, when given, receives the
    // other end's answer, or an empty answer when nobody handles the channel.
    void send(const QString& channel, const QByteArray& message, BinaryReply reply = {});
    // One handler per channel; an empty handler removes it.
    void setHandler(const QString& channel, BinaryHandler handler);
    bool hasHandler(const QString& channel) const { return handlers_.contains(channel); }
    Messenger* owner() const { return owner_; }

private:
    friend class Messenger;
    explicit MessengerEnd(Messenger* owner) : owner_(owner) {}
    void deliver(const QString& channel, const QByteArray& message, BinaryReply reply);

    Messenger* owner_;
    MessengerEnd* peer_ = nullptr;
    QHash<QString, BinaryHandler> handlers_;
};

// Answers one incoming method call exactly once; answering again does nothing.
class MethodResult {
public:
    explicit MethodResult(BinaryReply reply) : reply_(std::move(reply)) {}
    ~MethodResult();
    void success(const QVariant& value = {});
    void error(const QString& code, const QString& message = {}, const QVariant& details = {});
    void notImplemented();
    bool answered() const { return answered_; }

private:
    void answer(const MethodResponse& response);
    BinaryReply reply_;
    bool answered_ = false;
};

using MethodCallHandler = std::function<void(const MethodCall& call, std::unique_ptr<MethodResult> result)>;
using MethodReplyHandler = std::function<void(const MethodResponse& response)>;

// A method channel over one messenger end with the standard codec.
class MethodChannel {
public:
    MethodChannel(MessengerEnd* end, QString name);
    ~MethodChannel();
    MethodChannel(const MethodChannel&) = delete;
    MethodChannel& operator=(const MethodChannel&) = delete;

    const QString& name() const { return name_; }
    // Without a reply handler the call is sent and any answer dropped.
    void invokeMethod(const QString& method, const QVariant& arguments = {},
                      MethodReplyHandler onReply = {});
    void setMethodCallHandler(MethodCallHandler handler);

private:
    MessengerEnd* live() const { return owner_ ? end_ : nullptr; }
    MessengerEnd* end_;
    QPointer<Messenger> owner_;  // the messenger may go first
    QString name_;
    bool ownsHandler_ = false;
};

}  // namespace zm::platform
