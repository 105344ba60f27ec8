#include "app/control/stomp/stomp_controller.h"
#include "tests/support/stomp_state_seam.h"

#include <gtest/gtest.h>

using namespace zyvo;
using namespace zyvo::control;

namespace {

IrSlotListEntry namedEntry(int slot, const QString &name) {
    IrSlotListEntry e;
    e.slot = slot;
    e.nameBlock = name.toUtf8().leftJustified(32, '\0');
    return e;
}

// A model holding one preset (every scene a default record) and both IR lists.
struct StompModelFixture {
    StompController c;
    StompModelFixture() {
        c.setSelection(std::make_unique<StompSelection>());
        testkit::StompStateSeam::setSelectedPreset(c, 4);
        const QByteArray scene = initBlockPresetStruct()->toBytes();
        c.applyDevicePresetGroup(devicePresetGroupFromScenes(4, {scene, scene, scene}));
        QList<std::optional<IrSlotListEntry>> factory, user;
        for (int i = 0; i < 60; ++i) factory << namedEntry(i, QStringLiteral("Cab %1").arg(i));
        for (int i = 0; i < 60; ++i) user << namedEntry(60 + i, QStringLiteral("User %1").arg(i));
        c.setIrLists(factory, user);
    }
    codec::ByteBlockField &ir() { return testkit::StompStateSeam::currentPreset(c)->ir; }
};

} // namespace

// The IR block's slot bytes are 2 (left) and 9 (right); 3 and 10 hold the side's microphone. The name texts
// took the microphone byte for the slot, so choosing a slot left the old cabinet's name on show.
TEST(StompStateModel, theCabinetNameTextsNameTheSlotEachSideUses) {
    struct Case {
        const char *what;
        bool left;
        int slot, mic;
        QString name;
    };
    const Case cases[] = {
        {"left factory cabinet", true, 11, 2, "Cab 11"},
        {"right factory cabinet", false, 7, 0, "Cab 7"},
        {"left user IR", true, 63, 1, "User 3"},
        {"right user IR", false, 60, 5, "User 0"},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        StompModelFixture f;
        f.ir().setByteAt(k.left ? 2 : 9, quint8(k.slot));
        f.ir().setByteAt(k.left ? 3 : 10, quint8(k.mic));
        f.c.refreshCabIrTextField(k.left, false);
        EXPECT_EQ((k.left ? f.c.leftCabText() : f.c.rightCabText()).text().toStdString(), k.name.toStdString());
    }
}
