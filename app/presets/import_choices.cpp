/*
 * Collects the user's decisions for importing a preset file into one of three device families. A
 * pickAndImport function asks for the file, fills an options object with callbacks and hands both
 * to the family's importer, which gets its choices through them. The choosers show their overwrite
 * questions and slot pickers one after another through the shared DialogLayer and wait for each
 * answer. A refused question about images, IRs or settings just leaves that flag false and the
 * choosing goes on, while an empty optional means no selection at all. Controllers are held in
 * QPointers and tested again after a wait, because they may be destroyed while a dialog is open.
 */
#include "app/presets/import_choices.h"

#include "app/controls/question_panel_style.h"
#include "app/controls/ir_cover_dialog.h"

#include "app/codec/byte_utils.h"
#include "app/control/qt40/qt40_commands.h"
#include "app/control/rb7k/rb7k_commands.h"
#include "app/control/stomp/stomp_commands.h"
#include "app/control/system_settings_write.h"
#include "app/controls/dialog_layer.h"
#include "app/controls/toasts.h"
#include "app/frame/l10n.h"
#include "app/presets/file_services.h"
#include "app/presets/qt40_transfer_lists.h"
#include "app/presets/stomp_user_amps.h"
#include "engine/timers.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace zyvo::presets {

namespace {

// Both literals are decoded as UTF-8, which the Chinese ones need to come out right. Used for
// texts that live in this file instead of the app's text table.
QString zhOr(bool zh, const char *chinese, const char *english) {
    return zh ? QString::fromUtf8(chinese) : QString::fromUtf8(english);
}

// Without loaded texts the key itself is shown, which is why the keys passed here are complete
// English phrases.
QString appText(const QString &key) {
    const auto texts = frame::appTextsOrNull();
    return texts ? texts->text(key) : key;
}

// The whole column is one label with a line per item. Two columns therefore match up row by row
// just as long as their lists are filled in step and no item holds a line break.
QLabel *column(const QString &heading, const QStringList &items, QWidget *parent) {
    auto *label = new QLabel(heading + QStringLiteral("\n") + items.join(QLatin1Char('\n')), parent);
    label->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
    return label;
}

// Shows "--" for an index outside the list and for an empty slot alike, so callers may subtract a
// base slot and pass a negative result without checking it first.
QString irName(const QList<std::optional<control::IrSlotListEntry>> &list, int at) {
    if (at < 0 || at >= list.size() || !list[at]) return QStringLiteral("--");
    QString name = list[at]->storedName();
    // Affects the shown text alone; the stored entry keeps its name.
    if (name == QLatin1String("OD S112")) name = QStringLiteral("ODS 112");
    return name;
}

// The device's label at each file row's index ("--" where the device has none).
QStringList labelsAt(const TransferList &device, const QList<TransferEntry> &rows) {
    // Matching goes by the index field, not by position: file rows with indexes 2 and 7 against
    // device entries 0 to 4 give the label of entry 2 and then "--". The result has one item per
    // file row, which keeps the two columns level.
    QStringList out;
    for (const auto &r : rows) {
        QString label;
        // The search doesn't stop at a hit, so with duplicate indexes the last device entry wins.
        // An entry with an empty label ends up as "--", just like a missing one.
        if (device)
            for (const auto &d : *device)
                if (d.index == r.index) label = d.label;
        out << (label.isEmpty() ? QStringLiteral("--") : label);
    }
    return out;
}

// Same contract as irName, for amp slots: out of range or null gives "--".
QString ampName(const QList<std::shared_ptr<codec::BlackboxInfoT>> &list, int at) {
    if (at < 0 || at >= list.size() || !list[at]) return QStringLiteral("--");
    return list[at]->slotName();
}

} // namespace

