#pragma once
// The main of a benchmark that lays out text: an offscreen Qt application with
// the shipped fonts, then the benchmarks asked for on the command line.

#include <benchmark/benchmark.h>

#include <QGuiApplication>

#include "app/theme/app_fonts.h"

inline int runQtBenchmarks(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    zm::registerAppFonts();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
