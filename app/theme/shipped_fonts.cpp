#include "app/theme/shipped_fonts.h"

#include <QFont>
#include <QFontDatabase>
#include <QResource>
#include <QStringList>
#include <cstddef>

namespace zm {

namespace {
// What the screens are drawn in.
const char* const kScreenFontFiles[] = {
    ":/fonts/Poppins-Medium.ttf",
    ":/fonts/Poppins-SemiBold.ttf",
    ":/fonts/Poppins-Bold.ttf",
    ":/fonts/Poppins-ExtraBold.ttf",
    ":/fonts/DejaVuSans.ttf",
    ":/fonts/DejaVuSans-Bold.ttf",
    ":/icons/MaterialIcons-Regular.ttf",
};
// What printed pages and reaction pictures are set in.
const char* const kPrintFontFiles[] = {
    ":/fonts/LiberationSans-Regular.ttf",
    ":/fonts/LiberationSans-Bold.ttf",
    ":/fonts/LiberationSerif-Regular.ttf",
    ":/fonts/LiberationSerif-Bold.ttf",
    ":/fonts/TeXGyreSchola-Regular.otf",
    ":/fonts/TeXGyreSchola-Bold.otf",
    ":/fonts/Carlito-Regular.ttf",
    ":/fonts/Carlito-Bold.ttf",
};

// Answers whether every file loaded.
template <std::size_t N>
bool registerFiles(const char* const (&files)[N]) {
    bool all = true;
    // Straight from the resource where it is stored uncompressed: the font
    // database reads the mapped bytes instead of a copy of each file.
    for (const char* file : files) {
        const QResource resource(QString::fromLatin1(file));
        const int id = resource.isValid()
                           ? QFontDatabase::addApplicationFontFromData(resource.uncompressedData())
                           : QFontDatabase::addApplicationFont(QString::fromLatin1(file));
        all = id >= 0 && all;
    }
    return all;
}

}  // namespace

bool registerScreenFonts() {
    static const bool loaded = [] {
        const bool all = registerFiles(kScreenFontFiles);
        if (!QFontDatabase::families().contains(QStringLiteral("Segoe UI")))
            QFont::insertSubstitution(QStringLiteral("Segoe UI"), QStringLiteral("DejaVu Sans"));
        return all;
    }();
    return loaded;
}

bool registerAppFonts() {
    static const bool loaded = [] {
        const bool screen = registerScreenFonts();
        const bool print = registerFiles(kPrintFontFiles);
        const QStringList families = QFontDatabase::families();
        // Printed pages name the office families; the metric-compatible
        // shipped faces stand in where the system has none.
        if (!families.contains(QStringLiteral("Arial")))
            QFont::insertSubstitution(QStringLiteral("Arial"), QStringLiteral("Liberation Sans"));
        if (!families.contains(QStringLiteral("Times New Roman")))
            QFont::insertSubstitution(QStringLiteral("Times New Roman"),
                                      QStringLiteral("Liberation Serif"));
        if (!families.contains(QStringLiteral("Century Schoolbook")))
            QFont::insertSubstitution(QStringLiteral("Century Schoolbook"),
                                      QStringLiteral("TeX Gyre Schola"));
        if (!families.contains(QStringLiteral("Calibri")))
            QFont::insertSubstitution(QStringLiteral("Calibri"), QStringLiteral("Carlito"));
        return screen && print;
    }();
    return loaded;
}

}  // namespace zm
