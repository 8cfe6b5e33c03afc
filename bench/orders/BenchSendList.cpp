// A send of a busy day's list (3,000 patients, 3 procedures each): the order document built from
// the local database and posted to labsim over HTTPS, as " Send Final List" does it, against a
// floor measured in the same run from three bare parts: the same rows fetched through the
// Firebird client API, the same document bytes gzip'd at level 9 and base64'd, and one HTTPS POST
// of the packed bytes to labsim with libcurl. Goal: at most 2 times the floor. Figures are the
// medians of the repetitions in process CPU time (labsim's own work is in its own process).
//   bench_sendlist --benchmark_repetitions=9
#include "base/Clock.h"
#include "base/Gzip.h"
#include "base/NoticeLog.h"
#include "link/FormEncoding.h"
#include "link/RemoteLink.h"
#include "orders/OrderDocument.h"
#include "orders/OrderSubmission.h"
#include "store/Account.h"
#include "store/Settings.h"

#include "bench/orders/DayList.h"

#include <benchmark/benchmark.h>
#include <curl/curl.h>
#include <ibase.h>
#include <zlib.h>

#include <QCoreApplication>
#include <QFile>
#include <QMap>
#include <QProcess>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr const char* kAccount = "1000";

int freePort()
{
    const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    ::bind(socket, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::getsockname(socket, reinterpret_cast<sockaddr*>(&address), &size);
    ::close(socket);
    return ntohs(address.sin_port);
}

// labsim on a free port of 127.0.0.1 with its own folder, for the whole run.
struct Lab
{
    QTemporaryDir home;
    QProcess process;
    QString url;

    Lab()
    {
        const int port = freePort();
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(QStringLiteral(LABSIM), {"--home", home.path(), "--port", QString::number(port)});
        QByteArray said;
        while (!said.contains("labsim ready") && process.waitForReadyRead(120000))
            said += process.readAll();
        if (!said.contains("labsim ready"))
            qFatal("labsim did not start: %s", said.constData());
        url = QStringLiteral("https://127.0.0.1:%1").arg(port);
    }
    ~Lab()
    {
        process.terminate();
        process.waitForFinished(5000);
    }
    QString caFile() const { return home.filePath("ca.pem"); }
    QString servicePath() const { return QStringLiteral("/corvane/orderhub.dll"); }
};

struct Setup
{
    DayList list;
    Lab lab;
    NoticeLog notices;
    SystemClock clock;
    Account account{QString::fromLatin1(kAccount), QStringLiteral("BENCH CLINIC"), {}};
    std::unique_ptr<Settings> settings;
    std::unique_ptr<RemoteLink> link;
    QString orderId;
    QString confirmationText;
    // The packed document and the form body the post sends, made once for the floor.
    QByteArray document;
    QByteArray formBody;

    Setup()
    {
        settings = std::make_unique<Settings>(*list.db);
        settings->PutSetting("WEB.CAFILE", lab.caFile());
        QFile ini(list.folder.filePath("servers_dns_emp.ini"));
        ini.open(QIODevice::WriteOnly);
        ini.write(QStringLiteral("[INIT]\r\nMAXADDR=1\r\n[1]\r\nBACK=%1\r\nWEB.SERVICE=%2\r\n")
                      .arg(lab.url, lab.servicePath())
                      .toLatin1());
        ini.close();
        link =
            std::make_unique<RemoteLink>(LinkSetup{list.folder, *settings, notices, clock, account, false});
        // labsim stores the first post of the day's list, which takes long on a busy machine
        link->setTimeoutMs(300000);
        if (!send())
            qFatal("the first send failed: %s", qPrintable(notices.lastNotice()));
        QFile sent(list.folder.filePath(OrderSubmission::kSentFileName));
        sent.open(QIODevice::ReadOnly);
        document = sent.readAll();
        formBody = FormEncoding::encode({{"ACCOUNT", kAccount},
                                         {"ID", orderId},
                                         {"ORDER", RemoteLink::PackText(document)},
                                         {"DB", RemoteLink::DbLocator()}});
    }

    bool send()
    {
        OrderSubmission submission(*link, *settings, account, notices, list.folder, confirmationText);
        return OrderDocument(*list.db, list.folder, kAccount, orderId).BuildOrderDocument() &&
               submission.PostOrder(orderId);
    }
};

Setup& setup()
{
    static Setup instance;
    return instance;
}

// What a send costs: the document built and written, then posted (with the server probe that
// precedes every remote call).
void BM_BuildAndPost(benchmark::State& state)
{
    Setup& s = setup();
    for (auto _ : state) {
        if (!s.send())
            state.SkipWithError("the send failed");
    }
}

// Floor 1: the export query's rows, blobs read whole, through the bare client API on the same
// database, attached once as the workstation's connection is.
class BareFetch
{
public:
    BareFetch()
    {
        const DatabaseLogin login = DatabaseConfig::login(setup().list.folder);
        const QByteArray user = login.user.toUtf8();
        const QByteArray password = login.password.toUtf8();
        QByteArray dpb(1, char(isc_dpb_version1));
        const auto add = [&dpb](char tag, const QByteArray& value) {
            dpb.append(tag).append(char(value.size())).append(value);
        };
        add(char(isc_dpb_user_name), user);
        add(char(isc_dpb_password), password);
        add(char(isc_dpb_lc_ctype), "UTF8");
        const QByteArray path = DatabaseConfig::defaultDatabaseFile(setup().list.folder).toUtf8();
        if (isc_attach_database(m_status, 0, path.constData(), &m_db, short(dpb.size()), dpb.constData()))
            qFatal("bare attach failed");
        m_sql = OrderDocument::exportQuery(kAccount).toUtf8();
    }
    ~BareFetch() { isc_detach_database(m_status, &m_db); }

    // Rows fetched; every value copied out, as any reader must.
    int fetchAll()
    {
        isc_tr_handle tr = 0;
        isc_stmt_handle stmt = 0;
        isc_start_transaction(m_status, &tr, 1, &m_db, 0, nullptr);
        isc_dsql_allocate_statement(m_status, &m_db, &stmt);
        std::vector<char> area(XSQLDA_LENGTH(32));
        auto* out = reinterpret_cast<XSQLDA*>(area.data());
        out->version = SQLDA_VERSION1;
        out->sqln = 32;
        isc_dsql_prepare(m_status, &tr, &stmt, 0, m_sql.constData(), SQL_DIALECT_V6, out);
        std::vector<std::vector<char>> buffers(out->sqld);
        std::vector<short> nulls(out->sqld);
        for (int i = 0; i < out->sqld; ++i) {
            XSQLVAR& var = out->sqlvar[i];
            buffers[i].resize(size_t(var.sqllen) + 2);
            var.sqldata = buffers[i].data();
            var.sqlind = &nulls[i];
        }
        isc_dsql_execute(m_status, &tr, &stmt, SQL_DIALECT_V6, nullptr);
        int rows = 0;
        QByteArray copy;
        while (isc_dsql_fetch(m_status, &stmt, SQL_DIALECT_V6, out) == 0) {
            ++rows;
            for (int i = 0; i < out->sqld; ++i) {
                const XSQLVAR& var = out->sqlvar[i];
                if (nulls[i] < 0)
                    continue;
                if ((var.sqltype & ~1) == SQL_BLOB)
                    readBlob(tr, *reinterpret_cast<ISC_QUAD*>(var.sqldata), copy);
                else
                    copy.append(var.sqldata, var.sqllen);
            }
            copy.clear();
        }
        isc_dsql_free_statement(m_status, &stmt, DSQL_drop);
        isc_commit_transaction(m_status, &tr);
        return rows;
    }

private:
    void readBlob(isc_tr_handle& tr, ISC_QUAD id, QByteArray& copy)
    {
        isc_blob_handle blob = 0;
        isc_open_blob2(m_status, &m_db, &tr, &blob, &id, 0, nullptr);
        char segment[8192];
        unsigned short length = 0;
        while (isc_get_segment(m_status, &blob, &length, sizeof segment, segment) == 0 ||
               m_status[1] == isc_segment)
            copy.append(segment, length);
        isc_close_blob(m_status, &blob);
    }

    ISC_STATUS_ARRAY m_status{};
    isc_db_handle m_db = 0;
    QByteArray m_sql;
};

void BM_FloorFetch(benchmark::State& state)
{
    BareFetch fetch;
    for (auto _ : state) {
        if (fetch.fetchAll() != kPatients)
            state.SkipWithError("the bare fetch does not hold the day's list");
    }
}

// Floor 2: the same document bytes gzip'd at level 9 into a buffer large enough, then base64.
void BM_FloorPack(benchmark::State& state)
{
    const QByteArray& plain = setup().document;
    QByteArray packed(qsizetype(compressBound(uLong(plain.size()))) + 64, Qt::Uninitialized);
    for (auto _ : state) {
        z_stream stream{};
        deflateInit2(&stream, 9, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(plain.constData()));
        stream.avail_in = uInt(plain.size());
        stream.next_out = reinterpret_cast<Bytef*>(packed.data());
        stream.avail_out = uInt(packed.size());
        if (deflate(&stream, Z_FINISH) != Z_STREAM_END)
            state.SkipWithError("deflate failed");
        const QByteArray base64 =
            QByteArray::fromRawData(packed.constData(), qsizetype(stream.total_out)).toBase64();
        deflateEnd(&stream);
        benchmark::DoNotOptimize(base64.constData());
    }
}

size_t discard(char*, size_t size, size_t count, void*)
{
    return size * count;
}

// Floor 3: one HTTPS POST of the same form body to labsim's /ORDER, on a new connection.
void BM_FloorPost(benchmark::State& state)
{
    Setup& s = setup();
    const QByteArray url = (s.lab.url + s.lab.servicePath() + "/ORDER").toUtf8();
    const QByteArray ca = s.lab.caFile().toUtf8();
    for (auto _ : state) {
        CURL* curl = curl_easy_init();
        curl_easy_setopt(curl, CURLOPT_URL, url.constData());
        curl_easy_setopt(curl, CURLOPT_CAINFO, ca.constData());
        curl_easy_setopt(curl, CURLOPT_USERNAME, "WebDAV");
        curl_easy_setopt(curl, CURLOPT_PASSWORD, "harbor*quillstone352");
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, s.formBody.constData());
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(s.formBody.size()));
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, discard);
        long status = 0;
        if (curl_easy_perform(curl) != CURLE_OK ||
            (curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status), status != 200))
            state.SkipWithError("the bare post failed");
        curl_easy_cleanup(curl);
    }
}

