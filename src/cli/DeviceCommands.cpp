// Identification and the service commands of one controller.
#include "CliContext.h"

#include "base/NumericConversions.h"
#include "config/ConfigImage.h"
#include "link/AddressLimits.h"
#include "link/ModbusMaster.h"
#include "link/ZarnetCommands.h"

#include <QDateTime>
#include <QRegularExpression>
#include <algorithm>

namespace vextor::cli {
namespace {

// Only the open and connect steps can end identify with an error. The panel and configuration
// requests each go through ctx.attempt, and a failure in either just prints "none" for that field.
// type, firmware and build are printed from the link's fields as they stand after connect.
int identify(CliContext& ctx, QStringList& args) {
    noExtraArgs(ctx, args);
    if (!ctx.openZarnet())
        return ExitPort;
    if (!ctx.connect())
        return ExitNoAnswer;
    auto& link = ctx.link;
    uint8_t panelType = 0, panelBuild = 0;
    uint16_t panel = kNoPanelVersion;
    // The version is reset after a failed request, so whatever the call left in panel cannot be
    // printed as a real version.
    if (!ctx.attempt([&] { return GetDeviceVersion(link, 1, panelType, panel, panelBuild); }))
        panel = kNoPanelVersion;
    // If the read fails, cfgRead is false and "none" is printed whatever these bytes hold.
    uint8_t cfg[2] = {0xFF, 0xFF};
    const bool cfgRead = ctx.attempt([&] { return ReadMemory(link, cfg, kCfgVersionAddress, 2); });
    const uint16_t cfgVersion = wordFromImage(cfg);
    out(QStringLiteral("type=%1").arg(link.DeviceType));
    out(QStringLiteral("firmware=") + formatHundredths(link.FirmwareVersion));
    out(QStringLiteral("build=%1").arg(link.FirmwareBuild));
    out(QStringLiteral("panel=") +
        (panel == kNoPanelVersion ? QStringLiteral("none") : formatHundredths(panel)));
    // A version is printed only when the read succeeded and the word is not kNoCfgVersion. Either
    // case prints "none".
    out(QStringLiteral("config=") +
        (!cfgRead || cfgVersion == kNoCfgVersion ? QStringLiteral("none") : formatHundredths(cfgVersion)));
    return ExitOk;
}

// Opens, identifies and runs one command; the failure text is printed when it returns false.
int withController(CliContext& ctx, const QString& failure, const std::function<bool(ZarnetLink&)>& body) {
    // Exit codes come in a fixed order: ExitPort if the port does not open, ExitNoAnswer if
    // connect fails. After that, ExitNoAnswer only when body returns false, and body runs only
    // once both steps have succeeded.
    if (!ctx.openZarnet())
        return ExitPort;
    if (!ctx.connect())
        return ExitNoAnswer;
    // The body prints its own result on success. On false, only the caller's failure text is
    // printed here.
    if (!body(ctx.link)) {
        fail(failure);
        return ExitNoAnswer;
    }
    return ExitOk;
}

// For example, s = 0x8A prints "status=0x8A" and "calibration=running" because bit 0x80 is set. s
// = 0x0A prints "status=0x0A" and "calibration=no".
int status(CliContext& ctx, QStringList& args) {
    noExtraArgs(ctx, args);
    return withController(
        ctx, QStringLiteral("the controller did not answer the status request"), [](ZarnetLink& l) {
            uint8_t s = 0;
            if (!GetDeviceStatus(l, s))
                return false;
            out(QStringLiteral("status=0x") + QStringLiteral("%1").arg(s, 2, 16, QLatin1Char('0')).toUpper());
            out(QStringLiteral("calibration=") +
                ((s & 0x80) ? QStringLiteral("running") : QStringLiteral("no")));
            return true;
        });
}

// "reset=ok" is printed only after ResetDevice returns true. A false return becomes the failure
// text and ExitNoAnswer.
int reset(CliContext& ctx, QStringList& args) {
    noExtraArgs(ctx, args);
    return withController(ctx, QStringLiteral("the controller did not confirm the reset"), [](ZarnetLink& l) {
        if (!ResetDevice(l))
            return false;
        out(QStringLiteral("reset=ok"));
        return true;
    });
}

// The array is hour, minute, second, day, month and year minus 2000, each padded to width 2 by
// intToStrPad. For example, {9,5,0,1,2,24} gives "09:05:00 01.02.24".
QString clockText(const std::array<uint8_t, 6>& c) {
    return intToStrPad(c[0], 2) + ':' + intToStrPad(c[1], 2) + ':' + intToStrPad(c[2], 2) + ' ' +
           intToStrPad(c[3], 2) + '.' + intToStrPad(c[4], 2) + '.' + intToStrPad(c[5], 2);
}

// --set is parsed and checked before the port is opened, so a bad date is a usage error and
// nothing is sent.
int clockCommand(CliContext& ctx, QStringList& args) {
    const auto set = takeOption(args, QStringLiteral("--set"));
    noExtraArgs(ctx, args);
    std::array<uint8_t, 6> value{};
    if (set) {
        // "now" takes the local current time. Any other text must match the exact format, or the
        // QDateTime is invalid and refused below.
        QDateTime t = *set == QStringLiteral("now")
                          ? QDateTime::currentDateTime()
                          : QDateTime::fromString(*set, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        // The year is stored as year minus 2000 in one byte shown as two digits, so only 2000 to
        // 2099 fit. For example, 2024 is sent as 24.
        if (!t.isValid() || t.date().year() < 2000 || t.date().year() > 2099)
            throw UsageError{
                QStringLiteral("--set takes now or \"YYYY-MM-DD HH:MM:SS\" (years 2000 to 2099)")};
        // These fields are in the same order that clockText prints and ReadDeviceClock fills.
        value = {uint8_t(t.time().hour()), uint8_t(t.time().minute()), uint8_t(t.time().second()),
                 uint8_t(t.date().day()),  uint8_t(t.date().month()),  uint8_t(t.date().year() - 2000)};
    }
    return withController(ctx, QStringLiteral("the controller did not answer the clock request"),
                          [&](ZarnetLink& l) {
                              // After a write, the value that was sent is echoed; the clock is not
                              // read back.
                              if (set) {
                                  if (!WriteDeviceClock(l, value))
                                      return false;
                                  out(clockText(value));
                                  return true;
                              }
                              std::array<uint8_t, 6> c{};
                              if (!ReadDeviceClock(l, c))
                                  return false;
                              out(clockText(c));
                              return true;
                          });
}

int replyDelay(CliContext& ctx, QStringList& args) {
    const auto set = takeOption(args, QStringLiteral("--set"));
    noExtraArgs(ctx, args);
    // The controller's entry range, as the service page and the device window take it: a longer
    // delay puts every reply after the time-out.
    constexpr int kMaxReplyDelay = 255;
    // With no --set, value is 0 and never sent. It only seeds d, which ReadReplyDelay then fills.
    const uint16_t value =
        set ? static_cast<uint16_t>(parseIntArg(*set, 0, kMaxReplyDelay, QStringLiteral("--set"))) : 0;
    return withController(ctx, QStringLiteral("the controller did not answer the reply-delay request"),
                          [&](ZarnetLink& l) {
                              uint16_t d = value;
                              // One condition picks the write or the read. Either way, d holds the
                              // delay that is printed: the written value, or the one read.
                              if (set ? !WriteReplyDelay(l, value) : !ReadReplyDelay(l, d))
                                  return false;
                              out(QStringLiteral("reply-delay=%1").arg(d));
                              return true;
                          });
}

int address(CliContext& ctx, QStringList& args) {
    const auto set = takeOption(args, QStringLiteral("--set"));
    noExtraArgs(ctx, args);
    // The address is required, and its range is checked by parseIntArg before the port is opened.
    if (!set)
        throw UsageError{QStringLiteral("address needs --set N")};
    const uint8_t a = static_cast<uint8_t>(
        parseIntArg(*set, kMinZarnetAddress, kMaxZarnetAddress, QStringLiteral("--set")));
    return withController(ctx, QStringLiteral("the controller did not confirm the new address"),
                          [&](ZarnetLink& l) {
                              if (!ChangeDeviceAddress(l, a))
                                  return false;
                              // The link's DeviceAddress is changed only after the controller
                              // confirms the change, so on failure the link keeps the old one.
                              l.DeviceAddress = a;
                              out(QStringLiteral("address=%1").arg(a));
                              return true;
                          });
}

int readMemory(CliContext& ctx, QStringList& args) {
    keepPositionals(ctx, args);
    if (args.size() != 2)
        throw UsageError{QStringLiteral("read-memory needs ADDR COUNT")};
    // The limits keep the sum within uint32. The largest case, 0xFFFFFF + 65536, cannot overflow
    // before the check below.
    const uint32_t start = static_cast<uint32_t>(parseIntArg(args[0], 0, 0xFFFFFF, QStringLiteral("ADDR")));
    const uint32_t count = static_cast<uint32_t>(parseIntArg(args[1], 1, 65536, QStringLiteral("COUNT")));
    // For example, ADDR 0xFFFFF0 with COUNT 32 ends at 0x1000010, past 0x1000000, so it is
    // refused.
    if (start + count > 0x1000000)
        throw UsageError{QStringLiteral("the range passes the end of the 24-bit address space")};
    std::vector<uint8_t> data(count);
    const int rc = withController(
        ctx, QStringLiteral("the controller did not answer a memory read"), [&](ZarnetLink& l) {
            // Each request carries a one-byte count, so reads go in pieces of at most 128 bytes.
            // COUNT 300 reads 128, 128, then 44. Any failed piece ends the read with nothing
            // printed.
            for (uint32_t done = 0; done < count;) {
                const uint8_t n = static_cast<uint8_t>(std::min<uint32_t>(128, count - done));
                if (!ReadMemory(l, data.data() + done, start + done, n))
                    return false;
                done += n;
            }
            return true;
        });
    if (rc != ExitOk)
        return rc;
    // Each row holds 16 bytes after a six-digit hex address, and the last row may be shorter. For
    // example, start 0x100 with COUNT 20 gives a row "000100:" with 16 bytes and a row "000110:"
    // with 4.
    for (uint32_t row = 0; row < count; row += 16) {
        QString line = QStringLiteral("%1:").arg(start + row, 6, 16, QLatin1Char('0'));
        for (uint32_t i = row; i < std::min(count, row + 16); ++i)
            line += QStringLiteral(" %1").arg(data[i], 2, 16, QLatin1Char('0'));
        out(line.toUpper());
    }
    return ExitOk;
}

int writeMemory(CliContext& ctx, QStringList& args) {
    keepPositionals(ctx, args);
    if (args.size() < 2)
        throw UsageError{QStringLiteral("write-memory needs ADDR and at least one hex byte")};
    const uint32_t start = static_cast<uint32_t>(parseIntArg(args[0], 0, 0xFFFFFF, QStringLiteral("ADDR")));
    // Every byte is exactly two hex digits; several may stand together ("beef") or apart.
    static const QRegularExpression bytesShape(QStringLiteral("^([0-9A-Fa-f]{2})+$"));
    std::vector<uint8_t> data;
    // Each argument is split on whitespace, so a quoted "de ad" counts the same as "de" and "ad"
    // given apart.
    for (int i = 1; i < args.size(); ++i) {
        for (const QString& word :
             args[i].split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts)) {
            // A word of odd length or with a non-hex digit, such as "bee" or "zz", is refused
            // before anything is sent.
            if (!bytesShape.match(word).hasMatch())
                throw UsageError{
                    QStringLiteral("\"%1\" is not a run of hex bytes of two digits each").arg(word)};
            for (int k = 0; k < word.size(); k += 2)
                data.push_back(static_cast<uint8_t>(word.mid(k, 2).toUInt(nullptr, 16)));
        }
    }
    // This case arises when every byte argument is blank text.
    if (data.empty())
        throw UsageError{QStringLiteral("write-memory needs at least one hex byte")};
    if (start + data.size() > 0x1000000)
        throw UsageError{QStringLiteral("the range passes the end of the 24-bit address space")};
    return withController(
        ctx, QStringLiteral("the controller did not confirm a memory write"), [&](ZarnetLink& l) {
            // Writes also go in chunks of at most 128 bytes. A refused chunk ends the loop after
            // earlier chunks were already sent, and "written=" is printed only when every chunk
            // was confirmed.
            for (size_t done = 0; done < data.size();) {
                const uint8_t n = static_cast<uint8_t>(std::min<size_t>(128, data.size() - done));
                if (!WriteMemory(l, data.data() + done, start + static_cast<uint32_t>(done), n))
                    return false;
                done += n;
            }
            out(QStringLiteral("written=%1").arg(data.size()));
            return true;
        });
}

int toModbus(CliContext& ctx, QStringList& args) {
    noExtraArgs(ctx, args);
    // Unlike the other commands, there is no connect step. The selector byte is written straight
    // away, and the reset is tried only after that write succeeds.
    if (!ctx.openZarnet())
        return ExitPort;
    const uint8_t mark = kSwitchToModbus;
    if (!WriteMemory(ctx.link, &mark, kProtocolSelectorAddress, 1)) {
        fail(QStringLiteral("Ошибка перехода!"));
        return ExitNoAnswer;
    }
    out(QStringLiteral("Переход выполнен!"));
    if (!ResetDevice(ctx.link)) {
        fail(QStringLiteral("Сброс не выполнен!"));
        return ExitNoAnswer;
    }
    out(QStringLiteral("Сброс выполнен!"));
    return ExitOk;
}

// This is the station address plus the parameter byte handed to openModbus.
struct ModbusTarget {
    uint8_t address;
    uint8_t params;
};

// An option overrides the project's value. A negative ctx.modbusAddress means the project gives
// none. The parameter byte comes from --mb-params, else the project's mbParams if it is not
// negative, else 1.
ModbusTarget modbusTarget(CliContext& ctx, QStringList& args) {
    const auto a = takeOption(args, QStringLiteral("--modbus-address"));
    const auto p = takeOption(args, QStringLiteral("--mb-params"));
    noExtraArgs(ctx, args);
    if (!a && ctx.modbusAddress < 0)
        throw UsageError{QStringLiteral("--modbus-address N is needed")};
    // Only the project's address is range-checked here; an option's value is checked by
    // parseIntArg below.
    if (!a && (ctx.modbusAddress < kMinModbusAddress || ctx.modbusAddress > kMaxModbusAddress))
        throw UsageError{QStringLiteral("the project's Modbus address %1 must be from %2 to %3")
                             .arg(ctx.modbusAddress)
                             .arg(kMinModbusAddress)
                             .arg(kMaxModbusAddress)};
    ModbusTarget t;
    t.address = static_cast<uint8_t>(
        a ? parseIntArg(*a, kMinModbusAddress, kMaxModbusAddress, QStringLiteral("--modbus-address"))
          : ctx.modbusAddress);
    t.params = static_cast<uint8_t>(p ? parseIntArg(*p, 0, 255, QStringLiteral("--mb-params"))
                                      : (ctx.mbParams >= 0 ? ctx.mbParams : 1));
    return t;
}

// The names follow the Modbus exception codes. Codes not listed, 0x07 included, print "unknown
// code".
QString modbusExceptionName(uint8_t code) {
    switch (code) {
    case 0x01:
        return QStringLiteral("illegal function");
    case 0x02:
        return QStringLiteral("illegal data address");
    case 0x03:
        return QStringLiteral("illegal data value");
    case 0x04:
        return QStringLiteral("server device failure");
    case 0x05:
        return QStringLiteral("acknowledge");
    case 0x06:
        return QStringLiteral("server device busy");
    case 0x08:
        return QStringLiteral("memory parity error");
    case 0x0A:
        return QStringLiteral("gateway path unavailable");
    case 0x0B:
        return QStringLiteral("gateway target device failed to respond");
    default:
        return QStringLiteral("unknown code");
    }
}

int modbusIdentify(CliContext& ctx, QStringList& args) {
    const ModbusTarget t = modbusTarget(ctx, args);
    if (!ctx.openModbus(t.params))
        return ExitPort;
    const auto req = modbusIdentifyRequest(t.address);
    uint8_t reply[256] = {};
    uint8_t length = 0;
    // Six request bytes are sent, and the reply buffer holds up to 256 bytes.
    const bool answered = ctx.modbus.ModbusExchange(req.data(), 6, reply, length);
    // An exception reply is the controller's refusal, not silence: the code tells what it refused.
    if (answered && (reply[1] & 0x80)) {
        const QString code = QStringLiteral("%1").arg(reply[2], 2, 16, QLatin1Char('0')).toUpper();
        fail(QStringLiteral("Modbus exception %1 (%2) from address %3")
                 .arg(code, modbusExceptionName(reply[2]))
                 .arg(t.address));
        return ExitNoAnswer;
    }
    // A reply that arrives but is rejected by modbusIdentityFromReply is reported the same way as
    // silence.
    const auto identity = answered ? modbusIdentityFromReply(reply, length) : std::nullopt;
    if (!identity) {
        fail(QStringLiteral("no Modbus answer from address %1 on %2").arg(t.address).arg(ctx.portPath));
        return ExitNoAnswer;
    }
    out(QStringLiteral("type=%1").arg(identity->deviceType));
    out(QStringLiteral("firmware=") + formatHundredths(identity->firmware));
    // Here a panel value of 0 means no panel, unlike the kNoPanelVersion test of identify.
    out(QStringLiteral("panel=") +
        (identity->panel == 0 ? QStringLiteral("none") : formatHundredths(identity->panel)));
    return ExitOk;
}

int toZarnet(CliContext& ctx, QStringList& args) {
    const ModbusTarget t = modbusTarget(ctx, args);
    if (!ctx.openModbus(t.params))
        return ExitPort;
    const auto req = modbusSwitchToZarnetRequest(t.address);
    uint8_t reply[256] = {};
    uint8_t length = 0;
    if (!ctx.modbus.ModbusExchange(req.data(), 6, reply, length)) {
        fail(QStringLiteral("Переход не выполнен!"));
        return ExitNoAnswer;
    }
    // Success needs the reply to echo the request's function code. An exception reply has the high
    // bit set, so it differs and counts as failure. Unlike to-modbus, no reset follows.
    if (reply[1] != req[1]) {
        fail(QStringLiteral("Ошибка перехода!"));
        return ExitNoAnswer;
    }
    out(QStringLiteral("Переход выполнен!"));
    return ExitOk;
}

} // namespace

// Each entry pairs the command word with its handler and its help line. The help texts are padded
// so the descriptions line up in one column.
std::vector<Command> deviceCommands() {
    return {
        {"identify", identify,
         "identify                      type, firmware, build, panel and configuration version"},
        {"status", status, "status                        the status byte"},
        {"reset", reset, "reset                         restart the controller"},
        {"clock", clockCommand, "clock [--set now|\"YYYY-MM-DD HH:MM:SS\"]   read or set the clock"},
        {"reply-delay", replyDelay,
         "reply-delay [--set N]         read or set the delay before reply (0..255)"},
        {"address", address, "address --set N               change the device-protocol address (1..126)"},
        {"read-memory", readMemory, "read-memory ADDR COUNT        hex dump of device memory"},
        {"write-memory", writeMemory, "write-memory ADDR HEX...      write bytes into device memory"},
        {"to-modbus", toModbus,
         "to-modbus                     switch the controller to Modbus RTU and restart it"},
        {"modbus-identify", modbusIdentify,
         "modbus-identify --modbus-address N [--mb-params B]   identify over Modbus RTU"},
        {"to-zarnet", toZarnet,
         "to-zarnet --modbus-address N [--mb-params B]   switch back to the device protocol"},
    };
}

} // namespace vextor::cli
