/*
 * Maps numbered COM ports to local device paths, locates and guards the user settings file, and
 * turns a port's open failure into a message for the user. resolvePortPath and bindPortPath read
 * and write the same "ports/COMn" key, and both defer to a VEXTOR_COMn environment variable. Every
 * settings read and write first passes userSettingsReadable, which refuses an oversized file.
 */
#include "SerialPort.h"

#include "NetworkPort.h"
#include "base/Clock.h"
#include "base/LocalPath.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QtGlobal>

namespace vextor {

int64_t SerialPort::nowMs() const {
    return systemClock().nowMs(); // real time: this is the wire
}

QString ComPortName(int portNumber) {
    // Numbers above 9 need the device-namespace prefix: 3 gives "COM3", 12 gives "\\.\COM12".
    return (portNumber <= 9 ? QStringLiteral("COM") : QStringLiteral("\\\\.\\COM")) +
           QString::number(portNumber);
}

QString userSettingsPath() {
    // VEXTOR_SETTINGS names the file outright. Otherwise it lies under XDG_CONFIG_HOME, or under
    // ~/.config when that is unset or empty.
    const QString overridden = qEnvironmentVariable("VEXTOR_SETTINGS");
    if (!overridden.isEmpty())
        return overridden;
    QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (base.isEmpty())
        base = QDir::homePath() + QStringLiteral("/.config");
    return base + QStringLiteral("/vextor/configurator.ini");
}

bool userSettingsReadable() {
    const QString path = userSettingsPath();
    const qint64 size = localFileSize(path);
    // A file larger than kMostSettingsBytes is never read. The static flag limits the warning to
    // the first refusal in the process.
    if (size <= kMostSettingsBytes)
        return true;
    static bool warned = false;
    if (!warned) {
        warned = true;
        qWarning(
            "the settings file %s is %lld bytes, more than a settings file can be (%lld): it is not read",
            localPathBytes(path).constData(), static_cast<long long>(size),
            static_cast<long long>(kMostSettingsBytes));
    }
    return false;
}

QString userConfigFolder() {
    return QFileInfo(userSettingsPath()).absolutePath();
}

QString resolvePortPath(int portNumber) {
    // Lookup order: the VEXTOR_COMn environment variable, then the ports/COMn setting, then
    // /dev/ttyUSB numbered from zero, so COM1 falls back to /dev/ttyUSB0.
    const QString fromEnv =
        pathFromLocalBytes(qgetenv(qPrintable(QStringLiteral("VEXTOR_COM%1").arg(portNumber))));
    if (!fromEnv.isEmpty())
        return fromEnv;
    if (!userSettingsReadable())
        return QStringLiteral("/dev/ttyUSB%1").arg(portNumber - 1);
    QSettings settings(userSettingsPath(), QSettings::IniFormat);
    const QString bound = settings.value(QStringLiteral("ports/COM%1").arg(portNumber)).toString();
    if (!bound.isEmpty())
        return bound;
    return QStringLiteral("/dev/ttyUSB%1").arg(portNumber - 1);
}

bool bindPortPath(int portNumber, const QString& devicePath) {
    const QByteArray variable = QByteArrayLiteral("VEXTOR_COM") + QByteArray::number(portNumber);
    // The variable is replaced only when it is already set, because it would otherwise keep
    // overriding the new binding in this process.
    if (qEnvironmentVariableIsSet(variable.constData()))
        qputenv(variable.constData(), localPathBytes(devicePath));
    // An oversized settings file is left unwritten and the binding reported as failed, though a
    // set environment variable has already been changed.
    if (!userSettingsReadable())
        return false;
    QSettings settings(userSettingsPath(), QSettings::IniFormat);
    settings.setValue(QStringLiteral("ports/COM%1").arg(portNumber), devicePath);
    settings.sync();
    // Success is judged after sync, so a write that could not reach the file reports false.
    return settings.status() == QSettings::NoError;
}

QString describeOpenFailure(const SerialPort& port, const QString& devicePath) {
    // A name that parses as a network address gets a message naming its host and port, with the
    // reason given by the connect.
    if (const std::optional<NetworkAddress> address = parseNetworkPort(devicePath)) {
        return QStringLiteral("Нет соединения с %1 (узел %2, порт %3): %4")
            .arg(devicePath, QString::fromUtf8(address->host), QString::fromLatin1(address->service),
                 port.openFailureText());
    }
    // Having the scheme but failing to parse means a malformed name, not a failed connection.
    if (isNetworkPort(devicePath))
        return QStringLiteral("Порт %1 задан неверно: ожидается tcp://УЗЕЛ:ПОРТ.").arg(devicePath);
    switch (port.openFailure()) {
    case OpenFailure::NotFound:
        return QStringLiteral("Порт %1 не найден: такого устройства нет.").arg(devicePath);
    case OpenFailure::PermissionDenied:
        return QStringLiteral("Нет доступа к порту %1: добавьте пользователя в группу dialout "
                              "(sudo usermod -aG dialout $USER) и войдите в систему заново.")
            .arg(devicePath);
    case OpenFailure::Busy:
        return QStringLiteral("Порт %1 занят другой программой.").arg(devicePath);
    case OpenFailure::NotSerial:
        return QStringLiteral("%1 не является последовательным портом.").arg(devicePath);
    case OpenFailure::Other:
        return QStringLiteral("Порт %1 не открывается: %2").arg(devicePath, port.openFailureText());
    case OpenFailure::None:
        break;
    }
    // Reached when no failure kind was recorded (OpenFailure::None); the message then shows the
    // port's error bits.
    return QStringLiteral("Порт %1 не открывается (ошибка %2).").arg(devicePath).arg(port.lastError());
}

} // namespace vextor