// Takes the question by value so the coroutine frame owns the strings across the wait. Builds the
// panel, shows it, then suspends until one of the buttons, or some other dismissal, closes the
// dialog.
QCoro::Task<bool> askImportQuestion(ImportQuestion q) {
    const QString tag = kImportQuestionTag;
    auto *panel = new QWidget;
    panel->setObjectName(QStringLiteral("importQuestionPanel"));
    panel->setAutoFillBackground(true);
    panel->setStyleSheet(QStringLiteral("#importQuestionPanel { background: #202226; border-radius: 8px; }"
                                        "QLabel { color: white; }"));
    auto *layout = new QVBoxLayout(panel);
    auto *title = new QLabel(q.title, panel);
    title->setObjectName(QStringLiteral("questionTitle"));
    title->setAlignment(Qt::AlignCenter);
    layout->addWidget(title);
    auto *text = new QLabel(q.text, panel);
    text->setObjectName(QStringLiteral("questionText"));
    text->setWordWrap(true);
    text->setAlignment(Qt::AlignCenter);
    layout->addWidget(text);
    // The list area is left out when both lists are empty, as with the global settings question.
    // One filled list is enough to show both columns.
    if (!q.fileItems.isEmpty() || !q.deviceItems.isEmpty()) {
        // A whole-device file lists hundreds of rows: the two columns scroll together within the panel.
        auto *scroll = new QScrollArea(panel);
        scroll->setObjectName(QStringLiteral("questionLists"));
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setWidgetResizable(true);
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // Without this the scroll area and its body would paint their own background over the
        // panel's dark one, under white label text.
        scroll->setStyleSheet(QStringLiteral("QScrollArea, #questionListsBody { background: transparent; }"));
        auto *body = new QWidget;
        body->setObjectName(QStringLiteral("questionListsBody"));
        auto *lists = new QHBoxLayout(body);
        lists->setContentsMargins(0, 0, 0, 0);
        lists->addWidget(column(q.fileColumn, q.fileItems, body));
        lists->addWidget(column(q.deviceColumn, q.deviceItems, body));
        scroll->setWidget(body);
        const QWidget *host = controls::DialogLayer::instance().host();
        // Caps the list at half the host's height, but not below 120: a host 900 high allows 450,
        // one 200 high allows 120 instead of 100. With no host the cap is 400.
        const int most = host ? std::max(120, host->height() / 2) : 400;
        // A short list gets just the height it needs, plus 4 spare pixels; a longer one is cut at
        // the cap and scrolls. The size hint has to be read after both columns are in the body's
        // layout, or it would miss their rows.
        scroll->setFixedHeight(std::min(most, body->sizeHint().height() + 4));
        layout->addWidget(scroll);
    }
    const auto [no, yes] = controls::addQuestionAnswers(panel, layout, q.cancel, q.confirm);
    controls::styleQuestionPanel({panel, title, text, no, yes}, QColor(0x74, 0xEC, 0xED));
    // The panel is the context object, so the connection ends with it. The lambda captures the tag
    // by value because it outlives this setup code, and the last argument of dismiss is the answer
    // that the waiting coroutine receives.
    QObject::connect(no, &QPushButton::clicked, panel, [tag] {
        controls::DialogLayer::instance().dismiss(tag, false, controls::CloseKind::Custom, false);
    });
    QObject::connect(yes, &QPushButton::clicked, panel, [tag] {
        controls::DialogLayer::instance().dismiss(tag, false, controls::CloseKind::Custom, true);
    });
    controls::DialogOptions options;
    // Every import question uses this same tag and the buttons dismiss by tag, so a caller should
    // await one question before asking the next.
    options.tag = tag;
    options.animationMs = 0;
    options.closeOnMaskTap = false;
    options.maskColour = QColor(0, 0, 0, 117);
    auto future = controls::DialogLayer::instance().showCustom(panel, options);
    auto waiting = controls::waitDialog(future);
    const QVariant answer = co_await waiting;
    // The type test comes first so that a dialog closed without a boolean result counts as a
    // refusal. Nothing is overwritten on the strength of a missing answer.
    co_return answer.typeId() == QMetaType::Bool && answer.toBool();
}

