/*
 * Turns values, method calls and replies into bytes and back. The encoders append to one buffer
 * through the recursive write(), which puts a tag byte first and then the payload, with numbers in
 * little-endian order; the decoders run a Reader over the same layout. Doubles are padded by their
 * offset from the start of the whole message, so both sides must count from the same first byte.
 * Apart from the empty reply, a decoder gives a result only when no read failed and the bytes are
 * used up exactly.
 */
#include "platform/standard_codec.h"

#include <QtEndian>
#include <cstring>
#include <limits>

namespace zm::platform::StandardCodec {
namespace {

// These numbers are the encoded form itself: write() and Reader::value() must agree on them, and a
// tag not listed makes decoding fail.
enum Tag : quint8 {
    kNull = 0,
    kTrue = 1,
    kFalse = 2,
    kInt32 = 3,
    kInt64 = 4,
    kDouble = 6,
    kString = 7,
    kBytes = 8,
    kList = 12,
    kMap = 13,
};

// The top value has depth 0 and each list or map adds one, so this bounds the recursion of write()
// and Reader::value() alike.
constexpr int kMaxDepth = 256;

// A length up to 253 takes one byte; 254 and 255 are markers for a 16-bit or 32-bit length that
// follows. So 300 becomes 254, 44, 1, and 65536 becomes 255, 0, 0, 1, 0. Reader::size() undoes
// this.
void writeSize(QByteArray& out, quint32 size) {
    if (size < 254) {
        out.append(char(size));
    } else if (size <= 0xffff) {
        out.append(char(254));
        quint16 v = qToLittleEndian(quint16(size));
        out.append(reinterpret_cast<const char*>(&v), 2);
    } else {
        out.append(char(255));
        quint32 v = qToLittleEndian(size);
        out.append(reinterpret_cast<const char*>(&v), 4);
    }
}

void align(QByteArray& out, int to) {
    while (out.size() % to != 0) out.append('\0');
}

void write(QByteArray& out, const QVariant& v, int depth) {
    if (depth > kMaxDepth) {
        out.append(char(kNull));
        return;
    }
    switch (v.typeId()) {
        case QMetaType::Bool:
            out.append(char(v.toBool() ? kTrue : kFalse));
            return;
        case QMetaType::Int:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::Char:
        case QMetaType::UChar:
        case QMetaType::SChar: {
            out.append(char(kInt32));
            qint32 x = qToLittleEndian(qint32(v.toInt()));
            out.append(reinterpret_cast<const char*>(&x), 4);
            return;
        }
        case QMetaType::LongLong:
        case QMetaType::UInt:
        case QMetaType::ULongLong:
        case QMetaType::Long:
        case QMetaType::ULong: {
            qint64 n = v.toLongLong();
            // The width follows the number, not the type that held it: a 64-bit 5 is sent as
            // kInt32 and decodes as an int, while 3000000000 takes kInt64.
            if (n >= std::numeric_limits<qint32>::min() && n <= std::numeric_limits<qint32>::max()) {
                out.append(char(kInt32));
                qint32 x = qToLittleEndian(qint32(n));
                out.append(reinterpret_cast<const char*>(&x), 4);
            } else {
                out.append(char(kInt64));
                qint64 x = qToLittleEndian(n);
                out.append(reinterpret_cast<const char*>(&x), 8);
            }
            return;
        }
        case QMetaType::Double:
        case QMetaType::Float: {
            out.append(char(kDouble));
            // The padding goes after the tag. A lone double has its tag at offset 0, seven zeros,
            // then its bits at 8 to 15; behind a reply's leading byte the tag sits at 1 and six
            // zeros follow.
            align(out, 8);
            double d = v.toDouble();
            quint64 bits;
            std::memcpy(&bits, &d, 8);
            bits = qToLittleEndian(bits);
            out.append(reinterpret_cast<const char*>(&bits), 8);
            return;
        }
        case QMetaType::QString: {
            QByteArray utf8 = v.toString().toUtf8();
            out.append(char(kString));
            writeSize(out, quint32(utf8.size()));
            out.append(utf8);
            return;
        }
        case QMetaType::QByteArray: {
            QByteArray b = v.toByteArray();
            out.append(char(kBytes));
            writeSize(out, quint32(b.size()));
            out.append(b);
            return;
        }
        case QMetaType::QVariantList:
        // A string list is written as a plain list, so it comes back as a QVariantList of strings.
        case QMetaType::QStringList: {
            QVariantList list = v.toList();
            out.append(char(kList));
            writeSize(out, quint32(list.size()));
            for (const QVariant& item : list) write(out, item, depth + 1);
            return;
        }
        case QMetaType::QVariantMap: {
            QVariantMap map = v.toMap();
            out.append(char(kMap));
            writeSize(out, quint32(map.size()));
            for (auto it = map.cbegin(); it != map.cend(); ++it) {
                write(out, QVariant(it.key()), depth + 1);
                write(out, it.value(), depth + 1);
            }
            return;
        }
        default:
            out.append(char(kNull));
            return;
    }
}

// Walks the bytes front to back through a reference, so they must outlive it. Once a read fails,
// ok stays false, pos stops moving and later reads give zeros or nulls; callers may therefore read
// several values and check ok once at the end.
struct Reader {
    const QByteArray& in;
    qsizetype pos = 0;
    bool ok = true;

