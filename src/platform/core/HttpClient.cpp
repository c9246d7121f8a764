// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/core/HttpClient.h"

#include <curl/curl.h>
#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <cerrno>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <QUrl>
#include <functional>

#include <unistd.h>
#include <cerrno>
#include <cstring>

namespace qg {

// Runs one libcurl transfer at a time on a worker thread and hands its outcome to the owner's
// thread. getString and getFile fill a Transfer and pass it to start, which copies the settings in
// and launches run; run leaves a body, a saved name or a failure in it, and a queued finish emits
// the closing signal. While the worker runs, the Transfer's contents are its own; finish joins the
// thread before reading them. abort_ tells the worker to stop, and mutex_ with progressDone_ makes
// it wait for each progress handler.
struct HttpClient::Transfer {
    QByteArray url;
    QByteArray postQuery;
    bool toFile = false;
    QString fileName;   // the name asked for
    QString savedName;  // the name used, once the file is complete
    QByteArray body;
    qint64 received = 0;
    QString failure;  // empty: success
    // The client's settings when the transfer started; the worker reads only these.
    QByteArray agent, acceptTypes, caFile;
    long connectTimeoutMs = 0, idleTimeoutS = 0, stringTimeoutMs = 0, maxRedirects = 0;
    qint64 maxStringSize = 0, maxFileSize = 0, lowSpeedBytesPerSecond = 0;
};

namespace {

void initCurlOnce() {
    // Every client's constructor comes through here, possibly on different threads; call_once
    // makes the global set-up happen once, before any easy handle exists.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Only http and https, with a host; no scheme means http.
QByteArray checkedAddress(const QString& text, QString& failure) {
    QString address = text.trimmed();
    if (!address.contains(QLatin1String("://"))) address.prepend(QLatin1String("http://"));
    const QUrl url(address, QUrl::TolerantMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")) ||
        url.host().isEmpty()) {
        // The reason lands in the Transfer's failure, which is how start learns that there is
        // nothing to run.
        failure = QStringLiteral("not an http or https address: %1").arg(text);
        return QByteArray();
    }
    return url.toEncoded();
}

// Renames without ever replacing or following whatever holds the new name (a file, a folder, a
// symbolic link even when it dangles): 0, or the error number. QFile::rename is no help here:
// when the rename fails it copies, and the copy opens the new name through a link.
int renameNoReplace(const QString& from, const QString& to) {
    const QByteArray source = QFile::encodeName(from), target = QFile::encodeName(to);
    // The check for a taken name and the rename are one step in the kernel, so no other process
    // can create the target in between.
    if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) ==
        0)
        return 0;
    // Only these two errors lead to the fallback; any other, above all EEXIST for a taken name,
    // goes back to the caller, which tells them apart.
    if (errno != EINVAL && errno != ENOSYS) return errno;
    // File systems without that flag: a hard link never replaces nor follows its new name.
    if (::link(source.constData(), target.constData()) != 0) return errno;
    ::unlink(source.constData());
    return 0;
}

// Cuts a name so that base plus extension gives it back. "a.tar.gz" has its last dot at 5, the
// part before it ends in ".tar", so the cut moves to 1: "a" and ".tar.gz". A name whose only dot
// comes first, like ".profile", has no extension.
QString splitExtension(const QString& name, QString& extension) {
    qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot > 0 && name.left(dot).endsWith(QLatin1String(".tar"), Qt::CaseInsensitive)) dot -= 4;
    if (dot <= 0) {
        extension.clear();
        return name;
    }
    extension = name.mid(dot);
    return name.left(dot);
}

}  // namespace

// Only a file whose bytes reached the disk is given its name; answers why not, or nothing.
static QString flushToDisk(QFile& file) {
    // The order matters: flush hands Qt's buffer to the system, fsync then forces it to the disk
    // and needs the handle still open, so close comes last.
    if (!file.flush()) return file.errorString();
    if (::fsync(file.handle()) != 0) return QString::fromLocal8Bit(std::strerror(errno));
    file.close();
    return file.error() == QFileDevice::NoError ? QString() : file.errorString();
}

QString renameWithoutReplacing(const QString& from, const QString& fileName) {
    const QFileInfo target(fileName);
    QString extension;
    const QString base = splitExtension(target.fileName(), extension);
    // The first round tries the name itself, later ones "report (2).pdf" up to "report (999).pdf";
    // after that it gives up.
    for (int n = 1; n < 1000; ++n) {
        const QString candidate =
            n == 1 ? fileName
                   : target.dir().filePath(
                         QStringLiteral("%1 (%2)%3").arg(base).arg(n).arg(extension));
        const int result = renameNoReplace(from, candidate);
        if (result == 0) return candidate;
        // Only a taken name makes another candidate worth trying.
        if (result != EEXIST) return QString();
    }
    return QString();
}

