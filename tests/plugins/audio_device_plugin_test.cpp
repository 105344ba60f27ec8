/*
 * Tests the audio device plugin through its method channel, with an in-memory backend in place of
 * the system's audio calls. A call passes from the channel to the plugin, on to CoreAudioManager
 * and from there to FakeBackend, and the answer returns through the reply callback. The manager
 * remembers the selected device as id text, which many calls depend on, so most tests select a
 * device first. Tests also reach past the channel to change the fake devices or read the
 * selection. Near the end the real plugin is run against whatever hardware the machine has.
 */
#include "engine/engine.h"
#include "plugins/audio_device_plugin/audio_device_plugin.h"
#include "tests/support/log_capture.h"

#include <gtest/gtest.h>

#include <map>

using namespace zyvo;
using plugins::AudioDeviceBackend;
using plugins::CoreAudioManager;
using Scope = AudioDeviceBackend::Scope;

namespace {

// What the fake system knows about one device. An empty optional or a scope missing from a map
// stands for a read that fails, while an empty list is a successful read with nothing in it. The
// fields up to frameRange are filled by position in the tests, so their order matters.
struct FakeDevice {
    std::uint32_t id;
    QString name;
    QString uid;
    std::optional<double> rate;
    std::optional<std::uint32_t> frames;
    std::vector<AudioDeviceBackend::ValueRange> rates;
    std::optional<AudioDeviceBackend::ValueRange> frameRange;
    std::map<Scope, std::uint32_t> latency, safety;
    std::map<Scope, std::vector<std::uint32_t>> streams;
};

class FakeBackend final : public AudioDeviceBackend {
public:
    std::vector<FakeDevice> devices;
    std::map<std::uint32_t, std::uint32_t> streamLatencies;
    // Makes the listing itself fail, which is a different answer from a list without devices.
    bool listFails = false;
    // Status both setters return for a known device. Anything but 0 also leaves the stored value
    // as it was.
    int setStatus = 0;