// Shows the page and turns its result into an optional slot. The config is taken by value because
// it is changed here and then moved into the page.
QCoro::Task<std::optional<int>> pickImportSlot(SlotPickerConfig config) {
    const QString tag = kImportSlotPickerTag;
    // Overrides whatever the caller set: this function needs the picked row handed back through
    // closeWithResult.
    config.action = SlotPickerConfig::Action::Return;
    SlotPickerHooks hooks;
    hooks.closeWithResult = [tag](QVariant result) {
        controls::DialogLayer::instance().dismiss(tag, false, controls::CloseKind::Custom, result);
    };
    // Going back delivers an invalid QVariant, which the type test at the end turns into "no
    // slot".
    hooks.onBack = [tag] { controls::DialogLayer::instance().dismiss(tag, false, controls::CloseKind::Custom, QVariant()); };
    auto *page = new ImportSlotPickerPage(std::move(config), hooks);
    // Full screen over the app, as the page it stands for.
    if (auto *host = controls::DialogLayer::instance().host()) page->setMinimumSize(host->size());
    controls::DialogOptions options;
    options.tag = tag;
    options.animationMs = 0;
    options.closeOnMaskTap = false;
    options.maskColour = Qt::black;
    auto future = controls::DialogLayer::instance().showCustom(page, options);
    auto waiting = controls::waitDialog(future);
    const QVariant answer = co_await waiting;
    // Slot 0 is a valid answer, and toInt on an invalid QVariant also yields 0. Without this test,
    // closing the page would look like picking the first slot.
    if (answer.typeId() != QMetaType::Int) co_return std::nullopt;
    co_return answer.toInt();
}

// ---------------------------------------------------------------- third family

std::function<QCoro::Task<std::optional<StompImportChoice>>(const StompBundle &)> stompImportChooser(control::StompCommands *c) {
    // Captured as a QPointer, so a controller destroyed before the importer calls back reads as
    // null instead of dangling.
    QPointer<control::StompCommands> ctl = c;
    return [ctl](const StompBundle &bundle) -> QCoro::Task<std::optional<StompImportChoice>> {
        // Runs on copies in its own frame: the closure may be gone after the first suspension.
        return [](auto ctl, const StompBundle &bundle) -> QCoro::Task<std::optional<StompImportChoice>> {
            if (!ctl) co_return std::nullopt;
            // Read once, so that every dialog of this run uses the same language.
            const bool zh = ctl->model().chineseTextsInUse();
            StompImportChoice choice;
            const QString warning = zhOr(zh, "注意", "Warning");
            const QString confirm = zhOr(zh, "确认", "comfirm");
            const QString cancel = zhOr(zh, "取消", "Cancel");
            if (!bundle.userAmps.empty()) {
                ImportQuestion q{warning,
                                 zhOr(zh, "当前导入预设包含Image/Deepimage，是否确定覆盖当前的Image/Deepimage？",
                                      "This preset contains Image/Deepimage data. Are you sure to overwrite the Image/Deepimage?"),
                                 confirm, cancel, QStringLiteral("Image"), QStringLiteral("Device")};
                // Each pass adds one item to both columns: the name from the file, cut to its
                // first 32 bytes, and the amp now in the slot it would go to.
                for (const auto &a : bundle.userAmps) {
                    q.fileItems << codec::bytesToText(a->info.name.data().left(32));
                    q.deviceItems << ampName(ctl->model().blackBoxList0(), stompUserAmpSlot(*a));
                }
                auto asking = askImportQuestion(q);
                choice.isImage = co_await asking;
                // The controller may have been destroyed while the question was open, and the next
                // steps read its model. The same test follows the other waits below.
                if (!ctl) co_return std::nullopt;
            }
            // One question covers both sides, so a file with IRs on a single side still shows two
            // columns, one of them with just its heading.
            if (!bundle.leftIrs.empty() || !bundle.rightIrs.empty()) {
                ImportQuestion q{warning,
                                 zhOr(zh, "当前导入预设包含IR数据，是否确定覆盖当前的IR数据？",
                                      "This preset contains IR data. Are you sure to overwrite the IRs?"),
                                 confirm, cancel, QStringLiteral("L-IR"), QStringLiteral("R-IR")};
                const auto list = ctl->model().userIrEntries();
                // The record index counts from kStompFirstUserIr, while the list of user IRs
                // starts at 0. The record at kStompFirstUserIr + 2 shows entry 2; one below the
                // base gives a negative index and "--".
                for (const auto &s : bundle.leftIrs) q.fileItems << irName(list, int(s->record().index.value()) - kStompFirstUserIr);
                for (const auto &s : bundle.rightIrs) q.deviceItems << irName(list, int(s->record().index.value()) - kStompFirstUserIr);
                auto asking = askImportQuestion(q);
                // A single answer sets both sides; they can't be chosen separately here.
                choice.isLeftIR = choice.isRightIR = co_await asking;
                if (!ctl) co_return std::nullopt;
            }
            // A file with one preset skips this picker and leaves presetIndex as StompImportChoice
            // initialises it. Only with two or more is there something to choose from.
            if (bundle.presets.size() > 1) {
                SlotPickerConfig list;
                list.title = zhOr(zh, "选择预设", "Select Preset");
                list.rowCount = int(bundle.presets.size());
                std::vector<QString> names;
                // The shown name is 16 bytes at offset 126 of the preset's first chunk. mid()
                // returns fewer bytes, or none, if the chunk is shorter, so a short chunk gives a
                // short or empty name.
                for (const auto &p : bundle.presets) names.push_back(codec::bytesToText(p->preset(0).data().mid(126, 16)));
                // The closure holds its own copy of the names, so it doesn't depend on the bundle
                // or on this scope. With three names, rows 0 to 2 give a name and row 3 gives
                // nothing.
                list.nameOf = [names](int row) -> std::optional<QString> {
                    return row < int(names.size()) ? std::optional<QString>(names[std::size_t(row)]) : std::nullopt;
                };
                auto picking = pickImportSlot(list);
                choice.presetIndex = co_await picking;
                if (!choice.presetIndex || !ctl) co_return std::nullopt;
            }
            // Asked for every file, whatever the earlier answers were; targetGroup is required for
            // a complete choice.
            auto picking = pickImportSlot(stompSlotPickerConfig(ctl, true));
            choice.targetGroup = co_await picking;
            if (!choice.targetGroup || !ctl) co_return std::nullopt;
            co_return choice;
        }(ctl, bundle);
    };
}

