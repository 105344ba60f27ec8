/*
 * Keeps a port list that the test edits, serves it through the client interface, and logs
 * connects, disconnects and sent data in call order. Set-up notices and packets reach the app's
 * side only when a test method emits them.
 */
#pragma once

#include "app/links/midi_device_client.h"

#include <algorithm>

namespace zyvo::testkit {

// A scripted MIDI port client: the test sets the port list, decides whether connects fail and pushes
// set-up notifications and received packets.
class FakeMidiClient : public links::MidiDeviceClient {
public:
    QList<links::MidiDeviceRecordPtr> ports;
    bool listingFails = false;
    QStringList failingConnects; // ids whose connect throws
    QStringList calls;
    QList<QByteArray> sent;

    // Adds the port silently; call setupChanged() to announce it. The returned record is the one
    // in the list, so later edits to it show there too.
    links::MidiDeviceRecordPtr addPort(const QString &id, const QString &name, const QString &type = "usb") {
        auto r = std::make_shared<links::MidiDeviceRecord>();
        r->id = id;
        r->name = name;
        r->type = type;
        r->inputPorts = {1};
        r->outputPorts = {2};
        ports.append(r);
        return r;
    }
    void unplug(const QString &id) {
        // Removed before the notice goes out, so a listener that calls devices() in response no
        // longer finds the port.
        ports.erase(std::remove_if(ports.begin(), ports.end(), [&](const auto &p) { return p->id == id; }), ports.end());
        setupChanged();
    }
    void setupChanged(const QString &text = links::kMidiSetupChanged) { emitSetup(text); }
    void receive(const QByteArray &data, const QString &fromId, qint64 timestamp = 0) {
        links::MidiPacket p;
        p.data = data;
        p.timestamp = timestamp;
        // An id matching no port still emits the packet, with its device left unassigned.
        for (const auto &r : ports) {
            if (r->id == fromId) p.device = r;
        }
        emitReceived(p);
    }

    QList<links::MidiDeviceRecordPtr> devices() override {
        if (listingFails) throw links::MidiClientError("listing failed");
        return ports;
    }
    QCoro::Task<void> connectDevice(links::MidiDeviceRecordPtr device) override {
        // Logged before the failure check, so failed attempts count too.
        calls << "connect:" + device->id;
        if (failingConnects.contains(device->id)) throw links::MidiClientError("cannot open port");
        co_return;
    }
    void disconnectDevice(links::MidiDeviceRecordPtr device) override { calls << "disconnect:" + device->id; }
    void sendData(const QByteArray &data) override {
        sent.append(data);
        emitSent(data);
    }
};

} // namespace zyvo::testkit
