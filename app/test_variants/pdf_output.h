#pragma once
// The variants as one PDF: the dialog asking for pupils and variants, the
// run that renders every variant's pages once (in parallel, off the UI
// thread), assembles a copy per pupil with its Titul number, adds the answer
// sheet or the matching sheets, saves the file, records the test for
// checking and opens the file.

#include <QDateTime>
#include <QList>
#include <QMetaType>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <optional>

#include "app/stores/test_model.h"
#include "app/test_variants/test_page_layout.h"
#include "app/test_variants/variant_plan.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace zm {

class AppDialog;

// What the dialog closes with.
struct PdfRequest {
    int pupils = 30;
    int variants = 4;
    int sheetsPerPage = 1;
    bool same = false;
};

class PdfDialog : public QWidget {
    Q_OBJECT
public:
    PdfDialog(AppDialog* dialog, bool asTest, bool asMatch, QWidget* parent = nullptr);
    void _submit();
    QString error() const { return error_; }

private:
    QLineEdit* _f(const QString& label, const QString& key, const QString& text);
    void refresh();

    AppDialog* dialog_;
    bool asTest_, asMatch_;
    QLineEdit* pupils_ = nullptr;
    QLabel* pupilsLabel_ = nullptr;
    QLineEdit* variants_ = nullptr;
    QLabel* error_label_ = nullptr;
    QLabel* sameNote_ = nullptr;
    QList<QPushButton*> sheetChips_;
    QPushButton* diff_ = nullptr;
    QPushButton* sameChip_ = nullptr;
    QString error_;
    int sheets_ = 1;
    bool same_ = false;
};

// Every Titul number of every stored test; keys that are no number are
// skipped (they cannot collide with four-digit numbers).
QSet<int> usedTitles();

// The matching sheet of variant v: substance rows, letter columns and, per
// column, the row of its substance.
struct MatchData {
    QStringList substances;
    QStringList letters;
    QList<int> key;
};
MatchData _matchData(const VariantPlan& plan, int v);

// One run's outcome, before saving.
struct PdfBuild {
    QByteArray bytes;
    std::optional<StoredTest> test;  // test and matching modes
    int pages = 0;
    QList<int> titles;
};

// The page pictures of variant v (from 1), in page order. Called on the
// pool's threads, several variants at once.
using VariantPictures = std::function<QList<QByteArray>(int v)>;

// The whole run before saving: every variant's pictures and the answer or
// matching sheets are drawn and encoded on the thread pool, each picture goes
// into the document as soon as it is done (nothing holds all of them), the
// copies are assembled with their Titul numbers and, in test and matching
// modes, the record is prepared. `progress` is called on the calling thread.
// Throws std::runtime_error with the message text.
PdfBuild _buildPdf(const VariantPlan& plan, const PdfRequest& request, const QDateTime& now,
                   const QSet<int>& used, const VariantPictures& variantPictures,
                   const std::function<void(const QString&)>& progress = {});

// _buildPdf over pictures drawn beforehand (`pages`, index v - 1).
PdfBuild _assemblePdf(const VariantPlan& plan, const QList<QList<QByteArray>>& pages,
                      const PdfRequest& request, const QDateTime& now, const QSet<int>& used,
                      const std::function<void(const QString&)>& progress = {});

// _buildPdf drawing the variants' pages of the editor's settings.
PdfBuild _renderPdf(const VariantPlan& plan, const PageSettings& settings,
                    const PdfRequest& request, const QDateTime& now, const QSet<int>& used,
                    const std::function<void(const QString&)>& progress = {});

// The workers share the test plan: its lazy option caches are filled for
// every variant before they start, so that they only read it.
void _fillPlanCaches(const VariantPlan& plan, int variants);

// The page pictures of variant v, drawn on a plan copy of its own.
QList<QByteArray> _renderVariant(const VariantPlan& plan, const PageSettings& settings, int v);

// The page pictures of variants 1..V, rendered on a thread pool; the
// callback gets each finished variant's number. Blocks until done.
QList<QList<QByteArray>> _renderVariants(const VariantPlan& plan, const PageSettings& settings,
                                         int variants, const std::function<void(int)>& done = {});

// "3-variant tayyorlanmoqda (3/4)": the progress once variant v of V is drawn.
QString variantProgressText(int v, int variants);

// "Test 05.03 09:07".
QString testName(const QDateTime& at);

}  // namespace zm

Q_DECLARE_METATYPE(zm::PdfRequest)
