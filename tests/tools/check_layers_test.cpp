// The layer check over a small project of its own: includes from app/ into
// the market's folder and back are held to docs/layers.txt like any other.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

namespace zm {
namespace {

// The exit code and standard output of one run of the script; -1 is only the value before a run.
struct LayerRun {
    int code = -1;
    QString output;
};

// Builds a throwaway project from a map of relative path to file content, runs the real check
// script on it and returns the result. The folder is deleted when the function returns, so the
// output is all that remains.
LayerRun checkLayers(const QMap<QString, QByteArray>& files) {
    QTemporaryDir project;
    const QDir root(project.path());
    root.mkpath("docs");
    // The project's real layer list is used, so moving a folder to another layer there can change
    // what the cases below should expect.
    QFile::copy(QStringLiteral(ZM_SOURCE_DIR "/docs/layers.txt"), root.filePath("docs/layers.txt"));
    for (auto it = files.begin(); it != files.end(); ++it) {
        root.mkpath(QFileInfo(root.filePath(it.key())).path());
        QFile file(root.filePath(it.key()));
        // The file is closed at the end of each round, so its content is on disk before the script
        // starts.
        if (file.open(QIODevice::WriteOnly)) file.write(it.value());
    }
    QProcess python;
    python.start(QStringLiteral("python3"),
                 {QStringLiteral(ZM_SOURCE_DIR "/scripts/check_layers.py"), project.path()});
    python.waitForFinished(30000);
    return {python.exitCode(), QString::fromUtf8(python.readAllStandardOutput())};
}

// Each case gives a set of files, the expected exit code and a text the output must contain. The
// number after a path in that text is the line of the include: the third case begins with an empty
// line, so its include is reported at 2.
TEST(CheckLayers, TheMarketsFolderIsHeldToItsLayer) {
    const struct {
        const char* name;
        QMap<QString, QByteArray> files;
        int code;
        const char* says;
    } cases[] = {
        {"downwards",
         {{"market/src/a.h", "#include \"app/shell/navigator.h\"\n#include \"market/src/b.h\"\n"},
          {"app/frame/c.cpp", "#include \"market/src/a.h\"\n"}},
         0,
         "every include downwards"},
        {"a lower folder into the market",
         {{"app/utils/b.h", "#include \"market/src/a.h\"\n"}},
         1,
         "app/utils/b.h:1: includes market/src/a.h, but market/src is in a higher layer than "
         "app/utils"},
        {"the market into the frame",
         {{"market/src/a.cpp", "\n#include \"app/frame/zelmoran_app.h\"\n"}},
         1,
         "market/src/a.cpp:2: includes app/frame/zelmoran_app.h, but app/frame is in a higher "
         "layer than market/src"},
        {"a market folder in no layer",
         {{"market/other/d.h", ""}},
         1,
         "market/other is in no layer of docs/layers.txt"},
    };
    // Expectations rather than assertions, so one failing case does not stop the others; the case
    // name and the output are printed with it.
    for (const auto& c : cases) {
        const LayerRun run = checkLayers(c.files);
        EXPECT_EQ(run.code, c.code) << c.name << "\n" << run.output.toStdString();
        EXPECT_TRUE(run.output.contains(QString::fromUtf8(c.says))) << c.name << "\n"
                                                                    << run.output.toStdString();
    }
}

}  // namespace
}  // namespace zm
