/*
 * Takes the teacher from the topics to finished chains: pick reactions, set the conditions, watch
 * the progress, look through the result. TopicsScreen::_generate() is the coroutine that drives
 * this: it awaits the two question dialogs in turn, passes their answers to the generator, shares
 * the resulting list with the result screen and then stores what is left of it. PickBox and
 * ConditionsBox hold their state until they close the dialog with a QVariant, which
 * pickRunReactions() and askConditions() hand back as an optional. RunProgress is not awaited; it
 * and its dialog meet through a shared state.
 */
#include "app/topics/generation_run.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QSet>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

#include "app/chain/chain_preview.h"
#include "app/compose/compose_screen.h"
#include "app/reaction/search_norm.h"
#include "app/shell/navigator.h"
#include "app/theme/zm_theme.h"
#include "app/topics/gen_result_screen.h"
#include "app/topics/topic_run.h"
#include "app/topics/topics_screen.h"
#include "app/ui/app_dialog.h"
#include "app/ui/overlay_host.h"
#include "app/ui/themed_icon.h"
#include "app/ui/zm_search_decoration.h"
#include "app/utils/user_error.h"

namespace zm {

namespace {

// The underscore keeps the two numbers apart: topic 1 with item 23 gives "1_23", topic 12 with
// item 3 gives "12_3". The index is a position in Topic::items, so a key stays valid as long as
// the dialog's copy of the topics keeps its order.
QString overrideKey(int topicId, int index) {
    return QStringLiteral("%1_%2").arg(topicId).arg(index);
}

// The picking dialog's state and its list, rebuilt on every change.
class PickBox : public ZmDialogBox {
public:
    // The order of the steps matters. norms_ gets one empty slot per reaction before refreshNorm()
    // assigns into it by index, and rebuild() comes last because it reads search_ and norms_,
    // fills list_ and sets the text of next_.
    PickBox(AppDialog* dialog, QList<Topic> topics)
        : ZmDialogBox(QStringLiteral("Mavzularni tanlang"), QString()),
          dialog_(dialog),
          topics_(std::move(topics)) {
        setObjectName(QStringLiteral("pick_dialog"));
        setFixedWidth(560);
        search_ = new QLineEdit(this);
        search_->setObjectName(QStringLiteral("pick_search"));
        zmSearchDecoration(search_, QStringLiteral("Zelmoran qidirish"));
        body()->addWidget(search_);
        auto* scroll = new QScrollArea(this);
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setMinimumHeight(260);
        list_ = new QWidget;
        new QVBoxLayout(list_);
        scroll->setWidget(list_);
        body()->addWidget(scroll, 1);
        for (const Topic& t : topics_) {
            QStringList texts;
            for (int i = 0; i < t.items.size(); ++i) texts.append(QString());
            norms_.append(texts);
        }
        for (int t = 0; t < topics_.size(); ++t) refreshNorm(t, -1);
        connect(search_, &QLineEdit::textChanged, this, [this] { rebuild(); });
        addAction(
            QStringLiteral("Bekor qilish"), false,
            [this] {
                if (dialog_) dialog_->dismiss();
            },
            QStringLiteral("pick_cancel"));
        next_ = addAction(
            QStringLiteral("Davom etish"), true, [this] { finish(); }, QStringLiteral("pick_next"));
        rebuild();
    }

private:
    // What item i stands for in this run: the list saved for it in editOne(), or else the stored
    // reaction alone. The result has at least one entry, since editOne() refuses an empty
    // override, but that entry may be a null pointer.
    QList<ReactionPtr> useOf(const Topic& t, int i) const {
        const auto it = overrides_.find(overrideKey(t.id, i));
        if (it != overrides_.end()) return *it;
        return {t.items[i]};
    }
    // Shows the first reaction and counts the others: an override of three reactions reads as the
    // first one followed by "(+2)". A null first reaction gives empty text.
    QString textOf(const Topic& t, int i) const {
        const QList<ReactionPtr> use = useOf(t, i);
        QString text = use.first() ? _eqText(*use.first()) : QString();
        if (use.size() > 1) text += QStringLiteral("  (+%1)").arg(use.size() - 1);
        return text;
    }
    // The search text of a reaction is normalised once, and again only when its override changes.
    void refreshNorm(int t, int only) {
        // A negative `only` covers the whole topic, as the constructor needs; editOne() passes the
        // one index it changed.
        for (int i = 0; i < topics_[t].items.size(); ++i)
            if (only < 0 || i == only) norms_[t][i] = _norm(textOf(topics_[t], i));
    }
    // Counts ticked items, not reactions: one ticked item whose override holds three reactions
    // counts as 1 here but adds three to the result of finish().
    int total() const {
        int n = 0;
        for (const auto& set : chosen_) n += int(set.size());
        return n;
    }
    // Walks topics_ and the item indexes rather than chosen_, because a QSet has no order; the
    // result follows the topics whatever the order of the clicks. With items 4 and 1 ticked, item
    // 1 comes first, and an override puts its whole list in that place.
    void finish() {
        if (total() == 0) return;
        QList<ReactionPtr> out;
        for (const Topic& t : topics_) {
            const auto it = chosen_.find(t.id);
            if (it == chosen_.end()) continue;
            for (int i = 0; i < t.items.size(); ++i)
                if (it->contains(i)) out += useOf(t, i);
        }
        if (dialog_) dialog_->close(QVariant::fromValue(out));
    }
    // A fully chosen topic is cleared and any other state becomes fully chosen, so 2 of 5 ticked
    // goes to 5 of 5 and the next click to none. The decision rests on chosen_, not on the state
    // the check box took from the click.
    void toggleTopic(int t) {
        const Topic& topic = topics_[t];
        if (chosen_.value(topic.id).size() == topic.items.size()) {
            chosen_.remove(topic.id);
        } else {
            QSet<int> all;
            for (int i = 0; i < topic.items.size(); ++i) all.insert(i);
            chosen_[topic.id] = all;
        }
        rebuild();
    }
    // Drops a topic's entry when its last item is unticked, so chosen_ holds no empty sets.
    void toggleOne(int topicId, int i, bool on) {
        if (on) {
            chosen_[topicId].insert(i);
        } else if (chosen_.contains(topicId)) {
            chosen_[topicId].remove(i);
            if (chosen_[topicId].isEmpty()) chosen_.remove(topicId);
        }
        rebuild();
    }
    // Opens the compose screen on one item and, once that screen is destroyed, stores what was
    // saved there as an override. The topic itself is not changed, only overrides_ in this dialog.
    void editOne(int t, int i) {
        const Topic& topic = topics_[t];
        struct Calls {
            QList<QList<ReactionPtr>> lists;
        };
        // Shared by the save callback and the destroyed handler, because both run after this
        // function has returned.
        auto calls = std::make_shared<Calls>();
        auto* compose = new ComposeScreen(
            SavedSet{topic.name, useOf(topic, i)},
            [calls](const QList<ReactionPtr>& items) { calls->lists.append(items); }, 0);
        // The compose screen hands its list once more as it closes; only the
        // saves before that make an override.
        QPointer<PickBox> self(this);
        const QString key = overrideKey(topic.id, i);
        QPointer<AppDialog> dialog = dialog_;
        connect(compose, &QObject::destroyed, this, [self, calls, key, t, i, dialog] {
            if (dialog) dialog->show();
            if (!self || calls->lists.size() < 2) return;
            // The last list is the one handed over on closing, so the one before it is the last
            // real save. With saves A and B and then C on closing, the size is 3 and index 1 gives
            // B. A screen closed without saving leaves fewer than two lists and changes nothing.
            const QList<ReactionPtr> saved = calls->lists[calls->lists.size() - 2];
            if (saved.isEmpty()) return;
            self->overrides_[key] = saved;
            self->refreshNorm(t, i);
            self->rebuild();
        });
        Navigator* nav = Navigator::of(this);
        if (!nav) {
            // Nobody has taken the screen over yet, so it is deleted here. Its destroyed handler
            // still runs and shows the dialog, which has not been hidden at this point.
            delete compose;
            return;
        }
        // Hidden rather than closed, so that the ticks, the search and the overrides are still
        // there when the handler above shows the dialog again.
        if (dialog_) dialog_->hide();
        nav->pushDetached(compose);
    }
    // Throws all rows away and builds them again from chosen_, overrides_, expanded_ and the
    // search text. The widgets hold no state of their own, so a handler changes those members
    // first and then calls this.
    void rebuild() {
        QLayout* column = list_->layout();
        while (QLayoutItem* item = column->takeAt(0)) {
            // A rebuild often starts in a signal of a check box or button inside one of these
            // rows. deleteLater() lets that signal finish; deleting at once would destroy its
            // sender. The layout item is not a QObject and belongs to the caller after takeAt(),
            // so it is deleted directly.
            if (item->widget()) item->widget()->deleteLater();
            delete item;
        }
        const QString query = _norm(search_->text().trimmed());
        for (int t = 0; t < topics_.size(); ++t) {
            const Topic& topic = topics_[t];
            // Holds positions in topic.items, not a running count, so that the rows below still
            // tick and edit the right reaction while a search leaves some out.
            QList<int> shown;
            for (int i = 0; i < topic.items.size(); ++i)
                if (query.isEmpty() || norms_[t][i].contains(query)) shown.append(i);
            if (!query.isEmpty() && shown.isEmpty()) continue;
            // Both counts cover the whole topic even during a search. With 2 of 5 ticked the head
            // shows the partial state and "2 / 5", however many rows match.
            const int k = int(chosen_.value(topic.id).size());
            const int n = int(topic.items.size());
            auto* row = new QWidget(list_);
            row->setObjectName(query.isEmpty() ? QStringLiteral("pick_exp_%1").arg(topic.id)
                                               : QStringLiteral("pick_exp_%1_q").arg(topic.id));
            auto* rowColumn = new QVBoxLayout(row);
            rowColumn->setContentsMargins(0, 4, 0, 4);
            auto* head = new QHBoxLayout;
            auto* check = new QCheckBox(row);
            check->setObjectName(QStringLiteral("pick_%1").arg(topic.id));
            // Three states to show; a click itself chooses all or none.
            check->setCheckState(k == 0   ? Qt::Unchecked
                                 : k == n ? Qt::Checked
                                          : Qt::PartiallyChecked);
            connect(check, &QCheckBox::clicked, this, [this, t] { toggleTopic(t); });
            head->addWidget(check);
            auto* names = new QVBoxLayout;
            auto* name = new QLabel(topic.name, row);
            name->setTextFormat(Qt::PlainText);
            QFont bold = name->font();
            bold.setWeight(QFont::DemiBold);
            name->setFont(bold);
            auto* count =
                new QLabel(k > 0 ? QStringLiteral("%1 / %2 ta zelmoran belgilangan").arg(k).arg(n)
                                 : QStringLiteral("%1 ta zelmoran").arg(n),
                           row);
            count->setProperty("zmRole", QStringLiteral("helper"));
            names->addWidget(name);
            names->addWidget(count);
            head->addLayout(names, 1);
            auto* expand = new QToolButton(row);
            expand->setAutoRaise(true);
            // A search opens every topic it lists, since the hits would otherwise be hidden. It
            // leaves expanded_ alone, so clearing the search brings back the rows as they were
            // folded before.
            const bool open = !query.isEmpty() || expanded_.contains(topic.id);
            setThemedIcon(expand,
                          open ? QStringLiteral("expand_less") : QStringLiteral("expand_more"), 20,
                          [](const ZmPalette& p) { return QColor::fromRgba(p.inkSoft); });
            const int id = topic.id;
            connect(expand, &QToolButton::clicked, this, [this, id] {
                // QSet::remove() tells whether the id was there, which makes this a toggle: an
                // open topic is removed, a closed one inserted.
                if (!expanded_.remove(id)) expanded_.insert(id);
                rebuild();
            });
            if (query.isEmpty()) head->addWidget(expand);
            rowColumn->addLayout(head);
            if (open) {
                for (int i : shown) rowColumn->addWidget(reactionRow(t, i, row));
            }
            column->addWidget(row);
        }
        // The stretch keeps a short list at the top. It is a layout item without a widget, which
        // is why the clearing loop tests item->widget().
        static_cast<QVBoxLayout*>(column)->addStretch(1);
        const int sum = total();
        // finish() repeats the test for zero, so an empty choice does not close the dialog even if
        // it is called some other way.
        next_->setText(sum > 0 ? QStringLiteral("Davom etish (%1 ta zelmoran)").arg(sum)
                               : QStringLiteral("Davom etish"));
        next_->setEnabled(sum > 0);
    }
    QWidget* reactionRow(int t, int i, QWidget* parent) {
        const Topic& topic = topics_[t];
        const int id = topic.id;
        auto* row = new QWidget(parent);
        row->setObjectName(QStringLiteral("pick_%1_%2").arg(id).arg(i));
        auto* h = new QHBoxLayout(row);
        h->setContentsMargins(28, 0, 0, 0);
        auto* check = new QCheckBox(row);
        check->setObjectName(QStringLiteral("pick_%1_%2_check").arg(id).arg(i));
        // Set before the connection below is made. toggled also fires for changes made in code, so
        // the other order would call toggleOne() and rebuild the list while it is being built.
        check->setChecked(chosen_.value(id).contains(i));
        connect(check, &QCheckBox::toggled, this, [this, id, i](bool on) { toggleOne(id, i, on); });
        h->addWidget(check);
        const QList<ReactionPtr> use = useOf(topic, i);
        const bool changed = overrides_.contains(overrideKey(id, i));
        // Only a single reaction with a chain is drawn as a preview. An override of several
        // reactions falls back to text, because only textOf() shows how many there are.
        if (use.size() == 1 && use.first() && use.first()->chain) {
            h->addWidget(new ChainPreview(use.first()->chain, 15, std::nullopt, row), 1);
        } else {
            auto* text = new QLabel(textOf(topic, i), row);
            text->setTextFormat(Qt::PlainText);
            text->setWordWrap(true);
            QFont f = text->font();
            f.setPixelSize(15);
            f.setItalic(changed);
            text->setFont(f);
            h->addWidget(text, 1);
        }
        auto* edit = new QToolButton(row);
        edit->setObjectName(QStringLiteral("pick_edit_%1_%2").arg(id).arg(i));
        edit->setAutoRaise(true);
        edit->setToolTip(changed
                             ? QStringLiteral("Tahrirlash (shu generatsiya uchun o'zgartirilgan)")
                             : QStringLiteral("Tahrirlash (faqat shu generatsiya uchun)"));
        setThemedIcon(edit, changed ? QStringLiteral("edit_filled") : QStringLiteral("edit"), 18,
                      [changed](const ZmPalette& p) {
                          return QColor::fromRgba(changed ? p.accent : p.inkSoft);
                      });
        connect(edit, &QToolButton::clicked, this, [this, t, i] { editOne(t, i); });
        h->addWidget(edit);
        return row;
    }