BENCHMARK(BM_BuildAndPost)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(BM_FloorFetch)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(BM_FloorPack)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(BM_FloorPost)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

// Keeps the CPU time of every repetition and prints the ratio of the medians.
class MedianRatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Iteration && !run.error_occurred)
                m_times[QString::fromStdString(run.run_name.function_name)].push_back(
                    run.GetAdjustedCPUTime());
        }
        ConsoleReporter::ReportRuns(runs);
    }
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        const double send = median("BM_BuildAndPost");
        const double fetch = median("BM_FloorFetch");
        const double pack = median("BM_FloorPack");
        const double post = median("BM_FloorPost");
        const double floor = fetch + pack + post;
        if (floor <= 0)
            return;
        std::printf("send of %d patients (%lld bytes of XML), medians of %zu repetitions, CPU ms: "
                    "build+post %.1f; floor %.1f = fetch %.1f + zlib/base64 %.1f + post %.1f\n"
                    "ratio build+post / floor: %.2fx (goal <= 2x)\n",
                    kPatients, static_cast<long long>(setup().document.size()),
                    m_times.value("BM_BuildAndPost").size(), send, floor, fetch, pack, post, send / floor);
    }

private:
    double median(const char* name) const
    {
        std::vector<double> times = m_times.value(QString::fromLatin1(name));
        if (times.empty())
            return 0;
        std::sort(times.begin(), times.end());
        const size_t middle = times.size() / 2;
        return times.size() % 2 ? times[middle] : (times[middle - 1] + times[middle]) / 2;
    }

    QMap<QString, std::vector<double>> m_times;
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    curl_global_init(CURL_GLOBAL_DEFAULT);
    benchmark::Initialize(&argc, argv);
    MedianRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
