#pragma once

// The ground of a tone-site page test: a shown host under the dialog layer, the loopback fake server
// with the site's client and page state over it, on virtual time; the site's address opens nowhere
// but in a count.

#include "app/controls/dialog_layer.h"
#include "app/controls/screen_scaler.h"
#include "app/models/site/site_addresses.h"
#include "app/models/site/tone_site_client.h"
#include "app/models/site/tone_site_state.h"
#include "app/models/site_pages/site_filters.h"
#include "tests/support/fake_http_server.h"
#include "tests/support/virtual_timers.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace zyvo::models::site {

class ToneSiteFixture : public ::testing::Test {
protected:
    // hostSheet, when given, paints the host (its object name is "host").
    ToneSiteFixture(QSize window, QString hostSheet = {}) : m_window(window), m_hostSheet(std::move(hostSheet)) {}

    void SetUp() override {
        setAllowLoopbackHttp(true);
        host = std::make_unique<QWidget>();
        if (!m_hostSheet.isEmpty()) {
            host->setObjectName("host");
            host->setStyleSheet(m_hostSheet);
        }
        host->resize(m_window);
        host->show();
        controls::DialogLayer::instance().setHost(host.get());
        controls::ScreenScaler::instance().setWindowSize(QSizeF(m_window));
        ToneSiteConfig c;
        c.baseUrl = server.baseUrl() + "/rest/v1";
        c.apiKey = "k";
        client = std::make_unique<ToneSiteClient>(c);
        state = std::make_unique<ToneSiteState>(client.get());
        setToneSiteOpener([this] { ++siteOpened; });
    }
    void TearDown() override {
        setToneSiteOpener({});
        server.releaseHanging();
        controls::DialogLayer::instance().clearAll();
        QApplication::processEvents();
        controls::DialogLayer::instance().setHost(nullptr);
        dropPage();
        state.reset();
        setAllowLoopbackHttp(false);
    }
    // The site's search answers pages of `perPage` tones out of `total`, each row as catalogueRow makes it.
    void serveCatalogue(int total, int perPage = 24, qint64 delayMs = 0) {
        server.route("POST", QStringLiteral("/rest/v1/rpc/search_tones_a2"), [this, total, perPage, delayMs](const testkit::FakeHttpRequest &r) {
            const int page = r.jsonObject().value("page_number").toInt();
            QJsonArray rows;
            for (int i = (page - 1) * perPage; i < std::min(total, page * perPage); ++i) rows.append(catalogueRow(i, total));
            return testkit::FakeHttpReply::json(QJsonObject{{"data", rows}, {"total", total}, {"page_size", perPage}}).after(delayMs);
        });
    }
    // Tone i (from 0) of a catalogue of `total`.
    virtual QJsonObject catalogueRow(int i, int total) const {
        return QJsonObject{{"id", i + 1}, {"title", QString("Tone %1").arg(i + 1)}, {"total_count", total}};
    }
    // A page the test keeps goes here, after the dialogs and before the page state.
    virtual void dropPage() {}

    // Waits on the loopback replies, then moves virtual time on (never while a reply is on the wire).
    bool spinUntil(const std::function<bool()> &done) {
        return testkit::waitRepliesThenAdvance(server, client.get(), vt.timers, done, 10);
    }
    bool idle() { return spinUntil([this] { return !state->loading(); }); }
    void settle(int ms = 300) {
        for (int t = 0; t < ms; t += 10) {
            vt.advanceBy(10);
            QApplication::processEvents();
        }
    }

    testkit::ScopedVirtualTime vt;
    std::unique_ptr<QWidget> host;
    testkit::FakeHttpServer server;
    std::unique_ptr<ToneSiteClient> client;
    std::unique_ptr<ToneSiteState> state;
    int siteOpened = 0; // the site opened in the browser

private:
    QSize m_window;
    QString m_hostSheet;
};

} // namespace zyvo::models::site
