#pragma once
// One small chip per keyed question of a checked sheet: green with the key
// letter when the pupil was right, red with the pupil's letter when wrong,
// grey "–" when left blank; the hint says what was marked and the key.

#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <optional>

namespace zm {

struct ScanChip {
    int number = 0;  // 1-based question
    QString text;
    QRgb colour = 0;
    QString hint;
};

inline constexpr QRgb kChipRight = 0xFF22C55E;
inline constexpr QRgb kChipWrong = 0xFFEF4444;
inline constexpr QRgb kChipBlank = 0xFF9E9E9E;

// The chips of the questions whose key letter is not empty.
QList<ScanChip> scanChips(const std::optional<QStringList>& answers, const QStringList& key,
                          const QList<int>& wrong);

// The chips in a wrapping row (6 px apart); without chips it takes no space.
// Each chip is a child named "chip_" + number with its hint as tooltip.
class ScanAnswerChips : public QWidget {
    Q_OBJECT
public:
    ScanAnswerChips(const std::optional<QStringList>& answers, const QStringList& key,
                    const QList<int>& wrong, const QColor& muted, QWidget* parent = nullptr);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // Places the chips for the width; answers the height used.
    int place(int width, bool move) const;
    QList<QWidget*> chips_;
};

}  // namespace zm
