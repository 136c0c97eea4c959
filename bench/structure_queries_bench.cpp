// Graph queries on a large fused drawing: a linear chain of 37 fused
// six-rings (150 atoms, 185 bonds) in its Kekulé form.

#include <benchmark/benchmark.h>

#include <cmath>

#include "app/structure/structure.h"
#include "app/structure/structure_builder.h"

namespace {

zm::Structure fusedRings() {
    zm::StructureBuilder b;
    for (int i = 0; i < 37; ++i) b.ring(6, i * std::sqrt(3.0));
    // Alternate double bonds along the top and bottom edges so that the
    // aromaticity and valence rules have work to do.
    for (int i = 0; i + 1 < static_cast<int>(b.bonds().size()); i += 2)
        b.bond(b.bonds()[i].startAtom, b.bonds()[i].endAtom, 2);
    return b.build();
}

const zm::Structure& fixture() {
    static const zm::Structure s = fusedRings();
    return s;
}

void BM_Rings(benchmark::State& state) {
    const auto& s = fixture();
    for (auto _ : state) benchmark::DoNotOptimize(s.rings());
    state.counters["atoms"] = static_cast<double>(s.atoms().size());
}
BENCHMARK(BM_Rings)->Unit(benchmark::kMillisecond);

void BM_FreeAngleAllAtoms(benchmark::State& state) {
    const auto& s = fixture();
    for (auto _ : state)
        for (const auto& a : s.atoms()) benchmark::DoNotOptimize(s.freeAngle(a.id));
}
BENCHMARK(BM_FreeAngleAllAtoms)->Unit(benchmark::kMicrosecond);

void BM_Composition(benchmark::State& state) {
    const auto& s = fixture();
    for (auto _ : state) benchmark::DoNotOptimize(s.composition());
}
BENCHMARK(BM_Composition)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
