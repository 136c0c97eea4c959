/*
 * Builds a modal-style dialog of checkable chips from a static table of element symbols and awaits
 * its answer in a coroutine. The chips, the status line and the confirm button work on one shared
 * list of chosen symbols: a toggle edits the list, then refreshes the text and the button.
 * Confirming filters the table by that list and closes the dialog with the result, which travels
 * as a QVariant and is turned back into a string list after the await.
 */
#include "app/widgets/element_picker.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <memory>

#include "app/theme/zm_theme.h"
#include "app/ui/app_dialog.h"
#include "app/ui/flow_layout.h"

namespace zm {

const QList<ElementGroup>& elementGroups(const QString& kind) {
    // Both tables are function statics, built on the first call, so the returned reference stays
    // valid after the call and the loops over it need no copy.
    static const QList<ElementGroup> halogens{
        {QStringLiteral("Galogenlar"), {"F", "Cl", "Br", "I"}}};
    static const QList<ElementGroup> metals{
        {QStringLiteral("IA guruh"), {"Li", "Na", "K", "Rb", "Cs"}},
        {QStringLiteral("IIA guruh"), {"Be", "Mg", "Ca", "Sr", "Ba"}},
        {QStringLiteral("d-metallar"),
         {"Sc", "Ti", "V",  "Cr", "Mn", "Fe", "Co", "Ni", "Cu", "Zn", "Y",  "Zr", "Nb", "Mo", "Tc",
          "Ru", "Rh", "Pd", "Ag", "Cd", "Hf", "Ta", "W",  "Re", "Os", "Ir", "Pt", "Au", "Hg"}},
        {QStringLiteral("Boshqa"), {"Al", "Sn", "Pb"}},
    };
    return kind == QLatin1String("Hal") ? halogens : metals;
}

QCoro::Task<std::optional<QStringList>> pickElements(QWidget* context, QString kind,
                                                     QStringList initial) {
    // Captures by value, because the builder is moved into the dialog call and must not depend on
    // this function's parameters.
    AppDialogBuilder build = [kind, initial](AppDialog* dialog) -> QWidget* {
        const bool hal = kind == QLatin1String("Hal");
        auto* box = new ZmDialogBox(
            hal ? QStringLiteral("Galogenlarni tanlang") : QStringLiteral("Metallarni tanlang"),
            QString());
        box->setObjectName(QStringLiteral("pick_") + kind);
        box->setFixedWidth(420 + 44);
        // The selection in the order the chips were switched on.
        auto chosen = std::make_shared<QStringList>(initial);
        auto* status = new QLabel(box);
        status->setTextFormat(Qt::PlainText);
        QFont sf = status->font();
        sf.setPixelSize(13);
        status->setFont(sf);
        auto* column = new QVBoxLayout;
        column->setSpacing(0);
        QList<QPushButton*> chips;
        for (const ElementGroup& g : elementGroups(kind)) {
            auto* heading = new QLabel(g.heading, box);
            heading->setTextFormat(Qt::PlainText);
            QFont hf = heading->font();
            hf.setWeight(QFont::DemiBold);
            heading->setFont(hf);
            column->addSpacing(8);
            column->addWidget(heading);
            column->addSpacing(4);
            auto* wrapHost = new QWidget(box);
            auto* wrap = new FlowLayout(wrapHost, 8, 6);
            for (const QString& symbol : g.symbols) {
                auto* chip = new QPushButton(symbol, wrapHost);
                chip->setObjectName(QStringLiteral("el_") + symbol);
                setZmVariant(chip, ZmVariant::chip);
                chip->setCheckable(true);
                // Set before the toggled signal is connected further down, so restoring the
                // initial selection neither reorders the list nor refreshes the status.
                chip->setChecked(chosen->contains(symbol));
                chip->setCursor(Qt::PointingHandCursor);
                QFont cf = chip->font();
                cf.setPixelSize(16);
                chip->setFont(cf);
                wrap->addWidget(chip);
                chips << chip;
            }
            column->addWidget(wrapHost);
        }
        column->addSpacing(10);
        column->addWidget(status);
        box->body()->addLayout(column);
        box->addAction(QStringLiteral("Bekor"), false, [dialog] { dialog->dismiss(); });
        QPushButton* done = box->addAction(
            QStringLiteral("Tayyor"), true,
            [dialog, chosen, kind] {
                // In the order of the table, group by group.
                QStringList ordered;
                // Walking the table rather than the list gives the order: chips pressed as Br, F
                // come back as F, Br.
                for (const ElementGroup& g : elementGroups(kind))
                    for (const QString& symbol : g.symbols)
                        if (chosen->contains(symbol)) ordered << symbol;
                dialog->close(QVariant(ordered));
            },
            QStringLiteral("pick_done"));
        // Copies the label and button pointers and shares the list, so it has to be created after
        // the button exists. It keeps the button disabled until the list holds two entries.
        auto show = [status, chosen, done] {
            status->setText(chosen->size() > 1
                                ? QStringLiteral("Tanlandi: ") + chosen->join(QStringLiteral(", "))
                                : QStringLiteral("Kamida 2 tasini belgilang"));
            done->setEnabled(chosen->size() > 1);
        };
        for (QPushButton* chip : chips) {
            QObject::connect(chip, &QPushButton::toggled, box, [chip, chosen, show](bool on) {
                const QString symbol = chip->text();
                // Removing first keeps a symbol from appearing twice and puts a re-enabled one
                // last: with F, Cl chosen, switching F off and on gives Cl, F.
                chosen->removeAll(symbol);
                if (on) chosen->append(symbol);
                show();
            });
        }
        // Run once by hand, since no toggle has happened yet and the status and button must
        // already match the initial selection.
        show();
        return box;
    };
    // Built before the await: temporaries inside an await expression are not
    // safe with this compiler.
    QCoro::Task<std::optional<QVariant>> dialog =
        showAppDialogValue(std::move(build), context, true, DialogTransition::Fade);
    const std::optional<QVariant> v = co_await std::move(dialog);
    // A missing value and an invalid QVariant both count as no choice, so the caller can tell
    // cancelling from a list.
    if (!v || !v->isValid()) co_return std::nullopt;
    co_return v->toStringList();
}

}  // namespace zm
