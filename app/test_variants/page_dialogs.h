#pragma once
// The live page dialogs of the test page editor: margins, spacings, the
// watermark and added text. Every change goes to the editor at once through
// the callback; there is no cancel, "OK" and the close button only close.

#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

#include "app/test_variants/test_page_layout.h"

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace zm {

class AppDialog;
class ComboBox;

// One millimetre value: a digits-only field with up and down spin buttons.
class MarginField : public QWidget {
    Q_OBJECT
public:
    MarginField(const QString& icon, const QString& label, double value,
                std::function<void(double)> onChanged, const QString& key,
                QWidget* parent = nullptr);
    // The value from outside; the text follows unless the field has focus.
    void setValue(double value);
    QLineEdit* edit() const { return edit_; }
    void spin(int step);

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    QLineEdit* edit_;
    double value_;
    std::function<void(double)> onChanged_;
};

using PageValueChange = std::function<void(const QString& key, double value)>;

// "Sahifa maydonlari": top, bottom, left and right, each kept in 5..60.
class MarginDialog : public QWidget {
    Q_OBJECT
public:
    MarginDialog(AppDialog* dialog, const PageSettings& page, PageValueChange onChange);
};

// "Oraliqlar": question, column and page number gaps, each kept in 0..40.
class SpacingDialog : public QWidget {
    Q_OBJECT
public:
    SpacingDialog(AppDialog* dialog, const PageSettings& page, PageValueChange onChange);
};

using WatermarkChange = std::function<void(bool on, const QString& text, WatermarkMode mode)>;

class WatermarkDialog : public QWidget {
    Q_OBJECT
public:
    WatermarkDialog(AppDialog* dialog, bool on, const QString& text, WatermarkMode mode,
                    WatermarkChange onChange);

private:
    void emitChange();
    void refresh();
    QCheckBox* switch_;
    QLineEdit* text_;
    QPushButton* single_;
    QPushButton* multiple_;
    WatermarkMode mode_;
    WatermarkChange onChange_;
};

using AddText = std::function<void(const QString& text, std::optional<int> before, int size)>;

class AddTextDialog : public QWidget {
    Q_OBJECT
public:
    AddTextDialog(AppDialog* dialog, int questionCount, int fontSize, AddText onAdd);
    void _submit();

private:
    AppDialog* dialog_;
    QPlainTextEdit* text_;
    QLineEdit* position_;
    ComboBox* size_;
    int fontSize_;
    AddText onAdd_;
};

}  // namespace zm