// ---------------------------------------------------------------- second family

std::function<QCoro::Task<std::optional<Rb7kImportChoice>>(const Rb7kBundleContent &)> rb7kImportChooser(control::Rb7kCommands *c) {
    QPointer<control::Rb7kCommands> ctl = c;
    return [ctl](const Rb7kBundleContent &content) -> QCoro::Task<std::optional<Rb7kImportChoice>> {
        // Runs on copies in its own frame: the closure may be gone after the first suspension.
        return [](auto ctl, const Rb7kBundleContent &content) -> QCoro::Task<std::optional<Rb7kImportChoice>> {
            if (!ctl) co_return std::nullopt;
            // Any state other than 2 ends here with a toast and no selection. The questions below
            // compare the file with the model's lists, which need to be loaded for that.
            if (ctl->model().presetTaskState() != 2) {
                controls::showToast(rb7kText("数据加载中请稍后", "數據加載中 請稍候", "Please wait while data is loading") +
                                    QStringLiteral("."));
                co_return std::nullopt;
            }
            auto pause = engine::timers().sleep(200);
            co_await pause;
            // Needed again although it was tested above: the controller can go away during the
            // pause.
            if (!ctl) co_return std::nullopt;
            Rb7kImportChoice choice;
            const QString warning = rb7kText("注意", "注意", "Warning");
            const QString confirm = rb7kText("确认", "確認", "confirm");
            const QString cancel = rb7kText("取消", "取消", "Cancel");
            if (!content.images.empty()) {
                ImportQuestion q{warning,
                                 rb7kText("当前导入预设包含Image/Deepimage，是否确定覆盖当前的Image/Deepimage？",
                                          "當前導入預設包含Image/Deepimage，是否确定覆寫當前的Image/Deepimage？",
                                          "This preset contains Image/Deepimage data. Are you sure to overwrite the Image/Deepimage?"),
                                 confirm, cancel, QStringLiteral("Image"), QStringLiteral("Device")};
                // Turns false as soon as one image's slot is past the end of the device list or
                // empty. The question is then not shown and isImage keeps its initial value, so a
                // single missing slot decides for all images of the file.
                bool allFound = true;
                for (const auto &a : content.images) {
                    const int slot = rb7kUserAmpSlot(*a);
                    q.fileItems << codec::bytesToText(a->info.name.data().left(32));
                    if (slot >= ctl->model().blackBoxList0().size() || !ctl->model().blackBoxList0()[slot]) allFound = false;
                    q.deviceItems << ampName(ctl->model().blackBoxList0(), slot);
                }
                if (allFound) {
                    auto asking = askImportQuestion(q);
                    choice.isImage = co_await asking;
                    if (!ctl) co_return std::nullopt;
                }
            }
            if (!content.leftIrs.empty() || !content.rightIrs.empty()) {
                ImportQuestion q{warning,
                                 rb7kText("当前导入预设包含IR数据，是否确定覆盖当前的IR数据？",
                                          "當前導入預設包含IR數據，是否確定覆寫當前的IR數據？",
                                          "This preset contains IR data. Are you sure to overwrite the IRs?"),
                                 confirm, cancel, QStringLiteral("L-IR"), QStringLiteral("R-IR")};
                const auto list = ctl->model().irSlotEntries();
                const auto users = ctl->model().userIrEntries();
                constexpr int firstUser = control::Rb7kStateModel::kFirstUserIrSlot;
                for (const auto &ir : content.leftIrs) {
                    const int slot = int(ir->index.value());
                    // User slots have a list of their own that starts at 0, so firstUser + 3 reads
                    // entry 3 of users. Lower slots index the general slot list directly.
                    q.fileItems << (slot >= firstUser ? irName(users, slot - firstUser) : irName(list, slot));
                }
                // The index is moved down by 20 before the lookup: 23 reads entry 3, and anything
                // below 20 turns negative and shows "--".
                for (const auto &ir : content.rightIrs) q.deviceItems << irName(list, int(ir->index.value()) - 20);
                auto asking = askImportQuestion(q);
                choice.isLeftIR = choice.isRightIR = co_await asking;
                if (!ctl) co_return std::nullopt;
            }
            // A lone preset can go to any slot, so the user picks one. Leaving the picker without
            // a slot ends the selection, including the parts already confirmed.
            if (content.presets.size() == 1) {
                auto config = rb7kSlotPickerConfig(ctl, true);
                config.buttonLabel = confirm;
                // Preselects the slot index recorded for the preset; value(0) falls back to a
                // default instead of failing when there is no such entry.
                config.selectedSlot = content.presetChunkIndexes.value(0);
                auto picking = pickImportSlot(config);
                const auto slot = co_await picking;
                if (!slot || !ctl) co_return std::nullopt;
                choice.isPreset = true;
                choice.presetIndex = slot;
            } else if (content.presets.size() >= 3) {
                // With three or more presets no slot is asked for, and presetIndex stays as it was
                // initialised.
                choice.isPreset = true;
            }
            // Three conditions must hold: settings bytes present, an info object present, and its
            // flag true. A missing flag reads as false, so settings data alone doesn't bring up
            // the question. The pointer test has to come before the value() call.
            if (!content.globalSettings.isEmpty() && content.info &&
                content.info->value(QStringLiteral("isUploadGlobalSetting")).toBool()) {
                ImportQuestion q{QStringLiteral("Warning"), rb7kText("是否覆盖全局设置？", "是否覆蓋全域設定？", "Overwrite Global Settings"),
                                 rb7kText("覆盖", "覆寫", "Overwrite"), rb7kText("取消", "取消", "Cancel")};
                auto asking = askImportQuestion(q);
                choice.isGlobalSettingData = co_await asking;
                if (!ctl) co_return std::nullopt;
            }
            auto after = engine::timers().sleep(200);
            co_await after;
            // The controller isn't tested after this last pause because nothing here uses it any
            // more.
            co_return choice;
        }(ctl, content);
    };
}

