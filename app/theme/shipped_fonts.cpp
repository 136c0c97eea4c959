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
        // Every stand-in goes in here, the printed pages' too: the table of
        // stand-ins has no lock of its own, and every thread reads it when it
        // first sets text in a face, which nothing does before this returns.
        // The printed faces' own names are not among the families asked for,
        // so the answer is the same before they are registered.
        const QStringList families = QFontDatabase::families();
        const auto standIn = [&families](const char* family, const char* shipped) {
            if (!families.contains(QLatin1String(family)))
                QFont::insertSubstitution(QLatin1String(family), QLatin1String(shipped));
        };
        standIn("Segoe UI", "DejaVu Sans");
        // Printed pages name the office families; the metric-compatible
        // shipped faces stand in where the system has none.
        standIn("Arial", "Liberation Sans");
        standIn("Times New Roman", "Liberation Serif");
        standIn("Century Schoolbook", "TeX Gyre Schola");
        standIn("Calibri", "Carlito");
        return all;
    }();
    return loaded;
}

bool registerAppFonts() {
    static const bool loaded = [] {
        const bool screen = registerScreenFonts();
        // The font database takes its own lock: any thread may register.
        const bool print = registerFiles(kPrintFontFiles);
        return screen && print;
    }();
    return loaded;
}

}  // namespace zm
