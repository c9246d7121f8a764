// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace qg {

// One HTTP transfer at a time on a worker thread (libcurl); every event arrives on the thread
// that owns the client, through its signals. While a progress handler runs the worker waits.
//
// Requests are HTTP/1.0 with the User-Agent, Accept and no-cache headers set below; a POST body
// is sent as a form. Addresses may be http or https (certificates verified), an explicit port is
// used, an address without a scheme is taken as http. Redirects are followed up to a limit.
// Every transfer is bounded in time: connecting, and waiting for data that does not come.
class HttpClient : public QObject {
    Q_OBJECT
  public:
    explicit HttpClient(QObject* parent = nullptr);
    // Stops a running transfer (no event follows) and waits for the worker to end.
    ~HttpClient() override;

    QString agent = QStringLiteral("UtilMind HTTPGet");
    QString acceptTypes = QStringLiteral("*/*");
    int connectTimeoutMs = 20000;
    // A transfer that receives less than lowSpeedBytesPerSecond on average for this long fails
    // (whole seconds): a server that drips a byte now and then cannot hold it open for ever.
    int idleTimeoutMs = 30000;
    qint64 lowSpeedBytesPerSecond = 64;
    // A string transfer as a whole may take no longer than this (0: no bound).
    int stringTimeoutMs = 60000;
    // A string transfer's body may be no larger than this.
    qint64 maxStringSize = 1 << 20;
    // A file download may be no larger than this, and never larger than its Content-Length.
    qint64 maxFileSize = qint64(2) << 30;
    int maxRedirects = 5;
    // Certificates trusted for https instead of the system's (a PEM file); empty: the system's.
    QString caCertificatesFile;

    bool busy() const { return busy_; }

    // Fetches url as text: POST of postQuery when it is not empty, GET otherwise. Ends with
    // doneString (at least one byte received, whatever the HTTP status) or error. Ignored,
    // returning false, while a transfer of this client runs.
    bool getString(const QString& url, const QByteArray& postQuery = QByteArray());

    // Fetches url (GET) into a file. The reply must be a success with a Content-Length; the
    // body goes to a temporary file beside fileName, which is renamed when all announced bytes
    // arrived. An existing file is never replaced: a taken name gets " (2)", " (3)"... before
    // its extension. Ends with doneFile (the name actually used) or error, and then no
    // temporary file is left. Ignored, returning false, while a transfer of this client runs.
    bool getFile(const QString& url, const QString& fileName);

    // Stops the running transfer; it ends with error("cancelled"). Nothing when idle.
    void cancel();

  signals:
    // The announced length (0 when there is none) and the bytes received so far.
    void progress(qint64 totalSize, qint64 received);
    void doneString(const QByteArray& body);
    void doneFile(const QString& fileName, qint64 fileSize);
    // reason is for diagnostics; the program shows its own message.
    void error(const QString& reason);

  public:
    // One transfer's request and outcome (internal).
    struct Transfer;

  private:
    void start(std::unique_ptr<Transfer> transfer);
    void run(Transfer* transfer);
    void finish();
    // Called on the worker: hands a progress event to the owner thread and waits for it.
    bool reportProgress(qint64 total, qint64 received);

    bool busy_ = false;
    std::unique_ptr<Transfer> current_;
    std::thread worker_;
    std::atomic<bool> abort_{false};
    std::mutex mutex_;
    std::condition_variable progressDone_;
    quint64 progressPosted_ = 0;
    quint64 progressHandled_ = 0;
};

// Renames a finished file to fileName, or to the first free "name (n).ext" when fileName is
// taken; never replaces a file. Returns the name used, or an empty text on failure.
QString renameWithoutReplacing(const QString& from, const QString& fileName);

}  // namespace qg
