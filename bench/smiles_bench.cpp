// Reading SMILES into a drawn structure at three sizes: a 20-atom drug-like
// molecule with a nitro group, a 60-atom mixed triglyceride with a fused
// aromatic acid, a 200-atom chain of fourteen substituted naphthalenes, and
// the cages adamantane and hexamine.
// The 2D relaxation, quadratic in the atom count, dominates the large case;
// the separate steps show where the time goes.
//
// BM_RdkitParseAnd2D times RDKit (python3-rdkit, through
// bench/smiles_rdkit_timing.py and /usr/bin/python3) on the same texts:
// MolFromSmiles with its sanitizing plus Compute2DCoords per call, timed in
// Python and reported here as manual time, so that both appear in one table.
// It is skipped with a message when RDKit is not installed.

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QProcess>
#include <QString>
#include <map>

#include "app/structure/smiles_graph.h"
#include "app/structure/smiles_reader.h"

namespace {

QString naphthaleneChain() {
    QString s = "CCCC";
    for (int i = 0; i < 14; ++i) s += (i ? "-" : "") + QString("c1ccc2cc(CC(=O)N)ccc2c1");
    return s;
}

// 10 and 11 stand for the cages adamantane and hexamine.
QString textOf(int atoms) {
    switch (atoms) {
        case 10:
            return "C1C2CC3CC1CC(C2)C3";
        case 11:
            return "C1N2CN3CN1CN(C2)C3";
        case 20:
            return "CC(C)Cc1ccc(cc1)C(C)C(=O)OCC[N+](=O)[O-]";
        case 60:
            return "CCCCCCCCCCCCCCCCCC(=O)OCC(OC(=O)CCCCCCC/C=C\\CCCCCCCC)COC(=O)"
                   "c1ccc2cc3ccccc3cc2c1";
        default:
            return naphthaleneChain();
    }
}

void setCounters(benchmark::State& state, const QString& text) {
    state.counters["atoms"] = static_cast<double>(zm::smiles::parse(text).atoms.size());
}

void BM_StructureFromSmiles(benchmark::State& state) {
    const QString text = textOf(static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(zm::structureFromSmiles(text));
    setCounters(state, text);
}
BENCHMARK(BM_StructureFromSmiles)
    ->Arg(20)
    ->Arg(60)
    ->Arg(200)
    ->Arg(10)
    ->Arg(11)
    ->Unit(benchmark::kMicrosecond);

void BM_ParseAndKekulize(benchmark::State& state) {
    const QString text = textOf(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        zm::smiles::ParsedSmiles p = zm::smiles::parse(text);
        zm::smiles::kekulize(p.atoms, p.bonds);
        benchmark::DoNotOptimize(p);
    }
    setCounters(state, text);
}
BENCHMARK(BM_ParseAndKekulize)->Arg(20)->Arg(60)->Arg(200)->Unit(benchmark::kMicrosecond);

void BM_Layout(benchmark::State& state) {
    const QString text = textOf(static_cast<int>(state.range(0)));
    zm::smiles::ParsedSmiles p = zm::smiles::parse(text);
    zm::smiles::kekulize(p.atoms, p.bonds);
    zm::smiles::collapseNitro(p.atoms, p.bonds);
    for (auto _ : state) benchmark::DoNotOptimize(zm::smiles::layout(p.atoms, p.bonds));
    setCounters(state, text);
}
BENCHMARK(BM_Layout)->Arg(20)->Arg(60)->Arg(200)->Unit(benchmark::kMicrosecond);

struct RdkitTiming {
    double seconds = 0;  // per call
    double repetitions = 0;
    double atoms = 0;
    QString error;
};

RdkitTiming rdkitTiming(const QString& text) {
    static std::map<QString, RdkitTiming> cache;
    const auto found = cache.find(text);
    if (found != cache.end()) return found->second;
    RdkitTiming out;
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral(ZM_SOURCE_DIR "/bench/smiles_rdkit_timing.py"), text});
    if (!python.waitForFinished(120000) || python.exitStatus() != QProcess::NormalExit ||
        python.exitCode() != 0) {
        out.error = QString::fromUtf8(python.readAllStandardError()).trimmed();
        if (out.error.isEmpty()) out.error = python.errorString();
    } else {
        const QStringList f =
            QString::fromUtf8(python.readAllStandardOutput()).simplified().split(' ');
        if (f.size() == 3) {
            out.seconds = f[0].toDouble();
            out.repetitions = f[1].toDouble();
            out.atoms = f[2].toDouble();
        } else {
            out.error = QStringLiteral("unexpected output from the RDKit timing script");
        }
    }
    cache[text] = out;
    return out;
}

void BM_RdkitParseAnd2D(benchmark::State& state) {
    const QString text = textOf(static_cast<int>(state.range(0)));
    const RdkitTiming t = rdkitTiming(text);
    if (!t.error.isEmpty()) {
        state.SkipWithError(("RDKit not available: " + t.error.left(200)).toStdString().c_str());
        return;
    }
    for (auto _ : state) state.SetIterationTime(t.seconds);
    state.counters["atoms"] = t.atoms;
    state.counters["rdkit_reps"] = t.repetitions;
}
BENCHMARK(BM_RdkitParseAnd2D)
    ->Arg(20)
    ->Arg(60)
    ->Arg(200)
    ->Arg(10)
    ->Arg(11)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMicrosecond);

// A refusal after a full search: forty linked benzene rings ending in a
// five-ring that can never be paired.
void BM_KekuleRefusal(benchmark::State& state) {
    QString text;
    for (int i = 0; i < 40; ++i) text += "c1ccccc1-";
    text += "c1cccc1";
    for (auto _ : state) {
        try {
            zm::structureFromSmiles(text);
        } catch (const zm::SmilesException&) {
        }
    }
}
BENCHMARK(BM_KekuleRefusal)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);  // for QProcess
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