    // A QPointer, because the edit handler and the buttons may run after the dialog is gone.
    QPointer<AppDialog> dialog_;
    // This dialog's own copy, left unchanged after construction; the handlers can therefore keep
    // the indexes t and i.
    QList<Topic> topics_;
    // Runs parallel to topics_: norms_[t][i] is the search text of topics_[t].items[i], or of its
    // override.
    QList<QStringList> norms_;
    // Topic id to ticked item indexes. A topic with nothing ticked has no entry.
    QMap<int, QSet<int>> chosen_;
    // Unticking a reaction does not remove its override, so ticking it again brings the changed
    // version back.
    QMap<QString, QList<ReactionPtr>> overrides_;
    QSet<int> expanded_;
    QLineEdit* search_ = nullptr;
    QWidget* list_ = nullptr;
    QPushButton* next_ = nullptr;
};

// Collects the options of a run. A click on a chip writes straight into options_, while the two
// number fields are read in submit(). refresh() then sets all chips from options_, so the buttons
// are a view of it and do not decide anything themselves.
class ConditionsBox : public ZmDialogBox {
public:
    explicit ConditionsBox(AppDialog* dialog)
        : ZmDialogBox(QStringLiteral("Tayyorlash shartlari"), QString()), dialog_(dialog) {
        setObjectName(QStringLiteral("cond_dialog"));
        setFixedWidth(560);
        auto* scroll = new QScrollArea(this);
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setMinimumHeight(360);
        auto* content = new QWidget;
        // Must exist before the first field() or seg() call, since both append to it. It is the
        // layout of `content`, so widgets created without a parent get one when they are added.
        column_ = new QVBoxLayout(content);
        scroll->setWidget(content);
        body()->addWidget(scroll, 1);
        // The starting text goes through readConditions() like typed input, so pressing the button
        // at once asks for 10 chains of at most 3 steps.
        total_ = field(QStringLiteral("Jami genetik zelmoranlar (nechta zanjir)"),
                       QStringLiteral("10"), QStringLiteral("cond_total"));
        steps_ = field(QStringLiteral("Maksimal bosqich soni"), QStringLiteral("3"),
                       QStringLiteral("cond_steps"));
        auto* hint = new QLabel(
            QStringLiteral("Zanjir shuncha zelmorandan oshmaydi (kamida 2 bosqich)"), content);
        hint->setProperty("zmRole", QStringLiteral("helper"));
        column_->addWidget(hint);
        seg(QStringLiteral("Noma'lum qilish"), &options_.allUnknown,
            QStringLiteral("Barchasi noma'lum"), QStringLiteral("Tasodifiy noma'lum"),
            QStringLiteral("cond_unknown"));
        // The chip for true reads "Asosiy va qo'shimcha moddalar": it is the
        // choice of every substance, the opposite of mainOnly.
        seg(QStringLiteral("Qaysi moddalar noma'lum bo'ladi? (asosiy: organikda uglerodli, "
                           "noorganikda zanjirning "
                           "tayanch elementini tutgan; H₂O, oddiy moddalar va CO₂ qo'shimcha)"),
            &options_.mainOnly, QStringLiteral("Asosiy va qo'shimcha moddalar"),
            QStringLiteral("Faqat asosiy moddalar"), QStringLiteral("cond_main"), true);
        seg(QStringLiteral("Shoxli zanjirdan foydalanilsinmi?"), &options_.branched,
            QStringLiteral("Ha"), QStringLiteral("Yo'q"), QStringLiteral("cond_branch"));
        seg(QStringLiteral(
                "Qo'shimcha shoxlar (bir moddaga turli tomondan strelkalar yo'nalgan bo'ladi)"),
            &options_.extraBranches, QStringLiteral("Ha"), QStringLiteral("Yo'q"),
            QStringLiteral("cond_extra"));
        seg(QStringLiteral(
                "Reagentlarni ham noma'lum qilish (strelka tepasidagilarni ham noma'lum qilish). "
                "Noma'lum modda boshqa zelmoranda strelka tepasida ham uchrasa, o'sha joy ham shu "
                "harf "
                "bilan noma'lum bo'ladi; imkon bo'lmasa, hech narsa o'zgarmaydi"),
            &options_.reagentsUnknown, QStringLiteral("Ha"), QStringLiteral("Yo'q"),
            QStringLiteral("cond_reagent"));
        column_->addWidget(
            label(QStringLiteral("Dastlabki modda ham noma'lum bo'lsinmi? (unga strelka kelmasa, "
                                 "strelka tagida qo'shimcha mahsulot (−) yoziladi)")));
        auto* rootRow = new QHBoxLayout;
        // Three values do not fit the bool that seg() works on, so these chips are built by hand.
        // The numbers are what rootUnknown stores, and they also end the object names, as in
        // cond_root_2.
        const std::pair<int, QString> roots[] = {{1, QStringLiteral("Ha")},
                                                 {0, QStringLiteral("Yo'q")},
                                                 {2, QStringLiteral("Tasodifiy")}};
        for (const auto& [value, text] : roots) {
            auto* chip = makeChip(text, QStringLiteral("cond_root_%1").arg(value));
            // A plain copy for the lambdas, because a structured binding cannot be captured before
            // C++20.
            const int v = value;
            connect(chip, &QPushButton::clicked, this, [this, v] {
                options_.rootUnknown = v;
                refresh();
            });
            rootChips_.append({chip, [this, v] { return options_.rootUnknown == v; }});
            rootRow->addWidget(chip);
        }
        rootRow->addStretch(1);
        column_->addLayout(rootRow);
        error_ = new QLabel(content);
        error_->setObjectName(QStringLiteral("cond_error"));
        error_->setTextFormat(Qt::PlainText);
        error_->setStyleSheet(QStringLiteral("color: #D32F2F;"));
        error_->hide();
        column_->addWidget(error_);
        column_->addStretch(1);
        addAction(
            QStringLiteral("Bekor qilish"), false,
            [this] {
                if (dialog_) dialog_->dismiss();
            },
            QStringLiteral("cond_cancel"));
        addAction(
            QStringLiteral("Tayyorlash"), true, [this] { submit(); }, QStringLiteral("cond_ok"));
        // Shows the default values of GenOptions. It has to follow the last chip, as it reaches
        // only those already in rootChips_.
        refresh();
    }

private:
    QLabel* label(const QString& text) {
        auto* l = new QLabel(text);
        l->setWordWrap(true);
        l->setProperty("zmRole", QStringLiteral("fieldLabel"));
        return l;
    }
    QLineEdit* field(const QString& caption, const QString& start, const QString& key) {
        column_->addWidget(label(caption));
        auto* f = new QLineEdit(start);
        f->setObjectName(key);
        f->setInputMethodHints(Qt::ImhDigitsOnly);
        column_->addWidget(f);
        return f;
    }
    QPushButton* makeChip(const QString& text, const QString& key) {
        auto* chip = new QPushButton(text);
        chip->setObjectName(key);
        makeChoiceChip(chip);
        return chip;
    }
    // Two chips under a caption: `yes` (stem_1) first, `no` (stem_0) second.
    // With `inverted` the option stored is the opposite of the chip's truth.
    void seg(const QString& caption, bool* value, const QString& yes, const QString& no,
             const QString& stem, bool inverted = false) {
        column_->addWidget(label(caption));
        auto* row = new QHBoxLayout;
        for (const bool choice : {true, false}) {
            auto* chip = makeChip(choice ? yes : no,
                                  stem + (choice ? QStringLiteral("_1") : QStringLiteral("_0")));
            // Plain case: the `yes` chip stores true. Inverted case: it stores false, so
            // cond_main_1, the chip for all substances, sets mainOnly to false and cond_main_0
            // sets it to true.
            const bool stored = choice != inverted;
            connect(chip, &QPushButton::clicked, this, [this, value, stored] {
                *value = stored;
                refresh();
            });
            // `value` points into options_, a member of this box, so it lives as long as the
            // chips. The test reads the field on every call and does not keep a copy.
            rootChips_.append({chip, [value, stored] { return *value == stored; }});
            row->addWidget(chip);
        }
        row->addStretch(1);
        column_->addLayout(row);
    }
    void refresh() {
        // setChecked() does not emit clicked, so this cannot run the chip handlers again. It also
        // ticks the current chip again if a click on it has just unticked it.
        for (auto& [chip, on] : rootChips_) chip->setChecked(on());
    }
    // readConditions() gives either the options or a text that says why the input was refused. A
    // refusal keeps the dialog open with that text under the fields, so the teacher can correct
    // the numbers and try again.
    void submit() {
        auto read = readConditions(total_->text(), steps_->text(), options_);
        if (auto* why = std::get_if<QString>(&read)) {
            error_->setText(*why);
            error_->show();
            return;
        }
        // Sends the options that readConditions() returned, not options_, which was not given the
        // two number fields.
        if (dialog_) dialog_->close(QVariant::fromValue(std::get<GenOptions>(read)));
    }

