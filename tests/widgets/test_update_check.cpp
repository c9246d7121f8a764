// SPDX-License-Identifier: GPL-3.0-or-later
#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProgressDialog>
#include <QPushButton>

#include "platform/core/HttpClient.h"
#include "support/FormFixture.h"
#include "support/LocalHttpServer.h"

using qg::Prompts;
using qgtest::FormFixture;
using qgtest::HttpReply;
using qgtest::HttpRequest;
using qgtest::LocalHttpServer;

namespace {

// Runs the update check against an HTTP server inside the test and compares the dialogs shown with
// lists of Expected, in order. A click posts to /version.php; the answer's first line is the
// number compared, the second the name shown to the user, the third a file name and the fourth the
// download address. If the user says Yes, the file is fetched into the download folder and a
// second question offers to open it. Handlers capture the answer by reference, because it contains
// the server's own address and can be filled in only once the server exists.
struct Expected {
    const char* kind;
    QString title;
    QString text;
    Prompts::Icon icon;
};

class UpdateCheck : public FormFixture {
  protected:
    // Starts the window with its update server at the test's own server.
    void startWith(const LocalHttpServer& server) {
        start();
        form->maker().updateServer = server.url(QString());
        for (qg::HttpClient* client :
             {form->updates().versionClient, form->updates().downloadClient}) {
            // Short limits keep the tests of silent servers brief: with an idle limit of 1000 ms a
            // transfer that receives nothing gives up after about a second.
            client->connectTimeoutMs = 5000;
            client->idleTimeoutMs = 1000;
            client->stringTimeoutMs = 5000;
        }
        // Connected after start(), so captions holds only the title changes that come later. The
        // form is the context object, and the connection ends with it.
        QObject::connect(form.get(), &QWidget::windowTitleChanged,
                         [this](const QString& title) { captions << title; });
    }
    // Clicks Check for Updates and waits until count dialogs were shown and both transfers ended.
    void checkAndWait(size_t count) {
        action("Checkversion1")->trigger();
        // Waits for at least count dialogs, so one too many does not end in a timeout but shows up
        // in expectShown(). Both clients must be idle as well. A failed ASSERT leaves only this
        // helper, not the test that called it.
        ASSERT_TRUE(qgtest::waitUntil([&] {
            return prompts.shown.size() >= count && !form->updates().versionClient->busy() &&
                   !form->updates().downloadClient->busy();
        })) << "dialogs shown: "
            << prompts.shown.size();
        // The condition is never true, so this simply runs events for 100 ms and gives an
        // unexpected further dialog time to be recorded.
        qgtest::waitUntil([] { return false; }, 100);  // nothing more follows
    }
    void expectShown(const std::vector<Expected>& expected) {
        // The sizes must agree before the loop, which indexes both lists.
        ASSERT_EQ(prompts.shown.size(), expected.size());
        for (size_t i = 0; i < expected.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(prompts.shown[i].kind, expected[i].kind);
            EXPECT_EQ(prompts.shown[i].title, expected[i].title);
            EXPECT_EQ(prompts.shown[i].text, expected[i].text);
            EXPECT_EQ(prompts.shown[i].icon, expected[i].icon);
        }
    }
    QString downloads() const { return tempPath("downloads"); }
    QStringList downloadedFiles() const {
        // Hidden files are listed too, so a partial download under a dotted name would not go
        // unnoticed.
        QStringList names =
            QDir(downloads()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
        names.sort();
        return names;
    }

    QStringList captions;
};

// Repeatable test data: the step is odd, so any 256 bytes in a row contain every byte value once,
// zero included. It starts with 13 and 252, and the first zero is at index 61. Code that treated
// the download as text would therefore damage it visibly.
QByteArray binaryBody(int size) {
    QByteArray body(size, '\0');
    // The product is taken in 64 bits: sizes of a few hundred kilobytes overflow int here.
    for (int i = 0; i < size; ++i) body[i] = char((qint64(i) * 7919 + 13) % 256);
    return body;
}

const QString kUpdates = QStringLiteral("Updates");
const QString kNotNew = QStringLiteral("There is no new version available this time!");
const QString kServer = QStringLiteral("Unable to connect Halvikon server.");
const QString kDownFail = QStringLiteral("Download failed!");
const QString kOffer = QStringLiteral("New 2.4 version available, download now?");

}  // namespace

TEST_F(UpdateCheck, NewVersionIsOfferedDownloadedAndReported) {
    const QByteArray file = binaryBody(300 * 1024);
    // Still empty when the server is made. The handler reads it on request, by which time it has
    // been filled in.
    QByteArray answer;
    LocalHttpServer server([&](const HttpRequest& r) {
        if (r.path() == "/version.php") return HttpReply{qgtest::httpOk(answer)};
        if (r.path() == "/files/q.tgz") return HttpReply{qgtest::httpOk(file)};
        return HttpReply{qgtest::httpReply(404, {}, "")};
    });
    // Line 3 with folder parts still lands in the download folder.
    answer = "2,4\r\n2.4\r\n../../bin/quillgrid-2.4.tar.gz\r\n" +
             server.url("/files/q.tgz").toLatin1() + "\r\n";
    startWith(server);
    EXPECT_TRUE(action("Checkversion1")->isEnabled());
    // The first Yes starts the download, the second opens the folder.
    prompts.questionAnswers = {Prompts::Answer::Yes, Prompts::Answer::Yes};
    checkAndWait(2);

    expectShown({{"question", kUpdates, kOffer, Prompts::Icon::Question},
                 {"question", kUpdates,
                  "New 2.4 version download to:\n" + downloads() + "/\nOpen directory?",
                  Prompts::Icon::Information}});
    EXPECT_EQ(shell.opened, QStringList{downloads() + "/"});
    EXPECT_EQ(form->updates().NewVersionLabel, "2.4");
    EXPECT_EQ(downloadedFiles(), QStringList{"quillgrid-2.4.tar.gz"});
    // The content comes back byte for byte, although it holds zero bytes and line ends.
    EXPECT_EQ(readFile(QDir(downloads()).filePath("quillgrid-2.4.tar.gz")), file);

    ASSERT_EQ(server.requests().size(), 2);
    EXPECT_EQ(server.requests()[0].requestLine, "POST /version.php HTTP/1.0");
    EXPECT_EQ(server.requests()[0].body, "app=quillgrid");
    EXPECT_EQ(server.requests()[1].requestLine, "GET /files/q.tgz HTTP/1.0");

    // The caption counts the download, announced total first, and returns to the title.
    ASSERT_GE(captions.size(), 3);
    // Only the beginning is compared, because how much has arrived at the first report depends on
    // timing. The 300 KB are the 300 * 1024 bytes of the body.
    EXPECT_TRUE(captions.first().startsWith("Quillgrid - v2.4 download: 300 KB / "))
        << captions.first().toStdString();
    EXPECT_EQ(captions[captions.size() - 2], "Quillgrid - v2.4 download: 300 KB / 300 KB");
    EXPECT_EQ(captions.last(), "Quillgrid");
    EXPECT_EQ(form->windowTitle(), "Quillgrid");
}

TEST_F(UpdateCheck, AnswersWithoutADownload) {
    struct Case {
        const char* name;
        QByteArray answer;
        std::deque<Prompts::Answer> answers;
        std::vector<Expected> shown;
    };
    const Expected notNew{"message", kUpdates, kNotNew, Prompts::Icon::Information};
    const Expected offer{"question", kUpdates, kOffer, Prompts::Icon::Question};
    auto error = [](const QString& text) {
        return Expected{"message", "Quillgrid", text, Prompts::Icon::Error};
    };
    // Cycles through the values 1 to 255, so there is no zero byte and a line feed comes every 255
    // bytes. That makes far more than four lines, and the answer is treated like the five-line
    // case.
    QByteArray junkLines;
    for (int i = 0; i < 4000; ++i) junkLines += char(1 + i % 255);
    // The first line is read as a number with a decimal comma: 2,10 is 2.1 and so below 2,3, while
    // 2.4 with a dot is an error. The name at index 1 is read before the offer. Index 3, the
    // address, is read after Yes and before the file name: with two lines both are missing, yet
    // the error names 3.
    const Case cases[] = {
        {"same version", "2,3\r\n2.3\r\nq.tgz\r\nhttp://h/q.tgz", {}, {notNew}},
        {"decimals, not dotted parts", "2,10\n2.10\nq.tgz\nhttp://h/q.tgz", {}, {notNew}},
        {"five lines, whatever they say", "9\n9.0\nq\nhttp://h/q\nextra", {}, {notNew}},
        {"an error page", "<html>\n<body>\n<h1>Server error</h1>\n</body>\n</html>", {}, {notNew}},
        {"binary junk up to a NUL byte",
         binaryBody(4000),  // a CR first: line 1 is empty
         {},
         {error("'' is not a valid floating point value.")}},
        {"binary junk of many lines", junkLines, {}, {notNew}},
        {"dotted version",
         "2.4\n2.4\nq\nhttp://h/q",
         {},
         {error("'2.4' is not a valid floating point value.")}},
        {"one line", "2,4", {}, {error("List index out of bounds (1)")}},
        {"two lines, Yes",
         "2,4\n2.4",
         {Prompts::Answer::Yes},
         {offer, error("List index out of bounds (3)")}},
        {"three lines, Yes",
         "2,4\n2.4\nq.tgz\n",
         {Prompts::Answer::Yes},
         {offer, error("List index out of bounds (3)")}},
        {"newer, No",
         "3\n2.4\nq.tgz\nhttp://h/q.tgz",
         {Prompts::Answer::No},
         {{"question", kUpdates, "New 2.4 version available, download now?",
           Prompts::Icon::Question}}},
        {"download address not http or https",
         "2,4\n2.4\npasswd\nfile:///etc/passwd",
         {Prompts::Answer::Yes},
         {offer, {"message", kUpdates, kDownFail, Prompts::Icon::Warning}}},
        {"no usable file name",
         "2,4\n2.4\n..\nhttp://127.0.0.1:1/",
         {Prompts::Answer::Yes},
         {offer, {"message", kUpdates, kDownFail, Prompts::Icon::Warning}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LocalHttpServer server(
            [&](const HttpRequest&) { return HttpReply{qgtest::httpOk(c.answer)}; });
        startWith(server);
        prompts.questionAnswers = c.answers;
        checkAndWait(c.shown.size());
        expectShown(c.shown);
        // Only the version request arrives, even in the cases answered Yes: those fail before a
        // download request reaches this server.
        EXPECT_EQ(server.requests().size(), 1);
        EXPECT_EQ(downloadedFiles(), QStringList());
        EXPECT_EQ(form->windowTitle(), "Quillgrid");
        prompts.shown.clear();
        // The form goes first, while the server it talks to is still alive; the next round calls
        // start() again with a new server.
        form.reset();
    }
}

TEST_F(UpdateCheck, UnreachableOrBrokenServer) {
    struct Case {
        const char* name;
        std::function<HttpReply(const HttpRequest&)> handler;
        bool closed;  // nobody listens
    };
    const Case cases[] = {
        {"refused connection", nullptr, true},
        {"silent server",
         [](const HttpRequest&) {
             // Sends nothing and keeps the connection open, so the client's own time limit has to
             // end the check.
             return HttpReply{QByteArray(), true};
         },
         false},
        {"empty answer", [](const HttpRequest&) { return HttpReply{qgtest::httpOk("")}; }, false},
        {"endless answer",
         [](const HttpRequest&) {
             return HttpReply{"HTTP/1.0 200 OK\r\n\r\n", false, true};
         },
         false},
        {"short answer",
         [](const HttpRequest&) {
             // Only 6 of the 500 announced bytes arrive. The first line, 3, would count as a newer
             // version, so the warning shows that a cut answer is not evaluated.
             return HttpReply{qgtest::httpReply(200, {"Content-Length: 500"}, "3\n3\nq\n")};
         },
         false},
        {"redirect loop",
         [](const HttpRequest&) {
             // The redirect points back to the same address, so following it without a limit would
             // go on forever.
             return HttpReply{qgtest::httpReply(302, {"Location: /version.php"}, "")};
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LocalHttpServer server(c.handler ? c.handler
                                         : [](const HttpRequest&) { return HttpReply{}; });
        startWith(server);
        if (c.closed)
            form->maker().updateServer =
                QStringLiteral("127.0.0.1:%1").arg(LocalHttpServer::closedPort());
        checkAndWait(1);
        // The six kinds of failure look the same to the user: one warning, and no offer.
        expectShown({{"message", kUpdates, kServer, Prompts::Icon::Warning}});
        prompts.shown.clear();
        form.reset();
    }
}

TEST_F(UpdateCheck, FailedDownloadLeavesNothing) {
    struct Case {
        const char* name;
        QByteArray reply;
    };
    // The second reply delivers its 40000 bytes but announces no length, and it still counts as
    // failed: there is nothing to check the received size against.
    const Case cases[] = {
        {"short body", qgtest::httpReply(200, {"Content-Length: 90000"}, binaryBody(40000))},
        {"no Content-Length", "HTTP/1.0 200 OK\r\n\r\n" + binaryBody(40000)},
        {"not found", qgtest::httpReply(404, {"Content-Length: 9"}, "not found")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray answer;
        LocalHttpServer server([&](const HttpRequest& r) {
            return HttpReply{r.path() == "/version.php" ? qgtest::httpOk(answer) : c.reply};
        });
        answer = "2,4\n2.4\nq.tgz\n" + server.url("/q.tgz").toLatin1();
        startWith(server);
        prompts.questionAnswers = {Prompts::Answer::Yes};
        checkAndWait(2);
        expectShown({{"question", kUpdates, kOffer, Prompts::Icon::Question},
                     {"message", kUpdates, kDownFail, Prompts::Icon::Warning}});
        // Unlike the cases that fail before fetching, the download request really went out here,
        // so the empty folder below means that nothing of the partial body was kept.
        EXPECT_EQ(server.requests().size(), 2);
        EXPECT_EQ(downloadedFiles(), QStringList());
        EXPECT_EQ(form->windowTitle(), "Quillgrid");
        EXPECT_TRUE(shell.opened.isEmpty());
        prompts.shown.clear();
        form.reset();
    }
}

// A slow download shows a progress window; its Cancel stops the transfer, leaves no file and
// reports no failure, and the server's version name stays plain text in it.
TEST_F(UpdateCheck, CancelStopsTheDownloadAndLeavesNothing) {
    QByteArray answer;
    LocalHttpServer server([&](const HttpRequest& r) {
        if (r.path() == "/version.php") return HttpReply{qgtest::httpOk(answer)};
        // Announces 900000 bytes but has only 70000 to send, so the transfer cannot complete
        // before Cancel is clicked.
        HttpReply reply{qgtest::httpReply(200, {"Content-Length: 900000"}, binaryBody(70000))};
        reply.dripMs = 50;
        return reply;
    });
    answer = "2,4\n<b>2.4</b>\nq.tgz\n" + server.url("/q.tgz").toLatin1();
    startWith(server);
    // Raised from the 1000 ms set in startWith(), so that a timeout cannot end the transfer and be
    // taken for the effect of Cancel.
    form->updates().downloadClient->idleTimeoutMs = 60000;
    prompts.questionAnswers = {Prompts::Answer::Yes};
    action("Checkversion1")->trigger();
    // The pointer is null until the progress window appears, so the test waits for it instead of
    // assuming a moment.
    ASSERT_TRUE(qgtest::waitUntil([&] { return form->updates().downloadProgress() != nullptr; }));
    QProgressDialog* progress = form->updates().downloadProgress();
    EXPECT_FALSE(progress->isModal());
    auto* label = progress->findChild<QLabel*>();
    ASSERT_TRUE(label);
    // With automatic format detection QLabel would render the tags from the server as bold text;
    // as plain text they stay visible.
    EXPECT_EQ(label->textFormat(), Qt::PlainText);
    // 900000 / 1024 is 878.9, which is shown rounded down. The amount received so far varies and
    // is left out of the comparison.
    EXPECT_TRUE(label->text().startsWith("v<b>2.4</b> download: 878 KB / "))
        << label->text().toStdString();
    auto* cancel = progress->findChild<QPushButton*>();
    ASSERT_TRUE(cancel);
    EXPECT_EQ(cancel->text(), "Cancel");
    cancel->click();
    ASSERT_TRUE(qgtest::waitUntil([&] { return !form->updates().downloadClient->busy(); }));
    // Gives a late failure message time to turn up, so that the list below can show there was
    // none.
    qgtest::waitUntil([] { return false; }, 100);
    expectShown({{"question", kUpdates, "New <b>2.4</b> version available, download now?",
                  Prompts::Icon::Question}});
    EXPECT_EQ(form->updates().downloadProgress(), nullptr);
    EXPECT_EQ(downloadedFiles(), QStringList());
    EXPECT_EQ(form->windowTitle(), "Quillgrid");
}

TEST_F(UpdateCheck, SecondClickWhileCheckingHasNoEffect) {
    // The server never answers, which keeps the first check pending while the second click is
    // made.
    LocalHttpServer server([](const HttpRequest&) { return HttpReply{QByteArray(), true}; });
    startWith(server);
    action("Checkversion1")->trigger();
    // Waits until the first request has arrived, so the click inside checkAndWait() surely falls
    // into a running check.
    ASSERT_TRUE(qgtest::waitUntil([&] { return server.requests().size() == 1; }));
    checkAndWait(1);
    EXPECT_EQ(server.requests().size(), 1);
    expectShown({{"message", kUpdates, kServer, Prompts::Icon::Warning}});
}

TEST_F(UpdateCheck, DownloadNamingNeverReplacesAFile) {
    struct Case {
        const char* name;
        QByteArray line3;
        QStringList existing;  // files already in the download folder, content "old"
        QString stored;
    };
    const Case cases[] = {
        {"folder parts dropped", "C:\\Program Files\\Quillgrid\\q.tgz", {}, "q.tgz"},
        {"empty name: the address's last part", "", {}, "from-address.tgz"},
        {"dot-dot: the address's last part", "..", {}, "from-address.tgz"},
        {"hidden name: the address's last part", "../.bashrc", {}, "from-address.tgz"},
        {"right-to-left override", "q\xE2\x80\xAEzgt.exe", {}, "from-address.tgz"},
        {"C1 control U+0085", "q\xC2\x85.tgz", {}, "from-address.tgz"},
        {"control character", "q\x01.tgz", {}, "from-address.tgz"},
        {"only blanks", "   ", {}, "from-address.tgz"},
        {"300 bytes", QByteArray(296, 'q') + ".tgz", {}, "from-address.tgz"},
        {"taken name gets a number", "q.tgz", {"q.tgz", "q (2).tgz"}, "q (3).tgz"},
    };
    const QByteArray file = binaryBody(5000);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Files stored by the previous case would change the numbering and the listing, so the
        // folder starts empty.
        QDir(downloads()).removeRecursively();
        QDir().mkpath(downloads());
        for (const QString& name : c.existing) writeFile("downloads/" + name, "old");
        QByteArray answer;
        LocalHttpServer server([&](const HttpRequest& r) {
            return HttpReply{qgtest::httpOk(r.path() == "/version.php" ? answer : file)};
        });
        answer = "2,4\n2.4\n" + c.line3 + "\n" + server.url("/files/from-address.tgz").toLatin1();
        startWith(server);
        // Yes to the download and No to opening the folder, which is why shell.opened stays empty.
        prompts.questionAnswers = {Prompts::Answer::Yes, Prompts::Answer::No};
        checkAndWait(2);
        ASSERT_EQ(prompts.shown.size(), 2u);
        EXPECT_EQ(prompts.shown[1].text,
                  "New 2.4 version download to:\n" + downloads() + "/\nOpen directory?");
        EXPECT_TRUE(shell.opened.isEmpty());
        // The folder must hold the files that were there before plus exactly one new one, sorted
        // as downloadedFiles() sorts them.
        QStringList expected = c.existing;
        expected << c.stored;
        expected.sort();
        EXPECT_EQ(downloadedFiles(), expected);
        EXPECT_EQ(readFile(QDir(downloads()).filePath(c.stored)), file);
        for (const QString& name : c.existing)
            EXPECT_EQ(readFile(QDir(downloads()).filePath(name)), "old");
        prompts.shown.clear();
        form.reset();
    }
}