    // Returns a pointer into the vector, valid until devices is changed, or null for an unknown
    // id. The reads below turn that null into an empty optional.
    FakeDevice *find(std::uint32_t id) {
        for (auto &d : devices)
            if (d.id == id) return &d;
        return nullptr;
    }
    std::optional<std::vector<std::uint32_t>> deviceIds() override {
        if (listFails) return std::nullopt;
        std::vector<std::uint32_t> ids;
        for (const auto &d : devices) ids.push_back(d.id);
        return ids;
    }
    std::optional<QString> name(std::uint32_t id) override {
        if (auto *d = find(id)) return d->name;
        return std::nullopt;
    }
    std::optional<QString> uid(std::uint32_t id) override {
        if (auto *d = find(id)) return d->uid;
        return std::nullopt;
    }
    std::optional<double> nominalSampleRate(std::uint32_t id) override {
        auto *d = find(id);
        // Empty in two cases: the device is unknown, or its rate was reset to imitate a failed
        // read.
        return d ? d->rate : std::nullopt;
    }
    int setNominalSampleRate(std::uint32_t id, double rate) override {
        auto *d = find(id);
        // An unknown device gets its own status, whatever setStatus says.
        if (!d) return -1;
        if (setStatus == 0) d->rate = rate;
        return setStatus;
    }
    std::optional<std::vector<ValueRange>> availableSampleRates(std::uint32_t id) override {
        auto *d = find(id);
        if (!d) return std::nullopt;
        // A known device without rates answers with an empty list and not with a failure.
        return d->rates;
    }
    // The scope is ignored: input and output share one buffer size.
    std::optional<std::uint32_t> bufferFrameSize(std::uint32_t id, Scope) override {
        auto *d = find(id);
        return d ? d->frames : std::nullopt;
    }
    int setBufferFrameSize(std::uint32_t id, std::uint32_t frames) override {
        auto *d = find(id);
        if (!d) return -1;
        if (setStatus == 0) d->frames = frames;
        return setStatus;
    }
    std::optional<ValueRange> bufferFrameSizeRange(std::uint32_t id) override {
        auto *d = find(id);
        return d ? d->frameRange : std::nullopt;
    }
    std::optional<std::uint32_t> latency(std::uint32_t id, Scope s) override {
        auto *d = find(id);
        // A scope that was not set up is a failed read, not a latency of 0.
        if (!d || !d->latency.count(s)) return std::nullopt;
        return d->latency.at(s);
    }
    std::optional<std::uint32_t> safetyOffset(std::uint32_t id, Scope s) override {
        auto *d = find(id);
        if (!d || !d->safety.count(s)) return std::nullopt;
        return d->safety.at(s);
    }
    std::optional<std::vector<std::uint32_t>> streams(std::uint32_t id, Scope s) override {
        auto *d = find(id);
        // An entry with an empty list passes this check and means the scope has no streams; a
        // missing entry is a failure.
        if (!d || !d->streams.count(s)) return std::nullopt;
        return d->streams.at(s);
    }
    std::optional<std::uint32_t> streamLatency(std::uint32_t stream) override {
        if (!streamLatencies.count(stream)) return std::nullopt;
        return streamLatencies.at(stream);
    }
    bool openSetupTool() override { return true; }
};

class AudioDeviceChannel : public ::testing::Test {
protected:
    void SetUp() override {
        auto b = std::make_unique<FakeBackend>();
        // The raw pointer is taken before ownership moves into the manager, so tests can still
        // change devices and force failures afterwards.
        backend = b.get();
        manager = std::make_unique<CoreAudioManager>(std::move(b));
        // The plugin gets a plain pointer; the manager stays with the fixture, which lets tests
        // read its current device.
        ASSERT_TRUE(engine.registerPlugin(std::make_unique<plugins::AudioDevicePlugin>(manager.get())));
    }
    // Sends one method call and returns its reply. The reply is read as soon as invokeMethod
    // returns, so the handler has to answer before then. An error reply fails the test, while "not
    // implemented" is passed through for the caller to check.
    engine::MethodReply call(const QString &method, const QVariant &args = {}) {
        engine::MethodReply reply;
        engine.methodChannel("audio_device_plugin")->invokeMethod(method, args, [&](engine::MethodReply r) { reply = r; });
        EXPECT_TRUE(reply.kind != engine::MethodReply::Kind::Error) << method.toStdString();
        return reply;
    }
    void addInterfaces() {
        // The two rate ranges leave a gap between 48000 and 96000, and the buffer range starts at
        // 14, which is not one of the sizes expected later.
        FakeDevice usb{73, "USB Interface", "usb-uid", 48000.0, 256u, {{44100, 48000}, {96000, 96000}}, {{14, 512}}};
        usb.latency = {{Scope::Input, 10}, {Scope::Output, 20}};
        usb.safety = {{Scope::Input, 3}, {Scope::Output, 4}};
        // Two input streams add their latencies of 7 and 8; the output side is known but has no
        // streams.
        usb.streams = {{Scope::Input, {900, 901}}, {Scope::Output, {}}};
        backend->streamLatencies = {{900, 7}, {901, 8}};
        backend->devices.push_back(usb);
        backend->devices.push_back({74, "Built-in", "builtin", 44100.0, 512u, {{8000, 192000}}, {{64, 4096}}});
        // Shares its name with device 73 but has another id and uid, so selection by name has two
        // candidates. It has no rates and no buffer range.
        backend->devices.push_back({75, "USB Interface", "usb-uid-2", 96000.0, 128u, {}, {}});
    }

    engine::Engine engine;
    FakeBackend *backend = nullptr;
    std::unique_ptr<CoreAudioManager> manager;
};

} // namespace

