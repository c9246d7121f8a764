// SPDX-License-Identifier: GPL-3.0-or-later
// Servers that misbehave on purpose: every transfer still ends, in bounded time and memory, with
// an error event, and a download never writes outside its folder nor leaves a partial file.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include "core/HttpClientFixture.h"
#include "support/LocalHttpServer.h"

using qgtest::Events;
using qgtest::HttpClientTest;
using qgtest::HttpReply;
using qgtest::HttpRequest;
using qgtest::LocalHttpServer;

namespace {

// Runs downloads against local servers that send wrong lengths, stall or redirect, and checks both
// the events reported and what is left on disk. A test builds a server whose handler returns a
// prepared reply, has download() carry the transfer to its end, then reads the collected events
// and compares the folder through expectFolder(). The client, the events and the folder come from
// the fixture and outlive a single transfer, so a test that runs several must clear the events in
// between.
class HostileHttp : public HttpClientTest {
  protected:
    // Starts a download of /file into the folder and waits for its end, at most a few seconds.
    void download(LocalHttpServer& server, const QString& name = QStringLiteral("q.tgz")) {
        // The clock starts before getFile(), so the limit of 10000 ms covers the start of the
        // transfer as well as the wait. A failed ASSERT leaves only this helper; the calling test
        // goes on to its own checks.
        QElapsedTimer timer;
        timer.start();
        ASSERT_TRUE(client->getFile(server.url("/file"), dir.filePath(name)));
        waitForEnd();
        EXPECT_LT(timer.elapsed(), 10000);
    }
    // The download folder holds exactly these names (hidden ones included).
    void expectFolder(QStringList names) {
        // System is needed besides Hidden because Qt leaves a dangling link out of the list
        // without it, and the link test expects to find one.
        QStringList found =
            QDir(dir.path())
                .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        // Both lists are sorted so that callers may give the names in any order: "q (2).tgz" sorts
        // before "q.tgz", as a blank comes before a dot.
        found.sort();
        names.sort();
        EXPECT_EQ(found, names);
    }
};

}  // namespace

TEST_F(HostileHttp, DownloadsThatCannotBeTrustedFailAndLeaveNothing) {
    struct Case {
        const char* name;
        HttpReply reply;
    };
    // Each of these must end in one error and no file. The first announces 5000 bytes but carries
    // 1000, 3000000000 also exceeds a signed 32-bit integer, and 10 << 20 makes a header line of
    // 10485760 bytes.
    const Case cases[] = {
        {"Content-Length larger than the body",
         HttpReply{qgtest::httpReply(200, {"Content-Length: 5000"}, QByteArray(1000, 'a'))}},
        {"Content-Length above the size limit",
         HttpReply{qgtest::httpReply(200, {"Content-Length: 3000000000"}, "abc"), true}},
        {"endless body without Content-Length", HttpReply{"HTTP/1.0 200 OK\r\n\r\n", false, true}},
        {"redirect to a file address",
         HttpReply{
             qgtest::httpReply(302, {"Location: file:///etc/passwd", "Content-Length: 0"}, "")}},
        {"redirect to another scheme",
         HttpReply{
             qgtest::httpReply(301, {"Location: ftp://127.0.0.1/q.tgz", "Content-Length: 0"}, "")}},
        {"a header line of 10 MB",
         HttpReply{"HTTP/1.0 200 OK\r\nX-Pad: " + QByteArray(10 << 20, 'h') +
                   "\r\nContent-Length: 3\r\n\r\nabc"}},
        {"one byte per second",
         HttpReply{qgtest::httpReply(200, {"Content-Length: 100"}, "a"), true, false, 500}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without fresh events the errors of earlier cases would add up and the count of one would
        // fail from the second case on.
        events = Events();
        LocalHttpServer server([&](const HttpRequest&) { return c.reply; });
        download(server);
        EXPECT_EQ(events.errors.size(), 1);
        EXPECT_TRUE(events.files.isEmpty());
        expectFolder({});
    }
}

TEST_F(HostileHttp, AFileIsNeverLargerThanTheLimit) {
    // The body is 4097 bytes, one more than allowed, so an off-by-one in the comparison would show
    // here.
    client->maxFileSize = 4096;
    LocalHttpServer server(
        [](const HttpRequest&) { return HttpReply{qgtest::httpOk(QByteArray(4097, 'a'))}; });
    download(server);
    ASSERT_EQ(events.errors.size(), 1);
    EXPECT_EQ(events.errors.first(), "the file would be 4097 bytes, more than 4096");
    expectFolder({});
}

TEST_F(HostileHttp, ABodyLongerThanAnnouncedStopsAtTheAnnouncedLength) {
    LocalHttpServer server([](const HttpRequest&) {
        // The last flag is set as in the endless-body case above, so the announced 10 bytes have
        // to end the transfer. Unlike the other length cases this one counts as a success.
        return HttpReply{qgtest::httpReply(200, {"Content-Length: 10"}, QByteArray(10, 'a')), false,
                         true};
    });
    download(server);
    ASSERT_EQ(events.files.size(), 1);
    QFile file(events.files.first().first);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray(10, 'a'));
}

