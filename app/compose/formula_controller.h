#pragma once
// The formula input of a substance field: a line edit whose text is rewritten
// as it is typed (subscripts, the superscript mode) and whose Hal/Me tokens
// are drawn extra-bold. While an input method composes, the text is shown
// plain, so the composition is never disturbed.

#include <QLineEdit>
#include <functional>
#include <utility>
#include <vector>

namespace zm {

class FormulaController : public QLineEdit {
    Q_OBJECT
public:
    // `superscript` is read at every edit.
    explicit FormulaController(std::function<bool()> superscript, QWidget* parent = nullptr);

    // The ranges [start, start + length) drawn extra-bold at this moment.
    const std::vector<std::pair<int, int>>& boldRanges() const { return bold_; }
    bool composing() const { return composing_; }

protected:
    void inputMethodEvent(QInputMethodEvent* event) override;

private:
    void restyle();

    std::vector<std::pair<int, int>> bold_;
    bool composing_ = false;
    bool applying_ = false;
};

}  // namespace zm