    bool need(qsizetype n) {
        if (!ok || n < 0 || pos + n > in.size()) ok = false;
        return ok;
    }
    quint8 byte() {
        if (!need(1)) return 0;
        return quint8(in[pos++]);
    }
    template <typename T>
    T raw() {
        T v{};
        if (!need(sizeof(T))) return v;
        std::memcpy(&v, in.constData() + pos, sizeof(T));
        pos += sizeof(T);
        return qFromLittleEndian(v);
    }
    quint32 size() {
        quint8 b = byte();
        if (b < 254) return b;
        if (b == 254) return raw<quint16>();
        return raw<quint32>();
    }
    QVariant value(int depth) {
        if (depth > kMaxDepth) {
            ok = false;
            return {};
        }
        switch (byte()) {
            case kNull:
                return {};
            case kTrue:
                return true;
            case kFalse:
                return false;
            case kInt32:
                return QVariant(qint32(raw<qint32>()));
            case kInt64:
                return QVariant(qlonglong(raw<qint64>()));
            // The padding is skipped up to the next multiple of 8 from the message's start.
            // Testing ok ends the loop when the input runs out, since pos then no longer moves.
            case kDouble: {
                while (ok && pos % 8 != 0) byte();
                quint64 bits = raw<quint64>();
                double d;
                std::memcpy(&d, &bits, 8);
                return d;
            }
            case kString: {
                quint32 n = size();
                if (!need(n)) return {};
                QString s = QString::fromUtf8(in.constData() + pos, n);
                pos += n;
                return s;
            }
            case kBytes: {
                quint32 n = size();
                if (!need(n)) return {};
                QByteArray b = in.mid(pos, n);
                pos += n;
                return b;
            }
            case kList: {
                quint32 n = size();
                QVariantList list;
                // The count comes from the input, so ok is tested on each round: a list claiming
                // 4000000000 items stops at the first one that cannot be read.
                for (quint32 i = 0; ok && i < n; ++i) list.append(value(depth + 1));
                return list;
            }
            case kMap: {
                quint32 n = size();
                QVariantMap map;
                for (quint32 i = 0; ok && i < n; ++i) {
                    QVariant k = value(depth + 1);
                    QVariant v = value(depth + 1);
                    // Keys are turned into text whatever their type, and a repeated key keeps its
                    // last value.
                    map.insert(k.toString(), v);
                }
                return map;
            }
            default:
                ok = false;
                return {};
        }
    }
};

}  // namespace

QByteArray encodeValue(const QVariant& value) {
    QByteArray out;
    write(out, value, 0);
    return out;
}

std::optional<QVariant> decodeValue(const QByteArray& bytes) {
    Reader r{bytes};
    QVariant v = r.value(0);
    if (!r.ok || r.pos != bytes.size()) return std::nullopt;
    return v;
}

QByteArray encodeMethodCall(const MethodCall& call) {
    QByteArray out;
    // Name and argument share one buffer, so a double in the argument is padded from the name's
    // first byte; decodeMethodCall() matches this by reading both with a single Reader.
    write(out, QVariant(call.method), 0);
    write(out, call.arguments, 0);
    return out;
}

std::optional<MethodCall> decodeMethodCall(const QByteArray& bytes) {
    Reader r{bytes};
    QVariant name = r.value(0);
    QVariant args = r.value(0);
    if (!r.ok || r.pos != bytes.size() || name.typeId() != QMetaType::QString) return std::nullopt;
    return MethodCall{name.toString(), args};
}

QByteArray encodeResponse(const MethodResponse& response) {
    QByteArray out;
    switch (response.kind) {
        case MethodResponse::Kind::NotImplemented:
            return out;
        case MethodResponse::Kind::Success:
            out.append('\0');
            write(out, response.value, 0);
            return out;
        case MethodResponse::Kind::Error:
            out.append('\1');
            write(out, QVariant(response.error.code), 0);
            // A null message is sent as null, not as an empty string, and toString() in
            // decodeResponse() turns it back into a null QString.
            write(out, response.error.message.isNull() ? QVariant() : QVariant(response.error.message), 0);
            write(out, response.error.details, 0);
            return out;
    }
    return out;
}

std::optional<MethodResponse> decodeResponse(const QByteArray& bytes) {
    // This is tested before any reading, because byte() gives 0 on empty input, which is also the
    // mark of success.
    if (bytes.isEmpty()) return MethodResponse::notImplemented();
    Reader r{bytes};
    quint8 kind = r.byte();
    if (kind == 0) {
        QVariant v = r.value(0);
        if (!r.ok || r.pos != bytes.size()) return std::nullopt;
        return MethodResponse::success(v);
    }
    if (kind == 1) {
        QVariant code = r.value(0);
        QVariant message = r.value(0);
        QVariant details = r.value(0);
        if (!r.ok || r.pos != bytes.size()) return std::nullopt;
        return MethodResponse::failure({code.toString(), message.toString(), details});
    }
    return std::nullopt;
}

}  // namespace zm::platform::StandardCodec
