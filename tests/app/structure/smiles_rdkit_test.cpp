// The SMILES reader against an independent toolkit: for every text of the
// corpus, RDKit's gross formula and the number of double bonds of its Kekulé
// form must match ours, and what RDKit cannot kekulize we refuse as well.

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>

#include "app/structure/smiles_graph.h"
#include "app/structure/smiles_reader.h"
#include "tests/app/reaction/value_printers.h"
#include "tests/support/test_support.h"

using namespace zm;

namespace {

// RDKit is installed for the system interpreter only.
const char* const kSystemPython = "/usr/bin/python3";

// The count is taken from the parsed graph after kekulize has changed it in place. Read before
// that step, the orders would not be those of a Kekulé form. For c1ccccc1 the answer is 3.
int ourDoubleBonds(const QString& text) {
    smiles::ParsedSmiles p = smiles::parse(text);
    smiles::kekulize(p.atoms, p.bonds);
    int doubles = 0;
    for (const smiles::PBond& b : p.bonds) doubles += b.order == 2;
    return doubles;
}

}  // namespace

TEST(SmilesAgainstRdkit, FormulasKekuleFormsAndRefusalsAgree) {
    const QString corpus = test::testData("smiles/corpus.txt");
    ASSERT_TRUE(QFile::exists(corpus));
    QProcess python;
    python.start(kSystemPython,
                 {QStringLiteral(ZM_SOURCE_DIR "/tests/tools/smiles_rdkit_check.py"), corpus});
    // The limit is two minutes. The wait also fails when the interpreter could not be started at
    // all.
    ASSERT_TRUE(python.waitForFinished(120000)) << "RDKit check did not finish";
    ASSERT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();

    const QStringList lines =
        QString::fromUtf8(python.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    int compared = 0;
    int refused = 0;
    for (const QString& line : lines) {
        // Fields are split by tabs: the text, a verdict and, after OK, the formula and the number
        // of double bonds.
        const QStringList f = line.split('\t');
        // A fatal check, because f[1] is read below and a shorter line would run past the list.
        ASSERT_GE(f.size(), 2) << line.toStdString();
        const QString& text = f[0];
        const std::string where = text.toStdString();
        if (f[1] == "OK") {
            ASSERT_EQ(f.size(), 4) << where;
            try {
                const Structure s = structureFromSmiles(text);
                // Our formula carries subscript digits, so it is brought to plain ones first.
                EXPECT_EQ(normalizeFormula(s.formula()), f[2]) << where;
                EXPECT_EQ(ourDoubleBonds(text), f[3].toInt()) << where;
            } catch (const SmilesException& e) {
                // Recorded without stopping, so one refused text does not hide the results of the
                // lines after it.
                ADD_FAILURE() << where << " refused: " << e.message().toStdString();
            }
            ++compared;
        } else if (f[1] == "KEKULE") {
            try {
                structureFromSmiles(text);
                ADD_FAILURE() << where << " read, but has no Kekulé form";
            } catch (const SmilesException& e) {
                // The message is compared too, so that a refusal for some other reason does not
                // pass as agreement.
                EXPECT_EQ(e.message(),
                          QString("Aromatik halqani Kekulé shakliga keltirib bo'lmadi"))
                    << where;
            }
            ++refused;
        } else {
            ADD_FAILURE() << "corpus text outside the dialect: " << line.toStdString();
        }
    }
    // Without these floors an empty output would pass, since the loop would then compare nothing.
    EXPECT_GE(compared, 300);
    EXPECT_GE(refused, 5);
}
