/*
 * Carries byte messages between two paired ends through calls queued on the Messenger, and builds
 * encoded method calls on top of them. A send is posted to the owner, which then has the peer run
 * its handler for the channel; the answer is posted back in the same way. Deliveries and answers
 * check a guard on the Messenger first, so what is still pending when it goes is dropped. An
 * incoming method call is wrapped in a result object whose destructor answers if the handler did
 * not.
 */
#include "platform/messenger.h"

#include <QMetaObject>

namespace zm::platform {

Messenger::Messenger(QObject* parent)
    : QObject(parent), platform_(new MessengerEnd(this)), app_(new MessengerEnd(this)) {
    // The ends can point at each other without guards because the same Messenger owns both and
    // frees them together.
    platform_->peer_ = app_.get();
    app_->peer_ = platform_.get();
}

Messenger::~Messenger() = default;

void MessengerEnd::send(const QString& channel, const QByteArray& message, BinaryReply reply) {
    MessengerEnd* peer = peer_;
    QPointer<Messenger> guard(owner_);
    QMetaObject::invokeMethod(
        owner_,
        [guard, peer, channel, message, reply = std::move(reply)]() mutable {
            // The peer is a plain pointer that dies with the Messenger, so the guard is tested
            // before it is used.
            if (!guard) return;
            peer->deliver(channel, message, std::move(reply));
        },
        Qt::QueuedConnection);
}

void MessengerEnd::deliver(const QString& channel, const QByteArray& message, BinaryReply reply) {
    // Replies travel back through the event loop too.
    QPointer<Messenger> guard(owner_);
    Messenger* owner = owner_;
    BinaryReply queuedReply;
    if (reply) {
        // A handler may keep this function and answer long after it returned, even when the
        // Messenger is gone.
        queuedReply = [guard, owner, reply](const QByteArray& answer) {
            if (!guard) return;
            QMetaObject::invokeMethod(
                owner, [guard, reply, answer]() {
                    if (guard) reply(answer);
                },
                Qt::QueuedConnection);
        };
    }
    auto it = handlers_.find(channel);
    if (it == handlers_.end() || !it.value()) {
        if (queuedReply) queuedReply(QByteArray());
        return;
    }
    BinaryHandler handler = it.value();  // a copy: the handler may replace itself
    // Handlers get a callable reply even when the sender wanted none, so they need not test it.
    handler(message, queuedReply ? queuedReply : BinaryReply([](const QByteArray&) {}));
}

void MessengerEnd::setHandler(const QString& channel, BinaryHandler handler) {
    if (handler)
        handlers_.insert(channel, std::move(handler));
    else
        handlers_.remove(channel);
}

MethodResult::~MethodResult() {
    // A call nobody answered still gets an answer, so that the caller's
    // reply handler is released.
    if (!answered_) notImplemented();
}

void MethodResult::answer(const MethodResponse& response) {
    if (answered_) return;
    // Set before the reply runs, so a reply that leads back here cannot answer twice.
    answered_ = true;
    if (reply_) reply_(StandardCodec::encodeResponse(response));
}

void MethodResult::success(const QVariant& value) { answer(MethodResponse::success(value)); }

void MethodResult::error(const QString& code, const QString& message, const QVariant& details) {
    answer(MethodResponse::failure({code, message, details}));
}

void MethodResult::notImplemented() { answer(MethodResponse::notImplemented()); }

MethodChannel::MethodChannel(MessengerEnd* end, QString name)
    : end_(end), owner_(end ? end->owner() : nullptr), name_(std::move(name)) {}

MethodChannel::~MethodChannel() {
    // A channel used only for sending leaves the handler under its name alone.
    if (ownsHandler_ && live()) end_->setHandler(name_, {});
}

void MethodChannel::invokeMethod(const QString& method, const QVariant& arguments,
                                 MethodReplyHandler onReply) {
    // With the messenger gone the call is dropped and onReply does not run.
    if (!live()) return;
    QByteArray message = StandardCodec::encodeMethodCall({method, arguments});
    if (!onReply) {
        end_->send(name_, message);
        return;
    }
    end_->send(name_, message, [onReply](const QByteArray& answer) {
        auto decoded = StandardCodec::decodeResponse(answer);
        if (decoded)
            onReply(*decoded);
        else
            onReply(MethodResponse::failure({"decode", "malformed reply", {}}));
    });
}

void MethodChannel::setMethodCallHandler(MethodCallHandler handler) {
    if (!live()) return;
    if (!handler) {
        end_->setHandler(name_, {});
        ownsHandler_ = false;
        return;
    }
    ownsHandler_ = true;
    end_->setHandler(name_, [handler](const QByteArray& message, BinaryReply reply) {
        // Made before decoding, so that a malformed call is answered too. The handler then owns it
        // and may keep it to answer later.
        auto result = std::make_unique<MethodResult>(std::move(reply));
        auto call = StandardCodec::decodeMethodCall(message);
        if (!call) {
            result->error("decode", "malformed method call");
            return;
        }
        handler(*call, std::move(result));
    });
}

}  // namespace zm::platform
