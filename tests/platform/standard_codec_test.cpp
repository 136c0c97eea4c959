/*
 * Values and method responses are encoded to bytes and decoded again, and the result is compared
 * with the input. Decoding answers an optional, so malformed input shows up as an empty result.
 * Each test therefore asserts that there is a result before it looks inside.
 */
#include <gtest/gtest.h>

#include "platform/standard_codec.h"

using namespace zm::platform;

TEST(StandardCodec, ValuesRoundTrip) {
    const QVariantMap map{{"a", 1}, {"b", QVariantList{true, QString("x"), 2.5, QVariant()}}};
    // The shifted number needs more than 32 bits, and the byte array is given its length because
    // it begins with a zero byte.
    const QVariant cases[] = {QVariant(),       QVariant(true),         QVariant(false),
                              QVariant(42),     QVariant(qlonglong(1) << 40),
                              QVariant(-0.125), QVariant(QString("Oʻzbek ₂")),
                              QVariant(QByteArray("\x00\x01", 2)), QVariant(map)};
    for (const QVariant& v : cases) {
        auto decoded = StandardCodec::decodeValue(StandardCodec::encodeValue(v));
        ASSERT_TRUE(decoded.has_value());
        EXPECT_EQ(*decoded, v) << v.typeName();
    }
}

TEST(StandardCodec, LongStringsUseWideSizes) {
    // Neighbouring lengths on both sides of a limit: 253 and 254 near the top of one byte, 65535
    // and 65536 around the largest 16-bit count.
    for (int n : {253, 254, 65535, 65536}) {
        QString s(n, QChar('z'));
        auto decoded = StandardCodec::decodeValue(StandardCodec::encodeValue(s));
        ASSERT_TRUE(decoded);
        EXPECT_EQ(decoded->toString().size(), n);
    }
}

TEST(StandardCodec, MalformedBytesDecodeToNothing) {
    EXPECT_FALSE(StandardCodec::decodeValue(QByteArray("\x07\x05" "ab", 4)));  // short string
    EXPECT_FALSE(StandardCodec::decodeValue(QByteArray("\x63", 1)));           // unknown tag
    EXPECT_FALSE(StandardCodec::decodeValue(QByteArray("\x01\x01", 2)));       // trailing bytes
    // The bytes are a valid value, but a bare number is not a method call.
    EXPECT_FALSE(StandardCodec::decodeMethodCall(StandardCodec::encodeValue(5)));
}

TEST(StandardCodec, ResponsesKeepTheirKind) {
    auto ok = StandardCodec::decodeResponse(StandardCodec::encodeResponse(MethodResponse::success(7)));
    ASSERT_TRUE(ok);
    EXPECT_TRUE(ok->isSuccess());
    EXPECT_EQ(ok->value.toInt(), 7);
    auto err = StandardCodec::decodeResponse(
        StandardCodec::encodeResponse(MethodResponse::failure({"E1", "bad", {}})));
    ASSERT_TRUE(err);
    EXPECT_EQ(err->kind, MethodResponse::Kind::Error);
    EXPECT_EQ(err->error.code, "E1");
    auto none = StandardCodec::decodeResponse(StandardCodec::encodeResponse(MethodResponse::notImplemented()));
    ASSERT_TRUE(none);
    EXPECT_EQ(none->kind, MethodResponse::Kind::NotImplemented);
}
