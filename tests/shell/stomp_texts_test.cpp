// The third family's texts follow the app's language: the shell's choice reaches every new controller
// through its commands.
#include "app/control/stomp/stomp_controller.h"
#include "app/control/stomp/stomp_start_read.h"
#include "app/control/stomp/stomp_preset_save.h"
#include "app/frame/l10n.h"
#include "app/links/protocol_link.h"
#include "app/links/send_queue.h"
#include "app/shell/app_entry.h"
#include "tests/support/unstarted_controller.h"

#include <gtest/gtest.h>

using namespace zyvo;

TEST(StompTexts, theShellChoosesTheFamilysChineseTextsFromTheAppsLanguage) {
    auto &holder = frame::appLocaleHolder();
    const auto before = holder.locale();
    control::setStompChineseTextsSource(&shell::stompTextsInChinese);
    links::SendQueue queue;
    links::ProtocolLink link{&queue};
    auto controller = control::newStompController(testkit::unstartedOptions<control::StompControllerOptions>(link));
    const struct {
        const char *locale;
        bool chinese;
        const char *saved;
    } cases[] = {{"zh_Hans_CN", true, "预设保存成功！"},
                 {"zh_Hant_TW", true, "预设保存成功！"},
                 {"en", false, "Preset saved successfully!"},
                 {"de", false, "Preset saved successfully!"}};
    // Asked at each use: a language changed while the family is open is followed at once.
    for (const auto &c : cases) {
        holder.setLocaleSilently(frame::AppLocale::parse(QString::fromLatin1(c.locale)));
        EXPECT_EQ(controller->chineseTextsInUse(), c.chinese) << c.locale;
        EXPECT_EQ(control::stompText(*controller, QStringLiteral("Preset saved successfully!")), QString::fromUtf8(c.saved))
            << c.locale;
    }
    holder.setLocaleSilently(before);
    control::setStompChineseTextsSource({});
    // Without the shell's choice a controller keeps the English texts.
    auto plain = control::newStompController(testkit::unstartedOptions<control::StompControllerOptions>(link));
    EXPECT_FALSE(plain->chineseTextsInUse());
}