// ---------------------------------------------------------------- first family

std::function<QCoro::Task<std::optional<Qt40ImportSelection>>(const Qt40Bundle &)> qt40ImportChooser(control::Qt40Commands *c) {
    QPointer<control::Qt40Commands> ctl = c;
    return [ctl](const Qt40Bundle &bundle) -> QCoro::Task<std::optional<Qt40ImportSelection>> {
        // Runs on copies in its own frame: the closure may be gone after the first suspension.
        return [](auto ctl, const Qt40Bundle &bundle) -> QCoro::Task<std::optional<Qt40ImportSelection>> {
            if (!ctl) co_return std::nullopt;
            Qt40ImportSelection selection;
            ImportQuestion q{appText(QStringLiteral("Warning")),
                             appText(QStringLiteral("Import all presets? The presets on the device are overwritten.")),
                             appText(QStringLiteral("OK")), appText(QStringLiteral("Cancel")),
                             QStringLiteral("File"), QStringLiteral("Device")};
            // The file's presets beside the device presets they replace, slot by slot.
            if (const TransferList presets = presetFileEntries(bundle)) {
                // A reference into the model, used just while the rows are built. It goes out of
                // scope before the next co_await, so it can't dangle if the controller is
                // destroyed during the question.
                const auto &list = ctl->model().presetList();
                for (const auto &r : *presets) {
                    q.fileItems << r.label;
                    // The name stays empty if the index is out of range, the slot is null or its
                    // first scene is missing. These tests must keep their order, since each one
                    // protects the access that follows it.
                    QString name;
                    if (r.index >= 0 && r.index < int(list.size()) && list[std::size_t(r.index)] && list[std::size_t(r.index)]->scenes[0])
                        name = codec::bytesToText(list[std::size_t(r.index)]->scenes[0]->name.data());
                    // The row label is repeated on the device side, so a file row "A" facing an
                    // unnamed slot reads "A --".
                    q.deviceItems << r.label + QStringLiteral(" ") + (name.isEmpty() ? QStringLiteral("--") : name);
                }
            }
            auto asking = askImportQuestion(q);
            // Refusal and a vanished controller are treated alike: no selection. The answer is
            // awaited first, so the pointer test reflects the state after the dialog closed.
            if (!co_await asking || !ctl) co_return std::nullopt;
            // What the file holds beside what it would overwrite on the device, one question per kind.
            const auto labels = [](const TransferList &rows) {
                // Takes an optional list: no list gives no items, and an unlabelled row becomes
                // "--" so that it still fills its line.
                QStringList out;
                if (rows)
                    for (const auto &r : *rows) out << (r.label.isEmpty() ? QStringLiteral("--") : r.label);
                return out;
            };
            if (hasUserAmps(bundle)) {
                ImportQuestion amps{appText(QStringLiteral("Warning")),
                                    appText(QStringLiteral(
                                        "This preset contains Image/Deepimage data. Are you sure to overwrite the Image/Deepimage?")),
                                    appText(QStringLiteral("OK")), appText(QStringLiteral("Cancel")),
                                    QStringLiteral("Image"), QStringLiteral("Device")};
                // A deep image the device's firmware cannot take is marked; the import leaves it out.
                const std::optional<QString> firmware = ctl->model().firmwareVersion();
                // The filter tells userAmpFileEntries which images this firmware accepts. It
                // captures the version by value and so doesn't touch the controller.
                const auto rows = userAmpFileEntries(bundle, [firmware](const codec::BlackboxInfoT &header) {
                    return userAmpSlotAccepted(header, firmware, nullptr);
                });
                // The dereference relies on hasUserAmps above having established that there are
                // rows. An entry whose imageUsable is unset counts as usable; just an explicit
                // false adds the mark.
                for (const auto &r : *rows)
                    amps.fileItems << (r.label.isEmpty() ? QStringLiteral("--") : r.label) +
                                          (r.imageUsable.value_or(true) ? QString() : QStringLiteral(" (v1.1.1)"));
                // Uses the same rows as the file column, so each device label stands beside the
                // image with the same index.
                amps.deviceItems = labelsAt(deviceUserAmpEntries(ctl->model().blackBoxList0()), *rows);
                auto askingAmps = askImportQuestion(amps);
                selection.isImage = co_await askingAmps;
                if (!ctl) co_return std::nullopt;
            }
            if (hasAnyIr(bundle)) {
                ImportQuestion irs{appText(QStringLiteral("Warning")),
                                   appText(QStringLiteral("This preset contains IR data. Are you sure to overwrite the IRs?")),
                                   appText(QStringLiteral("OK")), appText(QStringLiteral("Cancel")),
                                   QStringLiteral("L-IR"), QStringLiteral("R-IR")};
                // With IRs on both sides the two columns show the file's left and right IRs, and
                // the device's own are not listed. Their order within each list decides which ones
                // stand next to each other.
                if (hasBothIrLists(bundle)) {
                    irs.fileItems = labels(leftIrFileEntries(bundle));
                    irs.deviceItems = labels(rightIrFileEntries(bundle));
                } else {
                    // One side only: its IRs beside the device's IRs they replace.
                    const bool left = !bundle.leftIrs.empty();
                    const auto rows = left ? leftIrFileEntries(bundle) : rightIrFileEntries(bundle);
                    irs.fileColumn = left ? QStringLiteral("L-IR") : QStringLiteral("R-IR");
                    irs.deviceColumn = QStringLiteral("Device");
                    irs.fileItems = labels(rows);
                    // Left IRs are numbered from the first user slot, right IRs by their stored slot.
                    TransferList places = rows;
                    if (places && !left)
                        for (auto &r : *places) r.index -= kQt40FirstUserIrSlot;
                    // Works on the shifted copy, so the labels in the file column are unaffected.
                    // For right IRs, index kQt40FirstUserIrSlot + 1 is looked up as 1. If there
                    // are no rows, an empty list takes their place.
                    irs.deviceItems = labelsAt(deviceIrEntries(ctl->model().userIrEntriesQt40()), places.value_or(QList<TransferEntry>{}));
                }
                auto askingIrs = askImportQuestion(irs);
                // One answer again sets both sides, even when the file holds IRs for one side
                // alone.
                selection.isLeftIR = selection.isRightIR = co_await askingIrs;
                if (!ctl) co_return std::nullopt;
            }
            if (bundle.globalSettings && bundle.info.value(QStringLiteral("isUploadGlobalSetting")).toBool()) {
                ImportQuestion g{appText(QStringLiteral("Warning")), appText(QStringLiteral("Overwrite Global Settings")),
                                 appText(QStringLiteral("Overwrite")), appText(QStringLiteral("Cancel"))};
                auto settings = askImportQuestion(g);
                selection.isGlobalSettingData = co_await settings;
                if (!ctl) co_return std::nullopt;
            } else {
                // Written explicitly, so the selection carries a definite "no" when the question
                // wasn't asked.
                selection.isGlobalSettingData = false;
            }
            co_return selection;
        }(ctl, bundle);
    };
}