TEST_F(AudioDeviceChannel, withoutACurrentDeviceReadsAnswerNothingAndWritesFalse) {
    addInterfaces();
    EXPECT_TRUE(call("getDevInfo").value.isNull());
    EXPECT_TRUE(call("getDevSampleRate").value.isNull());
    EXPECT_TRUE(call("getDevBufferSize").value.isNull());
    // The argument is valid and devices exist, so the refusal comes from the missing selection
    // alone.
    EXPECT_FALSE(call("setDevSample", QVariantMap{{"sample", 48000}}).value.toBool());
    EXPECT_FALSE(call("setDevBufferSize", QVariantMap{{"bufferSize", 128}}).value.toBool());
    // An unknown method is reported as not implemented, which is not the same as an error.
    EXPECT_EQ(call("getAsioThing").kind, engine::MethodReply::Kind::NotImplemented);
}

TEST_F(AudioDeviceChannel, devicesAreListedWithTextFieldsAndFriendlyNameEqualToName) {
    addInterfaces();
    backend->devices[1].rate.reset(); // a failed read
    // Names are listed in device order and duplicates are kept.
    EXPECT_EQ(call("getASIODriverList").value.toStringList(), (QStringList{"USB Interface", "Built-in", "USB Interface"}));
    const QVariantList list = call("getUsbAudioDevices").value.toList();
    ASSERT_EQ(list.size(), 3);
    const QVariantMap first = list[0].toMap();
    // Numbers cross the channel as text in this list, the rate with its decimal point.
    EXPECT_EQ(first.value("id").toString(), "73");
    EXPECT_EQ(first.value("uid").toString(), "usb-uid");
    EXPECT_EQ(first.value("sampleRate").toString(), "48000.0");
    EXPECT_EQ(first.value("bufferSize").toString(), "256");
    for (const auto &d : list) EXPECT_EQ(d.toMap().value("friendlyName"), d.toMap().value("name"));
    // A rate that cannot be read becomes "0.0", and the device stays in the list with its full set
    // of keys.
    EXPECT_EQ(list[1].toMap().value("sampleRate").toString(), "0.0");
    EXPECT_EQ(list[1].toMap().keys().size(), 6);
}

TEST_F(AudioDeviceChannel, nameSelectionTakesTheFirstMatchAndKeepsTheCurrentOnAMiss) {
    addInterfaces();
    EXPECT_TRUE(call("setDeviceForName", QVariantMap{{"driverName", "USB Interface"}}).value.toBool());
    // Devices 73 and 75 both match the name; the one listed first is taken.
    EXPECT_EQ(manager->currentDevice, QString("73"));
    // Names are compared with regard to case. This miss, the wrong argument types and the missing
    // argument below leave device 73 selected.
    EXPECT_FALSE(call("setDeviceForName", QVariantMap{{"driverName", "usb interface"}}).value.toBool());
    EXPECT_FALSE(call("setDeviceForName", QVariantMap{{"driverName", 5}}).value.toBool());
    EXPECT_FALSE(call("setDeviceForName", QVariantList{"Built-in"}).value.toBool());
    EXPECT_FALSE(call("setDeviceForName").value.toBool());
    EXPECT_EQ(manager->currentDevice, QString("73"));
    EXPECT_TRUE(call("setDeviceForName", QVariantMap{{"driverName", "Built-in"}}).value.toBool());
    EXPECT_EQ(manager->currentDevice, QString("74"));
    EXPECT_TRUE(call("unInitASIO").value.toBool());
    EXPECT_FALSE(manager->currentDevice);
    // With nothing selected, this picks the first device in the list, 73, and not the 74 that was
    // in use before.
    EXPECT_TRUE(call("initASIO").value.toBool());
    EXPECT_EQ(manager->currentDevice, QString("73"));
}

