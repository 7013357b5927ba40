// The report's pieces below the PDF: the newest events of a log, and the reading of a project whose
// devices stand on two lines.
#include "support/SimProcess.h"

#include "events/EventRecord.h"
#include "report/ControllerReading.h"
#include "report/ReportDocument.h"

#include <gtest/gtest.h>

using namespace vextor;
using namespace vextor::report;
using namespace vextor::testing;

namespace {

QByteArray records(std::initializer_list<events::EventRecord> list) {
    QByteArray bytes;
    for (const events::EventRecord& e : list)
        bytes += QByteArray(reinterpret_cast<const char*>(&e), sizeof e);
    return bytes;
}

} // namespace

static_assert(sizeof(events::EventRecord) == events::kEventRecordSize);

// The log is a ring without a pointer: the newest records are found by their stamps, not by their
// slots, and a record without a readable stamp has no place among them.
TEST(NewestEvents, AreTheLatestStampsNewestFirstWithoutTheFaultyRecords) {
    const QByteArray log = records({
        {0, 100, 0, 12, 0, 0, 5, 6, 24},       // 1: 05/06/24 12:00:00
        {0, 101, 0, 8, 30, 0, 1, 1, 25},       // 2: 01/01/25 08:30:00, the newest
        {0x80, 102, 0, 9, 0, 0, 2, 1, 25},     // 3: faulty source, newer stamp
        {0, 103, 0, 25, 0, 0, 3, 1, 25},       // 4: faulty time
        {3, 250, 7, 23, 59, 0xBB, 31, 12, 24}, // 5: 31/12/24 23:59:59 (bit 7 of the second is a flag)
        {0, 98, 0, 12, 0, 0, 5, 6, 24},        // 6: the same stamp as 1, in a later slot
    });
    const std::vector<QStringList> two = newestEvents(log, 2);
    ASSERT_EQ(two.size(), 2u);
    EXPECT_EQ(two[0], (QStringList{"2", "Собственное", "01/01/25", "08:30:00", "(101)  Лето - Ночь"}));
    EXPECT_EQ(two[1], (QStringList{"5", "Ведомого адр=3", "31/12/24", "23:59:59",
                                   "(250)  Потеряна связь с прибором адрес = 7"}));
    QStringList order;
    for (const QStringList& row : newestEvents(log, 50))
        order << row[0];
    EXPECT_EQ(order, (QStringList{"2", "5", "6", "1"}));
    EXPECT_TRUE(newestEvents(log, 0).empty());
}

// Devices on one port take turns; another port is a line of its own. A device nobody answers is
// told with its reason and the others are read all the same.
TEST(ReadAllControllers, ReadsEveryLineAndTellsTheSilentDevice) {
    SimProcess first({"--address", "5", "--firmware", "2.03", "--event-interval", "0"});
    SimProcess second({"--address", "6", "--build", "9", "--event-interval", "0"});
    ASSERT_TRUE(first.started());
    ASSERT_TRUE(second.started());
    Report report;
    auto device = [](const char* name, int port, int address) {
        DeviceReport d;
        d.link.name = QString::fromUtf8(name);
        d.link.portNumber = static_cast<uint8_t>(port);
        d.link.zarnetAddress = static_cast<uint8_t>(address);
        return d;
    };
    report.devices = {device("master", 7, 5), device("single", 8, 6), device("silent", 8, 9)};
    ReadOptions options;
    options.retries = 0;
    options.events = false;
    QStringList told;
    readAllControllers(
        report, [&](int n) { return n == 7 ? first.port() : second.port(); }, options,
        [&](const DeviceReport& d) { told << d.link.name; });
    EXPECT_TRUE(report.fromDevices);
    told.sort();
    EXPECT_EQ(told, (QStringList{"master", "silent", "single"}));
    const DeviceReading& master = *report.devices[0].reading;
    ASSERT_TRUE(master.reached) << master.failure.toStdString();
    EXPECT_EQ(master.identity.firmware, 203);
    EXPECT_TRUE(master.config.has_value()) << master.configFailure.toStdString();
    const DeviceReading& single = *report.devices[1].reading;
    ASSERT_TRUE(single.reached) << single.failure.toStdString();
    EXPECT_EQ(single.identity.build, 9);
    const DeviceReading& silent = *report.devices[2].reading;
    EXPECT_FALSE(silent.reached);
    EXPECT_EQ(silent.failure, QStringLiteral("прибор с адресом 9 не ответил"));
}