    QPointer<AppDialog> dialog_;
    GenOptions options_;
    QVBoxLayout* column_ = nullptr;
    QLineEdit* total_ = nullptr;
    QLineEdit* steps_ = nullptr;
    QLabel* error_ = nullptr;
    // Holds the chips of every seg() row as well as the three root chips, each with the test that
    // says whether it is the current choice.
    QList<std::pair<QPushButton*, std::function<bool()>>> rootChips_;
};

}  // namespace

// The builder carries its own copy of the topics, so edits inside the dialog do not reach the
// caller's list. The template argument has to be the type that PickBox::finish() puts into its
// QVariant.
QCoro::Task<std::optional<QList<ReactionPtr>>> pickRunReactions(QWidget* context,
                                                                QList<Topic> topics) {
    auto showing = showAppDialog<QList<ReactionPtr>>(
        [topics](AppDialog* dialog) { return new PickBox(dialog, topics); }, context, true);
    co_return co_await std::move(showing);
}

// GenOptions here has to match the type that ConditionsBox::submit() closes with.
QCoro::Task<std::optional<GenOptions>> askConditions(QWidget* context) {
    auto showing = showAppDialog<GenOptions>(
        [](AppDialog* dialog) { return new ConditionsBox(dialog); }, context, true);
    co_return co_await std::move(showing);
}

// 0.125 becomes 12.5, then 13.0 after adding the half, and reads "13%"; 0.124 becomes 12.9 and
// reads "12%".
QString percentText(double value) {
    return QString::number(int(std::floor(value * 100 + 0.5))) + u'%';
}

// Owned jointly by RunProgress and the dialog builder, so either may go first. The QPointers are
// null before the dialog is built and again after its widgets are destroyed.
struct RunProgress::Shared {
    QPointer<AppDialog> dialog;
    QPointer<QLabel> percent;
    QPointer<QProgressBar> bar;
    // Remembers the latest progress, so a dialog built after the first setValue() starts from it
    // and not from zero.
    double value = 0;
    // Remembers a close() that came before the dialog existed; the builder then ends the dialog
    // itself.
    bool closed = false;
};

// Starts the dialog and returns without waiting for it. The builder captures the shared state and
// not `this`, since it may run when this object is already gone.
RunProgress::RunProgress(QWidget* context) : shared_(std::make_shared<Shared>()) {
    auto shared = shared_;
    auto builder = [shared](AppDialog* dialog) -> QWidget* {
        shared->dialog = dialog;
        auto* box = new ZmDialogBox(QString(), QString());
        box->setObjectName(QStringLiteral("gen_progress"));
        box->setFixedWidth(kRunProgressWidth);
        auto* row = new QHBoxLayout;
        auto* text = new QLabel(QStringLiteral("Zanjirlar tayyorlanmoqda..."), box);
        auto* percent = new QLabel(percentText(shared->value), box);
        percent->setObjectName(QStringLiteral("gen_percent"));
        QFont bold = percent->font();
        bold.setBold(true);
        percent->setFont(bold);
        row->addWidget(text, 1);
        row->addWidget(percent);
        box->body()->addLayout(row);
        auto* bar = new QProgressBar(box);
        bar->setObjectName(QStringLiteral("gen_bar"));
        bar->setRange(0, 1000);
        // A thousand steps make the bar finer than the label: 0.256 sets the bar to 256 while the
        // label reads "26%".
        bar->setValue(int(shared->value * 1000));
        bar->setTextVisible(false);
        bar->setFixedHeight(8);
        box->body()->addWidget(bar);
        shared->percent = percent;
        shared->bar = bar;
        // The dialog is still being put together inside this builder, so the dismissal is queued
        // for the event loop. With the dialog as context, the call is dropped if the dialog is
        // destroyed first.
        if (shared->closed)
            QMetaObject::invokeMethod(
                dialog, [dialog] { dialog->dismiss(); }, Qt::QueuedConnection);
        return box;
    };
    // Not awaited: the run closes it when the generator answers.
    [](AppDialogBuilder b, QPointer<QWidget> ctx) -> QCoro::Task<> {
        // The builder and the context come in as parameters, which a coroutine copies into its
        // frame. As captures they would sit in the temporary lambda object and be gone after the
        // first suspension.
        auto showing = showAppDialogValue(std::move(b), ctx, false);
        co_await std::move(showing);
    }(builder, context);
}

// close() may have been called before; the second call then finds the dialog gone or closing and
// does nothing more.
RunProgress::~RunProgress() {
    close();
}

// Stores the value first, so it counts even while there is no label or bar to show it.
void RunProgress::setValue(double value) {
    shared_->value = value;
    if (shared_->percent) shared_->percent->setText(percentText(value));
    if (shared_->bar) shared_->bar->setValue(int(value * 1000));
}

// The flag is set before the dialog is looked at, which covers a dialog that is built later.
void RunProgress::close() {
    shared_->closed = true;
    if (shared_->dialog && !shared_->dialog->closing()) shared_->dialog->dismiss();
}

// ---------------------------------------------------------------------------

QCoro::Task<> TopicsScreen::_generate() {
    // The screen can be destroyed during any co_await below. `self` is tested after each of them,
    // before `this` or a member is used again.
    QPointer<TopicsScreen> self(this);
    QList<Topic> topics;
    // PickBox gets no empty topics; with nothing left there is nothing to pick, and a message
    // replaces the dialog.
    for (const Topic& t : data_->topics)
        if (!t.items.isEmpty()) topics.append(t);
    if (topics.isEmpty()) {
        showSnackBar(this, QStringLiteral("Avval mavzuga zelmoranlar qo'shing"));
        co_return;
    }
    auto picking = pickRunReactions(this, topics);
    const std::optional<QList<ReactionPtr>> reactions = co_await std::move(picking);
    if (!self || !reactions || reactions->isEmpty()) co_return;
    auto asking = askConditions(this);
    const std::optional<GenOptions> options = co_await std::move(asking);
    if (!self || !options) co_return;

    // Shared with the progress callback, which the generator may keep longer than this function
    // needs it.
    auto progress = std::make_shared<RunProgress>(this);
    std::optional<GenResult> result;
    QString failure;
    // A failure leaves `result` empty and its text in `failure`. That is kept apart from a run
    // that worked but found no chains, which gets its own message below.
    try {
        auto generating = TopicScreens::generate()(
            *reactions, *options, [progress](double v) { progress->setValue(v); }, this);
        result = co_await std::move(generating);
    } catch (const UserError& e) {
        failure = e.message();
    } catch (const std::exception& e) {
        failure = QString::fromUtf8(e.what());
    }
    // Closed by hand, since a copy held by the callback could delay the destructor. It comes
    // before the test of `self` so that the dialog ends even when the screen is gone.
    progress->close();
    if (!self) co_return;
    if (!result) {
        showSnackBar(self, QStringLiteral("Zanjir tayyorlashda xato: ") + failure);
        co_return;
    }
    if (result->chains.isEmpty()) {
        showSnackBar(
            self,
            QStringLiteral("Bu shartlar bilan zanjir topilmadi. Mavzularda bir zelmoran mahsuloti "
                           "ikkinchisiga kirishi kerak."));
        co_return;
    }
    const QList<GenChain> run =
        numberRunChains(*data_, result->chains, QDateTime::currentDateTime());
    // One list for this function and the result screen, whose edits and deletions show up here. If
    // the run gave five chains and the teacher deletes two, keepRunChains() receives three.
    auto list = std::make_shared<QList<GenChain>>(run);
    Navigator* nav = Navigator::of(this);
    if (nav) {
        // Resumes when the result screen has closed. Without a navigator this step is skipped and
        // the chains are kept unseen.
        auto pushing = nav->push(new GenResultScreen(list, runSummary(*result)));
        co_await std::move(pushing);
    }
    if (!self) co_return;
    // The data is changed first, then the view is rebuilt from it and the result saved.
    keepRunChains(*data_, *list);
    rebuild();
    _save();
    // If the teacher deleted the whole run, the current tab stays.
    if (!list->isEmpty()) setTab(1);
}

}  // namespace zm
