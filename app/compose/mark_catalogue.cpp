/*
 * Supplies the fixed table of reaction-condition marks and a flat list of their symbols derived
 * from it. Both are built on first use and then handed out by const reference, so callers share
 * one copy that lasts for the rest of the run. The flat list reads the table through kMarkGroups,
 * which makes the table the single place to edit.
 */
#include "app/compose/mark_catalogue.h"

namespace zm {

const QList<MarkGroup>& kMarkGroups() {
    // Braces fill the fields by position: name, icon, items, and within an item symbol, then
    // meaning. All of these texts are QStrings, so swapping two still compiles. Symbols use
    // Unicode signs: "−H₂" has a true minus and a subscript two, and a typed "-H2" does not equal
    // it.
    static const QList<MarkGroup> groups{
        {QStringLiteral("Yorug'lik, issiqlik, energiya"),
         QStringLiteral("wb_sunny"),
         {{QStringLiteral("hν"), QStringLiteral("Yorug'lik ta'sirida (fotokimyoviy zelmoran, "
                                                "fotosintez, alkanlarni galogenlash)")},
          {QStringLiteral("UV"), QStringLiteral("Ultrabinafsha nurlar ta'sirida")},
          {QStringLiteral("Δ"), QStringLiteral("Qizdirilganda (issiqlik berilganda)")},
          {QStringLiteral("t°"), QStringLiteral("Yuqori haroratda")},
          {QStringLiteral("°C"),
           QStringLiteral("Selsiy gradusi (harorat birligi, masalan 500 °C)")},
          {QStringLiteral("γ"), QStringLiteral("Gamma-nurlanish ta'sirida (radioliz)")},
          {QStringLiteral("MW"), QStringLiteral("Mikroto'lqinli nurlanish")}}},
        {QStringLiteral("Bosim"),
         QStringLiteral("speed"),
         {{QStringLiteral("p"), QStringLiteral("Bosim ostida")},
          {QStringLiteral("p↑"), QStringLiteral("Yuqori bosim ostida")}}},
        {QStringLiteral("Muhit"),
         QStringLiteral("science"),
         {{QStringLiteral("[H⁺]"), QStringLiteral("Kislotali muhit")},
          {QStringLiteral("H₃O⁺"), QStringLiteral("Kislota eritmasi (masalan, gidroliz)")},
          {QStringLiteral("[OH⁻]"), QStringLiteral("Ishqoriy (ishqor) muhit")}}},
        {QStringLiteral("Eritma va holat"),
         QStringLiteral("water_drop"),
         {{QStringLiteral("gaz faza"), QStringLiteral("Gaz fazada")},
          {QStringLiteral("qattiq"), QStringLiteral("Qattiq fazada (qattiq moddalar aralashmasi, "
                                                    "qo'shib suyuqlantirish)")}}},
        {QStringLiteral("Oksidlanish, qaytarilish, almashinish"),
         QStringLiteral("compare_arrows"),
         {{QStringLiteral("[O]"), QStringLiteral("Oksidlanish (oksidlovchi ta'sirida)")},
          {QStringLiteral("[H]"),
           QStringLiteral("Qaytarilish (vodorod ajralib chiqish paytida / qaytaruvchi)")},
          {QStringLiteral("+H₂"), QStringLiteral("Gidrogenlash (vodorod birikishi)")},
          {QStringLiteral("−H₂"), QStringLiteral("Degidrogenlash (vodorod ajralishi)")},
          {QStringLiteral("+H₂O"), QStringLiteral("Gidratatsiya (suv birikishi)")},
          {QStringLiteral("−H₂O"), QStringLiteral("Degidratatsiya (suv ajralishi)")},
          {QStringLiteral("−HCl"), QStringLiteral("HCl ajralishi (degidrogalogenlash)")}}},
        {QStringLiteral("Gaz va cho'kma"),
         QStringLiteral("bubble_chart"),
         {{QStringLiteral("↓"), QStringLiteral("Cho'kma tushadi (pastga qaragan strelka)")},
          {QStringLiteral("↑"), QStringLiteral("Gaz ajraladi (yuqoriga qaragan strelka)")}}},
    };
    return groups;
}

const QStringList& kAllMarkSymbols() {
    // The lambda runs once, at the first call. Order follows the table: the first group's seven
    // symbols take indexes 0 to 6, so "p" is at 7 and "[H⁺]" at 9.
    static const QStringList symbols = [] {
        QStringList out;
        for (const MarkGroup& g : kMarkGroups())
            for (const MarkItem& i : g.items) out.append(i.symbol);
        return out;
    }();
    return symbols;
}

}  // namespace zm
