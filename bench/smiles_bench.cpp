// Reading SMILES into a drawn structure at four sizes: a 20-atom drug-like
// molecule with a nitro group, a 60-atom mixed triglyceride with a fused
// aromatic acid, chains of 14 and 28 substituted naphthalenes (200 and 400
// atoms), and the cages adamantane and hexamine. The separate steps show
// where the time goes.
//
// BM_SmilesAgainstRdkit times RDKit (python3-rdkit, through
// bench/smiles_rdkit_timing.py and /usr/bin/python3) on the same texts right
// after the project's own reading, in every repetition: MolFromSmiles with
// its sanitizing plus Compute2DCoords per call, timed in Python. It is
// skipped with a message when RDKit is not installed.

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QProcess>
#include <QString>
#include <chrono>

#include "app/structure/smiles_graph.h"
#include "app/structure/smiles_reader.h"

namespace {

// A butyl (or octyl) chain and 14 (or 28) linked substituted naphthalenes:
// 200 (or 400) atoms.
QString naphthaleneChain(int units) {
    QString s = units > 14 ? "CCCCCCCC" : "CCCC";
    for (int i = 0; i < units; ++i) s += (i ? "-" : "") + QString("c1ccc2cc(CC(=O)N)ccc2c1");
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
        case 400:
            return naphthaleneChain(28);
        default:
            return naphthaleneChain(14);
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
    ->Arg(400)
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
BENCHMARK(BM_Layout)->Arg(20)->Arg(60)->Arg(200)->Arg(400)->Unit(benchmark::kMicrosecond);

// RDKit's side: one Python process for the whole run, which times each text
// it is sent at that moment.
class RdkitServer {
public:
    struct Timing {
        double seconds = 0;  // per call
        double repetitions = 0;
        double atoms = 0;
        QString error;
    };

    Timing time(const QString& text) {
        Timing out;
        if (python_.state() == QProcess::NotRunning && error_.isEmpty()) start();
        if (!error_.isEmpty()) {
            out.error = error_;
            return out;
        }
        python_.write(text.toUtf8() + '\n');
        python_.waitForBytesWritten(10000);
        while (!python_.canReadLine()) {
            if (!python_.waitForReadyRead(120000)) {
                out.error = QStringLiteral("no answer from the RDKit timing script: ") +
                            QString::fromUtf8(python_.readAllStandardError()).trimmed();
                return out;
            }
        }
        const QStringList f = QString::fromUtf8(python_.readLine()).simplified().split(' ');
        if (f.size() == 3) {
            out.seconds = f[0].toDouble();
            out.repetitions = f[1].toDouble();
            out.atoms = f[2].toDouble();
        } else {
            out.error = f.join(' ');
        }
        return out;
    }

private:
    void start() {
        python_.start(QStringLiteral("/usr/bin/python3"),
                      {QStringLiteral(ZM_SOURCE_DIR "/bench/smiles_rdkit_timing.py")});
        if (!python_.waitForStarted(10000)) error_ = python_.errorString();
    }

    QProcess python_;
    QString error_;
};

RdkitServer& rdkit() {
    static RdkitServer server;
    return server;
}

// The project's reading and RDKit's parse plus 2D coordinates of one text,
// timed one right after the other, so that each repetition holds both sides
// under the same load. The row's time is the project's; `rdkit_us` is
// RDKit's and `ratio` the project's time over RDKit's.
void BM_SmilesAgainstRdkit(benchmark::State& state) {
    const QString text = textOf(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        int calls = 0;
        const auto start = std::chrono::steady_clock::now();
        std::chrono::duration<double> elapsed{};
        while (calls < 3 || elapsed.count() < 0.1) {
            benchmark::DoNotOptimize(zm::structureFromSmiles(text));
            ++calls;
            elapsed = std::chrono::steady_clock::now() - start;
        }
        const double ours = elapsed.count() / calls;
        const RdkitServer::Timing t = rdkit().time(text);
        if (!t.error.isEmpty()) {
            state.SkipWithError(
                ("RDKit not available: " + t.error.left(200)).toStdString().c_str());
            return;
        }
        state.SetIterationTime(ours);
        state.counters["rdkit_us"] = t.seconds * 1e6;
        state.counters["ratio"] = ours / t.seconds;
        state.counters["atoms"] = t.atoms;
    }
}
BENCHMARK(BM_SmilesAgainstRdkit)
    ->Arg(20)
    ->Arg(60)
    ->Arg(200)
    ->Arg(400)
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
