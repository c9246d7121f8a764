// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A client with short time limits whose events are recorded, for the tests of HTTP transfers.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <memory>

#include "platform/core/HttpClient.h"
#include "support/LocalHttpServer.h"

namespace qgtest {

// What a client reported, in order.
struct Events {
    QList<std::pair<qint64, qint64>> progress;
    QList<QByteArray> strings;
    QList<std::pair<QString, qint64>> files;
    QStringList errors;
    int ends() const { return strings.size() + files.size() + errors.size(); }
};

class HttpClientTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!QCoreApplication::instance()) {
            static int argc = 1;
            static char name[] = "qg_core_tests";
            static char* argv[] = {name, nullptr};
            new QCoreApplication(argc, argv);
        }
        ASSERT_TRUE(dir.isValid());
        client = std::make_unique<qg::HttpClient>();
        client->connectTimeoutMs = 5000;
        client->idleTimeoutMs = 1000;
        client->stringTimeoutMs = 5000;
        QObject::connect(client.get(), &qg::HttpClient::progress,
                         [this](qint64 t, qint64 r) { events.progress << std::make_pair(t, r); });
        QObject::connect(client.get(), &qg::HttpClient::doneString,
                         [this](const QByteArray& b) { events.strings << b; });
        QObject::connect(
            client.get(), &qg::HttpClient::doneFile,
            [this](const QString& f, qint64 s) { events.files << std::make_pair(f, s); });
        QObject::connect(client.get(), &qg::HttpClient::error,
                         [this](const QString& why) { events.errors << why; });
    }

    // Waits for the end event, then a little longer to see that no second one follows.
    void waitForEnd() {
        ASSERT_TRUE(qgtest::waitUntil([this] { return events.ends() > 0; }));
        qgtest::waitUntil([] { return false; }, 100);
        EXPECT_EQ(events.ends(), 1);
        EXPECT_FALSE(client->busy());
    }

    QStringList filesInDir() const {
        return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    }

    QTemporaryDir dir;
    std::unique_ptr<qg::HttpClient> client;
    Events events;
};

}  // namespace qgtest
