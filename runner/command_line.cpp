/*
 * Collects the arguments after the program's path, on Windows from the system's wide-character
 * command line and elsewhere by decoding argv as UTF-8.
 */
#include "runner/command_line.h"

#include <QStringDecoder>
#include <cstring>

#ifdef Q_OS_WIN
#include <shellapi.h>
#include <windows.h>
#endif

namespace zm::runner {

namespace {
constexpr qsizetype kMaxArgumentLength = 32767;
}

QStringList commandLineArguments(int argc, char** argv) {
    QStringList out;
#ifdef Q_OS_WIN
    Q_UNUSED(argc);
    Q_UNUSED(argv);
    int count = 0;
    LPWSTR* parts = CommandLineToArgvW(GetCommandLineW(), &count);
    if (!parts) return out;
    for (int i = 1; i < count; ++i) {
        QString arg = QString::fromWCharArray(parts[i]).left(kMaxArgumentLength);
        out << arg;
    }
    LocalFree(parts);
#else
    for (int i = 1; i < argc; ++i) {
        const char* raw = argv[i] ? argv[i] : "";
        QByteArray bytes(raw, qsizetype(std::strlen(raw)));
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        QString text = decoder(bytes);
        // Clearing the text instead of skipping the argument keeps the later ones in position:
        // when the second of three is malformed, the third still arrives third.
        if (decoder.hasError()) text.clear();
        out << text.left(kMaxArgumentLength);
    }
#endif
    return out;
}

}  // namespace zm::runner
