// zm_reaction_gallery: a dozen reactions as every list shows them (reversible,
// with conditions and marks, inline structures, placeholders, search hits,
// unknowns, a video icon, a chain), light and dark side by side.
//   zm_reaction_gallery OUT.png [--width W] [--size F]
#include <QApplication>
#include <QCommandLineParser>
#include <QLabel>
#include <QPixmap>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>
#include <cstdio>

#include "app/reaction/genetic_tree.h"
#include "app/reaction/reaction_text.h"
#include "app/structure/smiles_reader.h"
#include "app/theme/app_fonts.h"
#include "app/theme/zm_palette.h"
#include "app/theme/zm_theme.h"
#include "app/widgets/equation_text.h"

using namespace zm;

namespace {

// Shorthand for sample substances. The text includes the coefficient, as in "2H₂", and a substance
// without a drawing keeps a null structure.
SubstancePtr sub(const QString& t, bool locked = false, StructurePtr s = {}) {
    return makeSubstance(Substance{.t = t, .l = locked, .s = std::move(s)});
}

// Parses the SMILES text anew on each call and hands out the result as a shared structure that
// can't be changed afterwards.
StructurePtr smiles(const QString& text) {
    return std::make_shared<const Structure>(structureFromSmiles(text));
}

// A reaction together with the way it is drawn. Hits and unknowns belong to the options, so
// marking them leaves the reaction itself untouched.
struct Entry {
    ReactionPtr reaction;
    EquationTextOptions options;
};

// Fills both sides, then lets edit set the remaining fields while r is still a plain local value;
// only after that does makeReaction take it over by move. Entries with nothing more to set pass
// the empty lambda none.
ReactionPtr make(Substances left, Substances right, auto&& edit) {
    Reaction r;
    r.left = std::move(left);
    r.right = std::move(right);
    edit(r);
    return makeReaction(std::move(r));
}

// Builds the whole list anew on each call. panel calls it once per look with the same size, so
// both columns hold the same entries in the same order and can be compared line by line.
std::vector<Entry> entries(double size) {
    auto none = [](Reaction&) {};
    std::vector<Entry> list;
    // Size and number are filled in here, so the callers set only the options that differ. The
    // number is taken from the list before the entry is added: with an empty list the prefix is
    // "1) ".
    auto add = [&](ReactionPtr r, EquationTextOptions o = {}) {
        o.size = size;
        o.prefix = QString::number(list.size() + 1) + ") ";
        list.push_back({std::move(r), std::move(o)});
    };
    add(make({sub("2H₂"), sub("O₂")}, {sub("2H₂O")}, none));
    add(make({sub("N₂"), sub("3H₂")}, {sub("2NH₃")}, [](Reaction& r) {
        r.rv = true;
        r.c = "Fe";
        r.tp = "450";
        r.m = {"p"};
    }));
    add(make({sub("CaCO₃")}, {sub("CaO"), sub("CO₂↑")}, [](Reaction& r) {
        r.c = "t°";
        r.yt = "https://youtu.be/dQw4w9WgXcQ";
    }));
    add(make({sub("C₂H₄"), sub("H₂O")}, {sub("C₂H₅OH", false, smiles("CCO"))}, [](Reaction& r) {
        r.c = "H₃PO₄";
        r.tp = "300";
    }));
    add(make({sub("2Na"), sub("Cl₂")}, {sub("2NaCl", false, smiles("[Na]Cl"))}, none));
    add(make({sub("C₆H₆", false, smiles("c1ccccc1")), sub("HNO₃")},
             {sub("C₆H₅NO₂", false, smiles("c1ccccc1[N+](=O)[O-]")), sub("H₂O")},
             [](Reaction& r) { r.c = "H₂SO₄ (kons.)"; }));
    add(make({sub("H₂"), sub("Hal₂")}, {sub("2HHal")}, [](Reaction& r) {
        r.hs = {{"F", "Cl", "Br", "I"}};
    }));
    add(make({sub("2Me"), sub("2H₂O")}, {sub("2MeOH"), sub("H₂↑")}, [](Reaction& r) {
        r.ms = {{"Li", "Na", "K"}};
    }));
    {
        ReactionPtr r =
            make({sub("CuO"), sub("H₂")}, {sub("Cu"), sub("H₂O")}, [](Reaction& x) { x.c = "t°"; });
        EquationTextOptions o;
        // The ranges are found in the text of this reaction's own equation, so they fit no other
        // entry; the reaction therefore has to be built before its options.
        o.hits = findRanges(r->equation(), "cu");
        o.curHit = 1;
        add(r, o);
    }
    add(make({sub("2NaOH", true), sub("H₂SO₄")}, {sub("Na₂SO₄"), sub("2H₂O")}, none));
    {
        ReactionPtr r = make({sub("Fe"), sub("CuSO₄")}, {sub("FeSO₄"), sub("Cu↓")}, none);
        EquationTextOptions o;
        o.unknown = {2};
        add(r, o);
    }
    add(make({sub("Ba²⁺"), sub("SO₄²⁻")}, {sub("BaSO₄↓")}, none));
    add(make({sub("Fe³⁺"), sub("3OH⁻")}, {sub("Fe(OH)₃↓")}, none));
    {
        // The tree is built from its ends towards the root, because an edge holds its target node:
        // first Na₃PO₄, then NaOH with the edge to it, then Na with edges to NaOH and NaCl. The
        // item on an edge is the text above that arrow.
        auto node = [](const QString& t, QList<GEdgePtr> out = {}) {
            GNode n;
            n.subs = {sub(t)};
            n.out = std::move(out);
            return makeNode(std::move(n));
        };
        auto item = [](const QString& t) { return makeItem(GItem{t, false, {}}); };
        GNodePtr phosphate = node("Na₃PO₄");
        GNodePtr naoh = node("NaOH", {makeEdge(GEdge{.top = {item("H₃PO₄")}, .to = phosphate})});
        auto tree = std::make_shared<const GeneticTree>(GeneticTree{
            .root = node("Na", {makeEdge(GEdge{.top = {item("H₂O")}, .to = naoh}),
                                makeEdge(GEdge{.top = {item("Cl₂")}, .to = node("NaCl")})})});
        add(Reaction::fromChain(tree));
    }
    add(make({sub("2KMnO₄"), sub("16HCl")}, {sub("2KCl"), sub("2MnCl₂"), sub("5Cl₂↑"), sub("8H₂O")},
             none));
    return list;
}

// Builds one column. The title and the equations have box as their parent and go with it, while
// box belongs to the given parent. The stretch at the end takes up the spare height when the other
// look is taller.
QWidget* panel(bool dark, double size, QWidget* parent) {
    const ZmPalette& p = dark ? ZmPalette::dark() : ZmPalette::light();
    auto* box = new QWidget(parent);
    // A child widget doesn't paint its palette's background unless this is set; without it both
    // looks would stand on the window's own colour.
    box->setAutoFillBackground(true);
    box->setPalette(ZmTheme::qtPalette(p));
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(24, 20, 24, 20);
    layout->setSpacing(14);
    auto* title = new QLabel(dark ? "Tungi ko'rinish" : "Kunduzgi ko'rinish", box);
    title->setTextFormat(Qt::PlainText);
    layout->addWidget(title);
    for (Entry& e : entries(size)) layout->addWidget(equationText(e.reaction, e.options, box));
    layout->addStretch();
    return box;
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("ZM_REDUCED_MOTION", "1");
    QTemporaryDir scratch;
    qputenv("APPDATA", scratch.path().toLocal8Bit());
    qputenv("TMPDIR", scratch.path().toLocal8Bit());
    QApplication app(argc, argv);
    QCommandLineParser cli;
    cli.addPositionalArgument("out", "PNG file to write");
    cli.addOption({"width", "width of each look", "w", "560"});
    cli.addOption({"size", "font size of the reactions", "f", "16"});
    cli.process(app);
    if (cli.positionalArguments().isEmpty()) {
        std::fprintf(stderr, "usage: zm_reaction_gallery OUT.png [--width W] [--size F]\n");
        return 2;
    }
    // Missing fonts don't stop the run; Qt then draws the texts with fonts it falls back to.
    if (!registerAppFonts()) std::fprintf(stderr, "warning: some fonts did not load\n");
    const double size = cli.value("size").toDouble();
    const int width = cli.value("width").toInt();

    QWidget window;
    auto* row = new QHBoxLayout(&window);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    int height = 0;
    for (bool dark : {false, true}) {
        QWidget* look = panel(dark, size, &window);
        look->setFixedWidth(width);
        row->addWidget(look);
        // Lines that wrap need the height their width gives them.
        height = std::max(height, look->layout()->totalHeightForWidth(width));
    }
    // Two looks side by side: with the default width of 560 the window is 1120 wide. Its height is
    // that of the taller look.
    window.resize(2 * width, height);
    window.move(0, 0);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window)) return 1;
    for (int i = 0; i < 10; ++i) QApplication::processEvents();
    // grab() renders the widgets directly, so other windows on the screen don't matter. The event
    // rounds before it finish the pending layout work.
    const QPixmap shot = window.grab();
    if (!shot.save(cli.positionalArguments().first())) return 1;
    return 0;
}
