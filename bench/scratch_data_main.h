#pragma once
// The main of a benchmark that writes the application's files: the data
// folder is a temporary folder of the run (APPDATA is set before anything
// reads it), so a teacher's own files are never touched.

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

namespace zm::bench {

// The benchmarks asked for on the command line.
inline int runBenchmarks(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

inline int runWithScratchData(int argc, char** argv) {
    QTemporaryDir scratch;
    qputenv("APPDATA", scratch.path().toLocal8Bit());
    return runBenchmarks(argc, argv);
}

}  // namespace zm::bench