HttpClient::HttpClient(QObject* parent) : QObject(parent) {
    initCurlOnce();
}

HttpClient::~HttpClient() {
    // The flag is set before the mutex is briefly taken. The worker tests abort_ under that mutex,
    // so by the time of the notify it has either seen the flag or is already waiting; without the
    // lock the wake-up could fall between its test and its wait.
    abort_ = true;
    { std::lock_guard<std::mutex> lock(mutex_); }
    progressDone_.notify_all();
    // The worker uses this object's members, so it must have ended before they are destroyed.
    if (worker_.joinable()) worker_.join();
}

bool HttpClient::getString(const QString& url, const QByteArray& postQuery) {
    // busy_ is a plain bool without a lock, so transfers must be started on the thread that owns
    // the client.
    if (busy_) return false;
    auto transfer = std::make_unique<Transfer>();
    // A bad address does not make this return false: the call still counts as started, and error
    // follows later from finish.
    transfer->url = checkedAddress(url, transfer->failure);
    transfer->postQuery = postQuery;
    start(std::move(transfer));
    return true;
}

bool HttpClient::getFile(const QString& url, const QString& fileName) {
    if (busy_) return false;
    auto transfer = std::make_unique<Transfer>();
    transfer->url = checkedAddress(url, transfer->failure);
    transfer->toFile = true;
    transfer->fileName = fileName;
    start(std::move(transfer));
    return true;
}

void HttpClient::start(std::unique_ptr<Transfer> transfer) {
    busy_ = true;
    // These copies let the owner change the public settings during a transfer without racing with
    // the worker; a change takes effect at the next start.
    transfer->agent = agent.toUtf8();
    transfer->acceptTypes = acceptTypes.toUtf8();
    transfer->caFile = QFile::encodeName(caCertificatesFile);
    transfer->connectTimeoutMs = connectTimeoutMs;
    // Rounded up to whole seconds: 1500 gives (1500 + 999) / 1000 = 2. The minimum of 1 matters
    // because curl takes 0 as no limit; the same holds for the low speed below.
    transfer->idleTimeoutS = std::max(1, (idleTimeoutMs + 999) / 1000);
    transfer->stringTimeoutMs = stringTimeoutMs;
    transfer->maxRedirects = maxRedirects;
    transfer->maxStringSize = maxStringSize;
    transfer->maxFileSize = maxFileSize;
    transfer->lowSpeedBytesPerSecond = std::max<qint64>(1, lowSpeedBytesPerSecond);
    current_ = std::move(transfer);
    if (!current_->failure.isEmpty()) {
        // Even a refused start reports later, never inside the call that started it.
        QMetaObject::invokeMethod(
            this, [this] { finish(); }, Qt::QueuedConnection);
        return;
    }
    // Assigning to a std::thread that is still joinable would end the program.
    if (worker_.joinable()) worker_.join();
    // current_ keeps the ownership; the raw pointer stays good because finish frees the Transfer
    // only after joining the worker.
    Transfer* raw = current_.get();
    worker_ = std::thread([this, raw] {
        run(raw);
        QMetaObject::invokeMethod(
            this, [this] { finish(); }, Qt::QueuedConnection);
    });
}

bool HttpClient::reportProgress(qint64 total, qint64 received) {
    quint64 ticket;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Each report draws the next number, and the worker waits until that number is marked as
        // handled, so a slow handler holds back the download instead of letting events pile up.
        ticket = ++progressPosted_;
    }
    QMetaObject::invokeMethod(
        this,
        [this, total, received, ticket] {
            // A report still queued when the transfer is cancelled is marked as handled without a
            // signal.
            if (!abort_) emit progress(total, received);
            {
                std::lock_guard<std::mutex> lock(mutex_);
                progressHandled_ = ticket;
            }
            progressDone_.notify_all();
        },
        Qt::QueuedConnection);
    std::unique_lock<std::mutex> lock(mutex_);
    // abort_ must also end the wait: while the destructor joins the worker on the owner's thread,
    // the queued call can no longer run there, and both threads would wait for ever.
    progressDone_.wait(lock, [&] { return abort_ || progressHandled_ >= ticket; });
    return !abort_;
}

