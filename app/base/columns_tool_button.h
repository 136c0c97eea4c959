#pragma once
// The toolbar button of the test generator that shows the column plan of the
// printed pages and opens the columns menu, where 1, 2 or 3 columns are
// given to all pages or to chosen ones; and the small page-with-columns glyph
// both of them draw.

#include <QWidget>
#include <functional>

#include "app/base/column_plan.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace zm {

class ColumnsGlyph : public QWidget {
    Q_OBJECT
public:
    ColumnsGlyph(int columns, double size, QColor color, QWidget* parent = nullptr);
    void set(int columns, QColor color);
    int columns() const { return columns_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    int columns_;
    double size_;
    QColor color_;
};

class ColumnsToolButton : public QWidget {
    Q_OBJECT
public:
    using OnChanged = std::function<void(const ColumnPlan&)>;
    static constexpr QRgb kAccent = 0xFF0E8F76;

    ColumnsToolButton(ColumnPlan plan, int pages, OnChanged onChanged, QWidget* parent = nullptr);
    // The generator hands in each plan it takes, and the page count of its layout.
    void setPlan(const ColumnPlan& plan, int pages);
    const ColumnPlan& plan() const { return plan_; }
    // Opens the menu below the button.
    void openMenu();

protected:
    void paintEvent(QPaintEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void changeEvent(QEvent*) override;

private:
    ColumnPlan plan_;
    int pages_;
    OnChanged onChanged_;
    ColumnsGlyph* glyph_;
    QLabel* badge_;
};

// The menu panel. It works on its own copy of the plan and reports every
// change, complete, to onChanged.
class ColumnsMenu : public QWidget {
    Q_OBJECT
public:
    ColumnsMenu(ColumnPlan plan, int pages, ColumnsToolButton::OnChanged onChanged,
                QWidget* parent = nullptr);
    const ColumnPlan& plan() const { return plan_; }
    const PageSet& selection() const { return selected_; }
    bool sectionOpen() const { return open_; }

    void _apply(int n);
    void _reset();

private:
    void refresh();

    ColumnPlan plan_;
    int pages_;
    ColumnsToolButton::OnChanged onChanged_;
    PageSet selected_;
    bool open_ = false;
    QVBoxLayout* column_ = nullptr;
    QPushButton* reset_ = nullptr;
    QPushButton* toggle_ = nullptr;
    QWidget* section_ = nullptr;
    QLineEdit* range_ = nullptr;
    QWidget* options_[3] = {};
    QList<QPushButton*> chips_;
    QPushButton* allPages_ = nullptr;
};

}  // namespace zm
