#include "app/control/rb7k/rb7k_controller.h"
#include "tests/support/rb7k_state_seam.h"

#include <gtest/gtest.h>

using namespace zyvo;
using namespace zyvo::control;

namespace {

QByteArray presetBytes(char fill) { return QByteArray(ChainPresetRecord::kSize, fill); }

} // namespace

TEST(Rb7kModifiedState, aPresetChosenBeforeItsStoredCopyWasReadIsNotMarkedChanged) {
    Rb7kController c;
    // Preset 0 was read and then edited: its star is lit.
    c.commands().storePreset(0, chainPresetGroupFromBytes(0, presetBytes('\1')));
    testkit::Rb7kStateSeam::setPresetNumber(c, 0);
    c.commands().applyChainPresetGroup(chainPresetGroupFromBytes(0, presetBytes('\2')));
    c.commands().refreshChainModifiedState();
    EXPECT_TRUE(c.presetModified().place0);

    // Preset 40 is loaded while the background read has not reached it: nothing to differ from yet, and the
    // last preset's mark must not carry over.
    testkit::Rb7kStateSeam::setPresetNumber(c, 40);
    c.commands().applyChainPresetGroup(chainPresetGroupFromBytes(40, presetBytes('\3')));
    c.commands().refreshChainModifiedState();
    EXPECT_FALSE(c.presetModified().place0);

    // Once its stored copy is in, an unchanged preset stays unmarked and an edit marks it.
    c.commands().storePreset(40, chainPresetGroupFromBytes(40, presetBytes('\3')));
    c.commands().refreshChainModifiedState();
    EXPECT_FALSE(c.presetModified().place0);
    c.commands().applyChainPresetGroup(chainPresetGroupFromBytes(40, presetBytes('\4')));
    c.commands().refreshChainModifiedState();
    EXPECT_TRUE(c.presetModified().place0);
}
