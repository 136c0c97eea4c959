#pragma once
// The question asked before generated chains are printed: a test (with
// answer sheets, kept for checking) or a plain PDF, and for a test where
// wrong options come from and how many unknowns a question asks, or a
// matching test. The first stage asks "Xa" or "Yo'q"; "Xa" opens the choices
// in the same dialog.

#include <QCoroTask>
#include <optional>

#include "app/test_variants/test_mode.h"
#include "app/ui/app_dialog.h"

class QCheckBox;
class QLabel;
class QPushButton;

namespace zm {

class TestChoiceDialog : public ZmDialogBox {
    Q_OBJECT
public:
    // Closes `dialog` with a TestMode, or with nothing when the teacher declines.
    explicit TestChoiceDialog(AppDialog* dialog, QWidget* parent = nullptr);

    bool secondStage() const { return secondStage_; }
    // The record "Davom etish" gives now.
    TestMode choice() const;

private:
    void showSecondStage_();
    void refresh_();
    void close_(std::optional<TestMode> mode);

    QPointer<AppDialog> dialog_;
    bool secondStage_ = false;
    bool fromGeneration_ = true;
    bool fromBase_ = false;
    bool matching_ = false;
    int count_ = 1;

    QWidget* choices_ = nullptr;
    QCheckBox* match_ = nullptr;
    QCheckBox* fromGenerationBox_ = nullptr;
    QCheckBox* fromBaseBox_ = nullptr;
    QPushButton* chips_[3] = {};
    QPushButton* no_ = nullptr;
    QPushButton* yes_ = nullptr;
    QPushButton* plainPdf_ = nullptr;
    QPushButton* go_ = nullptr;
};

// Asks the teacher; nothing when declined or dismissed by a tap outside.
QCoro::Task<std::optional<TestMode>> askTestMode(const QWidget* context);

}  // namespace zm