// ---------------------------------------------------------------- entry points

namespace {

// A settings chunk of a preset file goes to the device as the whole settings record; the record is read
// back afterwards so the pages show what the device took.
template <class Controller>
QCoro::Task<bool> writeImportedGlobalSettings(QPointer<Controller> ctl, QByteArray bytes) {
    // Tested on entry because the importer may call this long after the writer was created, with
    // other waits in between.
    if (!ctl) co_return false;
    auto writing = control::writeSystemSettings(*ctl, bytes);
    const codec::DeviceReplyResult result = co_await writing;
    // The refresh is scheduled only after a successful write and if the controller survived it.
    // The return value depends on the write alone, so a skipped refresh still reports success.
    if (result.ok && ctl) control::scheduleSystemSettingsRefresh(*ctl);
    co_return result.ok;
}

} // namespace

std::function<QCoro::Task<bool>(QByteArray)> importedSettingsWriter(control::Rb7kCommands &controller) {
    QPointer<control::Rb7kCommands> ctl = &controller;
    // No inner lambda is needed here: the called coroutine takes its parameters by value, so its
    // frame keeps the pointer and the bytes after this closure is gone.
    return [ctl](QByteArray bytes) { return writeImportedGlobalSettings(ctl, bytes); };
}

std::function<QCoro::Task<bool>(QByteArray)> importedSettingsWriter(control::Qt40Commands &controller) {
    QPointer<control::Qt40Commands> ctl = &controller;
    return [ctl](QByteArray bytes) { return writeImportedGlobalSettings(ctl, bytes); };
}

