// The digest of a downloaded archive: fileSha256 streams a 256 MiB file from
// disk (page cache warm, as right after the download) and is timed beside
// hashing the same bytes held in memory, the least any check must do.

#include <benchmark/benchmark.h>

#include <QCryptographicHash>
#include <QFile>
#include <QTemporaryDir>

#include "app/update/update_download.h"
#include "bench/scratch_data_main.h"

namespace {

constexpr qint64 kBytes = qint64(256) << 20;

struct Archive {
    QTemporaryDir dir;
    QString path;
    QByteArray bytes;
    Archive() {
        bytes.resize(kBytes);
        quint32 x = 2463534242u;
        for (qint64 i = 0; i < kBytes; ++i) {
            x ^= x << 13;
            x ^= x >> 17;
            x ^= x << 5;
            bytes[i] = char(x);
        }
        path = dir.filePath("Zelmoran_148.zip");
        QFile f(path);
        if (f.open(QIODevice::WriteOnly)) f.write(bytes);
    }
};

Archive& archive() {
    static Archive a;
    return a;
}

void BM_FileSha256(benchmark::State& state) {
    const QString path = archive().path;
    for (auto _ : state) benchmark::DoNotOptimize(zm::fileSha256(path));
    state.SetBytesProcessed(state.iterations() * kBytes);
}

void BM_InMemorySha256(benchmark::State& state) {
    const QByteArray& bytes = archive().bytes;
    for (auto _ : state)
        benchmark::DoNotOptimize(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256));
    state.SetBytesProcessed(state.iterations() * kBytes);
}

BENCHMARK(BM_InMemorySha256)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_FileSha256)->Unit(benchmark::kMillisecond)->MinTime(2);

}  // namespace

int main(int argc, char** argv) {
    return zm::bench::runWithScratchData(argc, argv);
}