TEST_F(HostileHttp, ALinkInTheDownloadFolderIsNeverFollowed) {
    QTemporaryDir outside;
    const QString target = QDir(outside.path()).filePath("planted");
    const QString body = "new version";
    // A dangling link and a link to an existing file, both under the name asked for.
    for (const bool dangling : {true, false}) {
        SCOPED_TRACE(dangling ? "dangling link" : "link to a file");
        events = Events();
        // Both passes use the same folder, so the names of the previous pass are cleared first.
        // Removing q.tgz removes the link itself, not the file it points to; a missing name just
        // returns false, which is ignored.
        QFile::remove(dir.filePath("q.tgz"));
        QFile::remove(dir.filePath("q (2).tgz"));
        QFile::remove(target);
        if (!dangling) {
            QFile planted(target);
            ASSERT_TRUE(planted.open(QIODevice::WriteOnly));
            planted.write("untouched");
        }
        ASSERT_TRUE(QFile::link(target, dir.filePath("q.tgz")));
        LocalHttpServer server(
            [&](const HttpRequest&) { return HttpReply{qgtest::httpOk(body.toUtf8())}; });
        download(server);
        ASSERT_EQ(events.files.size(), 1);
        // Even a dangling link counts as a taken name, so the download goes to the numbered name
        // beside it.
        EXPECT_EQ(events.files.first().first, dir.filePath("q (2).tgz"));
        // The link must survive unchanged: replacing it with a regular file would also leave the
        // target untouched, but would fail here.
        EXPECT_EQ(QFileInfo(dir.filePath("q.tgz")).symLinkTarget(), target);
        if (dangling) {
            EXPECT_FALSE(QFileInfo::exists(target));
        } else {
            QFile planted(target);
            ASSERT_TRUE(planted.open(QIODevice::ReadOnly));
            EXPECT_EQ(planted.readAll(), "untouched");
        }
        expectFolder({"q.tgz", "q (2).tgz"});
    }
}

TEST_F(HostileHttp, CancelEndsADownloadWithNothingLeft) {
    // The reply announces 100000000 bytes and carries three, so the transfer cannot complete
    // before it is cancelled.
    LocalHttpServer server([](const HttpRequest&) {
        return HttpReply{qgtest::httpReply(200, {"Content-Length: 100000000"}, "abc"), true};
    });
    ASSERT_TRUE(client->getFile(server.url("/file"), dir.filePath("q.tgz")));
    // Waiting for a progress event makes sure that the cancel meets a running transfer and not one
    // still to start.
    ASSERT_TRUE(qgtest::waitUntil([&] { return !events.progress.isEmpty(); }));
    client->cancel();
    waitForEnd();
    ASSERT_EQ(events.errors.size(), 1);
    EXPECT_EQ(events.errors.first(), "cancelled");
    expectFolder({});
    // The client is ready for the next transfer.
    events = Events();
    LocalHttpServer good([](const HttpRequest&) { return HttpReply{qgtest::httpOk("data")}; });
    // The same file name is used again, so anything the cancelled transfer still held on it would
    // show here.
    ASSERT_TRUE(client->getFile(good.url("/file"), dir.filePath("q.tgz")));
    waitForEnd();
    EXPECT_EQ(events.files.size(), 1);
}