namespace {

// What curl's callbacks reach through their user pointer. It lives on run's stack, which is enough
// because they are called only inside curl_easy_perform. checked marks that the reply's headers
// have been looked at; contentLength stays -1 when no length was announced.
struct Sink {
    HttpClient::Transfer* transfer;
    std::function<bool(qint64, qint64)> progress;
    std::function<bool()> aborted;
    CURL* curl;
    QFile* file;
    qint64 maxStringSize;
    qint64 maxFileSize;
    bool checked = false;
    qint64 contentLength = -1;
};

}  // namespace

void HttpClient::run(Transfer* t) {
    CURL* curl = curl_easy_init();
    if (!curl) {
        t->failure = QStringLiteral("cannot start a transfer");
        return;
    }
    std::unique_ptr<QTemporaryFile> temp;
    if (t->toFile) {
        const QFileInfo target(t->fileName);
        QDir().mkpath(target.absolutePath());
        // The temporary file sits in the target's own folder because neither a rename nor a hard
        // link can cross file systems.
        temp = std::make_unique<QTemporaryFile>(
            target.dir().filePath(QStringLiteral(".quillgrid-XXXXXX.part")));
        if (!temp->open()) {
            t->failure = QStringLiteral("cannot create a file in %1").arg(target.absolutePath());
            curl_easy_cleanup(curl);
            return;
        }
    }

    Sink sink{t,
              [this](qint64 total, qint64 got) { return reportProgress(total, got); },
              [this] { return abort_.load(); },
              curl,
              temp.get(),
              t->maxStringSize,
              t->maxFileSize};
    // The plus turns the lambda into a plain function pointer, which the variadic curl_easy_setopt
    // needs. Returning anything but the number of bytes given makes curl stop with an error, so
    // each refusal first stores its reason and then returns 0.
    const auto write = +[](char* data, size_t size, size_t count, void* user) -> size_t {
        auto* s = static_cast<Sink*>(user);
        const size_t bytes = size * count;
        if (s->aborted()) return 0;
        // The headers are complete once the first body bytes come, so a file's status and length
        // are judged here, before anything is written: an error page never gets into the file.
        if (!s->checked) {
            s->checked = true;
            curl_off_t length = -1;
            curl_easy_getinfo(s->curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
            s->contentLength = length;
            if (s->file) {
                long status = 0;
                curl_easy_getinfo(s->curl, CURLINFO_RESPONSE_CODE, &status);
                if (status < 200 || status > 299) {
                    s->transfer->failure = QStringLiteral("the server answered %1").arg(status);
                    return 0;
                }
                if (length < 0) {
                    s->transfer->failure = QStringLiteral("the reply has no Content-Length");
                    return 0;
                }
                if (length > s->maxFileSize) {
                    s->transfer->failure =
                        QStringLiteral("the file would be %1 bytes, more than %2")
                            .arg(length)
                            .arg(s->maxFileSize);
                    return 0;
                }
            }
        }
        if (s->file) {
            // Never more than announced, whatever the connection brings.
            if (s->transfer->received + qint64(bytes) > s->contentLength) {
                s->transfer->failure = QStringLiteral("more bytes arrived than announced");
                return 0;
            }
            if (s->file->write(data, qint64(bytes)) != qint64(bytes)) {
                s->transfer->failure = QStringLiteral("cannot write %1: %2")
                                           .arg(s->transfer->fileName, s->file->errorString());
                return 0;
            }
        } else {
            // This also bounds an answer that announces no length. A body of exactly the maximum
            // passes.
            if (s->transfer->body.size() + qint64(bytes) > s->maxStringSize) {
                s->transfer->failure = QStringLiteral("the answer is too large");
                return 0;
            }
            s->transfer->body.append(data, qsizetype(bytes));
        }
        s->transfer->received += qint64(bytes);
        // An unknown length, -1, is reported as 0. A false result means the transfer was cancelled
        // while the handler ran.
        if (!s->progress(std::max<qint64>(s->contentLength, 0), s->transfer->received)) return 0;
        return bytes;
    };
    // curl calls this regularly even when no data arrives, so a cancel is noticed on a silent
    // connection too. It is called only because CURLOPT_NOPROGRESS is set to 0 below.
    const auto info = +[](void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) -> int {
        return static_cast<Sink*>(user)->aborted() ? 1 : 0;
    };

    // curl writes here during the transfer, so the buffer must outlive it; an empty start shows
    // afterwards whether curl had anything to say.
    char errorText[CURL_ERROR_SIZE] = {0};
    curl_slist* headers = nullptr;
    const QByteArray acceptHeader = "Accept: " + t->acceptTypes;
    headers = curl_slist_append(headers, acceptHeader.constData());
    headers = curl_slist_append(headers, "Pragma: no-cache");
    headers = curl_slist_append(headers, "Cache-Control: no-cache");
    if (!t->postQuery.isEmpty())
        headers = curl_slist_append(headers, "Content-Type: application/x-www-form-urlencoded");

    curl_easy_setopt(curl, CURLOPT_URL, t->url.constData());
    curl_easy_setopt(curl, CURLOPT_HTTP_VERSION, long(CURL_HTTP_VERSION_1_0));
    curl_easy_setopt(curl, CURLOPT_USERAGENT, t->agent.constData());
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    if (!t->postQuery.isEmpty()) {
        // curl does not copy the body, so postQuery has to stay unchanged until the transfer ends.
        // With the size given, curl does not look for a terminating zero.
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, long(t->postQuery.size()));
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, t->postQuery.constData());
    } else {
        curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
    }
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    // Redirects are held to the same two schemes, so a server cannot send the client on to
    // something like a file address.
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, t->maxRedirects);
    // Keeps curl from using signals for its timeouts, which would not go well with several
    // threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, t->connectTimeoutMs);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, long(t->lowSpeedBytesPerSecond));
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, t->idleTimeoutS);
    // Only text has a limit on the whole time; a large file may take as long as it keeps up the
    // lowest speed.
    if (!t->toFile && t->stringTimeoutMs > 0)
        curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, t->stringTimeoutMs);
    // A file's size is checked against its Content-Length, which the reason then names.
    if (!t->toFile) curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(t->maxStringSize));
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, write);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, info);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &sink);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);
    if (!t->caFile.isEmpty()) curl_easy_setopt(curl, CURLOPT_CAINFO, t->caFile.constData());

    const CURLcode code = curl_easy_perform(curl);
    long status = 0;
    // Status and length must be read before the handle is cleaned up.
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    curl_off_t length = -1;
    curl_easy_getinfo(curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
    curl_easy_cleanup(curl);
    // curl keeps only a pointer to the header list, so it is freed after the transfer.
    curl_slist_free_all(headers);

    // Tested first because a cancel also makes curl return an error, whose text would otherwise
    // hide it.
    if (abort_) {
        t->failure = QStringLiteral("cancelled");
    } else if (code != CURLE_OK) {
        // A reason stored by the write callback says more than curl's general message about a
        // failed write.
        if (t->failure.isEmpty())
            t->failure = QString::fromUtf8(*errorText ? errorText : curl_easy_strerror(code));
    } else if (!t->toFile) {
        if (t->received == 0) t->failure = QStringLiteral("the answer is empty");
    } else if (status < 200 || status > 299) {
        // The status and length are checked again because the write callback never ran for a reply
        // without a body, such as a 404 of length 0.
        t->failure = QStringLiteral("the server answered %1").arg(status);
    } else if (length < 0) {
        t->failure = QStringLiteral("the reply has no Content-Length");
    } else if (t->received != length) {
        t->failure = QStringLiteral("%1 of %2 bytes arrived").arg(t->received).arg(length);
    } else if (const QString reason = flushToDisk(*temp); !reason.isEmpty()) {
        t->failure = QStringLiteral("cannot write %1: %2").arg(t->fileName, reason);
    } else {
        // Nothing gets the wanted name before its bytes are complete and on the disk.
        t->savedName = renameWithoutReplacing(temp->fileName(), t->fileName);
        if (t->savedName.isEmpty())
            t->failure = QStringLiteral("cannot store the file as %1").arg(t->fileName);
        else
            temp->setAutoRemove(false);
    }
    // A failed download leaves nothing: the temporary file goes with temp.
}

void HttpClient::cancel() {
    // Only asks for the stop: the client stays busy until finish has run, so a new transfer cannot
    // start right after this call.
    if (!busy_) return;
    abort_ = true;
    { std::lock_guard<std::mutex> lock(mutex_); }
    progressDone_.notify_all();
}

void HttpClient::finish() {
    std::unique_ptr<Transfer> t = std::move(current_);
    if (worker_.joinable()) worker_.join();
    // Both flags are reset after the join, when the worker no longer reads abort_, and before the
    // signals, so that a handler may start the next transfer at once; the finished one is held in
    // a local.
    busy_ = false;
    abort_ = false;
    if (!t->failure.isEmpty())
        emit error(t->failure);
    else if (t->toFile)
        emit doneFile(t->savedName, t->received);
    else
        emit doneString(t->body);
}

}  // namespace qg