TEST_F(AudioDeviceChannel, deviceInfoFiltersCandidatesAndSumsLatencies) {
    addInterfaces();
    ASSERT_TRUE(call("initASIO").value.toBool());
    const QVariantMap info = call("getDevInfo").value.toMap();
    EXPECT_EQ(info.value("name").toString(), "USB Interface");
    EXPECT_DOUBLE_EQ(info.value("sampleRate").toDouble(), 48000.0);
    EXPECT_EQ(info.value("bufferSize").toUInt(), 256u);
    QList<double> rates;
    for (const auto &v : info.value("supportedSampleRates").toList()) rates << v.toDouble();
    // Both ends of the first range are reported, and the range from 96000 to 96000 adds a single
    // rate without repeating it.
    EXPECT_EQ(rates, (QList<double>{44100.0, 48000.0, 96000.0}));
    QList<uint> sizes;
    for (const auto &v : info.value("supportedBufferSizes").toList()) sizes << v.toUInt();
    // The range 14 to 512 keeps the sizes from 16 up; 512 is included because the upper end
    // counts, while 14 itself is not offered.
    EXPECT_EQ(sizes, (QList<uint>{16, 32, 64, 128, 256, 512}));
    // input: 10 latency + 3 safety + 256 buffer + 7 + 8 streams; output: 20 + 4 + 256, no streams
    EXPECT_DOUBLE_EQ(info.value("inputLatency").toDouble(), 284.0);
    EXPECT_DOUBLE_EQ(info.value("outputLatency").toDouble(), 280.0);

    const QVariantMap rate = call("getDevSampleRate").value.toMap();
    EXPECT_DOUBLE_EQ(rate.value("value").toDouble(), 48000.0);
    EXPECT_EQ(rate.value("result").toString(), "OK");
    EXPECT_EQ(call("getDevBufferSize").value.toMap().value("value").toUInt(), 256u);
}

TEST_F(AudioDeviceChannel, settingRateAndBufferSizeChecksArgumentsAndReportsFailures) {
    addInterfaces();
    call("initASIO");
    testkit::LogCapture log;
    EXPECT_TRUE(call("setDevSample", QVariantMap{{"sample", 96000}}).value.toBool());
    // Read from the backend and not through the channel, to show that the value reached the
    // device.
    EXPECT_DOUBLE_EQ(*backend->devices[0].rate, 96000.0);
    EXPECT_TRUE(call("setDevBufferSize", QVariantMap{{"bufferSize", 128}}).value.toBool());
    EXPECT_EQ(*backend->devices[0].frames, 128u);
    // The log text is matched literally here and below, so a change of wording in the manager has
    // to be made in these tests too.
    EXPECT_TRUE(log.contains("成功将设备 73 的 I/O 缓冲区大小设置为: 128 采样"));

    // Each entry is tried with both setters. Text and real numbers are refused even when their
    // value would be fine, so only whole numbers in a map under the right key get through.
    const struct {
        const char *name;
        QVariant args;
    } bad[] = {{"missing", QVariantMap{}},           {"text", QVariantMap{{"sample", "48000"}, {"bufferSize", "64"}}},
               {"real", QVariantMap{{"sample", 48000.0}, {"bufferSize", 64.0}}},
               {"list", QVariantList{48000}},        {"nothing", QVariant()}};
    for (const auto &c : bad) {
        EXPECT_FALSE(call("setDevSample", c.args).value.toBool()) << c.name;
        EXPECT_FALSE(call("setDevBufferSize", c.args).value.toBool()) << c.name;
    }
    EXPECT_FALSE(call("setDevBufferSize", QVariantMap{{"bufferSize", -1}}).value.toBool());
    // 1 << 33 is 8589934592, too large for the 32-bit frame count; cut down to 32 bits it would
    // turn into 0, so it has to be refused before the conversion.
    EXPECT_FALSE(call("setDevBufferSize", QVariantMap{{"bufferSize", qint64(1) << 33}}).value.toBool());

    backend->setStatus = -50;
    // The device supports 44100, so the refusal comes from the status set above, and that code has
    // to appear in the log.
    EXPECT_FALSE(call("setDevSample", QVariantMap{{"sample", 44100}}).value.toBool());
    EXPECT_TRUE(log.contains("设置采样率失败，错误码 (OSStatus): -50"));
    EXPECT_FALSE(call("setDevBufferSize", QVariantMap{{"bufferSize", 64}}).value.toBool());
    EXPECT_TRUE(log.contains("设置失败，错误码 (OSStatus): -50"));
}