// Returns false without touching the importer if no file was picked. Otherwise the importer's own
// result is passed on unchanged.
QCoro::Task<bool> pickAndImportStompPresetFile(control::StompCommands &controller) {
    QPointer<control::StompCommands> ctl = &controller;
    const auto path = pickFileInLastFolder(QString(), {stompPresetSuffix(), stompAllPresetSuffix(), kBundleSuffix});
    // Must precede the dereferences of ctl below; the controller is tested after the file picker,
    // not just before it.
    if (!path || !ctl) co_return false;
    StompImportOptions options;
    options.choose = stompImportChooser(ctl);
    auto importing = importStompPresetFile(*ctl, *path, options);
    co_return co_await importing;
}

// Differs from the stomp import in also supplying a writer for global settings, and in reducing
// the importer's result to its success flag.
QCoro::Task<bool> pickAndImportRb7kPresetFile(control::Rb7kCommands &controller) {
    QPointer<control::Rb7kCommands> ctl = &controller;
    const auto path = pickFileInLastFolder(QString(), {kRb7kAllPresetSuffix, kRb7kPresetSuffix, kBundleSuffix});
    if (!path || !ctl) co_return false;
    Rb7kImportOptions options;
    options.choose = rb7kImportChooser(ctl);
    options.sendGlobalSettings = importedSettingsWriter(*ctl);
    auto importing = importRb7kPresetFile(*ctl, *path, options);
    const auto result = co_await importing;
    co_return result.success;
}

