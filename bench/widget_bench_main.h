#pragma once
// The main of a benchmark that drives screens: an offscreen widget
// application with the shipped fonts and without motion, whose data folder is
// a temporary folder of the run (APPDATA is set before anything reads it), so
// a teacher's own files are never touched.

#include <QApplication>
#include <QTemporaryDir>

#include "app/theme/app_fonts.h"
#include "bench/scratch_data_main.h"

namespace zm::bench {

inline int runWidgetBenchmarks(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("ZM_REDUCED_MOTION", "1");
    QTemporaryDir scratch;
    qputenv("APPDATA", scratch.path().toLocal8Bit());
    QApplication app(argc, argv);
    registerAppFonts();
    return runBenchmarks(argc, argv);
}

}  // namespace zm::bench