TEST_F(AudioDeviceChannel, aDeviceThatHasGoneAwayIsNotReportedOk) {
    addInterfaces();
    call("setDeviceForName", QVariantMap{{"driverName", "Built-in"}});
    // Index 1 is the "Built-in" device selected just before, so the selection now points to an id
    // the backend does not know.
    backend->devices.erase(backend->devices.begin() + 1);
    EXPECT_TRUE(call("getDevSampleRate").value.isNull());
    EXPECT_TRUE(call("getDevBufferSize").value.isNull());
    EXPECT_TRUE(call("getDevInfo").value.isNull());
    EXPECT_FALSE(call("setDevSample", QVariantMap{{"sample", 48000}}).value.toBool());
    // It stays the current device: when it comes back it answers again.
    backend->devices.push_back({74, "Built-in", "builtin", 44100.0, 512u, {}, {}});
    // The selection is held by id, so adding a device with id 74 again is enough and no new
    // selection is needed.
    EXPECT_EQ(call("getDevSampleRate").value.toMap().value("result").toString(), "OK");
}

TEST_F(AudioDeviceChannel, failedListAndCorruptCurrentIdCountAsNoDevice) {
    addInterfaces();
    backend->listFails = true;
    EXPECT_TRUE(call("getASIODriverList").value.toStringList().isEmpty());
    // A failed listing is treated like a system without devices, so there is nothing to select.
    EXPECT_FALSE(call("initASIO").value.toBool());
    backend->listFails = false;
    // The id text has to be a whole number that fits 32 unsigned bits. 4294967296 is one past the
    // largest and would wrap to 0 if it were simply cut down.
    for (const char *id : {"", "x73", "-1", "4294967296"}) {
        manager->currentDevice = QString(id);
        EXPECT_TRUE(call("getDevInfo").value.isNull()) << id;
    }
}

TEST(AudioDevicePlugin, realSystemWithoutSoundCardsReportsNoDevicesCleanly) {
    engine::Engine e;
    ASSERT_TRUE(e.registerPlugin(plugins::createAudioDevicePlugin()));
    auto call = [&](const QString &method) {
        engine::MethodReply reply;
        e.methodChannel("audio_device_plugin")->invokeMethod(method, {}, [&](engine::MethodReply r) { reply = r; });
        EXPECT_TRUE(reply.ok()) << method.toStdString();
        return reply.value;
    };
    const QVariantList devices = call("getUsbAudioDevices").toList();
    const QStringList names = call("getASIODriverList").toStringList();
    // Holds with or without sound cards, because both calls list the same devices.
    EXPECT_EQ(devices.size(), names.size());
    // The following checks make sense only on a machine without devices; elsewhere they are
    // skipped and the test still passes.
    if (devices.isEmpty()) {
        EXPECT_FALSE(call("initASIO").toBool());
        EXPECT_TRUE(call("getDevInfo").isNull());
    }
    EXPECT_TRUE(call("getPlatformVersion").toString().contains(' '));
}

TEST(AudioDevicePlugin, realTextOfRatesIsShortestWithADecimalPoint) {
    // A whole number gets ".0" added, so the text still reads as a real number; 44100.5 keeps just
    // the digits it needs.
    EXPECT_EQ(CoreAudioManager::realText(48000), "48000.0");
    EXPECT_EQ(CoreAudioManager::realText(44100.5), "44100.5");
    EXPECT_EQ(CoreAudioManager::realText(0), "0.0");
}
