// Loading the groups of a whole school (40 classes of 35 pupils) beside a
// plain parse of the same bytes, the least any reader of the file must do.
// Run in a Release build; compare BM_GuruhLoad with BM_PlainParse.
//
// The data folder is a temporary folder of the run, so the teacher's own
// files are never touched.

#include <benchmark/benchmark.h>

#include <QFile>

#include "app/stores/guruh_store.h"
#include "bench/scratch_data_main.h"

namespace {

using Json = nlohmann::ordered_json;

void writeSchool() {
    QList<zm::Guruh> groups;
    for (int g = 0; g < 40; ++g) {
        zm::Guruh group(QStringLiteral("g%1").arg(1735700000000000LL + g),
                        QStringLiteral("%1-%2 sinf").arg(5 + g % 7).arg(QChar('A' + g % 4)));
        for (int s = 0; s < 35; ++s) {
            zm::Student pupil;
            pupil.id = QStringLiteral("s%1").arg(1735700000000000LL + g * 100 + s);
            pupil.firstName = QStringLiteral("Ism%1").arg(s);
            pupil.lastName = QStringLiteral("Familiyev%1").arg(g);
            group.students.append(pupil);
        }
        groups.append(group);
    }
    zm::GuruhStore::save(groups);
}

QByteArray fileBytes() {
    QFile f(zm::GuruhStore::_file());
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

void BM_GuruhLoad(benchmark::State& state) {
    writeSchool();
    for (auto _ : state) {
        QList<zm::Guruh> groups = zm::GuruhStore::load();
        benchmark::DoNotOptimize(groups.data());
    }
}
BENCHMARK(BM_GuruhLoad)->Unit(benchmark::kMicrosecond);

// The file read and parsed, no model built.
void BM_PlainParse(benchmark::State& state) {
    writeSchool();
    for (auto _ : state) {
        const QByteArray bytes = fileBytes();
        const Json top = Json::parse(bytes.constBegin(), bytes.constEnd());
        benchmark::DoNotOptimize(top.size());
    }
}
BENCHMARK(BM_PlainParse)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    return zm::bench::runWithScratchData(argc, argv);
}
