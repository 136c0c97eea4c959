#pragma once
// The standard message encoding between the program and the application
// library: values (null, bool, int, double, string, bytes, list, map), method
// calls (a name and one argument) and their replies (success with a value,
// an error with code, message and details, or not implemented).

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <optional>

namespace zm::platform {

struct MethodCall {
    QString method;
    QVariant arguments;  // an invalid QVariant stands for null
};

struct MethodError {
    QString code;
    QString message;
    QVariant details;
};

// What came back for a method call.
struct MethodResponse {
    enum class Kind { Success, Error, NotImplemented };
    Kind kind = Kind::NotImplemented;
    QVariant value;      // for Success
    MethodError error;   // for Error

    static MethodResponse success(QVariant v = {}) { return {Kind::Success, std::move(v), {}}; }
    static MethodResponse failure(MethodError e) { return {Kind::Error, {}, std::move(e)}; }
    static MethodResponse notImplemented() { return {}; }
    bool isSuccess() const { return kind == Kind::Success; }
};

namespace StandardCodec {
// Values: null, bool, integers (32 or 64 bit), double, QString, QByteArray,
// QVariantList and QVariantMap (string keys). Other types encode as null.
QByteArray encodeValue(const QVariant& value);
// Gives nothing for bytes that are not one whole encoded value.
std::optional<QVariant> decodeValue(const QByteArray& bytes);

QByteArray encodeMethodCall(const MethodCall& call);
std::optional<MethodCall> decodeMethodCall(const QByteArray& bytes);

// An empty envelope means "not implemented".
QByteArray encodeResponse(const MethodResponse& response);
std::optional<MethodResponse> decodeResponse(const QByteArray& bytes);
}  // namespace StandardCodec

}  // namespace zm::platform
