/*
 * Turns a sheet's answers and key into chip data and shows them as fixed-size child widgets.
 * scanChips() decides text, colour and hint; the constructor makes one Chip for each result, and
 * the set doesn't change afterwards. place() holds the wrapping rule for both measuring and
 * moving, so the reported height matches the real rows.
 */
#include "app/widgets/scan_answer_chips.h"

#include <QPainter>
#include <QPainterPath>

#include "app/theme/zm_palette.h"
#include "app/theme/zm_text_styles.h"

namespace zm {

namespace {

constexpr int kChipWidth = 40;
constexpr int kGap = 6;

// Paints the question number in small muted type above the answer in the chip's colour. Text and
// colour are also set as dynamic properties, readable from outside without access to this class.
class Chip : public QWidget {
public:
    Chip(const ScanChip& chip, const QColor& muted, QWidget* parent)
        : QWidget(parent), chip_(chip), muted_(muted) {
        setObjectName(QStringLiteral("chip_") + QString::number(chip.number));
        setToolTip(chip.hint);
        setProperty("chipText", chip.text);
        setProperty("chipColour", QColor::fromRgba(chip.colour));
        setFixedSize(kChipWidth, chipHeight());
    }
    static int chipHeight() {
        // Two text lines with 4 px above and below; with font heights of 14 and 17 that is 39.
        // paintEvent() divides the height in the same way.
        return 4 + QFontMetrics(baseFont(10.5)).height() +
               QFontMetrics(baseFont(13, 700)).height() + 4;
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // Half a pixel in, so the 1 px outline falls on whole pixels and isn't cut off at the
        // edge.
        const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        p.setPen(QPen(QColor::fromRgba(chip_.colour), 1));
        p.setBrush(withOpacity(chip_.colour, 0.15));
        p.drawRoundedRect(r, 8, 8);
        const QFont small = baseFont(10.5);
        const QFont big = baseFont(13, 700);
        const int top = 4, h1 = QFontMetrics(small).height();
        p.setFont(small);
        p.setPen(muted_);
        p.drawText(QRect(0, top, width(), h1), Qt::AlignCenter, QString::number(chip_.number));
        p.setFont(big);
        p.setPen(QColor::fromRgba(chip_.colour));
        p.drawText(QRect(0, top + h1, width(), height() - top - h1 - 4), Qt::AlignCenter,
                   chip_.text);
    }

private:
    ScanChip chip_;
    QColor muted_;
};

}  // namespace

QList<ScanChip> scanChips(const std::optional<QStringList>& answers, const QStringList& key,
                          const QList<int>& wrong) {
    QList<ScanChip> out;
    for (qsizetype i = 0; i < key.size(); ++i) {
        const QString& k = key[i];
        // A question without a key gets no chip but still counts in the numbering: key A, empty, C
        // gives chips 1 and 3.
        if (k.isEmpty()) continue;
        const int n = int(i + 1);
        // Without an answer list, or past its end, the verdict comes from the 1-based numbers in
        // wrong.
        const bool hasAnswer = answers && i < answers->size();
        const QString a = hasAnswer ? (*answers)[i] : QString();
        const bool isWrong = hasAnswer ? a != k : wrong.contains(n);
        // A blank is also wrong, since the key is not empty here. With key C the hint for question
        // 3 reads "3-savol: belgilanmagan, kalit: C".
        const bool blank = hasAnswer && a.isEmpty();
        ScanChip chip;
        chip.number = n;
        chip.colour = !isWrong ? kChipRight : blank ? kChipBlank : kChipWrong;
        chip.text = !isWrong    ? k
                    : blank     ? QStringLiteral("–")
                    : hasAnswer ? a
                                : QStringLiteral("✕");
        chip.hint = QString::number(n) + QStringLiteral("-savol: ") +
                    (blank       ? QStringLiteral("belgilanmagan")
                     : hasAnswer ? a
                     : isWrong   ? QStringLiteral("noto'g'ri")
                                 : k);
        if (isWrong) chip.hint += QStringLiteral(", kalit: ") + k;
        out << chip;
    }
    return out;
}

ScanAnswerChips::ScanAnswerChips(const std::optional<QStringList>& answers, const QStringList& key,
                                 const QList<int>& wrong, const QColor& muted, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("scan_chips"));
    for (const ScanChip& c : scanChips(answers, key, wrong)) chips_ << new Chip(c, muted, this);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

int ScanAnswerChips::place(int width, bool move) const {
    if (chips_.isEmpty()) return 0;
    // The last chip in a row needs no gap after it, so one gap is added to the width: 86 gives 92
    // / 46 = 2 chips, 85 gives 1. At least 1 keeps the divisions below valid in a very narrow
    // widget.
    const int perLine = std::max(1, (width + kGap) / (kChipWidth + kGap));
    const int h = Chip::chipHeight();
    for (qsizetype i = 0; i < chips_.size() && move; ++i)
        chips_[i]->move(int(i % perLine) * (kChipWidth + kGap), int(i / perLine) * (h + kGap));
    // Rounds up: 7 chips at 3 per row make 3 rows, with 2 gaps between them.
    const int lines = int((chips_.size() + perLine - 1) / perLine);
    return lines * h + (lines - 1) * kGap;
}

int ScanAnswerChips::heightForWidth(int width) const {
    return place(width, false);
}

QSize ScanAnswerChips::sizeHint() const {
    // Prefers a single row of up to 10 chips and wraps the rest.
    const int w = std::min<int>(int(chips_.size()), 10) * (kChipWidth + kGap);
    return {w, place(w, false)};
}

QSize ScanAnswerChips::minimumSizeHint() const {
    return {chips_.isEmpty() ? 0 : kChipWidth, chips_.isEmpty() ? 0 : Chip::chipHeight()};
}

void ScanAnswerChips::resizeEvent(QResizeEvent*) {
    place(width(), true);
}

}  // namespace zm