QCoro::Task<bool> pickAndImportQt40PresetFile(control::Qt40Commands &controller, Qt40SlotChooser chooseSlot) {
    QPointer<control::Qt40Commands> ctl = &controller;
    const auto path = pickFileInLastFolder(QString(), {kQt40AllPresetSuffix, kQt40PresetSuffix, kBundleSuffix});
    if (!path || !ctl) co_return false;
    Qt40ImportOptions options;
    options.choose = qt40ImportChooser(ctl);
    options.sendGlobalSettings = importedSettingsWriter(*ctl);
    // A caller's chooser replaces the built-in one entirely. The built-in one opens the slot list
    // page with the importer's suggested slot selected and returns nothing if the page is closed.
    if (chooseSlot) options.chooseSlot = std::move(chooseSlot);
    else options.chooseSlot = [ctl](int suggested) -> QCoro::Task<std::optional<int>> {
        // Runs on copies in its own frame: the closure may be gone after the first suspension.
        return [](auto ctl, int suggested) -> QCoro::Task<std::optional<int>> {
            if (!ctl) co_return std::nullopt;
            auto config = qt40ImportSlotPickerConfig(ctl);
            config.selectedSlot = suggested;
            auto picking = pickImportSlot(config);
            co_return co_await picking;
        }(ctl, suggested);
    };
    // Captures nothing, and takes the settings by value, so the coroutine doesn't depend on the
    // closure while the dialog is open.
    options.confirmIrCover = [](controls::IrCoverSettings settings) -> QCoro::Task<std::optional<controls::IrCoverChoice>> {
        auto future = controls::showIrCoverDialog(std::move(settings));
        auto waiting = controls::waitDialog(future);
        const QVariant answer = co_await waiting;
        co_return controls::irCoverChoice(answer);
    };
    auto importing = importQt40PresetFile(*ctl, *path, options);
    const auto result = co_await importing;
    // Shown from here on success only; a failed import just returns false from this function.
    if (result.success && ctl) controls::showToast(appText(QStringLiteral("Import successful")));
    co_return result.success;
}

} // namespace zyvo::presets
